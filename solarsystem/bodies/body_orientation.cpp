/*
 * Turns a record's rotation elements into body-fixed rotation matrices: the elements give angles
 * at an instant, which are converted to radians and combined as a product of three axis rotations.
 */
#include "solarsystem/bodies/body_orientation.h"

#include <cmath>

#include "observer/time/time_state.h"
#include "solarsystem/bodies/body_table.h"

namespace solarsystem {

Matrix3 OrientationMatrix(double ra, double dec, double w) {
    const double ca = std::cos(ra), sa = std::sin(ra);
    const double cd = std::cos(dec), sd = std::sin(dec);
    const double cw = std::cos(w), sw = std::sin(w);
    const Matrix3 my_w(cw, 0, -sw, 0, 1, 0, sw, 0, cw);
    const Matrix3 mz_d(sd, cd, 0, -cd, sd, 0, 0, 0, 1);
    const Matrix3 my_a(ca, 0, -sa, 0, 1, 0, sa, 0, ca);
    return (my_w * mz_d) * my_a;
}

namespace {

// The pole angles advance with t in Julian centuries and the meridian with d in days past J2000,
// in degrees, before conversion to radians.
Matrix3 LinearModelMatrix(const BodyRecord& b, double d, double t) {
    const double w = (b.meridianRate * d + b.meridian) * kDegree;
    const double ra = (b.poleRaRate * t + b.poleRa) * kDegree;
    const double dec = (b.poleDecRate * t + b.poleDec) * kDegree;
    return OrientationMatrix(ra, dec, w);
}

}  // namespace

void ComputeBodyOrientation(double jd, BodyRecord& body) {
    const double d = jd - observer::J2000Jd;
    // The earlier orientation steps back one second in both time arguments, so the two matrices
    // differ only by that second of the linear model.
    const double t = d / 36525.0;
    *body.orientation = LinearModelMatrix(body, d, t);
    *body.previousOrientation = LinearModelMatrix(body, d - kSecondInDays, t - kSecondInCenturies);
}

}  // namespace solarsystem
