/*
 * Computes apparent magnitudes and stores them as int16 hundredths. ComputeAllMagnitudes passes
 * each shown body, except the barycentre and the body the observer stands on, to
 * ComputeBodyAppearance. That function treats the origin as the Sun, derives r, delta and the
 * phase cosine, and stores the general phase law. It then overwrites that value with Saturn's
 * disc-and-ring law or a per-body law. The Sun's magnitude is computed last, from the observer's
 * distance alone.
 */
#include "solarsystem/bodies/body_magnitudes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/geometry/matrix.h"
#include "observer/location/site_values.h"
#include "observer/projection/view_frame.h"
#include "solarsystem/bodies/chart_inputs.h"

namespace solarsystem {

namespace {

// Metres to astronomical units (an AU of 149597870660 m).
constexpr double kAuPerMetre = 6.684587124055793e-12;
// This is 180 divided by pi.
constexpr double kDegreesPerRadian = 57.29577951308232;

// Largest stored magnitude that is not a code.
constexpr double kFaintestStored = 9997.0;

// cosPhase must lie in -1..1, or acos returns NaN. ComputeBodyAppearance clamps it first.
double PhaseAngleDegrees(double cosPhase) { return std::acos(cosPhase) * kDegreesPerRadian; }

}  // namespace

// Fractions are truncated toward zero, so m = 1.234 stores 123 and -1.234 stores -123. Anything
// fainter than 99.97 stores 9997. A non-finite m leaves the stored value unchanged.
void StoreMagnitude(double m, int16_t& stored) {
    const double hundredths = 100.0 * m;
    // Converting a non-finite or out-of-range value to an integer is undefined.
    if (!std::isfinite(hundredths)) return;
    const double clamped = std::clamp(hundredths, -32768.0, kFaintestStored);
    stored = static_cast<int16_t>(clamped);
}

double PhaseLawMagnitude(double absoluteMagnitude, double r, double delta, double cosPhase) {
    const double q = (0.99 * cosPhase + 1.01) * 0.5;
    return (2.1715 * std::log(r * delta) + absoluteMagnitude) - 1.085 * std::log(q);
}

// The disc's magnitude becomes a flux. The ring term is added unless the observer and the Sun lie
// on opposite sides of the ring plane (a negative product). The sum is then turned back into a
// magnitude.
double SaturnMagnitude(double r, double delta, double cosPhase, double poleDotView, double poleDotSun) {
    const double L = std::log10(r * delta);
    const double i = PhaseAngleDegrees(cosPhase);
    const double disc = 5.0 * L - 8.88 + 0.015 * i;
    const double discFlux = std::pow(10.0, -disc / 2.5);
    double flux = discFlux;
    if (!(poleDotView * poleDotSun < 0.0)) {
        flux += 7466.0 * (0.5 * cosPhase + 0.5) * std::fabs(poleDotView) / (delta * delta * r * r);
    }
    return -2.5 * std::log10(flux);
}

// For other bodies this returns NaN, which StoreMagnitude ignores, so the general law's value
// stays. For example, Jupiter at r = 5.2 and delta = 4.2 at phase 0 gives 5 x 1.339 - 9.25, about
// -2.55.
double OwnLawMagnitude(int32_t index, double r, double delta, double cosPhase) {
    const double L = std::log10(r * delta);
    const double i = PhaseAngleDegrees(cosPhase);
    const double i2 = i * i;
    switch (index) {
        case kMercury:
            return 5.0 * L - 0.36 + 0.027 * i + 2.2e-13 * (i2 * i2 * i2);
        case kVenus:
            return 5.0 * L - 4.34 + 0.013 * i + 4.2e-7 * (i2 * i);
        case kMars:
            return 5.0 * L - 1.51 + 0.016 * i;
        case kJupiter:
            return 5.0 * L - 9.25 + 0.014 * i;
        case kUranus:
            return 5.0 * L - 7.15 + 0.001 * i;
        case kNeptune:
            return 5.0 * L - 6.9 + 0.001 * i;
        case kMoon:
            return 5.0 * L + 0.23 + 0.024 * i + 4e-9 * (i2 * i2);
        default:
            return std::numeric_limits<double>::quiet_NaN();
    }
}

// u points from the observer to the body and s from the origin to the body. The angle between them
// is the phase angle.
void ComputeBodyAppearance(BodyRecord& body) {
    if (body.index == kSun) return;
    const Vector3d& P = *body.position;
    const Vector3d toBody = P - observer::ViewState.observer;
    const double delta = toBody.Length() * kAuPerMetre;
    const double r = P.Length() * kAuPerMetre;
    Vector3d u = toBody;
    u.Normalize();
    Vector3d s = P;
    s.Normalize();
    // Rounding can push the cosine of a unit-vector product just outside -1..1.
    const double cosPhase = std::clamp(Dot(s, u), -1.0, 1.0);

    StoreMagnitude(PhaseLawMagnitude(body.absoluteMagnitude, r, delta, cosPhase), body.magnitude);
    if (body.index == kSaturn) {
        // The pole is the y axis taken through the body's orientation matrix. If Saturn's law
        // gives a non-finite value, the general law's value stays.
        const Vector3d pole = Vector3d(0, 1, 0) * *body.orientation;
        StoreMagnitude(SaturnMagnitude(r, delta, cosPhase, Dot(pole, u), Dot(pole, s)), body.magnitude);
    } else if (body.index <= kMoon) {
        // NaN for the Earth and Pluto, which keep the general law.
        StoreMagnitude(OwnLawMagnitude(body.index, r, delta, cosPhase), body.magnitude);
    }
}

// The loop starts at 1, and the Sun is handled after it from the observer's distance.
void ComputeAllMagnitudes() {
    // When the observer is away from the home body, -1 matches no index, so no body is skipped for
    // that reason.
    const int32_t standingOn = ObserverAwayFromHomeBody() == 0 ? observer::HomeBody : -1;
    for (int32_t n = 1; n < kBodyCount; ++n) {
        if (n == kBarycentre || n == standingOn) continue;
        BodyRecord& body = BodyTable[n];
        if (body.shown == 0) continue;
        ComputeBodyAppearance(body);
    }
    BodyRecord& sun = BodyTable[kSun];
    // For an observer 1 AU from the origin, ln r is 0, and the Sun's magnitude equals its
    // absoluteMagnitude.
    const double r = observer::ViewState.observer.Length() * kAuPerMetre;
    StoreMagnitude(2.1715 * std::log(r) + sun.absoluteMagnitude, sun.magnitude);
}

}  // namespace solarsystem
