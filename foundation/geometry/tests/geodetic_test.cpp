#include "foundation/geometry/geodetic.h"

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Half a float32 spacing at `value`: the most that rounding the float64 result can move it.
double HalfFloatSpacing(double value) { return std::fabs(value) * 0x1p-24; }

TEST(Geodetic, EquatorAndPole) {
    float x, y, z;
    GeodeticToCartesian(0, 0, 0, x, y, z);
    EXPECT_EQ(x, 6378137.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(z, 0.0f);

    GeodeticToCartesian(static_cast<float>(kPi / 2), 0, 0, x, y, z);
    const double polar = 6378137.0 * 0.9966471893352525;
    // float32(pi/2) is not exactly pi/2: X is its cosine times the radius, under a metre.
    EXPECT_NEAR(x, 0.0, 1.0);
    EXPECT_EQ(y, 0.0f);
    EXPECT_NEAR(z, polar, HalfFloatSpacing(polar));
    EXPECT_NEAR(z, 6356752.3, 0.5);

    GeodeticToCartesian(0, static_cast<float>(kPi / 2), 100, x, y, z);
    EXPECT_NEAR(x, 0.0, 1.0);
    EXPECT_EQ(y, 6378237.0f);
}

// Against ERFA's eraGd2gc on WGS-84 (same ellipsoid, east-positive longitude). Both compute
// in float64 from the same float32 inputs and differ by far under a micrometre; ours is then
// rounded to float32, which moves each component by at most half a float32 spacing,
// |value| * 2^-24 (0.38 m at the Earth's radius). The tolerance is that plus 1e-6 m.
TEST(Geodetic, AgreesWithErfa) {
    for (int latDeg = -90; latDeg <= 90; latDeg += 15) {
        for (int lonDeg = -180; lonDeg <= 180; lonDeg += 30) {
            for (float height : {-430.0f, 0.0f, 1234.5f, 8848.0f, 35786000.0f}) {
                const float lat = static_cast<float>(latDeg * kPi / 180);
                const float lon = static_cast<float>(lonDeg * kPi / 180);
                float x, y, z;
                GeodeticToCartesian(lat, lon, height, x, y, z);
                double reference[3];
                ASSERT_EQ(eraGd2gc(ERFA_WGS84, lon, lat, height, reference), 0);
                const float ours[3] = {x, y, z};
                for (int k = 0; k < 3; ++k) {
                    EXPECT_NEAR(ours[k], reference[k], HalfFloatSpacing(reference[k]) + 1e-6)
                        << "lat " << latDeg << " lon " << lonDeg << " h " << height << " axis " << k;
                }
            }
        }
    }
}

}  // namespace
