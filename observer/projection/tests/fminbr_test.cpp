/*
 * Tests fminbr, a one-dimensional minimiser over a bracket [a, b] with a tolerance, called with a
 * plain function pointer, a lambda and a MinimisedFunction object, and also tests
 * BrentMinimiseFunctor. The Recording wrapper logs each point evaluated, so tests can check where
 * evaluation starts and that it never leaves the open bracket. Death tests check that a zero
 * tolerance and an empty or reversed bracket all stop on the same assertion.
 */
#include "observer/projection/fminbr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace observer {
namespace {

double Parabola(double x) { return (x - 1) * (x - 1); }

// Wraps a plain function as a MinimisedFunction and appends each argument to calls before
// evaluating, so the order and number of evaluations can be inspected.
class Recording : public MinimisedFunction {
  public:
    explicit Recording(double (*f)(double)) : f_(f) {}
    double operator()(double x) override {
        calls.push_back(x);
        return f_(x);
    }
    std::vector<double> calls;

  private:
    double (*f_)(double);
};

TEST(Fminbr, FindsTheMinimumOfAParabola) {
    EXPECT_NEAR(fminbr(0.0, 3.0, &Parabola, 1e-6), 1.0, 1e-6);
    Recording f(&Parabola);
    EXPECT_NEAR(fminbr(0.0, 3.0, &f, 1e-6), 1.0, 1e-6);
    EXPECT_NEAR(BrentMinimiseFunctor(0.0, 3.0, &f, 1e-6), 1.0, 1e-6);
}

TEST(Fminbr, MonotonicFunctionEndsNearTheLowEnd) {
    const double tol = 1e-6;
    const double x = fminbr(
        2.0, 5.0, [](double t) { return t; }, tol);
    EXPECT_GE(x, 2.0);
    // Evaluations stay strictly inside the bracket, so the result can only approach 2.0; it may
    // lie up to 2·tol/3 above it, plus 1e-12 for rounding.
    EXPECT_LE(x - 2.0, 2 * tol / 3 + 1e-12);
    const double y = fminbr(
        2.0, 5.0, [](double t) { return -t; }, tol);
    EXPECT_LE(5.0 - y, 2 * tol / 3 + 1e-12);
}

TEST(Fminbr, FirstEvaluationIsAtTheGoldenSection) {
    Recording f(&Parabola);
    fminbr(2.0, 7.0, &f, 1e-6);
    ASSERT_FALSE(f.calls.empty());
    // The first point is a + c·(b − a) with c = (3 − √5)/2: here 2 + 0.381966 × 5 ≈ 3.90983.
    EXPECT_DOUBLE_EQ(f.calls[0], 2.0 + 0.3819660112501051 * 5.0);
    for (double x : f.calls) {
        EXPECT_GT(x, 2.0);
        EXPECT_LT(x, 7.0);
    }
}

TEST(Fminbr, AbsoluteToleranceEndsNearAJulianDay) {
    Recording f([](double t) { return std::cos((t - 2451545.3) * 2.0); });
    // The routine's own maximum-of-cosine minimum lies at 2451545.3 + pi/2.
    const double x = fminbr(2451545.0, 2451547.5, &f, 1e-7);
    EXPECT_NEAR(x, 2451545.3 + std::acos(-1.0) / 2, 1e-5);
    // The 200-call bound checks that a tolerance tiny next to abscissae of about 2.45e6 still lets
    // the search finish.
    EXPECT_LT(f.calls.size(), 200u);
}

TEST(FminbrDeathTest, BadBracketOrToleranceStops) {
    EXPECT_DEATH(fminbr(0.0, 1.0, &Parabola, 0.0), "tol > 0 && b > a");
    EXPECT_DEATH(fminbr(1.0, 1.0, &Parabola, 1e-6), "tol > 0 && b > a");
    EXPECT_DEATH(fminbr(2.0, 1.0, &Parabola, 1e-6), "tol > 0 && b > a");
}

}  // namespace
}  // namespace observer
