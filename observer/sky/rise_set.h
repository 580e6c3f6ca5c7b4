#pragma once
// Rise, transit and set for an observer on any rotating body of the body table: the interval
// until the body has turned so far that a direction reaches the horizon, the meridian or a
// given altitude. The direction is taken at the running time, so for a moving object the
// result is a first approximation; callers iterate with a recomputed direction.

#include <cstdint>

#include "foundation/geometry/vector.h"

namespace observer {

struct ObserverSite {
    int32_t mode;      // 1: the observer does not stand on a body
    int32_t homeBody;  // index into the body table (3 the Earth)
    double latitude;   // radians, north positive
    double longitude;  // radians, west positive
};

enum RiseSetEvent : int32_t { kRiseEvent = 0, kTransitEvent = 1, kSetEvent = 2 };

// Adds to `time` (days) the interval until `direction` (J2000, any length) rises (event 0),
// transits (1) or sets (2); the interval lies within half a rotation either way.
// Returns 0 computed; -1 never rises; 1 never sets (transit is still computed); 2 direction on
// the frame's polar axis; -2 invalid site (observer mode 1, home body 11, no body table). An
// event outside 0..2 or a body without rotation gives 0 with the time unchanged.
// The Earth's pole is that of EquatorOfDateMatrix; other bodies use their orientation.
int32_t BodyRiseSetTime(const ObserverSite& site, int32_t event, Vector3f direction, double& time);

// As BodyRiseSetTime for the moment the direction passes the altitude h (radians): event 1
// rising, any other value setting. Returns 0 computed; 1 always above h; -1 never reaches h;
// -2 invalid site, direction on the polar axis or body without rotation.
int32_t BodyRiseSetTimeAtAltitude(const ObserverSite& site, int32_t event, Vector3f direction, double& time,
                                  double altitude);

}  // namespace observer
