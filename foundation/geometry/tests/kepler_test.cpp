/*
 * Checks that EccentricAnomaly(M, e) solves Kepler's equation for M reduced into [-pi, pi]: E - e
 * sin E must match the reduced M, |E| must stay within pi, and E must carry the reduced M's sign.
 */
#include "foundation/geometry/kepler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

TEST(EccentricAnomaly, Cases) {
    EXPECT_EQ(EccentricAnomaly(1.0, 0.0), 1.0);
    struct Case {
        double M, e, reduced;
    };
    const Case cases[] = {
        {0.001, 0.99, 0.001},       {7.0, 0.3, 7.0 - 2 * pi},
        {-3.5, 0.5, -3.5 + 2 * pi}, {3.0, 0.9, 3.0},
        {-0.2, 0.7, -0.2},          {pi, 0.5, pi},
        {1e-9, 0.999, 1e-9},        {100.0, 0.2, std::remainder(100.0, 2 * pi)},
    };
    for (const Case& c : cases) {
        const double E = EccentricAnomaly(c.M, c.e);
        EXPECT_NEAR(E - c.e * std::sin(E), c.reduced, 1e-12) << c.M << " " << c.e;
        EXPECT_LE(std::fabs(E), pi);
        // A reduced M of 0 has no sign for E to match.
        if (c.reduced != 0) {
            EXPECT_EQ(std::signbit(E), std::signbit(c.reduced)) << c.M;
        }
    }
}

}  // namespace
