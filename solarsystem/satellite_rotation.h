#pragma once
// Rotation models with periodic terms of the major satellites, one routine per planet system,
// and Charon's circular orbit about Pluto.
//
// Each orientation routine overwrites `orientation` and `previousOrientation` (jd and one second
// earlier) of its bodies from their linear rotation elements plus the periodic terms of the
// satellite models; bodies without terms get exactly ComputeBodyOrientation's matrices.
//
// Reference: Archinal et al., "Report of the IAU Working Group on Cartographic Coordinates and
// Rotational Elements: 2009", Celest. Mech. Dyn. Astr. 109 (2011) 101, table 2.

namespace solarsystem {

// jd: Julian day (TT) of the instant, the one the position routines were given.
void ComputeMarsMoonsOrientation(double jd);     // 30 Phobos, 31 Deimos (angles M1-M3)
void ComputeJupiterMoonsOrientation(double jd);  // 26-29 Galilean satellites (J3-J8)
void ComputeSaturnMoonsOrientation(double jd);   // 12-19 Mimas to Iapetus (S3-S7)
void ComputeUranusMoonsOrientation(double jd);   // 20-24 Miranda to Oberon (U11-U16)
void ComputeNeptuneMoonsOrientation(double jd);  // 32 Triton (N7), 33 Nereid (linear)

// Charon (25) on its circular orbit, fixed in the J2000 ecliptic: position, previous position
// (m, from the Sun) and velocity (m/s) from Pluto's position and previous position at jd, then
// its linear orientation. Orbit: epoch JD 2452641.948335551, u0 = 227.3064209706012 deg,
// n = 56.3623208840897 deg/day, i = 115.6023365222061 deg, node 228.3285479158583 deg,
// r = 19405 km.
void ComputeCharon(double jd);

}  // namespace solarsystem
