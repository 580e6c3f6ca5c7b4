/*
 * Solves Kepler's equation for elliptic orbits. EccentricAnomaly reduces M to [-pi, pi] and passes
 * it to SolveKeplerSafeguarded. That function solves for |m| on the bracket [0, pi] with Newton
 * steps kept inside a shrinking bracket, then restores the sign.
 */
#include "foundation/geometry/kepler.h"

#include <cmath>
#include <numbers>

double EccentricAnomaly(double M, double e) {
    constexpr double pi = std::numbers::pi;
    // fmod keeps the sign of M, so m lies in (-2pi, 2pi) and the two tests bring it into [-pi,
    // pi]; for example, M = 7 gives m = 0.717.
    double m = std::fmod(M, 2.0 * pi);
    if (m < -pi) m += 2.0 * pi;
    if (m > pi) m -= 2.0 * pi;
    return SolveKeplerSafeguarded(m, e);
}

double SolveKeplerSafeguarded(double m, double e) {
    const double c = std::fabs(m);
    double lo = 0.0, hi = std::numbers::pi;
    double E = c;
    bool forceBisection = false;
    double f = e * std::sin(E) + c - E;
    // The bracket halves at least every second step, so the loop ends; a NaN ends it at once.
    for (int guard = 0; guard < 2000; ++guard) {
        const double step = f / (1.0 - e * std::cos(E));
        const double candidate = E + step;
        if (!(candidate >= lo && candidate <= hi) || forceBisection) {
            const double half = (hi - lo) / 2.0;
            E = lo + half;
            if (!(std::fabs(half) >= 1e-12)) break;
            f = e * std::sin(E) + c - E;
            if (f < 0)
                hi = E;
            else
                lo = E;
            forceBisection = false;
        } else {
            E = candidate;
            if (!(std::fabs(step) >= 1e-12)) break;
            f = e * std::sin(E) + c - E;
            const double oldWidth = hi - lo;
            if (f < 0)
                hi = E;
            else
                lo = E;
            // A Newton step that leaves more than 80% of the old bracket width forces one
            // bisection next, which bounds the number of iterations.
            forceBisection = (hi - lo) > 0.8 * oldWidth;
        }
    }
    return m < 0 ? -E : E;
}
