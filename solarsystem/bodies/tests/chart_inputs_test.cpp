/*
 * Checks that the chart-input accessors read through the pointers bound in TheChartInputs on each
 * call, and that reading an input left unbound stops the program with a message naming that input.
 */
#include "solarsystem/bodies/chart_inputs.h"

#include <gtest/gtest.h>

#include "solarsystem/bodies/tests/body_test_support.h"

namespace solarsystem {
namespace {

class ChartInputsTest : public testing::BodyTest {};

TEST_F(ChartInputsTest, ReadsTheBoundValuesLive) {
    Matrix3 ecliptic(1, 0, 0, 0, 1, 0, 0, 0, 1);
    double nutation = 1e-5, cos_obliquity = 0.917;
    int32_t away = 0;
    // The bound variables change only after binding, so these expectations pass only if the
    // accessors dereference at call time rather than keep values taken when the struct was
    // assigned.
    TheChartInputs = {&ecliptic, &nutation, &cos_obliquity, &away, nullptr};
    nutation = -2e-5;
    away = 1;
    ecliptic.m[4] = 0.5;
    EXPECT_EQ(NutationLongitude(), -2e-5);
    EXPECT_EQ(CosMeanObliquity(), 0.917);
    EXPECT_EQ(ObserverAwayFromHomeBody(), 1);
    EXPECT_EQ(EclipticOfDateMatrix().m[4], 0.5);
}

TEST_F(ChartInputsTest, ReadingAnUnboundInputIsAProgrammingError) {
    EXPECT_DEATH(NutationLongitude(), "unbound seam ChartInputs\\.nutationLongitude");
    EXPECT_DEATH(ShadowCasters(), "unbound seam ChartInputs\\.shadowCasters");
}

}  // namespace
}  // namespace solarsystem
