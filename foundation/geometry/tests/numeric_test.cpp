/*
 * Tests the small numeric helpers: colour byte swapping, squares that wrap as 32-bit ints, and
 * SafeAsin and SafeSqrt. Outside their domains those two clamp; inside, they must equal std::asin
 * and std::sqrt bit for bit.
 */
#include "foundation/geometry/numeric.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;

TEST(Numeric, SwapRedBlue) {
    // Bytes 0 and 2 trade places and the top byte is cleared, so a second swap restores a value
    // only when its top byte is 0.
    EXPECT_EQ(SwapRedBlue(0x11223344u), 0x00443322u);
    EXPECT_EQ(SwapRedBlue(SwapRedBlue(0x00AABBCCu)), 0x00AABBCCu);
    EXPECT_EQ(SwapRedBlue(0x00FF0000u), 0x000000FFu);
}

TEST(Numeric, SquareInt) {
    // 46340 is the largest magnitude whose square fits a signed 32-bit int: 46341^2 = 2147488281
    // exceeds 2147483647.
    EXPECT_EQ(SquareInt(-46340), 2147395600);
    EXPECT_EQ(SquareInt(0), 0);
    EXPECT_EQ(SquareInt(7), 49);
    EXPECT_EQ(SquareInt(65536), 0);  // wraps as 32-bit arithmetic does, without undefined behaviour
}

TEST(Numeric, SafeAsinClampsOutsideTheDomain) {
    struct Case {
        double x, expected;
    };
    const Case cases[] = {
        {1.0000000001, kHalfPi},
        {1e300, kHalfPi},
        {std::numeric_limits<double>::infinity(), kHalfPi},
        {-1.0000001, -kHalfPi},
        {-std::numeric_limits<double>::infinity(), -kHalfPi},
        {std::numeric_limits<double>::quiet_NaN(), -kHalfPi},
        {-std::numeric_limits<double>::quiet_NaN(), -kHalfPi},
    };
    // Exact equality: clamped results must be exactly plus or minus kHalfPi, and NaN of either
    // sign is included.
    for (const Case& c : cases) EXPECT_EQ(SafeAsin(c.x), c.expected) << c.x;
}

TEST(Numeric, SafeSqrtGivesZeroForNegatives) {
    EXPECT_EQ(SafeSqrt(-1e-17), 0.0);
    EXPECT_EQ(SafeSqrt(-4.0), 0.0);
    EXPECT_EQ(SafeSqrt(-std::numeric_limits<double>::infinity()), 0.0);
}

TEST(Numeric, InsideTheDomainBothAreTheLibraryFunctionsBitForBit) {
    const double arguments[] = {-1.0,
                                -0.9999999999999999,
                                -0.5,
                                -1e-300,
                                -0.0,
                                0.0,
                                1e-310,
                                0.3,
                                0.7071067811865476,
                                0.9999999999999999,
                                1.0};
    for (double x : arguments) {
        // Bit patterns are compared so that -0.0 and 0.0 count as different results.
        EXPECT_EQ(std::bit_cast<uint64_t>(SafeAsin(x)), std::bit_cast<uint64_t>(std::asin(x))) << x;
        // Negative x are left out here because SafeSqrt gives 0 for them; -0.0 is checked on its
        // own below, where it must match std::sqrt(-0.0).
        if (!std::signbit(x)) {
            EXPECT_EQ(std::bit_cast<uint64_t>(SafeSqrt(x)), std::bit_cast<uint64_t>(std::sqrt(x))) << x;
        }
    }
    EXPECT_EQ(std::bit_cast<uint64_t>(SafeSqrt(-0.0)), std::bit_cast<uint64_t>(std::sqrt(-0.0)));
    for (double x : {2.0, 1e300, 1e-300}) EXPECT_EQ(SafeSqrt(x), std::sqrt(x));
}

}  // namespace
