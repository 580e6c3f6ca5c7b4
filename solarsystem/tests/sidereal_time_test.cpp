#include "solarsystem/sidereal_time.h"

#include <erfa.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "solarsystem/tests/series_test_support.h"

namespace solarsystem {
namespace {

constexpr double kRadPerSecond = 7.27220521664304e-5;

class SiderealTime : public testing::SeriesTest {};

TEST_F(SiderealTime, WorkedCases) {
    EXPECT_NEAR(GreenwichSiderealTime(2451545.0), 4.894961212823057, 1e-12);
    EXPECT_NEAR(GreenwichSiderealTime(2451545.0) / kRadPerSecond, 67310.54841, 1e-6);
    EXPECT_NEAR(GreenwichSiderealTime(2451544.5) / kRadPerSecond, 23992.270726, 1e-6);
    // 2451545.5 is 0h of the next day: the IAU 2006 GMST there (ERFA).
    EXPECT_NEAR(GreenwichSiderealTime(2451545.5) / kRadPerSecond,
                eraGmst06(2451545.5, 0.0, 2451545.5, 0.0) / kRadPerSecond, 1e-3);
}

constexpr double Hms(int h, int m, double s) { return h * 3600.0 + m * 60.0 + s; }

// J. Meeus, Astronomical Algorithms (2nd ed., 1998), examples 12.a and 12.b, worked with the
// IAU 1982 polynomial; this one's IAU 2006 rate gives 2.6 ms more in 1987.
TEST_F(SiderealTime, MeeusExamples) {
    struct Case {
        const char* what;
        double jdUt, nutationLongitudeArcsec, obliquityDegrees, seconds;
    };
    const Case cases[] = {
        {"12.a mean, 1987-04-10 0h UT", 2446895.5, 0.0, 23.4436, Hms(13, 10, 46.3668)},
        // Apparent: dpsi = -3.788", eps = 23 deg 26' 36.85".
        {"12.a apparent", 2446895.5, -3.788, 23.0 + 26.0 / 60 + 36.85 / 3600, Hms(13, 10, 46.1351)},
        {"12.b mean, 1987-04-10 19h21m00s UT", 2446896.30625, 0.0, 23.4436, Hms(8, 34, 57.0896)},
    };
    for (const Case& c : cases) {
        const double g = GreenwichSiderealTime(c.jdUt, c.nutationLongitudeArcsec / 206264.80624709636,
                                               std::cos(c.obliquityDegrees * std::numbers::pi / 180));
        EXPECT_NEAR(g / kRadPerSecond, c.seconds, 0.004) << c.what;
    }
}

// Every week of 1800-2200 against ERFA's IAU 2006 Greenwich mean sidereal time.
TEST_F(SiderealTime, WithinFiveMillisecondsOfIau2006) {
    double largest = 0.0;
    for (double jd = 2378496.5; jd <= 2524593.5; jd += 7.123) {
        const double difference = std::remainder(
            GreenwichSiderealTime(jd, 0.0, 1.0) - eraGmst06(jd, 0.0, jd, 0.0), 2 * std::numbers::pi);
        largest = std::max(largest, std::fabs(difference) / kRadPerSecond);
    }
    EXPECT_LT(largest, 0.005);
}

TEST_F(SiderealTime, AFullDayReducesToZero) {
    // Find a UT whose sum lands on a day boundary: the result stays below 2 pi.
    for (double jd = 2451544.5; jd < 2451546.5; jd += 1.0 / 86400.0 / 7.0) {
        const double g = GreenwichSiderealTime(jd);
        ASSERT_GE(g, 0.0);
        ASSERT_LT(g, 2.0 * std::numbers::pi);
    }
    // Sums within rounding of a whole day: G0 cancelled by the equation of the equinoxes. Bisect
    // the nutation down to neighbouring doubles across the point where the sum turns negative;
    // every value there reduces to [0, 2 pi), never to a full turn.
    const double cancel = -23992.270726 / (240.0 * 57.29577951308232);
    double low = cancel * 1.001, high = cancel * 0.999;  // sums below and above zero
    ASSERT_GT(GreenwichSiderealTime(2451544.5, low, 1.0), 3.0);
    ASSERT_LT(GreenwichSiderealTime(2451544.5, high, 1.0), 3.0);
    while (std::nextafter(low, high) != high) {
        const double mid = 0.5 * (low + high);
        const double g = GreenwichSiderealTime(2451544.5, mid, 1.0);
        ASSERT_LT(g, 2.0 * std::numbers::pi);
        ASSERT_GE(g, 0.0);
        (g > 3.0 ? low : high) = mid;
    }
}

TEST_F(SiderealTime, EquationOfTheEquinoxesFromTheChartEpoch) {
    const double base = GreenwichSiderealTime(2455000.3);
    nutationLongitude = 8e-5;
    cosMeanObliquity = 0.917;
    const double withNutation = GreenwichSiderealTime(2455000.3);
    EXPECT_NEAR((withNutation - base) / kRadPerSecond, 240.0 * 57.29577951308232 * 8e-5 * 0.917, 1e-6);
}

}  // namespace
}  // namespace solarsystem
