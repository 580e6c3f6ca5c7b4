#pragma once
// The marks the drawing of the bodies sets on a body it is about to draw: occulted (its centre
// hidden behind a nearer, larger-looking shown body) and, for the major satellites, eclipsed
// (inside their planet's shadow). A mark overwrites the body's `magnitude` with a code of
// body_magnitudes.h until the next magnitude refresh. The drawing calls MarkOccultedBody, then
// CheckSatelliteEclipse, so a body both hidden and in shadow ends eclipsed.

#include <cstdint>

#include "foundation/geometry/matrix.h"
#include "foundation/geometry/vector.h"

namespace solarsystem {

// Sets body k's magnitude to OccultedMagnitudeCode when the line from ViewState's observer to
// its centre passes inside the ellipsoid of a shown body n that looks larger (radiusX over
// distance) and whose centre is not farther away. Candidates: every shown body but k, the
// barycentre and the home body while the observer stands on it. Nothing for k outside 0-186.
void MarkOccultedBody(int32_t k);

// The eclipse test of satellite b against its planet's shadow caster (ShadowCasters of the
// chart inputs): Saturn for 12-19, Uranus 20-24, Pluto 25, Jupiter 26-29, Mars 30-31,
// Neptune 32-33. Nothing for any other index.
void CheckSatelliteEclipse(int32_t b);

// Sets body b's magnitude to EclipsedMagnitudeCode when it lies in the cylinder of one radius
// about the shadow axis, beyond the planet's centre. C: m, the planet's centre from the
// observer in the view frame; D: unit shadow axis in units of the planet's radii; E: the
// planet's shape matrix (ShadowCaster). No umbra cone, no penumbra.
void MarkEclipsedSatellite(int32_t b, const Vector3d& C, const Vector3d& D, const Matrix3& E);

// The planet whose shadow can eclipse body b; -1 for a body without an eclipse test.
int32_t EclipsingPlanet(int32_t b);

}  // namespace solarsystem
