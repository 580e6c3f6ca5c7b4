#pragma once
// Phobos and Deimos on Keplerian ellipses with a quadratic mean anomaly and linearly turning
// node and periapsis, in a Laplace frame of Mars whose pole drifts linearly.
//
// Reference: Sinclair, "The orbits of the satellites of Mars determined from Mariner 9
// observations", Icarus 7 (1972) 11, with the Laplace plane of Jacobson's later fits.

#include <span>

#include "foundation/geometry/matrix.h"

namespace solarsystem {

struct BodyRecord;

// The Laplace frame of Mars at jd (Julian day, TT): OrientationMatrix(alpha, delta, Q) with
// alpha = 317.7055 - 0.166 T, delta = 52.8553 - 0.091 T, Q = 222.93538 + 0.166 T sin(delta),
// degrees, T Julian centuries from J2000.
Matrix3 MarsLaplaceFrame(double jd);

// Phobos and Deimos (`moons`, in that order) at jd: position (Mars's + offset),
// previousPosition (Mars's previous + offset one second earlier) and velocity (Mars's + the
// difference of the two offsets), from `mars` holding Mars at jd.
void ComputeMarsMoons(double jd, std::span<BodyRecord> moons, const BodyRecord& mars);

}  // namespace solarsystem
