/*
 * Converts a site between a body-fixed frame and an absolute frame. In the body-fixed frame a site
 * has a latitude, a west-positive longitude and a height above an ellipsoid with equatorial radius
 * a and polar radius b. ConvertSiteToAbsolute builds the surface point, adds the height along the
 * latitude direction, rotates by frame.orientation and frame.ecliptic, and returns spherical
 * coordinates with the longitude in [0, 2π). ConvertSiteFromAbsolute applies orientation times the
 * transposed ecliptic, then finds the nearest point of the meridian ellipse by a fixed iteration,
 * with the longitude in (−π, π]. Heights below 1e-6 come out as 0. Zero radii treat the body as a
 * point.
 */
#include "observer/location/absolute_position.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/geometry/numeric.h"
#include "foundation/geometry/vector.h"

namespace observer {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kLeastHeight = 1e-6;

// x, y, z at longitude `lambda` (west positive) and latitude `phi`, length `r`.
Vector3d DirectionWest(double phi, double lambda, double r) {
    return {r * std::cos(phi) * std::cos(lambda), r * std::sin(phi), -r * std::cos(phi) * std::sin(lambda)};
}

// A vector on the y axis, where x and z are both 0, gets longitude 0.
double LongitudeWest(const Vector3d& v) { return (v.z == 0.0 && v.x == 0.0) ? 0.0 : -std::atan2(v.z, v.x); }

}  // namespace

SitePlace ConvertSiteToAbsolute(const SitePlace& place, const SiteFrame& frame) {
    const double a = frame.equatorialRadius;
    const double b = frame.polarRadius;
    const double phi = place.latitude;
    const double lambda = place.longitude;

    Vector3d s{0.0, 0.0, 0.0};
    if (a > 0.0 && b > 0.0) {
        // The surface point lies at angle ψ with tan ψ = (b²/a²) tan φ, and r is the ellipse
        // radius there, from 1/r² = cos²ψ/a² + sin²ψ/b². At φ = 0, ψ = 0 and r = a; at φ = π/2, r
        // = b.
        const double psi = std::atan2(b * b * std::sin(phi), a * a * std::cos(phi));
        const double c = std::cos(psi);
        const double sn = std::sin(psi);
        const double r = std::sqrt(1.0 / (c * c / (a * a) + sn * sn / (b * b)));
        s = DirectionWest(psi, lambda, r);
    }
    // The height is added along the latitude φ itself, not along ψ.
    s += DirectionWest(phi, lambda, place.height);

    const Vector3d v = frame.ecliptic * (s * frame.orientation);
    SitePlace out{};
    const double length = v.Length();
    out.height = length < kLeastHeight ? 0.0 : length;
    double l = LongitudeWest(v);
    while (l < 0.0) l += kTwoPi;
    while (l >= kTwoPi) l -= kTwoPi;
    out.longitude = l;
    out.latitude = length > 0.0 ? SafeAsin(v.y / length) : 0.0;
    return out;
}

SitePlace ConvertSiteFromAbsolute(const SitePlace& place, const SiteFrame& frame) {
    const double a = frame.equatorialRadius;
    const double b = frame.polarRadius;
    Vector3d p = DirectionWest(place.latitude, place.longitude, place.height);
    p = (frame.orientation * frame.ecliptic.Transposed()) * p;

    SitePlace out{0.0, 0.0, 0.0};
    const double length = p.Length();
    // The negated test also returns zeros when the length is NaN.
    if (!(length > 0.0)) return out;
    double l = LongitudeWest(p);
    while (l <= -std::numbers::pi) l += kTwoPi;
    while (l > std::numbers::pi) l -= kTwoPi;
    out.longitude = l;

    if (!(a > 0.0 && b > 0.0)) {
        // A point mass: spherical coordinates about the centre.
        out.latitude = SafeAsin(p.y / length);
        out.height = length < kLeastHeight ? 0.0 : length;
        return out;
    }

    // The work is done in the meridian half-plane with qy = |y|, so everything stays in the first
    // quadrant; the sign is restored at the end.
    const double rho = std::sqrt(p.x * p.x + p.z * p.z);
    const double qx = rho;
    const double qy = std::abs(p.y);
    // The start point is the ellipse point on the straight line from the centre to q.
    const double start = a * b / std::sqrt(rho * rho * b * b + qy * qy * a * a);
    double gx = qx * start;
    double gy = qy * start;
    double nx = 0.0;
    double ny = 0.0;
    // Each pass takes the ellipse normal at g, follows it to the axis point c where y = 0, then
    // intersects the line from c through q with the ellipse to get the next g. The pass count is
    // fixed at 100, with no early exit.
    for (int i = 0; i < 100; ++i) {
        nx = 2.0 * gx / (a * a);
        ny = 2.0 * gy / (b * b);
        const double t = ny != 0.0 ? -gy / ny : 0.0;
        const double cx = gx + t * nx;
        const double cy = gy + t * ny;
        const double dx = qx - cx;
        const double dy = qy - cy;
        const double denominator = dx * dx * b * b + dy * dy * a * a;
        // A zero denominator means q coincides with c, so the step keeps c as the new g.
        if (!(denominator > 0.0)) {
            gx = cx;
            gy = cy;
            continue;
        }
        const double root = std::max(0.0, 2.0 * cx * dx * cy * dy - dx * dx * cy * cy - dy * dy * cx * cx +
                                              dx * dx * b * b + dy * dy * a * a);
        // s solves (cx + s·dx)²/a² + (cy + s·dy)²/b² = 1. The discriminant is clamped at 0 so that
        // rounding cannot produce a NaN.
        const double s = (a * b * std::sqrt(root) - cx * dx * b * b - cy * dy * a * a) / denominator;
        gx = cx + s * dx;
        gy = cy + s * dy;
    }

    const double h = std::hypot(qx - gx, qy - gy);
    out.height = h < kLeastHeight ? 0.0 : h;
    const double normal = std::hypot(nx, ny);
    // The latitude comes from the last normal. Because gy ≥ 0 it is non-negative, so it is flipped
    // for points south of the equator.
    double phi = normal > 0.0 ? SafeAsin(ny / normal) : 0.0;
    if (ny * p.y < 0.0) phi = -phi;
    out.latitude = phi;
    return out;
}

}  // namespace observer
