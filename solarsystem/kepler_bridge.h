#pragma once
// Stand-in for the shared Kepler solver until it is available in foundation/geometry; removed
// then. Newton steps safeguarded by bisection on [0, pi], M reduced to -pi..pi.

#include <cmath>

namespace solarsystem::bridge {

inline double EccentricAnomaly(double m, double e) {
    constexpr double kPi = 3.141592653589793;
    m = std::fmod(m, 2.0 * kPi);
    if (m < -kPi) m += 2.0 * kPi;
    if (m > kPi) m -= 2.0 * kPi;
    const double am = std::fabs(m);
    double lo = 0.0, hi = kPi, x = am;
    for (int pass = 0; pass < 200; ++pass) {
        const double f = e * std::sin(x) + am - x;  // > 0 below the root
        if (f > 0) lo = x; else hi = x;
        double step = f / (1.0 - e * std::cos(x));
        double next = x + step;
        if (!(next > lo && next < hi)) {
            next = 0.5 * (lo + hi);
            step = next - x;
        }
        x = next;
        if (std::fabs(step) < 1e-12 || 0.5 * (hi - lo) < 1e-12) break;
    }
    return m < 0 ? -x : x;
}

}  // namespace solarsystem::bridge
