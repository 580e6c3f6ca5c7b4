/*
 * Tests spherical conversion with y as the polar axis and how Normalize, NormalizeInPlace and
 * ToSpherical treat the zero vector. It also covers the exchanged-axis copies, the arithmetic
 * operators, and where Vector3f works in float32 and where in float64.
 */
#include "foundation/geometry/vector.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

void ExpectNear(const Vector3d& v, double x, double y, double z, double tolerance) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

TEST(Vector, FromSphericalPutsThePoleOnY) {
    // Latitude pi/2 lands on +y and longitude pi/2 on +z; cos(pi/2) is about 6e-17, well inside
    // 1e-15.
    ExpectNear(Vector3dFromSpherical(1, 0, kPi / 2), 0, 1, 0, 1e-15);
    ExpectNear(Vector3dFromSpherical(2, kPi / 2, 0), 0, 0, 2, 1e-15);
    const Vector3f f = Vector3fFromSpherical(1, kPi, 0);
    EXPECT_FLOAT_EQ(f.x, -1.0f);
    EXPECT_NEAR(f.y, 0.0f, 1e-7);
}

TEST(Vector, ToSpherical) {
    struct Case {
        Vector3d v;
        double r, lon, lat;
    };
    const Case cases[] = {
        {{0, 5, 0}, 5, 0, kPi / 2}, {{0, -2, 0}, 2, 0, -kPi / 2},
        {{1, 0, 0}, 1, 0, 0},       {{0, 0, 3}, 3, kPi / 2, 0},
        {{-1, 0, 0}, 1, kPi, 0},    {{1, 1, -1}, std::sqrt(3.0), -kPi / 4, std::atan2(1, std::sqrt(2.0))},
    };
    // For (1, 1, -1), lon = atan2(-1, 1) = -pi/4 and lat = atan2(1, sqrt 2); (0, 5, 0) takes the x
    // = z = 0 branch, giving lon 0.
    for (const Case& c : cases) {
        // Starting at -1 shows that every output is written for a non-zero vector.
        double r = -1, lon = -1, lat = -1;
        c.v.ToSpherical(r, lon, lat);
        EXPECT_NEAR(r, c.r, 1e-15);
        EXPECT_NEAR(lon, c.lon, 1e-15);
        EXPECT_NEAR(lat, c.lat, 1e-15);
    }
}

TEST(Vector, ToSphericalOfZeroLeavesTheAnglesUntouched) {
    double r = 7, lon = 123.0, lat = -456.0;
    // r is 0, so ToSpherical returns before it touches lon and lat.
    Vector3d{0, 0, 0}.ToSpherical(r, lon, lat);
    EXPECT_EQ(r, 0.0);
    EXPECT_EQ(lon, 123.0);
    EXPECT_EQ(lat, -456.0);
}

TEST(Vector, NormalizeReportsFailureOnZero) {
    Vector3d zero{0, 0, 0};
    EXPECT_FALSE(zero.Normalize());
    ExpectNear(zero, 0, 0, 0, 0);
    // Normalize returned false, and NormalizeInPlace returns early when the length is exactly 0,
    // so neither divides by zero.
    zero.NormalizeInPlace();
    ExpectNear(zero, 0, 0, 0, 0);

    Vector3f zeroF{0, 0, 0};
    EXPECT_FALSE(zeroF.Normalize());
    zeroF.NormalizeInPlace();
    EXPECT_EQ(zeroF.x, 0.0f);

    Vector3dZ zeroZ;
    // Vector3dZ starts at zero from its member initialisers, with no constructor arguments.
    zeroZ.NormalizeInPlace();
    EXPECT_EQ(zeroZ.Magnitude(), 0.0);

    Vector3d v{3, 0, 4};
    EXPECT_TRUE(v.Normalize());
    // (3, 0, 4) has length 5, hence (0.6, 0, 0.8).
    ExpectNear(v, 0.6, 0, 0.8, 1e-15);
    Vector3f f{0, 3, 4};
    EXPECT_TRUE(f.Normalize());
    EXPECT_FLOAT_EQ(f.y, 0.6f);
    EXPECT_FLOAT_EQ(f.z, 0.8f);
}

TEST(Vector, ExchangedAxes) {
    // The exchange swaps y and z: (1, 2, 3) becomes (1, 3, 2), and converting back restores it.
    const Vector3dZ z = ToVector3dZ(Vector3d{1, 2, 3});
    EXPECT_EQ(z.x, 1.0);
    EXPECT_EQ(z.y, 3.0);
    EXPECT_EQ(z.z, 2.0);
    ExpectNear(ToVector3d(z), 1, 2, 3, 0);
    const Vector3fZ fz = ToVector3fZ(Vector3f{1, 2, 3});
    EXPECT_EQ(fz.y, 3.0f);
    EXPECT_EQ(ToVector3f(fz).y, 2.0f);

    const Vector3dZ fresh;  // starts as zero, unlike Vector3d
    EXPECT_EQ(fresh.x, 0.0);
    EXPECT_EQ(fresh.y, 0.0);
    EXPECT_EQ(fresh.z, 0.0);
}

TEST(Vector, Arithmetic) {
    const Vector3d a{1, 2, 3}, b{4, -5, 6};
    ExpectNear(a + b, 5, -3, 9, 0);
    ExpectNear(a - b, -3, 7, -3, 0);
    ExpectNear(-a, -1, -2, -3, 0);
    ExpectNear(2.0 * a, 2, 4, 6, 0);
    ExpectNear(a * 2.0, 2, 4, 6, 0);
    EXPECT_EQ(Dot(a, b), 4 - 10 + 18);
    // Cross(a, b) = (12 + 15, 12 - 6, -5 - 8) = (27, 6, -13).
    ExpectNear(Cross(a, b), 2 * 6 - 3 * -5, 3 * 4 - 1 * 6, 1 * -5 - 2 * 4, 0);
    ExpectNear(Cross(Vector3d{1, 0, 0}, Vector3d{0, 1, 0}), 0, 0, 1, 0);
    EXPECT_EQ(a.LengthSquared(), 14.0);
    EXPECT_EQ(a.Length(), a.Magnitude());
    Vector3d c = a;
    c += b;
    c -= a;
    c *= 0.5;
    // (1, 2, 3) + (4, -5, 6) - (1, 2, 3) = (4, -5, 6), halved.
    ExpectNear(c, 2, -2.5, 3, 0);

    const Vector3dZ za{1, 2, 3}, zb{4, -5, 6};
    const Vector3dZ zc = Cross(za, zb);
    EXPECT_EQ(zc.x, 27.0);
    EXPECT_EQ(Dot(za, zb), 12.0);
    EXPECT_EQ((zb - za).y, -7.0);
}

TEST(Vector, Vector3fPrecisionRules) {
    // Dot products are formed in float64: 2 * 4097^2 = 33570818 is not a float32 value.
    const Vector3f a{4097, 4097, 0};
    EXPECT_EQ(Dot(a, a), 33570818.0);
    EXPECT_EQ(a.LengthSquared(), 33570818.0);
    const float f = 4097.0f;
    // float32 rounds each 16785409 to 16785408, so its sum is 33570816.
    EXPECT_NE(double(f * f + f * f), 33570818.0);  // what float32 would give

    // Cross products are formed in float32: 4097 * 4097 rounds to 16785408 before the
    // difference, so z is 8193 where float64 would give 8194.
    const Vector3f cr = Cross(Vector3f{4097, 4097, 0}, Vector3f{4095, 4097, 0});
    EXPECT_EQ(cr.z, 8193.0f);
    const Vector3f sum = Vector3f{1, 2, 3} + Vector3f{0.5f, 0.25f, -3};
    EXPECT_EQ(sum.x, 1.5f);
    EXPECT_EQ(sum.z, 0.0f);

    // Scaling is formed in float64 and stored as float32.
    const double third = 1.0 / 3.0;
    // double(0.3f) * third is rounded once to float32; multiplying by float32(third) rounds twice
    // and lands on a different value.
    const Vector3f scaled = Vector3f{0.3f, 3.0f, 0.0f} * third;
    EXPECT_EQ(scaled.x, static_cast<float>(double(0.3f) * third));
    EXPECT_NE(scaled.x, 0.3f * static_cast<float>(third));  // what float32 would give
    Vector3f inPlace{0.3f, 0, 0};
    inPlace *= third;
    EXPECT_EQ(inPlace.x, scaled.x);
    EXPECT_EQ((third * Vector3f{0.3f, 0, 0}).x, scaled.x);

    // The widening copy keeps the float32 values.
    const Vector3f big{16777217.0f, 3.0f, 0.1f};  // x rounds to 16777216
    // The widening from Vector3f is implicit and copies the float32 values as they are, so z is
    // double(0.1f), not 0.1.
    const Vector3d wide = big;
    EXPECT_EQ(wide.z, double(0.1f));
    EXPECT_EQ(ToVector3d(big).x, 16777216.0);
    EXPECT_EQ(ToVector3f(Vector3d{0.1, 0, 0}).x, 0.1f);

    const double raw[3] = {1.5, 2.5, 3.5};
    // The pointer constructors read three consecutive elements, as from a table record.
    EXPECT_EQ(Vector3d(raw).z, 3.5);
    const float rawF[3] = {1.5f, 2.5f, 3.5f};
    EXPECT_EQ(Vector3f(rawF).y, 2.5f);
}

// null_vector derives from std::exception, so a handler for std::exception catches it.
TEST(Vector, NullVectorIsAnException) { EXPECT_THROW(throw null_vector(), std::exception); }

}  // namespace
