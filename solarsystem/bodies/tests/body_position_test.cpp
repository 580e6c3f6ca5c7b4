/*
 * Checks ComputeBodyPosition, which fills a body's position, earlier position, velocity and
 * orientation in BodyTable for a date, choosing the source by body index. Each test replaces hooks
 * in TheBodySources with lambdas that record their calls and return fixed values. These hooks
 * cover the series evaluators, the Earth–Moon barycentre, the Moon, sidereal time and the
 * out-of-range fallback. The tests then check how those values are scaled, reordered into the
 * y-polar frame and stored. The Earth–Moon tests use the day values the hooks write to show when
 * repeated work is skipped, and the Jupiter test checks the three longitude-system matrices kept
 * beside the table.
 */
#include "solarsystem/bodies/body_position.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "foundation/geometry/frames.h"
#include "observer/location/site_values.h"
#include "observer/projection/projection.h"
#include "observer/projection/view_frame.h"
#include "observer/time/time_scales.h"
#include "observer/time/time_state.h"
#include "solarsystem/bodies/body_orientation.h"
#include "solarsystem/bodies/body_sources.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/bodies/tests/body_test_support.h"

namespace solarsystem {
namespace {

using testing::ExpectMatrixEq;
using testing::ExpectMatrixNear;
using testing::ExpectVectorNear;

// Metres per astronomical unit; series output in AU is scaled by this.
constexpr double kAu = 149597870660.0;
constexpr double kDeg = 0.017453292519943295;
constexpr double kJ2000 = 2451545.0;
// One second in days (1 / 86400), the step back for earlier positions and orientations.
constexpr double kSecond = 1.1574074074074073e-05;

// Rotation by a about the y axis, the pole axis of this frame, used to turn a body about its pole.
Matrix3 My(double a) { return Matrix3(std::cos(a), 0, -std::sin(a), 0, 1, 0, std::sin(a), 0, std::cos(a)); }

class BodyPositionTest : public testing::BodyTest {
  protected:
    void SetUp() override {
        BodyTest::SetUp();
        observer::J2000Jd = kJ2000;
        observer::FieldExtent = 1.1686;
    }
};

TEST_F(BodyPositionTest, DwarfPlanetFromItsSeries) {
    Vector3d velocity(0, 0, 0);
    std::vector<int32_t> asked;
    // Records each body index asked for, in order, and returns position (1, 2, 3) AU with whatever
    // velocity holds at call time.
    TheBodySources.evalDwarfPlanetSeries = [&](int32_t body, double, Vector3d& p, Vector3d& v) {
        asked.push_back(body);
        p = Vector3d(1, 2, 3);
        v = velocity;
    };
    ComputeBodyPosition(kJ2000, 36);
    const BodyRecord& eris = BodyTable[36];
    // Series output (x, y, z) is stored as kAu times (x, z, y): the second and third components
    // are exchanged for the y-polar frame.
    EXPECT_EQ(*eris.position, kAu * Vector3d(1, 3, 2));
    // With zero velocity the earlier position equals the current one.
    EXPECT_EQ(*eris.previousPosition, *eris.position);

    velocity = Vector3d(0.01, -0.002, 0.003);
    ComputeBodyPosition(kJ2000 + 100, 34);
    const BodyRecord& haumea = BodyTable[34];
    // 1731456.8363425925 is kAu / 86400, turning AU per day into metres per second, with y and z
    // exchanged as for positions.
    EXPECT_EQ(haumea.velocity, 1731456.8363425925 * Vector3d(0.01, 0.003, -0.002));
    testing::ExpectOneSecondApart(*haumea.position, *haumea.previousPosition, haumea.velocity);
    // Haumea's table elements (pole at declination 90, base meridian 0, rate 2206.693637°/day)
    // give the meridian after 100 days counted from J2000Jd.
    ExpectMatrixEq(*haumea.orientation, OrientationMatrix(0, 90 * kDeg, 2206.693637 * 100 * kDeg));
    EXPECT_EQ(asked, (std::vector<int32_t>{36, 34}));
}

class EarthMoonTest : public BodyPositionTest {
  protected:
    void SetUp() override {
        BodyPositionTest::SetUp();
        // Replaces the source for record 11 with date-dependent values, an earlier position one
        // velocity step back, and the day written to BarycentreDayValue. The test below shows
        // ComputeBodyPosition comparing that value with the requested date.
        TheBodySources.computeEarthMoonBarycentre = [this](double jd) {
            ++barycentre_calls;
            BarycentreDayValue = jd;
            const double d = jd - kJ2000;
            BodyRecord& b = BodyTable[11];
            b.velocity = Vector3d(-29000.0, 1200.0 + d, 13000.0);
            *b.position = Vector3d(1.1e11 + d * 1e6, -3e10, 9e10);
            *b.previousPosition = *b.position - b.velocity;
        };
        // Replaces the Moon source, which must be asked for orientation too (flag 1); it fills
        // MoonGeocentricState relative to the Earth and records the day in MoonDayValue.
        TheBodySources.computeMoon = [this](double jd, int32_t with_orientation) {
            ++moon_calls;
            EXPECT_EQ(with_orientation, 1);
            MoonDayValue = jd;
            auto& g = MoonGeocentricState;
            g.velocity = Vector3d(700.0, -300.0, 650.0 + jd - kJ2000);
            g.position = Vector3d(3.1e8, 1.2e8, -2.2e8);
            g.previousPosition = g.position - g.velocity;
        };
    }
    int barycentre_calls = 0;
    int moon_calls = 0;
};

TEST_F(EarthMoonTest, EarthAndMoonSplitTheBarycentre) {
    const double jd = 2459000.5;
    // Moon then Earth on the same date share one barycentre and one Moon computation.
    ComputeBodyPosition(jd, 10);
    ComputeBodyPosition(jd, 3);
    EXPECT_EQ(barycentre_calls, 1);
    EXPECT_EQ(moon_calls, 1);
    const BodyRecord& e = BodyTable[3];
    const BodyRecord& m = BodyTable[10];
    const BodyRecord& b = BodyTable[11];
    // With mass ratio 81.300585, Earth times the ratio plus the Moon equals the barycentre times
    // the ratio plus one, for positions, earlier positions and velocities; the Moon's offset from
    // the Earth then fixes both bodies.
    ExpectVectorNear(81.300585 * *e.position + *m.position, 82.300585 * *b.position, 1e-12);
    ExpectVectorNear(81.300585 * *e.previousPosition + *m.previousPosition, 82.300585 * *b.previousPosition,
                     1e-12);
    ExpectVectorNear(81.300585 * e.velocity + m.velocity, 82.300585 * b.velocity, 1e-12);
    ExpectVectorNear(*m.position - *e.position, MoonGeocentricState.position, 1e-12);
    testing::ExpectOneSecondApart(*e.position, *e.previousPosition, e.velocity);
    testing::ExpectOneSecondApart(*m.position, *m.previousPosition, m.velocity);

    // A new date recomputes both.
    ComputeBodyPosition(jd + 1, 3);
    EXPECT_EQ(barycentre_calls, 2);
    EXPECT_EQ(moon_calls, 2);
    // NaN compares unequal to every date, so this forces the barycentre to be recomputed, while
    // the Moon, whose day value still matches jd + 1, is not.
    BarycentreDayValue = std::numeric_limits<double>::quiet_NaN();
    ComputeBodyPosition(jd + 1, 10);
    EXPECT_EQ(barycentre_calls, 3);
    EXPECT_EQ(moon_calls, 2);
}

TEST_F(EarthMoonTest, EarthTurnsBySiderealTime) {
    // Sidereal time as a linear function of UT in radians, so different instants give clearly
    // different angles.
    TheBodySources.greenwichSiderealTime = [](double ut) { return 6.30038809866574 * (ut - kJ2000) + 4.89; };
    // A non-identity equator-of-date matrix, so its place in the product is checked.
    observer::EquatorOfDateMatrix = OrientationMatrix(0.01, 1.5, 0.2);
    const double jd = 2460310.5;
    ComputeBodyPosition(jd, 3);
    const double u = observer::TerrestrialToUniversalJd(jd);
    const auto& gst = TheBodySources.greenwichSiderealTime;
    // The Earth's orientation is the equator-of-date matrix followed by a turn about y by the
    // sidereal angle at the UT converted from jd; the earlier matrix uses that UT less one second.
    ExpectMatrixEq(*BodyTable[3].orientation, My(gst(u)) * observer::EquatorOfDateMatrix);
    ExpectMatrixEq(*BodyTable[3].previousOrientation, My(gst(u - kSecond)) * observer::EquatorOfDateMatrix);
}

TEST_F(BodyPositionTest, SunStaysAtTheOriginWithTheFallbackCalled) {
    std::vector<int32_t> fallback;
    TheBodySources.extrapolateOutsideSeriesRange = [&](double, int32_t body, Vector3d&, Vector3d&,
                                                       Vector3d&) { fallback.push_back(body); };
    // The epoch, plus one date far before it and one far after it.
    for (double jd : {kJ2000, 625000.5, 3000000.5}) {
        ComputeBodyPosition(jd, 0);
        EXPECT_EQ(*BodyTable[0].position, Vector3d(0, 0, 0));
        EXPECT_EQ(BodyTable[0].velocity, Vector3d(0, 0, 0));
        EXPECT_EQ(BodyTable[0].shown, 1);
    }
    // The fallback runs once for the Sun on every call, whatever the date, and the Sun stays at
    // the origin, at rest and shown.
    EXPECT_EQ(fallback, (std::vector<int32_t>{0, 0, 0}));
    // Orientation at the last date from the Sun's elements: pole at 286.13° and 63.87°, meridian
    // 174.1° plus 14.1844° per day.
    const double w = (14.1844 * (3000000.5 - kJ2000) + 174.1) * kDeg;
    ExpectMatrixEq(*BodyTable[0].orientation, OrientationMatrix(286.13 * kDeg, 63.87 * kDeg, w));
}

TEST_F(BodyPositionTest, PlanetFromItsSeriesIntoTheInternalFrame) {
    int dummy = 0;
    // The record's series pointer is set to a local address that the evaluator only compares,
    // checking that the record's own table reaches it.
    BodyTable[4].source.series = reinterpret_cast<const PlanetSeriesTable*>(&dummy);
    std::vector<int32_t> fallback;
    TheBodySources.extrapolateOutsideSeriesRange = [&](double, int32_t body, Vector3d&, Vector3d&,
                                                       Vector3d&) { fallback.push_back(body); };
    TheBodySources.evalPlanetSeries = [&](double, const PlanetSeriesTable& table, Vector3d& p, Vector3d& v,
                                          SeriesCoordinates& lbr) {
        EXPECT_EQ(static_cast<const void*>(&table), static_cast<const void*>(&dummy));
        p = Vector3d(1.2, 0.03, -0.9);
        v = Vector3d(1e-7, 2e-9, 1.3e-7);
        lbr = {1.0, 0.02, 1.5};
    };
    ComputeBodyPosition(2455000.5, 4);
    const BodyRecord& mars = BodyTable[4];
    // Ecliptic series output in AU is scaled by kAu, and the row vector is multiplied by
    // EclipticMatrix; velocity is converted the same way.
    ExpectVectorNear(*mars.position, kAu * Vector3d(1.2, 0.03, -0.9) * EclipticMatrix, 1e-15);
    ExpectVectorNear(mars.velocity, kAu * Vector3d(1e-7, 2e-9, 1.3e-7) * EclipticMatrix, 1e-15);
    testing::ExpectOneSecondApart(*mars.position, *mars.previousPosition, mars.velocity);
    // The spherical series values are stored unchanged in the record.
    EXPECT_EQ(mars.seriesLongitude, 1.0);
    EXPECT_EQ(mars.seriesLatitude, 0.02);
    EXPECT_EQ(mars.seriesDistance, 1.5);
    // The fallback is called once for Mars as well.
    EXPECT_EQ(fallback, std::vector<int32_t>{4});

    // A planet without a series table is not moved (but still oriented).
    BodyTable[6].source.series = nullptr;
    *BodyTable[6].position = Vector3d(5, 6, 7);
    ComputeBodyPosition(2455000.5, 6);
    EXPECT_EQ(*BodyTable[6].position, Vector3d(5, 6, 7));
}

TEST_F(BodyPositionTest, NeptunePeriodicTerms) {
    // At J2000 the periodic argument N equals its constant 357.85°, and the pole and meridian get
    // sine and cosine corrections of N.
    ComputeBodyPosition(kJ2000, 8);
    const double n = 357.85 * kDeg;
    const double ra = 299.36 * kDeg + 0.7 * kDeg * std::sin(n);
    const double dec = 43.46 * kDeg - 0.51 * kDeg * std::cos(n);
    const double w = 343.18 * kDeg - 0.48 * kDeg * std::sin(n);
    ExpectMatrixEq(*BodyTable[8].orientation, OrientationMatrix(ra, dec, w));
    // Minus one second in units of 36525 days (−1 / (86400 × 36525)); N advances at 52.316° per
    // such unit.
    const double t1 = -3.168808781402895e-10;
    const double n1 = (52.316 * t1 + 357.85) * kDeg;
    // The earlier matrix uses N one second back and a meridian moved back by 536.3128492°/day
    // times one second.
    ExpectMatrixEq(*BodyTable[8].previousOrientation,
                   OrientationMatrix(299.36 * kDeg + 0.7 * kDeg * std::sin(n1),
                                     43.46 * kDeg - 0.51 * kDeg * std::cos(n1),
                                     (536.3128492 * -kSecond + 343.18) * kDeg - 0.48 * kDeg * std::sin(n1)));
}

TEST_F(BodyPositionTest, JupiterLongitudeSystems) {
    const double jd = 2458850.5, d = jd - kJ2000;
    // Jupiter's own orientation is the system II matrix.
    ComputeBodyPosition(jd, 5);
    const Matrix3 ii = *BodyTable[5].orientation;
    ExpectMatrixEq(JupiterSystemIIMatrix, ii);
    const double w2 = (870.27 * d + 133.3) * kDeg;
    const double w1 = (877.9 * d + 157.1) * kDeg;
    const double w3 = (870.536 * d + 374.95) * kDeg;
    ExpectMatrixNear(JupiterSystemIMatrix, My(w1 - w2) * ii, 1e-9);
    ExpectMatrixNear(JupiterSystemIIIMatrix, My(w3 - w2) * ii, 1e-9);
    // Same pole: the second row (the body-fixed y axis) is shared.
    for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(JupiterSystemIMatrix.m[1 + 3 * j], ii.m[1 + 3 * j], 1e-15);
        EXPECT_NEAR(JupiterSystemIIIMatrix.m[1 + 3 * j], ii.m[1 + 3 * j], 1e-15);
    }
    // Computing other bodies afterwards must leave all three Jupiter matrices unchanged.
    const Matrix3 one = JupiterSystemIMatrix, three = JupiterSystemIIIMatrix;
    for (int32_t other : {0, 4, 6, 8, 36}) ComputeBodyPosition(jd + 3, other);
    ExpectMatrixEq(JupiterSystemIMatrix, one);
    ExpectMatrixEq(JupiterSystemIIMatrix, ii);
    ExpectMatrixEq(JupiterSystemIIIMatrix, three);
}

TEST_F(BodyPositionTest, BodiesWithoutASourceOfTheirOwn) {
    int barycentre = 0;
    TheBodySources.computeEarthMoonBarycentre = [&](double) { ++barycentre; };
    std::vector<int32_t> first_moon;
    // Records the first index of the span of satellites passed together with Jupiter.
    TheBodySources.computeJupiterMoons = [&](double, std::span<BodyRecord> moons, BodyRecord& planet) {
        first_moon.push_back(moons.front().index);
        EXPECT_EQ(moons.size(), 4u);
        EXPECT_EQ(planet.index, 5);
    };
    std::vector<int32_t> rows;
    // Records the element rows asked for; returns (2, 0, 0) and writes (1, 0, 0) to its out
    // vector.
    TheBodySources.computeMoonFromElements = [&](double, int32_t row, Vector3d& v) {
        rows.push_back(row);
        v = Vector3d(1, 0, 0);
        return Vector3d(2, 0, 0);
    };
    int dwarf = 0;
    TheBodySources.evalDwarfPlanetSeries = [&](int32_t, double, Vector3d& p, Vector3d& v) {
        ++dwarf;
        p = v = Vector3d(0, 0, 0);
    };

    ComputeBodyPosition(kJ2000, 11);
    EXPECT_EQ(barycentre, 1);
    // Four moons from record 26 come as one span; then 58 element rows from row 4 follow, which
    // the table test maps to records 38 to 95.
    ComputeBodyPosition(kJ2000, 27);  // Europa: Jupiter, then its system
    EXPECT_EQ(first_moon, std::vector<int32_t>{26});
    EXPECT_EQ(rows.size(), 58u);
    EXPECT_EQ(rows.front(), 4);
    rows.clear();
    ComputeBodyPosition(kJ2000, 185);  // Namaka: Haumea, then its two satellites
    EXPECT_EQ(dwarf, 1);
    // Rows 166 and 167 are records 184 and 185 less the offset 18.
    EXPECT_EQ(rows, (std::vector<int32_t>{166, 167}));
    // With Haumea's series giving zero, Namaka's position and earlier position are exactly the
    // vector the elements stub returns and the vector it writes.
    EXPECT_EQ(*BodyTable[185].position, Vector3d(2, 0, 0));
    EXPECT_EQ(*BodyTable[185].previousPosition, Vector3d(1, 0, 0));
    // Indices outside the table must not reach the barycentre stub.
    for (int32_t outside : {-1, 187}) ComputeBodyPosition(kJ2000, outside);
    EXPECT_EQ(barycentre, 1);
}

}  // namespace
}  // namespace solarsystem
