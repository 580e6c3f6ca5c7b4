#pragma once
// Shared by the body tests: comparisons of vectors and matrices, and a fixture that starts each
// test from the start values with no ephemeris routines registered.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "foundation/geometry/matrix.h"
#include "foundation/globals/testing/program_globals_testing.h"
#include "solarsystem/bodies/body_sources.h"
#include "solarsystem/bodies/chart_inputs.h"

inline bool operator==(const Vector3d& a, const Vector3d& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline std::ostream& operator<<(std::ostream& os, const Vector3d& v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

namespace solarsystem::testing {

inline void ExpectMatrixNear(const Matrix3& a, const Matrix3& b, double tolerance) {
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(a.m[k], b.m[k], tolerance) << "element " << k;
}

inline void ExpectMatrixEq(const Matrix3& a, const Matrix3& b) {
    for (int k = 0; k < 9; ++k) EXPECT_EQ(a.m[k], b.m[k]) << "element " << k;
}

// Each component within `relative` of the larger length.
inline void ExpectVectorNear(const Vector3d& a, const Vector3d& b, double relative) {
    const double scale = std::fmax(a.Length(), b.Length()) * relative;
    EXPECT_NEAR(a.x, b.x, scale);
    EXPECT_NEAR(a.y, b.y, scale);
    EXPECT_NEAR(a.z, b.z, scale);
}

// position - previousPosition = velocity x 1 s, to the rounding of the positions.
inline void ExpectOneSecondApart(const Vector3d& position, const Vector3d& previous, const Vector3d& velocity) {
    const Vector3d step = position - previous;
    const double tolerance = 1e-12 * position.Length();
    EXPECT_NEAR(step.x, velocity.x, tolerance);
    EXPECT_NEAR(step.y, velocity.y, tolerance);
    EXPECT_NEAR(step.z, velocity.z, tolerance);
}

class BodyTest : public foundation::globals_testing::ProgramGlobalsTest {
  protected:
    void SetUp() override {
        ProgramGlobalsTest::SetUp();
        TheBodySources = {};
        TheChartInputs = {};
    }
    void TearDown() override {
        TheBodySources = {};
        TheChartInputs = {};
        ProgramGlobalsTest::TearDown();
    }
};

}  // namespace solarsystem::testing
