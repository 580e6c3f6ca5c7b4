#pragma once
// One body of the table placed for one instant, and the state the Earth and the Moon share.

#include <cstdint>

#include "foundation/geometry/matrix.h"
#include "foundation/geometry/vector.h"

namespace solarsystem {

// Mass of the Earth over the mass of the Moon.
inline constexpr double EarthMoonMassRatio = 81.300585;

// The geocentric Moon of the last lunar computation, m and m/s, internal frame.
struct MoonGeocentricStateRecord {
    Vector3d position;
    Vector3d previousPosition;  // one second earlier
    Vector3d velocity;
};
extern MoonGeocentricStateRecord MoonGeocentricState;
// Julian days of the last barycentre and lunar computations (-1e100 before the first).
extern double BarycentreDayValue;
extern double MoonDayValue;

// Jupiter's orientation with the prime meridian of System I, II (its own rotation model) and
// III, for the instant of the last computation of body 5; zero before it.
extern Matrix3 JupiterSystemIMatrix;
extern Matrix3 JupiterSystemIIMatrix;
extern Matrix3 JupiterSystemIIIMatrix;

// Start values of the above: zero state, day values -1e100, zero Jupiter matrices.
void SetBodyPositionStartValues();

// Places body i for jd (Julian day, TT; time arguments from observer::J2000Jd) and first
// refreshes its `shown` flag. The Sun, the planets, the Moon and the dwarf planets come from
// their sources (body_sources.h), the Sun and the planets oriented by their rotation models
// (Neptune with its periodic terms), the Earth by sidereal time. Beyond the standing bodies:
// body 11 runs the barycentre source; a satellite places its planet and then that planet's
// whole system; an index outside the table does nothing. The epoch terms (EquatorOfDateMatrix)
// must be those of the instant wanted for the Earth.
// References: Archinal et al., Celest. Mech. Dyn. Astr. 109 (2011) 101 (Neptune's periodic terms,
// Jupiter's System III); Explanatory Supplement to the Astronomical Almanac (1992), chapter 15
// (Jupiter's System I). Every prime meridian here carries the 90 degrees of body_orientation.h.
void ComputeBodyPosition(double jd, int32_t i);

}  // namespace solarsystem
