#pragma once
// Small numeric routines: the arcsine and square root that tolerate arguments pushed just
// outside their domain by rounding, the red/blue exchange of colour words and the squares.
//
// Every arcsine of the program goes through SafeAsin (a source check in the tests enforces it),
// and every square root of a difference that rounding can push below zero through SafeSqrt, so
// that a value like 1.0000000001 never turns into a NaN that spreads through the geometry.

#include <cmath>
#include <cstdint>
#include <numbers>

// asin(x) in radians for x in [-1, 1]; +pi/2 above 1; -pi/2 below -1 and for NaN.
inline double SafeAsin(double x) {
    if (x > 1.0) return std::numbers::pi / 2;
    if (!(x >= -1.0)) return -std::numbers::pi / 2;
    return std::asin(x);
}

// sqrt(x) for x >= 0 (and NaN); 0 for negative x.
inline double SafeSqrt(double x) { return x < 0.0 ? 0.0 : std::sqrt(x); }

// Exchanges bytes 0 and 2 of a colour word and clears byte 3: between the frame buffer's
// 0x00RRGGBB and the 0x00BBGGRR colour format.
constexpr uint32_t SwapRedBlue(uint32_t colour) {
    return ((colour >> 16) & 0xFFu) | (colour & 0xFF00u) | ((colour & 0xFFu) << 16);
}

// x * x.
constexpr double Square(double x) { return x * x; }

// n * n as a signed 32-bit integer (wrapping, as 32-bit arithmetic does, when it overflows).
constexpr int32_t SquareInt(int32_t n) {
    const uint32_t u = static_cast<uint32_t>(n);
    return static_cast<int32_t>(u * u);
}
