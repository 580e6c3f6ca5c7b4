#include "solarsystem/bodies/body_occultation.h"

#include "foundation/geometry/numeric.h"
#include "observer/location/site_values.h"
#include "observer/projection/view_frame.h"
#include "solarsystem/bodies/body_magnitudes.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/bodies/chart_inputs.h"

namespace solarsystem {

namespace {

// Squared distance from the origin to the line through a and b (Cartesian, any unit); NaN when
// the two points coincide.
double LineDistanceSquared(const Vector3d& a, const Vector3d& b) {
    const double numerator =
        Square(a.x * b.y - b.x * a.y) + Square(a.x * b.z - b.x * a.z) + Square(a.y * b.z - b.y * a.z);
    const double denominator = Square(a.x - b.x) + Square(a.y - b.y) + Square(a.z - b.z);
    return numerator / denominator;
}

// v's components times the reciprocal semi-axes.
Vector3d Scaled(const Vector3d& v, const Vector3d& inverseRadii) {
    return {v.x * inverseRadii.x, v.y * inverseRadii.y, v.z * inverseRadii.z};
}

}  // namespace

void MarkOccultedBody(int32_t k) {
    if (!IsBodyIndex(k)) return;
    const int32_t standingOn = ObserverAwayFromHomeBody() == 0 ? observer::HomeBody : -1;
    const Vector3d& O = observer::ViewState.observer;
    BodyRecord& body = BodyTable[k];
    const Vector3d& Pk = *body.position;
    const Vector3d s = O - Pk;
    const double s2 = s.LengthSquared();
    const double kRadius2 = Square(body.radiusX);
    // Cheap rejections first: flags, one dot product, two comparisons of squared lengths.
    for (int32_t n = 0; n < kBodyCount; ++n) {
        const BodyRecord& candidate = BodyTable[n];
        if (candidate.shown == 0 || n == kBarycentre || n == k || n == standingOn) continue;
        const Vector3d& Pn = *candidate.position;
        const Vector3d q = O - Pn;
        if (Dot(q, s) < 0.0) continue;
        const double q2 = q.LengthSquared();
        if (!(Square(candidate.radiusX) * s2 > kRadius2 * q2)) continue;
        if (q2 > s2) continue;
        // The row product with G = orientation x diag(1/radiusX, 1/radiusY, 1/radiusZ): the row
        // product with the orientation, each component then scaled by its reciprocal radius.
        const Matrix3& M = *candidate.orientation;
        const Vector3d inverseRadii(1.0 / candidate.radiusX, 1.0 / candidate.radiusY,
                                    1.0 / candidate.radiusZ);
        const double d2 =
            LineDistanceSquared(Scaled(q * M, inverseRadii), Scaled((Pk - Pn) * M, inverseRadii));
        // A NaN (observer at body k's centre) compares false.
        if (d2 < 1.0) body.magnitude = OccultedMagnitudeCode;
    }
}

int32_t EclipsingPlanet(int32_t b) {
    if (b >= 12 && b <= 19) return kSaturn;
    if (b >= 20 && b <= 24) return kUranus;
    if (b == 25) return kPluto;
    if (b >= 26 && b <= 29) return kJupiter;
    if (b == 30 || b == 31) return kMars;
    if (b == 32 || b == 33) return kNeptune;
    return -1;
}

void CheckSatelliteEclipse(int32_t b) {
    const int32_t planet = EclipsingPlanet(b);
    if (planet < 0) return;
    const ShadowCaster& caster = ShadowCasters()[ShadowCasterSlot(planet)];
    MarkEclipsedSatellite(b, caster.Offset, caster.LightDirection, caster.ShapeMatrix);
}

void MarkEclipsedSatellite(int32_t b, const Vector3d& C, const Vector3d& D, const Matrix3& E) {
    if (!IsBodyIndex(b)) return;
    BodyRecord& body = BodyTable[b];
    Vector3d v = *body.position - observer::ViewState.observer;
    observer::ApplyAberrationXYZ(v.x, v.y, v.z);
    Vector3d view;
    observer::RotateIntoViewXYZ(v.x, v.y, v.z, view.x, view.y, view.z);
    const Vector3d w = (view - C) * E;
    const double t = Dot(D, w);
    // On the Sun's side of the plane across the axis through the planet's centre (or NaN).
    if (!(t > 0.0)) return;
    if (Square(t) - Dot(w, w) + 1.0 > 0.0) body.magnitude = EclipsedMagnitudeCode;
}

}  // namespace solarsystem
