// The satellite routines registered with the body computation, over the whole table.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "foundation/geometry/frames.h"
#include "observer/location/site_values.h"
#include "observer/projection/projection.h"
#include "observer/projection/view_frame.h"
#include "observer/time/time_state.h"
#include "solarsystem/bodies/body_computation.h"
#include "solarsystem/bodies/body_position.h"
#include "solarsystem/bodies/body_sources.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/bodies/tests/body_test_support.h"
#include "solarsystem/ephemeris_sources.h"
#include "solarsystem/moon_elements.h"
#include "solarsystem/satellite_sources.h"
#include "solarsystem/saturn_satellites.h"

namespace solarsystem {
namespace {

// Metres per astronomical unit. Orbit radii are divided by it because Circle works in AU.
constexpr double kAu = 149597870660.0;

// Planets on circles in the ecliptic (radius: their orbit radius, one turn in 30 years), the
// Earth-Moon barycentre at 1 AU, the Moon beside the Earth: enough for the satellite systems.
class SatelliteSystemsTest : public testing::BodyTest {
  protected:
    void SetUp() override {
        BodyTest::SetUp();
        observer::J2000Jd = 2451545.0;
        observer::FieldExtent = 1.1686;
        observer::HomeBody = 3;
        // The series count time from the J2000 epoch that the start-up data loading sets.
        observer::J2000Jd = 2451545.0;
        // The chart inputs point into the fixture, so the fixture's members must outlive every
        // computation made in the test.
        TheChartInputs.eclipticOfDateMatrix = &ecliptic_;
        // Each planet 1 to 9 gets a distinct dummy table pointer, the address of series_[i]. The
        // stub below recovers i from that address by pointer subtraction; for example, &series_[5]
        // gives 5.
        for (int32_t i = 1; i <= 9; ++i)
            BodyTable[i].source.series = reinterpret_cast<const PlanetSeriesTable*>(&series_[static_cast<size_t>(i)]);
        BodySources& s = TheBodySources;
        s.evalPlanetSeries = [this](double jd, const PlanetSeriesTable& table, Vector3d& p, Vector3d& v,
                                    SeriesCoordinates& lbr) {
            const auto body = static_cast<int32_t>(reinterpret_cast<const int*>(&table) - series_.data());
            // Places the planet on its circle in AU and AU per second and leaves the series
            // coordinates zeroed.
            Circle(BodyTable[body].orbitRadius / kAu, jd, p, v);
            lbr = {};
        };
        // The dwarf-planet stub swaps y and z and scales the velocity by 86400, so it hands back a
        // per-day rate.
        s.evalDwarfPlanetSeries = [](int32_t body, double jd, Vector3d& p, Vector3d& v) {
            Vector3d pp, vv;
            Circle(BodyTable[body].orbitRadius / kAu, jd, pp, vv);
            p = Vector3d(pp.x, pp.z, pp.y);
            v = 86400.0 * Vector3d(vv.x, vv.z, vv.y);
        };
        // The barycentre stays at rest 1 AU along x, with previous position equal to position so
        // the zero step agrees with the zero velocity.
        s.computeEarthMoonBarycentre = [](double jd) {
            BarycentreDayValue = jd;
            *BodyTable[11].position = Vector3d(kAu, 0, 0);
            *BodyTable[11].previousPosition = Vector3d(kAu, 0, 0);
            BodyTable[11].velocity = Vector3d(0, 0, 0);
        };
        // The Moon is held at rest 384400 km along x from the Earth.
        s.computeMoon = [](double jd, int32_t) {
            MoonDayValue = jd;
            MoonGeocentricState.position = Vector3d(384400e3, 0, 0);
            MoonGeocentricState.previousPosition = MoonGeocentricState.position;
            MoonGeocentricState.velocity = Vector3d(0, 0, 0);
        };
        s.greenwichSiderealTime = [](double) { return 0.0; };
        RegisterSatelliteTheories();
        CopySatelliteElementsToBodies();
        // The observer stands one Earth equatorial radius beyond the barycentre along x.
        observer::ViewState.observer = Vector3d(kAu + 6378137.0, 0, 0);
    }
    // AU and AU per second.
    static void Circle(double radius, double jd, Vector3d& p, Vector3d& v) {
        // w is one turn per 30 Julian years in rad/s, and a is the angle since J2000. For example,
        // after 10957.5 days a equals 2π and the planet is back on +x. y stays zero, and v is the
        // derivative of p.
        const double w = 2 * std::numbers::pi / (30 * 365.25 * 86400.0);
        const double a = w * (jd - 2451545.0) * 86400.0;
        p = Vector3d(radius * std::cos(a), 0, radius * std::sin(a));
        v = Vector3d(-radius * w * std::sin(a), 0, radius * w * std::cos(a));
    }
    Matrix3 ecliptic_ = EclipticMatrix;
    // Only the addresses of these ten ints matter; index 0 is unused.
    std::array<int, 10> series_{};
};

// Satellites computed by the registered routines: rows 12 to 33 and every row from
// kFirstMinorSatellite on.
bool IsComputedSatellite(int32_t i) { return (i >= 12 && i <= 33) || i >= kFirstMinorSatellite; }

// Every satellite: position - previousPosition = velocity x 1 s within 1 mm, and an orthonormal,
// right-handed orientation.
void ExpectSatellitesConsistent() {
    for (int32_t i = 0; i < kBodyCount; ++i) {
        if (!IsComputedSatellite(i)) continue;
        SCOPED_TRACE(i);
        const BodyRecord& b = BodyTable[i];
        const Vector3d step = *b.position - *b.previousPosition;
        // Each axis of the one-second step must match the velocity within 1 mm.
        EXPECT_NEAR(step.x, b.velocity.x, 1e-3);
        EXPECT_NEAR(step.y, b.velocity.y, 1e-3);
        EXPECT_NEAR(step.z, b.velocity.z, 1e-3);
        const Matrix3& o = *b.orientation;
        testing::ExpectMatrixNear(o * o.Transposed(), IdentityMatrix, 1e-12);
        // A determinant of +1 excludes reflections, which the orthonormality check alone would let
        // through.
        EXPECT_NEAR(Matrix3Determinant(o), 1.0, 1e-12);
    }
}

TEST_F(SatelliteSystemsTest, EverySatelliteMovesConsistentlyAndTurnsRigidly) {
    // J2000 and dates about 73049 days (roughly 200 years) and 146098 days either side of it.
    for (double jd : {2305447.5, 2378496.5, 2451545.0, 2524593.5, 2597641.5}) {
        ComputeAllBodies(jd);
        // The satellite systems are computed after ComputeAllBodies has placed the planets,
        // including bodies 34 and 36.
        for (int32_t planet : {4, 5, 6, 7, 8, 9, 34, 36}) ComputePlanetSystem(jd, planet);
        ExpectSatellitesConsistent();
        // Each satellite lies near its planet, not at the table's origin.
        EXPECT_LT((*BodyTable[26].position - *BodyTable[kJupiter].position).Length(), 5e8);
        EXPECT_LT((*BodyTable[30].position - *BodyTable[kMars].position).Length(), 1e7);
        EXPECT_LT((*BodyTable[24].position - *BodyTable[kUranus].position).Length(), 6e8);
    }
}

// The same with the real planetary and lunar ephemerides.
class RealEphemeridesTest : public testing::BodyTest {
  protected:
    void SetUp() override {
        BodyTest::SetUp();
        observer::FieldExtent = 1.1686;
        observer::HomeBody = 3;
        // The series count time from the J2000 epoch that the start-up data loading sets.
        observer::J2000Jd = 2451545.0;
        // Nutation is held at zero and the cosine of the mean obliquity at a fixed value for every
        // date.
        TheChartInputs.eclipticOfDateMatrix = &ecliptic_;
        TheChartInputs.nutationLongitude = &nutation_;
        TheChartInputs.cosMeanObliquity = &cosObliquity_;
        RegisterEphemerisSources();
        RegisterSatelliteTheories();
        CopySatelliteElementsToBodies();
    }
    Matrix3 ecliptic_ = EclipticMatrix;
    double nutation_ = 0.0;
    double cosObliquity_ = 0.9174821427316153;
};

TEST_F(RealEphemeridesTest, EverySatelliteMovesConsistentlyAndTurnsRigidly) {
    for (double jd : {2305447.5, 2378496.5, 2451545.0, 2524593.5, 2597641.5}) {
        // CurrentJd is set before the bodies are computed, and the observer is moved to the
        // freshly computed Earth before the satellite systems run.
        observer::CurrentJd = jd;
        ComputeAllBodies(jd);
        observer::ViewState.observer = *BodyTable[kEarth].position;
        for (int32_t planet : {4, 5, 6, 7, 8, 9, 34, 36}) ComputePlanetSystem(jd, planet);
        ExpectSatellitesConsistent();
        // Body 28 must lie between 1.0e9 and 1.2e9 m from Jupiter at each date.
        EXPECT_LT((*BodyTable[28].position - *BodyTable[kJupiter].position).Length(), 1.2e9);
        EXPECT_GT((*BodyTable[28].position - *BodyTable[kJupiter].position).Length(), 1.0e9);
    }
}

// Rows without a source: the satellite sits at its planet's centre and is never shown on its own.
TEST_F(SatelliteSystemsTest, UnsourcedRowsAreNeverShown) {
    // An elements row with a equal to 1e-6 marks a satellite without a source. The first such row
    // is taken, and the test stops at once if none exists.
    int32_t unsourced = -1;
    for (int32_t b = kFirstMinorSatellite; b < kBodyCount && unsourced < 0; ++b)
        if (MoonElements[static_cast<size_t>(BodyTable[b].source.elementsRow)].a == 1e-6) unsourced = b;
    ASSERT_GE(unsourced, 0);
    const MoonElementRow& row = MoonElements[static_cast<size_t>(BodyTable[unsourced].source.elementsRow)];
    EXPECT_EQ(row.e, 0.0);
    EXPECT_EQ(row.radius1, 1000.0);
    EXPECT_EQ(row.absoluteMagnitude, 30.0);
    EXPECT_NEAR(BodyTable[unsourced].orbitRadius, 6e-4, 1e-12);
    // The satellite must stay hidden at every field extent, from the widest down to 1e-6.
    for (double extent : {1.907348632813, 1.1686, 0.01, 1e-6}) {
        observer::FieldExtent = extent;
        ComputeAllBodies(2451545.0);
        EXPECT_EQ(BodyTable[unsourced].shown, 0) << extent;
        const Vector3d offset = *BodyTable[unsourced].position - *BodyTable[row.parent].position;
        // The unsourced satellite stays within 1 cm of its parent's centre.
        EXPECT_LT(offset.Length(), 1e-2);
    }
}

}  // namespace
}  // namespace solarsystem
