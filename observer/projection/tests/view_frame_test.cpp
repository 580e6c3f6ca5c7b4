/*
 * Tests the first-order aberration, the rotation into the view frame and the small helpers. The
 * checks use exact cases, random round trips and ERFA's relativistic aberration. Each test sets
 * AberrationVector or ViewState itself. ZeroAberrationChangesNothing relies on the fixture leaving
 * AberrationVector at zero.
 */
#include "observer/projection/view_frame.h"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "foundation/globals/testing/program_globals_testing.h"

namespace observer {
namespace {

using ViewFrameTest = foundation::globals_testing::ProgramGlobalsTest;

TEST_F(ViewFrameTest, ZeroAberrationChangesNothing) {
    double x = 0.3, y = -0.4, z = 12.0;
    ApplyAberrationXYZ(x, y, z);
    EXPECT_EQ(x, 0.3);
    EXPECT_EQ(y, -0.4);
    EXPECT_EQ(z, 12.0);
    RemoveAberrationXYZ(x, y, z);
    EXPECT_EQ(x, 0.3);
    EXPECT_EQ(z, 12.0);
    Vector3d u{0.6, 0.0, 0.8};
    ApplyAberrationToUnit(u);
    EXPECT_DOUBLE_EQ(u.x, 0.6);
    EXPECT_DOUBLE_EQ(u.z, 0.8);
}

TEST_F(ViewFrameTest, ApplyThenRemoveReturnsWithinBetaSquared) {
    AberrationVector = {6e-5, -7e-5, 3e-5};
    const double beta2 = AberrationVector.LengthSquared();
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int i = 0; i < 100; ++i) {
        const Vector3d v{unit(rng) * 5, unit(rng) * 5, unit(rng) * 5};
        double x = v.x, y = v.y, z = v.z;
        ApplyAberrationXYZ(x, y, z);
        EXPECT_GT(std::fabs(x - v.x) + std::fabs(y - v.y) + std::fabs(z - v.z), 0.0);
        RemoveAberrationXYZ(x, y, z);
        const double error = (Vector3d{x, y, z} - v).Length() / v.Length();
        // Applying adds β|v|. Removing subtracts β|v'|, with |v'| ≈ |v|(1 + β·v̂), leaving an
        // error of β|v|(β·v̂): at most β² relative, here β² = 9.4e-9.
        EXPECT_LE(error, 2 * beta2);
    }
}

TEST_F(ViewFrameTest, UnitFormsStayUnit) {
    AberrationVector = {1e-4, 0, 0};
    Vector3d d{0, 0.6, 0.8};
    ApplyAberrationToUnit(d);
    EXPECT_NEAR(d.Length(), 1.0, 1e-15);
    Vector3f f{0.0f, 0.6f, 0.8f};
    ApplyAberrationToUnitF(f);
    EXPECT_NEAR(f.Length(), 1.0, 1e-6);
    // The float and double unit forms agree to float precision.
    EXPECT_NEAR(f.x, d.x, 1e-7);
}

TEST_F(ViewFrameTest, ForwardAxisRotatesToZ) {
    const double s = std::sqrt(0.5);
    ViewState.right = {s, 0, -s};
    ViewState.up = {0, 1, 0};
    // right × up = (s, 0, s), so forward's view components are (s² - s², 0, 1).
    ViewState.forward = Cross(ViewState.right, ViewState.up);
    double x, y, z;
    RotateIntoViewXYZ(ViewState.forward.x, ViewState.forward.y, ViewState.forward.z, x, y, z);
    EXPECT_NEAR(x, 0.0, 1e-15);
    EXPECT_NEAR(y, 0.0, 1e-15);
    EXPECT_NEAR(z, 1.0, 1e-15);
    RotateIntoViewXYZ(0, 2, 0, x, y, z);
    EXPECT_EQ(y, 2.0);
}

TEST_F(ViewFrameTest, SqrtFRoundsTheDoubleRoot) {
    EXPECT_EQ(SqrtF(4.0f), 2.0f);
    EXPECT_EQ(SqrtF(2.0f), static_cast<float>(std::sqrt(2.0)));
}

TEST_F(ViewFrameTest, CycleCounterDifferencesWrap) {
    const uint32_t before = 0xFFFFFFF0u, after = 0x10u;
    // 0x10 - 0xFFFFFFF0 wraps to 0x20, the true 32 ticks between the two readings.
    EXPECT_EQ(static_cast<uint32_t>(after - before), 0x20u);
    const uint32_t a = ReadCycleCounter();
    const uint32_t b = ReadCycleCounter();
    // Two successive readings, differenced in uint32_t, stay well under 2^31.
    EXPECT_LT(static_cast<uint32_t>(b - a), 0x80000000u);
}

// ERFA's aberration is relativistic; the first-order form agrees to second order in beta.
TEST_F(ViewFrameTest, AgreesWithErfaToSecondOrder) {
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int i = 0; i < 50; ++i) {
        Vector3d beta{unit(rng), unit(rng), unit(rng)};
        beta.Normalize();
        beta *= 1e-4;
        AberrationVector = beta;
        Vector3d p{unit(rng), unit(rng), unit(rng)};
        p.Normalize();
        double pnat[3] = {p.x, p.y, p.z}, v[3] = {beta.x, beta.y, beta.z}, ppr[3];
        // A far Sun: no light-deflection term.
        eraAb(pnat, v, 1e12, std::sqrt(1 - beta.LengthSquared()), ppr);
        double x = p.x, y = p.y, z = p.z;
        ApplyAberrationXYZ(x, y, z);
        Vector3d ours{x, y, z};
        ours.Normalize();
        const double angle = (ours - Vector3d{ppr[0], ppr[1], ppr[2]}).Length();
        // |β| = 1e-4, so the second-order terms are near 1e-8, hence the 2e-8 bound.
        EXPECT_LT(angle, 2e-8);
        ApplyAberrationToUnit(p);
        EXPECT_LT((p - Vector3d{ppr[0], ppr[1], ppr[2]}).Length(), 2e-8);
    }
}

}  // namespace
}  // namespace observer
