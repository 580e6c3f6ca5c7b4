#pragma once
// Which bodies are shown on their own at the current field of view, and whether the observer
// stands in a planet's satellite system.

#include <cstdint>

namespace solarsystem {

// 1 when body i is shown on its own, 0 when the chart draws its system planet in its place.
// The Sun, the home body and bodies with orbitRadius 0 are always shown; any other body is
// shown while r * FieldExtent < f * orbitRadius, with r the distance from the reference point
// to the body's systemPlanet and f 10 for minor satellites, 50 otherwise (a NaN comparison
// shows it). The reference point is the home body (its centre body for a satellite) while the
// observer stands on it below 1e9 m and not at an absolute position; otherwise, and for a home
// body outside the table, the observer's own position. 0 for an index outside the table.
int32_t IsSatelliteResolvable(int32_t i);

// 1 when the home body is a major satellite of `planet` (the Moon counts for the Earth).
int32_t ObserverInSystem(int32_t planet);

}  // namespace solarsystem
