#include "solarsystem/sidereal_time.h"

#include <gtest/gtest.h>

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
    // 2451545.5 is 0h of the next day: G = G0 of that day, T0 = 1/36525.
    const double T0 = 0.5 / 36525.0;
    const double G0 = 24110.54841 + 8640184.7928613 * T0 + 0.0927695 * T0 * T0;
    EXPECT_NEAR(GreenwichSiderealTime(2451545.5) / kRadPerSecond, G0 - 86400.0 * std::floor(G0 / 86400.0),
                1e-6);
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
