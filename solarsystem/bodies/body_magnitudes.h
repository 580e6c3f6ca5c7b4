#pragma once
// Apparent visual magnitudes of the bodies for the current observer, stored in each record's
// `magnitude` in hundredths. The drawing of the bodies may later overwrite a stored value with
// one of the two codes below (body_occultation.h); the next refresh removes them.
//
// Values of 9998 and above are codes: fainter than any limiting magnitude, shown without a
// magnitude. A computed magnitude is always a 16-bit number from -32768 to 9997.

#include <cstdint>

#include "solarsystem/bodies/body_table.h"

namespace solarsystem {

inline constexpr int16_t EclipsedMagnitudeCode = 9998;
inline constexpr int16_t OccultedMagnitudeCode = 9999;

// Refreshes the magnitude of bodies 1 to 186 that are shown, except the Earth-Moon barycentre
// (11) and the home body while the observer stands on it (ObserverAwayFromHomeBody 0), then
// the Sun's from the observer's distance. Called by the per-frame update after the positions.
void ComputeAllMagnitudes();

// Stores the magnitude of `body` as seen from ViewState's observer, from the live vectors its
// `position` and (Saturn) `orientation` point to; writes only body.magnitude, so a byte copy of
// a record receives its own value. Does nothing for the Sun's record (index 0).
void ComputeBodyAppearance(BodyRecord& body);

// --- The laws behind it; distances in AU, cosPhase the cosine of the phase angle ---

// General phase law: 2.1715 ln(r delta) + absoluteMagnitude - 1.085 ln(q), with the phase
// factor q = (0.99 cos i + 1.01) / 2, from 1 at full phase to 0.01 at 180 degrees.
double PhaseLawMagnitude(double absoluteMagnitude, double r, double delta, double cosPhase);

// Saturn's disc and rings added as fluxes. poleDotView = p . u and poleDotSun = p . s, with p
// Saturn's north pole, u the unit vector from the observer to Saturn and s from the Sun. The
// rings' flux 7466 (cos i + 1)/2 |p . u| / (delta r)^2 counts unless the observer sees their
// unlit face ((p . u)(p . s) < 0).
double SaturnMagnitude(double r, double delta, double cosPhase, double poleDotView, double poleDotSun);

// The magnitude of body `index` by its own law (Mercury, Venus, Mars, Jupiter, Uranus, Neptune,
// the Moon; Saturn above); NaN for the bodies that keep the general phase law.
// The laws have the form 5 log10(r delta) + V(1,0) + phase terms in degrees (J. Meeus,
// Astronomical Algorithms, 2nd ed. 1998, chapter 41), with this program's coefficients.
double OwnLawMagnitude(int32_t index, double r, double delta, double cosPhase);

// Stores 100 m truncated toward zero, clamped to -32768..9997 first; a magnitude that is not
// finite leaves `stored` unchanged.
void StoreMagnitude(double m, int16_t& stored);

}  // namespace solarsystem
