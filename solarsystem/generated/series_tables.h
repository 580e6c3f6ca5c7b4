#pragma once
// The compiled-in series tables (generated; see datagen/series/README.md).

#include "solarsystem/planet_series.h"

namespace solarsystem {

// Planets 1, 2 and 4 to 9: heliocentric, mean ecliptic and equinox of J2000.
extern const PlanetSeriesTable MercurySeries;
extern const PlanetSeriesTable VenusSeries;
extern const PlanetSeriesTable MarsSeries;
extern const PlanetSeriesTable JupiterSeries;
extern const PlanetSeriesTable SaturnSeries;
extern const PlanetSeriesTable UranusSeries;
extern const PlanetSeriesTable NeptuneSeries;
extern const PlanetSeriesTable PlutoSeries;
// The Earth-Moon barycentre (the Earth's table), heliocentric, ecliptic of J2000.
extern const PlanetSeriesTable BarycentreSeries;
// The geocentric Moon, mean ecliptic and equinox of date.
extern const PlanetSeriesTable LunarLongitudeRadiusSeries;
extern const PlanetSeriesTable LunarLatitudeSeries;
// The Moon's Euler angles relative to the mean ecliptic and equinox of date.
extern const PlanetSeriesTable LibrationSeries;

}  // namespace solarsystem
