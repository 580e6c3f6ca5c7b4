/*
 * Computes Greenwich apparent sidereal time from a UT Julian day. The one-argument form takes its
 * nutation terms from the chart's current epoch.
 */
#include "solarsystem/sidereal_time.h"

#include <cmath>
#include <numbers>

#include "observer/time/time_state.h"
#include "solarsystem/bodies/chart_inputs.h"

namespace solarsystem {

double GreenwichSiderealTime(double jdUt) {
    return GreenwichSiderealTime(jdUt, NutationLongitude(), CosMeanObliquity());
}

double GreenwichSiderealTime(double jdUt, double nutationLongitude, double cosMeanObliquity) {
    double D = std::floor(jdUt);
    double f = jdUt - D;
    // Splits jdUt into the preceding 0h UT (Julian days begin at noon) and the elapsed fraction.
    // Worked example: 2451545.25 gives D = 2451544.5 and f = 0.75.
    if (f < 0.5) {
        D -= 0.5;
        f += 0.5;
    } else {
        D += 0.5;
        f -= 0.5;
    }
    const double s = 86400.0 * f;
    const double T0 = (D - observer::J2000Jd) / 36525.0;
    const double G0 = 24110.54841 + T0 * (8640184.7928613 + T0 * (0.0927695 + T0 * (-3e-7 + T0 * -2e-6)));
    // The rate of sidereal time per UT second, used to advance the 0h value by the elapsed
    // seconds.
    const double k = 1.0 + (8640184.7928613 + T0 * (0.185539 + T0 * (-9e-7 + T0 * -8e-6))) / 3155760000.0;
    const double Q = 240.0 * 57.29577951308232 * nutationLongitude * cosMeanObliquity;
    double G = k * s + G0 + Q;
    // Reduces the sum to [0, 86400) seconds before it is converted to radians.
    G -= 86400.0 * std::floor(G / 86400.0);
    // A sum just below a whole day (or a tiny negative one) must not round up to a full turn.
    const double angle = G * 7.27220521664304e-5;
    return angle >= 2.0 * std::numbers::pi ? 0.0 : angle;
}

}  // namespace solarsystem
