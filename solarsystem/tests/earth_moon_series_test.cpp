#include "solarsystem/earth_moon_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "solarsystem/bodies/body_position.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/generated/series_tables.h"
#include "solarsystem/planet_series.h"
#include "solarsystem/tests/series_test_support.h"

namespace solarsystem {
namespace {

constexpr double kAu = 149597870660.0;

class EarthMoonSeries : public testing::SeriesTest {};

TEST_F(EarthMoonSeries, LunarWrap) {
    struct Case {
        double in, out;
    };
    for (const Case& c : {Case{-646000, -646000}, Case{-651000, 645000}, Case{-700000, 596000},
                          Case{645500, -650500}, Case{0, 0}, Case{645000, 645000}}) {
        EXPECT_EQ(WrapLunarArcseconds(c.in), c.out) << c.in;
    }
}

TEST_F(EarthMoonSeries, EulerAnglesReduceIntoTheirRange) {
    constexpr double twoPi = 2 * M_PI;
    struct Case {
        double in, out;
    };
    for (const Case& c : {Case{7.0, 7.0 - twoPi}, Case{4.0, 4.0 - twoPi}, Case{-7.0, -7.0 + twoPi}, Case{-4.0, -4.0},
                          Case{M_PI, M_PI}, Case{0.5, 0.5}, Case{3 * twoPi + 1.0, 1.0}}) {
        EXPECT_NEAR(ReduceEulerAngle(c.in), c.out, 1e-12) << c.in;
    }
    for (double a = -40.0; a < 40.0; a += 0.0137) {
        const double r = ReduceEulerAngle(a);
        EXPECT_GT(r, -twoPi);
        EXPECT_LE(r, M_PI);
    }
}

TEST_F(EarthMoonSeries, MoonWithoutOrientationLeavesItsMatrices) {
    const Matrix3 marker(1, 2, 3, 4, 5, 6, 7, 8, 9);
    *BodyTable[kMoon].orientation = marker;
    *BodyTable[kMoon].previousOrientation = marker;
    ComputeMoon(2455000.5, 0);
    EXPECT_EQ(std::memcmp(BodyTable[kMoon].orientation, &marker, sizeof marker), 0);
    EXPECT_EQ(std::memcmp(BodyTable[kMoon].previousOrientation, &marker, sizeof marker), 0);
    EXPECT_EQ(MoonDayValue, 2455000.5);
    EXPECT_GT(MoonGeocentricState.position.Length(), 3.5e8);
}

TEST_F(EarthMoonSeries, PreviousOrientationIsOrientationMinusRate) {
    const double jd = 2458000.25;
    ComputeMoon(jd, 1);
    Matrix3 orientation, rate;
    ComputeMoonOrientation(jd, orientation, rate);
    const Matrix3 expected = orientation - rate;
    EXPECT_EQ(std::memcmp(BodyTable[kMoon].orientation, &orientation, sizeof orientation), 0);
    EXPECT_EQ(std::memcmp(BodyTable[kMoon].previousOrientation, &expected, sizeof expected), 0);
    // The rate is the change over one second.
    Matrix3 before, unused;
    const double earlier = jd - 1.0 / 86400.0;
    const double seconds = (jd - earlier) * 86400.0;  // one second, as the day numbers hold it
    ComputeMoonOrientation(earlier, before, unused);
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR((orientation.m[k] - before.m[k]) / seconds, rate.m[k], 1e-11) << k;
}

TEST_F(EarthMoonSeries, BarycentreLeavesLastSeriesCoordinatesAndTheMoonWritesThem) {
    LastSeriesCoordinates = {1.0, 2.0, 3.0};
    Vector3d p;
    EvalBarycentreSeries(2455000.5, BarycentreSeries, p, 3);
    ComputeEarthMoonBarycentre(2455000.5);
    EXPECT_EQ(LastSeriesCoordinates.longitude, 1.0);
    EXPECT_EQ(LastSeriesCoordinates.latitude, 2.0);
    EXPECT_EQ(LastSeriesCoordinates.distance, 3.0);
    ComputeMoon(2455000.5, 0);
    EXPECT_NE(LastSeriesCoordinates.longitude, 1.0);
    EXPECT_NEAR(LastSeriesCoordinates.distance, 0.00257, 0.0002);
    EXPECT_EQ(BodyTable[kMoon].seriesLongitude, LastSeriesCoordinates.longitude);
    EXPECT_EQ(BodyTable[kMoon].seriesDistance, LastSeriesCoordinates.distance);
}

TEST_F(EarthMoonSeries, MoonOrientationFacesTheEarth) {
    for (int k = 0; k < 100; ++k) {
        const double jd = 2415020.5 + k * 730.5 + k * 0.37;  // 1900 to 2100
        ComputeMoon(jd, 1);
        const Matrix3& O = *BodyTable[kMoon].orientation;
        EXPECT_NEAR(Matrix3Determinant(O), 1.0, 1e-12);
        const Matrix3 I = O * O.Transposed();
        for (int e = 0; e < 9; ++e) EXPECT_NEAR(I.m[e], (e % 4 == 0) ? 1.0 : 0.0, 1e-12);
        // The Earth seen from the Moon, in the Moon's body frame.
        const Vector3d toEarth = O * (-1.0 * MoonGeocentricState.position);
        const double angle = std::acos(toEarth.x / toEarth.Length());
        EXPECT_LT(angle, 12.0 * 0.017453292519943295) << jd;
    }
}

TEST_F(EarthMoonSeries, EulerAnglesAfterReductionStayInRange) {
    // The reduction of step 6 applied to the angles the orientation is built from: recover them
    // from the matrix in the ecliptic of date (Q = ecliptic J2000 here for a fixed frame).
    for (int k = 0; k < 200; ++k) {
        const double jd = 1300000.5 + k * 7537.3;
        Matrix3 O, rate;
        ComputeMoonOrientation(jd, O, rate);
        const Matrix3 body = O * eclipticOfDate.Transposed();  // ecliptic of date -> body
        // Y(psi)^T X(theta)^T Y(phi)^T: the pole row gives theta and phi.
        const double theta = std::acos(body.m[4]);
        EXPECT_GT(theta, 0.0);
        EXPECT_LT(theta, 0.05) << "the Moon's equator lies 1.5 degrees from the ecliptic";
    }
}

// Central difference of positions 30 s apart on each side against the analytic velocity.
void ExpectVelocityMatches(const std::function<void(double, Vector3d&, Vector3d*)>& eval, const char* name) {
    for (int k = 0; k < 20; ++k) {
        const double jd = 1228000.5 + k * (2817000.0 - 1228000.5) / 20.0 + 0.123;
        Vector3d p, v, plus, minus;
        eval(jd, p, &v);
        const double after = jd + 30.0 / 86400.0, before = jd - 30.0 / 86400.0;
        eval(after, plus, nullptr);
        eval(before, minus, nullptr);
        const Vector3d numeric = (1.0 / ((after - before) * 86400.0)) * (plus - minus);
        // Positions carry the rounding of arguments of up to 1e10 arcseconds (about 1e-12 AU), which
        // over 60 s limits the difference to about 3e-14 AU/s: the floor for the slow planets.
        EXPECT_LT((numeric - v).Length(), std::max(1e-7 * v.Length(), 6e-14)) << name << " " << jd;
    }
}

TEST_F(EarthMoonSeries, VelocitiesMatchTheDifferenceOfPositions) {
    for (const PlanetSeriesTable* t : {&MercurySeries, &VenusSeries, &MarsSeries, &JupiterSeries,
                                       &SaturnSeries, &UranusSeries, &NeptuneSeries, &PlutoSeries}) {
        ExpectVelocityMatches([t](double jd, Vector3d& p, Vector3d* v) { EvalPlanetSeries(jd, *t, p, v); },
                              t == &MercurySeries ? "Mercury" : "planet");
    }
    ExpectVelocityMatches(
        [](double jd, Vector3d& p, Vector3d* v) { EvalBarycentreSeries(jd, BarycentreSeries, p, 3, v); },
        "barycentre");
    ExpectVelocityMatches([](double jd, Vector3d& p, Vector3d* v) { ComputeMoonGeocentric(jd, p, v); },
                          "Moon");
}

}  // namespace
}  // namespace solarsystem
