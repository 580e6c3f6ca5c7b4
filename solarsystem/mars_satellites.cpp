/*
 * Offset solves Kepler's equation for a mean anomaly quadratic in days. It places the point on the
 * ellipse, turns it by node, inclination and periapsis into the Laplace frame, and then by that
 * frame's matrix. ComputeMarsMoons computes the frame once and evaluates each moon at jd and one
 * second earlier. The difference of the two offsets gives the relative velocity in metres per
 * second.
 */
#include "solarsystem/mars_satellites.h"

#include <cmath>

#include "foundation/geometry/kepler.h"
#include "observer/time/time_state.h"
#include "solarsystem/bodies/body_orientation.h"
#include "solarsystem/bodies/body_table.h"

namespace solarsystem {

namespace {

constexpr double kHalfPi = 1.5707963267948966;

// Angles in radians, h in days from the epoch; quadratics as (c2 h + c1) h + c0.
struct MarsMoonOrbit {
    double epoch, e, inclination, a;
    double m0, m1, m2;
    double g0, g1;
    double h0, h1;
};
constexpr MarsMoonOrbit kOrbits[2] = {
    {2447558.5, 0.014942, 0.018539, 9379210.0, 6.0185, 19.6944592, 1.687e-10, 5.9785, 0.0151954, 4.2827,
     -0.00759822},
    {2443421.5, 0.000334, 0.033856, 23460630.0, 4.249, 4.976699191, 2.05e-12, 4.526, 0.000629999, 5.9387,
     -0.000315262},
};

Vector3d Offset(const MarsMoonOrbit& o, double t, const Matrix3& laplace) {
    const double h = t - o.epoch;
    const double m = (o.m2 * h + o.m1) * h + o.m0;
    const double ea = EccentricAnomaly(m, o.e);
    // True anomaly from the half-angle relation tan(nu/2) = sqrt((1+e)/(1-e)) tan(E/2).
    const double nu = 2.0 * std::atan(std::sqrt((1.0 + o.e) / (1.0 - o.e)) * std::tan(ea / 2.0));
    const double rho = (1.0 - o.e * std::cos(ea)) * o.a;
    const Vector3d p(rho * std::cos(nu), 0.0, rho * std::sin(nu));
    const double g = o.g0 + o.g1 * h;
    const double node = o.h0 + o.h1 * h;
    // The node is shifted by pi/2 and the inclination taken as pi/2 - i, which puts the orbit into
    // the (alpha, delta, angle) form OrientationMatrix takes.
    const Matrix3 f = OrientationMatrix(node + kHalfPi, kHalfPi - o.inclination, g);
    return (p * f) * laplace;
}

}  // namespace

Matrix3 MarsLaplaceFrame(double jd) {
    const double t = (jd - observer::J2000Jd) / 36525.0;
    const double ra = (317.7055 - 0.166 * t) * kDegree;
    const double dec = (52.8553 - 0.091 * t) * kDegree;
    const double q = (222.93538 + 0.166 * t * std::cos(kHalfPi - dec)) * kDegree;
    return OrientationMatrix(ra, dec, q);
}

void ComputeMarsMoons(double jd, std::span<BodyRecord> moons, const BodyRecord& mars) {
    const Matrix3 laplace = MarsLaplaceFrame(jd);
    for (size_t i = 0; i < 2; ++i) {
        BodyRecord& moon = moons[i];
        const Vector3d now = Offset(kOrbits[i], jd, laplace);
        // Both offsets use the Laplace frame at jd. The step back is kSecondInDays, so now -
        // before is a per-second displacement.
        const Vector3d before = Offset(kOrbits[i], jd - kSecondInDays, laplace);
        *moon.position = *mars.position + now;
        *moon.previousPosition = *mars.previousPosition + before;
        moon.velocity = mars.velocity + (now - before);
    }
}

}  // namespace solarsystem
