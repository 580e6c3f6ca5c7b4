/*
 * Tests the satellite orientation routines by rebuilding each body's orientation matrix
 * independently and comparing it with the stored one. The rebuilt matrix uses the pole right
 * ascension, pole declination and meridian from the body table, with their linear rates plus
 * periodic terms written out in the test. The comparison covers both what the routines store in
 * orientation and what they store in previousOrientation, one second earlier. The fixture sets the
 * J2000 epoch from which d (days) and t (Julian centuries) are counted. Phobos, Deimos, Triton and
 * the term-free moons are matched against these expressions; the Jupiter, Saturn and Uranus moons
 * are only checked for being rotations. Charon is checked through its position and velocity
 * against its orbit geometry.
 */
#include "solarsystem/satellite_rotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "foundation/geometry/frames.h"
#include "observer/time/time_state.h"
#include "solarsystem/bodies/body_orientation.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/bodies/tests/body_test_support.h"

namespace solarsystem {
namespace {

using testing::ExpectMatrixEq;
using testing::ExpectMatrixNear;

constexpr double kDeg = std::numbers::pi / 180.0;
constexpr double kJ2000 = 2451545.0;

class SatelliteRotationTest : public testing::BodyTest {
  protected:
    void SetUp() override {
        BodyTest::SetUp();
        // The day count d = jd - J2000Jd used by the routines must start at the same epoch as the
        // test's expressions.
        observer::J2000Jd = kJ2000;
    }
    // Builds the expected matrix from degrees. Pole angles are rate·t + base + offset, with t in
    // centuries, and the meridian is rate·d + base + offset, with d in days. Zero offsets give the
    // pure linear model.
    static Matrix3 Linear(const BodyRecord& b, double d, double t, double dra, double ddec, double dw) {
        return OrientationMatrix((b.poleRaRate * t + b.poleRa + dra) * kDeg,
                                 (b.poleDecRate * t + b.poleDec + ddec) * kDeg,
                                 (b.meridianRate * d + b.meridian + dw) * kDeg);
    }
};

TEST_F(SatelliteRotationTest, MarsAnglesAtJ2000GivePhobosAndDeimosTheirTerms) {
    ComputeMarsMoonsOrientation(kJ2000);
    // M1, M2 and M3 evaluated at d = 0, where only their constant parts remain.
    const double m1 = 169.51 * kDeg, m2 = 192.93 * kDeg, m3 = 53.47 * kDeg;
    const BodyRecord& phobos = BodyTable[30];
    ExpectMatrixNear(*phobos.orientation,
                     Linear(phobos, 0, 0, 1.79 * std::sin(m1), -1.08 * std::cos(m1),
                            -1.42 * std::sin(m1) - 0.78 * std::sin(m2)),
                     1e-14);
    // Deimos: only its M3 terms.
    const BodyRecord& deimos = BodyTable[31];
    ExpectMatrixNear(*deimos.orientation,
                     Linear(deimos, 0, 0, 2.98 * std::sin(m3), -1.78 * std::cos(m3),
                            -2.58 * std::sin(m3) + 0.19 * std::cos(m3)),
                     1e-14);
    // The earlier matrix with its own angles.
    const double d = -1.0 / 86400.0, t = d / 36525.0;
    const double e1 = (169.51 - 0.435764 * d) * kDeg, e2 = (192.93 + 1128.40967 * d + 8.864 * t * t) * kDeg;
    ExpectMatrixNear(*phobos.previousOrientation,
                     Linear(phobos, d, t, 1.79 * std::sin(e1), -1.08 * std::cos(e1),
                            8.864 * t * t - 1.42 * std::sin(e1) - 0.78 * std::sin(e2)),
                     1e-14);
}

TEST_F(SatelliteRotationTest, BodiesWithoutTermsGetTheLinearModelExactly) {
    const double jd = 2460000.25;
    // For these bodies the satellite routines must give exactly what the generic
    // ComputeBodyOrientation gives. The generic call runs on a copy whose matrix pointers are
    // redirected to locals, so it cannot overwrite the table's results before they are compared.
    const int32_t plain[] = {13, 15, 19, 33};
    ComputeSaturnMoonsOrientation(jd);
    ComputeNeptuneMoonsOrientation(jd);
    for (int32_t i : plain) {
        BodyRecord copy = BodyTable[i];
        Matrix3 now, before;
        copy.orientation = &now;
        copy.previousOrientation = &before;
        ComputeBodyOrientation(jd, copy);
        ExpectMatrixEq(*BodyTable[i].orientation, now);
        ExpectMatrixEq(*BodyTable[i].previousOrientation, before);
    }
    // Body 18 ends with the identity in both its current and its earlier matrix.
    ExpectMatrixNear(*BodyTable[18].orientation, IdentityMatrix, 1e-15);
    ExpectMatrixNear(*BodyTable[18].previousOrientation, IdentityMatrix, 1e-15);
}

TEST_F(SatelliteRotationTest, TritonMultiplesFromAdditionFormulasMatchDirectEvaluation) {
    // Triton's offsets recomputed with direct sines and cosines give the same matrix.
    for (double jd : {2300000.5, kJ2000, 2470000.75}) {
        ComputeNeptuneMoonsOrientation(jd);
        // n is the single angle N. The test sums sin kN and cos kN directly for k = 1 to 9, and
        // the 1e-13 tolerance absorbs the rounding of the routine's multiple-angle formulas.
        const double d = jd - kJ2000, t = d / 36525.0;
        const double n = (177.85 + 52.316 * t) * kDeg;
        const double ra[] = {-32.35, -6.28, -2.08, -0.74, -0.28, -0.11, -0.07, -0.02, -0.01};
        const double dec[] = {22.55, 2.10, 0.55, 0.16, 0.05, 0.02, 0.01, 0, 0};
        const double w[] = {22.25, 6.73, 2.05, 0.74, 0.28, 0.11, 0.05, 0.02, 0.01};
        double dra = 0, ddec = 0, dw = 0;
        for (int k = 1; k <= 9; ++k) {
            dra += ra[k - 1] * std::sin(k * n);
            ddec += dec[k - 1] * std::cos(k * n);
            dw += w[k - 1] * std::sin(k * n);
        }
        ExpectMatrixNear(*BodyTable[32].orientation, Linear(BodyTable[32], d, t, dra, ddec, dw), 1e-13);
    }
}

TEST_F(SatelliteRotationTest, EveryMatrixIsARotation) {
    const double jd = 2455000.5;
    ComputeJupiterMoonsOrientation(jd);
    ComputeSaturnMoonsOrientation(jd);
    ComputeUranusMoonsOrientation(jd);
    for (int32_t i = 12; i <= 29; ++i) {
        // Body 25 is Charon, whose orientation is not set by these three routines.
        if (i == 25) continue;
        const Matrix3& m = *BodyTable[i].orientation;
        // m·mᵀ equal to the identity within 1e-13 shows each row is unit length and the rows are
        // mutually orthogonal.
        ExpectMatrixNear(m * m.Transposed(), IdentityMatrix, 1e-13);
    }
}

TEST_F(SatelliteRotationTest, CharonAtItsEpoch) {
    const double epoch = 2452641.948335551;
    *BodyTable[kPluto].position = Vector3d(4e12, -1e12, 2e12);
    *BodyTable[kPluto].previousPosition = Vector3d(4e12, -1e12, 2e12) - Vector3d(3000, 1000, -2000);
    BodyTable[kPluto].velocity = Vector3d(3000, 1000, -2000);
    ComputeCharon(epoch);
    const BodyRecord& charon = BodyTable[25];
    const Vector3d offset = *charon.position - *BodyTable[kPluto].position;
    // Charon sits at 19405000 m from Pluto; the 2 mm tolerance covers rounding of sums near 4e12
    // m.
    EXPECT_NEAR(offset.Length(), 19405000.0, 2e-3);  // rounding of the 4e12 m sums
    // Back into the ecliptic, then into the orbit plane: the argument of latitude from the node.
    const Vector3d ecl = EclipticMatrix * offset;
    // Rotating the ecliptic offset by the node about y, then by the inclination about x, lands it
    // in the orbit plane. There the out-of-plane component is near zero and atan2(z, x), folded
    // into [0, 360), is the argument of latitude.
    const double node = 228.3285479158583 * kDeg, inc = 115.6023365222061 * kDeg;
    const Vector3d unnoded = Matrix3(std::cos(node), 0, -std::sin(node), 0, 1, 0, std::sin(node), 0,
                                     std::cos(node)) * ecl;
    const Vector3d inplane =
        Matrix3(1, 0, 0, 0, std::cos(inc), std::sin(inc), 0, -std::sin(inc), std::cos(inc)) * unnoded;
    EXPECT_NEAR(inplane.y, 0.0, 2e-3);
    double u = std::atan2(inplane.z, inplane.x) / kDeg;
    if (u < 0) u += 360.0;
    EXPECT_NEAR(u, 227.3064209706012, 1e-9);
    const Vector3d relative = charon.velocity - BodyTable[kPluto].velocity;
    // A circular orbit of radius 19405000 m and period 6.387 days gives 2π·19405000 / 551836.8 s ≈
    // 220.94 m/s, checked to 0.1 m/s.
    EXPECT_NEAR(relative.Length(), 2 * std::numbers::pi * 19405000.0 / (6.387 * 86400.0), 0.1);
    testing::ExpectOneSecondApart(*charon.position, *charon.previousPosition, charon.velocity);
    // Angular momentum of the orbit: RA 133.02, Dec -9.09.
    // (in right-handed (x, z, y) order, z polar)
    const Vector3d h = Cross(Vector3d(offset.x, offset.z, offset.y), Vector3d(relative.x, relative.z, relative.y));
    double ra = std::atan2(h.y, h.x) / kDeg;
    if (ra < 0) ra += 360.0;
    const double dec = std::asin(h.z / h.Length()) / kDeg;
    EXPECT_NEAR(ra, 133.02, 0.01);
    EXPECT_NEAR(dec, -9.09, 0.01);
}

}  // namespace
}  // namespace solarsystem
