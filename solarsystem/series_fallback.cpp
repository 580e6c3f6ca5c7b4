/*
 * Blends planetary and lunar positions into a Keplerian orbit once a date leaves the range of the
 * series. The fallback elements are held in two tables, one for dates after the range and one for
 * dates before it. ExtrapolateOutsideSeriesRange picks a row and a weight that grows with the
 * distance from the range. It solves the orbit for position and velocity, rotates both into the
 * internal frame and mixes them with the vectors the series produced.
 */
#include "solarsystem/series_fallback.h"

#include <cmath>

#include "foundation/geometry/frames.h"
#include "foundation/geometry/kepler.h"
#include "foundation/geometry/matrix.h"
#include "observer/time/time_state.h"
#include "solarsystem/rotations.h"

namespace solarsystem {

namespace {

constexpr double kDeg = 0.017453292519943295;

// Angles and the mean motion are given in degrees and degrees per century and converted to
// radians; a and e pass through unchanged.
constexpr FallbackElements Row(double M0, double n, double a, double e, double i, double node, double peri) {
    return {M0 * kDeg, n * kDeg, a, e, i * kDeg, node * kDeg, peri * kDeg};
}

}  // namespace

// Mean elements after and before the series range; n, a, e and i are shared.
const SeriesFallbackElementsTables SeriesFallbackElements = {
    {{
        Row(0, 0, 0, 0, 0, 0, 0),
        Row(85, 149474.07078, 57909175662.7644, 0.20563069, 7.00487, 47, 32),
        Row(197, 58519.21191, 108208925484.26042, 0.00677323, 3.39471, 74, 58),
        Row(358.5, 35999.049442, 149597887115.76578, 0.01671022, 0.00005, -11.26064, 117.5),
        Row(299, 19141.69551, 227936637180.89682, 0.09341233, 1.85061, 47, 293.5),
        Row(209.49, 3036.301986, 778412026567.0083, 0.04839266, 1.30530, 102, 273),
        Row(154, 1223.509884, 1426725412206.6848, 0.05415060, 2.48446, 111, 348.5),
        Row(67, 429.863546, 2870972219202.0635, 0.04716771, 0.76986, 74.22988, 90),
        Row(319, 219.885914, 4498252909561.304, 0.00858587, 1.76917, 131.72169, 339),
        Row(230.8, 144.96, 5906376270857.094, 0.24880766, 17.14175, 110.30347, 114),
        Row(300, 477198.86753, 384403000.0, 0.0549, 5.1454, 330, 225),
    }},
    {{
        Row(0, 0, 0, 0, 0, 0, 0),
        Row(153.5, 149474.07078, 57909175662.7644, 0.20563069, 7.00487, 53, 19.12478),
        Row(260.2, 58519.21191, 108208925484.26042, 0.00677323, 3.39471, 86, 43.85229),
        Row(358.55, 35999.049442, 149597887115.76578, 0.01671022, 0.00005, -11.26064, 103.20783),
        Row(20.5, 19141.69551, 227936637180.89682, 0.09341233, 1.85061, 57.5, 263),
        Row(301.66, 3036.301986, 778412026567.0083, 0.04839266, 1.30530, 91, 275),
        Row(270.18, 1223.509884, 1426725412206.6848, 0.05415060, 2.48446, 128, 300),
        Row(142.68, 429.863546, 2870972219202.0635, 0.04716771, 0.76986, 64, 107),
        Row(154.8, 219.885914, 4498252909561.304, 0.00858587, 1.76917, 131.72169, 229),
        Row(187.9, 144.96, 5906376270857.094, 0.24880766, 17.14175, 110.30347, 113.76329),
        Row(315, 477198.86753, 384403000.0, 0.0549, 5.1454, 28.0634, 211),
    }},
};

double SeriesRangeStart(int32_t body) { return body >= 5 && body <= 9 ? 625307.5 : 1209707.5; }

void ExtrapolateOutsideSeriesRange(double jd, int32_t body, Vector3d& position, Vector3d& earlier,
                                   Vector3d& velocity) {
    if (body < 0 || body > 10) return;  // no elements for other bodies
    const double start = SeriesRangeStart(body);
    // The bounds are strict, so at a range end the code goes on with weight 0 and the vectors come
    // back unchanged.
    if (start < jd && jd < SeriesRangeEnd) return;
    const FallbackElements* row;
    double w;
    // Any date past 2000000 that falls outside the range can only lie after it.
    if (jd > 2000000.0) {
        row = &SeriesFallbackElements.after[static_cast<size_t>(body)];
        // Worked example: 250 days past the end gives w = 0.25, a result that is 75% series and
        // 25% Keplerian orbit.
        w = (jd - SeriesRangeEnd) / 1000.0;
    } else {
        row = &SeriesFallbackElements.before[static_cast<size_t>(body)];
        w = (start - jd) / 1000.0;
    }
    if (w > 1.0) w = 1.0;
    double i = row->inclination, node = row->node, peri = row->pericentre;
    if (body == 10) {
        // The Moon's node regresses and its pericentre advances linearly from their values at JD
        // 0.
        node -= 0.0009242183063049011 * jd;
        peri += 0.0028685764238964994 * jd;
    }
    if (body == 3) {
        // Worked example: t = 12 millennia gives f = 0.5, halfway between the polynomial
        // inclination and the table's inclination; from 14 millennia on, only the table's value is
        // used.
        const double t = (jd - observer::J2000Jd) / 365250.0;
        double p = 0.0;
        for (double c : EclipticInclinationPolynomial) p = p * t + c;
        i = -p;
        if (t < -10.0 || t > 10.0) {
            double f = t < 0 ? (-10.0 - t) / 4.0 : (t - 10.0) / 4.0;
            if (f > 1.0) f = 1.0;
            i = (1.0 - f) * -p + f * row->inclination;
        }
    }
    // The orbit is built in the x–z plane with y as its pole and rotated by pericentre,
    // inclination and node into the J2000 ecliptic.
    const Matrix3 R = EclipticMatrix.Transposed() * RotationY(node) * RotationX(i) * RotationY(peri);

    const double e = row->eccentricity, a = row->semiMajorAxis;
    const double M = row->meanAnomaly + row->meanMotion * (jd - 2415020.0) / 36525.0;
    // Rad per Julian century divided by the seconds in a century gives rad per second, so V is in
    // m/s.
    const double ndot = row->meanMotion / 3155760000.0;
    const double E = EccentricAnomaly(M, e);
    const double Edot = ndot / (1.0 - e * std::cos(E));
    const double r = a * (1.0 - e * std::cos(E));
    const double rdot = a * e * Edot * std::sin(E);
    const double k = std::sqrt((1.0 - e) / (1.0 + e));
    const double sh = std::sin(E / 2.0), ch = std::cos(E / 2.0);
    // The half-angle form gives the true anomaly in the correct quadrant; nudot is its derivative,
    // used for the velocity.
    const double nu = 2.0 * std::atan2(sh, k * ch);
    const double nudot = k * Edot / (k * k * ch * ch + sh * sh);
    const Vector3d P(r * std::cos(nu), 0.0, r * std::sin(nu));
    const Vector3d V(rdot * std::cos(nu) - r * nudot * std::sin(nu), 0.0,
                     rdot * std::sin(nu) + r * nudot * std::cos(nu));
    position = (1.0 - w) * position + w * (R * P);
    // P - V is the orbit position one second earlier, which matches the blended earlier vector.
    earlier = (1.0 - w) * earlier + w * (R * (P - V));
    velocity = (1.0 - w) * velocity + w * (R * V);
}

}  // namespace solarsystem
