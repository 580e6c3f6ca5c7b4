#pragma once
// Puts the series ephemerides of the Sun, the planets, the Earth and the Moon, their fallback
// orbits and sidereal time, and the dwarf planets' series into the body table's sources (bodies/body_sources.h).

namespace solarsystem {

// Assigns the planet, barycentre and lunar routines, the fallback and sidereal time to
// TheBodySources and installs the series tables of bodies 1 to 9. Part of the program start-up.
void RegisterEphemerisSources();

}  // namespace solarsystem
