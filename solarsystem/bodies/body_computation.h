#pragma once
// The whole body table brought to one instant, the planet systems, and the light-time step of
// the per-frame update.

#include <cstdint>

namespace solarsystem {

// All bodies for jd (Julian day, TT): the home body first (when it stands on its own or is the
// Moon), then the Sun, the planets, the Moon and the dwarf planets; then each satellite system
// whose planet is shown (or that holds the observer; Pluto's always); last the `shown` flag of
// every body. The epoch terms of jd must be current. A home body outside the table counts as no
// home body.
void ComputeAllBodies(double jd);

// The satellites of one system at jd; the planet must already hold its state for jd.
void ComputeMarsSystem(double jd);
void ComputeJupiterSystem(double jd);
void ComputeSaturnSystem(double jd);
void ComputeUranusSystem(double jd);
void ComputeNeptuneSystem(double jd);
void ComputePlutoSystem(double jd);
void ComputeHaumeaSystem(double jd);
void ComputeErisSystem(double jd);
// The system routine of `planet` (4 to 9, 34, 36); nothing for another body.
void ComputePlanetSystem(double jd, int32_t planet);

// Minor satellites first to last from their mean elements: position and velocity from the
// element routine, the linear rotation model, previousPosition = position - velocity x 1 s.
void ComputeMinorSatellites(double jd, int32_t first, int32_t last);

// One light-time step after ComputeAllBodies(jd), for the observer at ViewState's observer
// position: the Sun, the planets and the Moon again, each for jd less its own light time, then
// the satellite systems of the shown planets for the light time of their planet (Pluto's when
// Pluto is shown; Haumea's and Eris's from the dwarf planet's position at jd). Not iterated;
// `shown` flags are not recomputed. Nothing happens when the site's height is 1e18 m or more.
void ComputeLightTimeStep(double jd);

}  // namespace solarsystem
