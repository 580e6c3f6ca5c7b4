#pragma once
// Orientation of a body from the linear rotation model of its record: the pole's right ascension
// and declination (a value at J2000 plus a rate per Julian century) and the prime-meridian angle
// (a value at J2000 plus a rate per day).
//
// Reference: Archinal et al., "Report of the IAU Working Group on Cartographic Coordinates and
// Rotational Elements: 2009", Celest. Mech. Dyn. Astr. 109 (2011) 101, with the axes of Vector3d
// (y polar) and the prime-meridian angle counted 90 degrees further (W here = W(IAU) + 90).

#include "foundation/geometry/matrix.h"

namespace solarsystem {

struct BodyRecord;

// The rotation from the internal frame (mean equator and equinox of J2000, y polar) into the
// body-fixed frame of a body whose north pole lies at right ascension `ra` and declination
// `dec` and whose prime-meridian angle is `w` (radians each):
//   O = (My(w) Mz(dec)) My(ra)
// with, in storage order, My(x) = (cos x, 0, -sin x, 0, 1, 0, sin x, 0, cos x) and
// Mz(x) = (sin x, cos x, 0, -cos x, sin x, 0, 0, 0, 1). O v takes an internal-frame direction
// into the body frame (the pole becomes +y); v O takes a body-fixed vector back. With y and z
// exchanged it is R3(w - 90 deg) R1(90 deg - dec) R3(90 deg + ra).
Matrix3 OrientationMatrix(double ra, double dec, double w);

// Overwrites the body's orientation and previous orientation for `jd` (Julian day, TT) and one
// second earlier, from its six rotation elements (degrees; rates per Julian century for the
// pole, per day for the meridian), counted from J2000 (observer::J2000Jd). Angles are not
// reduced to a turn.
void ComputeBodyOrientation(double jd, BodyRecord& body);

}  // namespace solarsystem
