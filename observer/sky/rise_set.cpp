/*
 * Finds how long a rotating body must turn until a direction reaches the horizon, the meridian or
 * a given altitude. Prepare takes the pole of the site's body (EquatorOfDateMatrix for the Earth,
 * the body table's orientation otherwise), the sine and cosine of the direction's declination
 * against it, and the latitude terms. BodyHourAngle rotates the direction into the body frame, and
 * the angle still to turn, divided by the rotation rate, is added to the caller's time. The time
 * changes only when 0 is returned.
 */
#include "observer/sky/rise_set.h"

#include <cmath>
#include <numbers>

#include "foundation/geometry/matrix.h"
#include "observer/projection/view_frame.h"
#include "observer/sky/body_access.h"

namespace observer {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The common steps: the body's pole, the sine and cosine of the declination against the body's
// equator, and the site's latitude terms. False for an invalid site.
struct RiseSetGeometry {
    // s is the sine of the declination and cosDec its cosine, never negative; direction is stored
    // normalized.
    Vector3f direction;
    float s, cosDec, sinLat, cosLat;
};

bool Prepare(const ObserverSite& site, Vector3f direction, RiseSetGeometry& g) {
    // These sites are rejected before any table is read, and the index check keeps the Orientation
    // call in range.
    if (site.mode == 1 || site.homeBody == kEarthMoonBarycentre) return false;
    if (RegisteredBodyTable == nullptr || site.homeBody < 0 || site.homeBody >= kBodyCount) return false;
    const Matrix3 m =
        site.homeBody == kEarthBody ? EquatorOfDateMatrix : BoundBodyTable().Orientation(site.homeBody);
    // The pole is elements 1, 4 and 7 of m; for the identity matrix that is J2000 y.
    Vector3f pole{static_cast<float>(m.m[1]), static_cast<float>(m.m[4]), static_cast<float>(m.m[7])};
    pole.NormalizeInPlace();
    direction.NormalizeInPlace();
    float s = static_cast<float>(direction.x * pole.x + direction.y * pole.y + direction.z * pole.z);
    // Float rounding can push the dot product of two unit vectors past ±1; after the clamp, the
    // sqrt below never sees a negative value.
    s = s > 1.0f ? 1.0f : (s < -1.0f ? -1.0f : s);
    g.direction = direction;
    g.s = s;
    g.cosDec = std::sqrt(1.0f - s * s);
    g.sinLat = static_cast<float>(std::sin(site.latitude));
    g.cosLat = static_cast<float>(std::cos(site.latitude));
    return true;
}

float IntoHalfTurn(float a) {
    if (a > kPi) return a - 2.0f * kPi;
    if (a <= -kPi) return a + 2.0f * kPi;
    return a;
}

// The hour angle of the direction in the body frame plus the site's longitude.
float BodyHourAngle(const ObserverSite& site, Vector3f d) {
    d = BoundBodyTable().Orientation(site.homeBody) * d;
    return IntoHalfTurn(std::atan2(d.z, d.x) + static_cast<float>(site.longitude));
}

// acos of a value that float32 rounding may push just outside [-1, 1].
float ClampedAcos(float f) {
    // The negated test also catches NaN, which gives pi/2; f at or below -1 gives pi.
    if (!(f > -1.0f)) return f != f ? kPi / 2 : kPi;
    if (f > 1.0f) return 0.0f;
    return std::acos(f);
}

// rate is in degrees per day: at 360, an angle of pi/2 adds 0.25 days.
void AddInterval(double& time, float a, double rate) { time += a / (rate * (std::numbers::pi / 180.0)); }

}  // namespace

int32_t BodyRiseSetTime(const ObserverSite& site, int32_t event, Vector3f direction, double& time) {
    RiseSetGeometry g;
    if (!Prepare(site, direction, g)) return -2;
    if (event < kRiseEvent || event > kSetEvent) return 0;
    // A direction never rises or sets when |declination| >= 90° - |latitude|, that is when s² >=
    // cos² lat; equal signs of s and sinLat mean always up. At latitude 60° with s = 0.6: 0.36 +
    // 0.75 >= 1, so the result is 1.
    if (g.s * g.s + g.sinLat * g.sinLat >= 1.0f && event != kTransitEvent)
        return g.s * g.sinLat < 0.0f ? -1 : 1;
    // This tests the J2000 direction, before BodyHourAngle rotates it into the body frame.
    if (g.direction.x == 0.0f && g.direction.z == 0.0f) return 2;
    const float hourAngle = BodyHourAngle(site, g.direction);
    const double rate = BoundBodyTable().RotationRate(site.homeBody);
    if (rate == 0.0) return 0;
    float a = hourAngle;
    if (event != kTransitEvent) {
        // The half-arc H above the horizon comes from cos H = -tan lat tan dec; s = 0 gives H =
        // pi/2 at any latitude.
        const float h = ClampedAcos(-g.sinLat * g.s / (g.cosLat * g.cosDec));
        a = IntoHalfTurn(event == kRiseEvent ? hourAngle - h : hourAngle + h);
    }
    AddInterval(time, a, rate);
    return 0;
}

int32_t BodyRiseSetTimeAtAltitude(const ObserverSite& site, int32_t event, Vector3f direction, double& time,
                                  double altitude) {
    RiseSetGeometry g;
    if (!Prepare(site, direction, g)) return -2;
    const float sinH = static_cast<float>(std::sin(altitude));
    const float denominator = g.cosLat * g.cosDec;
    // At a pole, or for a direction on the body's pole, the altitude never changes.
    if (std::fabs(denominator) < 1e-12f) return g.sinLat * g.s >= sinH ? 1 : -1;
    const float f = (sinH - g.sinLat * g.s) / denominator;
    // f is cos H at altitude h: below -1 the direction stays above h, and above 1 it never reaches
    // h.
    if (f < -1.0f) return 1;
    if (f > 1.0f) return -1;
    if (g.direction.x == 0.0f && g.direction.z == 0.0f) return -2;
    const float hourAngle = BodyHourAngle(site, g.direction);
    const double rate = BoundBodyTable().RotationRate(site.homeBody);
    if (rate == 0.0) return -2;
    const float h = ClampedAcos(f);
    // Here event 1, not kRiseEvent (0), selects rising.
    AddInterval(time, IntoHalfTurn(event == 1 ? hourAngle - h : hourAngle + h), rate);
    return 0;
}

}  // namespace observer
