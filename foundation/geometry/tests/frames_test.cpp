#include "foundation/geometry/frames.h"

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "foundation/geometry/testing/erfa_matrix.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180;

void ExpectNear(const Matrix3& a, const Matrix3& b, double tolerance) {
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(a.m[k], b.m[k], tolerance) << "element " << k;
}

using geometry_testing::FromErfa;

TEST(Frames, ConstantsAreRotations) {
    for (const Matrix3* m : {&B1875FrameMatrix, &B1950FrameMatrix, &GalacticFrameMatrix, &EclipticMatrix}) {
        for (int j = 0; j < 3; ++j) {
            const Vector3d column{m->m + 3 * j};
            EXPECT_NEAR(column.Length(), 1.0, 1e-12);
        }
        EXPECT_NEAR(Matrix3Determinant(*m), 1.0, 1e-12);
    }
}

TEST(Frames, GalacticMatrixIsTheProductOfTheTwoRotations) {
    const Matrix3 expected{-0.054878488766610875, -0.8676666418432316, 0.4941082372346996,
                           -0.4838349351761893,   0.45598405330365505, 0.7469821273871431,
                           -0.8734369507719179,   -0.1980735766457976, -0.4448311491577402};
    ExpectNear(GalacticFrameMatrix, expected, 1e-15);
    static_assert(GalacticFrameMatrix.m[0] < 0, "computed at compile time");
}

TEST(Frames, NorthGalacticPoleMapsToLatitude90) {
    const Vector3d pole = Vector3dFromSpherical(1, 192.85948 * kDegree, 27.12825 * kDegree);
    double r = 0, lon = 0, lat = 0;
    (GalacticFrameMatrix * pole).ToSpherical(r, lon, lat);
    EXPECT_NEAR(lat / kDegree, 90.0, 0.001);
}

// The chart's B1875 matrix is IAU 1976 precession (eraPmat76) to about 1e-8 rad; the tolerance
// 5e-8 rad (0.01 arcsec) is far under the 1e-2 a transposed or mis-permuted matrix would show.
TEST(Frames, B1875AgreesWithIau1976Precession) {
    double r[3][3];
    eraPmat76(ERFA_DJM0, 2405889.25855 - ERFA_DJM0, r);
    ExpectNear(B1875FrameMatrix, FromErfa(r), 5e-8);
}

// The B1950 matrix also carries the FK4 to FK5 frame difference (about 0.14 arcsec here); the
// tolerance is 1e-6 rad (0.2 arcsec).
TEST(Frames, B1950AgreesWithIau1976Precession) {
    double r[3][3];
    eraPmat76(ERFA_DJM0, 2433282.423 - ERFA_DJM0, r);
    ExpectNear(B1950FrameMatrix, FromErfa(r), 1e-6);
}

// ERFA's galactic frame is defined on the ICRS (Hipparcos), ours through the FK4 B1950 equator;
// the two differ by about 0.6 arcsec. The tolerance is 5e-6 rad (1 arcsec).
TEST(Frames, GalacticAgreesWithErfa) {
    double r[3][3];
    const double axes[3][2] = {{0, 0}, {kPi / 2, 0}, {0, kPi / 2}};  // ICRS X, Y, Z
    for (int k = 0; k < 3; ++k) {
        double l = 0, b = 0, v[3];
        eraIcrs2g(axes[k][0], axes[k][1], &l, &b);
        eraS2c(l, b, v);
        for (int i = 0; i < 3; ++i) r[i][k] = v[i];
    }
    ExpectNear(GalacticFrameMatrix, FromErfa(r), 5e-6);
}

TEST(Frames, EclipticMatrixRotatesByTheJ2000Obliquity) {
    constexpr double obliquity = 0.40909260143931053;
    const Matrix3 expected{
        1, 0, 0, 0, std::cos(obliquity), std::sin(obliquity), 0, -std::sin(obliquity), std::cos(obliquity)};
    ExpectNear(EclipticMatrix, expected, 1e-16);
    // ERFA's IAU 2006 ecliptic at J2000 has the same obliquity and differs by the frame bias
    // (about 0.02 arcsec).
    double r[3][3];
    eraEcm06(ERFA_DJ00, 0, r);
    ExpectNear(EclipticMatrix, FromErfa(r), 1e-6);
}

TEST(Frames, NumericStartValues) {
    uint64_t bits = 0;
    std::memcpy(&bits, &MissingValue, sizeof bits);
    EXPECT_EQ(bits, 0x7FFFFFFFFFFFFFFFu);
    const double missing = MissingValue;
    EXPECT_NE(missing, missing);

    const Matrix3 identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
    ExpectNear(IdentityMatrix, identity, 0);
    ExpectNear(J2000FrameMatrix, identity, 0);
    ExpectNear(ViewOrientationMatrix, identity, 0);
    EXPECT_EQ(TelescopeTiltAxis.x, 0.0);
    EXPECT_EQ(TelescopeTiltAxis.y, 0.1);
    EXPECT_EQ(TelescopeTiltAxis.z, -1.0);
    EXPECT_EQ(DegreeSineTable.size(), 361u);
    EXPECT_EQ(DegreeCosineTable.size(), 361u);
    EXPECT_EQ(&WholeDegreeSin, &DegreeSineTable);
    EXPECT_EQ(&GalacticMatrix, &GalacticFrameMatrix);
}

TEST(Frames, ResetGivesTheStartValuesAgain) {
    J2000FrameMatrix = GalacticFrameMatrix;
    ViewOrientationMatrix = 2.0 * IdentityMatrix;
    TelescopeTiltAxis.NormalizeInPlace();
    DegreeSineTable[90] = 1.0;
    DegreeCosineTable[180] = -1.0;
    ResetFrameGlobals();
    ExpectNear(J2000FrameMatrix, IdentityMatrix, 0);
    ExpectNear(ViewOrientationMatrix, IdentityMatrix, 0);
    EXPECT_EQ(TelescopeTiltAxis.y, 0.1);
    EXPECT_EQ(TelescopeTiltAxis.z, -1.0);
    EXPECT_EQ(DegreeSineTable[90], 0.0);
    EXPECT_EQ(DegreeCosineTable[180], 0.0);
}

}  // namespace
