#pragma once
// The ephemeris routines the body computation reaches: the planetary, Earth-Moon and
// dwarf-planet series, the fallback orbits, sidereal time, the satellite theories and rotation
// models and the mean elements. The code that holds each routine assigns its entry at start-up;
// tests install fakes. An empty entry leaves whatever that routine would write unchanged, so the
// body computation runs with only some of them in place.

#include <cstdint>
#include <functional>
#include <span>

#include "foundation/geometry/vector.h"
#include "solarsystem/bodies/body_table.h"

namespace solarsystem {

// Ecliptic longitude and latitude (radians) and distance (AU) of a planet's last series
// evaluation.
struct SeriesCoordinates {
    double longitude, latitude, distance;
};

struct BodySources {
    // Planet (bodies 1, 2, 4 to 9) at jd (TT): heliocentric position (AU) and velocity (AU per
    // second) on the ecliptic J2000 axes (y to the ecliptic pole), with the coordinates it used.
    std::function<void(double jd, const PlanetSeriesTable& table, Vector3d& position, Vector3d& velocity,
                       SeriesCoordinates& coordinates)>
        evalPlanetSeries;
    // Earth-Moon barycentre into body 11 at jd; records jd in BarycentreDayValue.
    std::function<void(double jd)> computeEarthMoonBarycentre;
    // Geocentric Moon into MoonGeocentricState at jd, the Moon's orientation too when
    // withOrientation is 1; records jd in MoonDayValue.
    std::function<void(double jd, int32_t withOrientation)> computeMoon;
    // Greenwich apparent sidereal time (radians) at a Julian day in UT.
    std::function<double(double jdUt)> greenwichSiderealTime;
    // Blends a body of 0 to 10 into its fallback orbit outside its series range.
    std::function<void(double jd, int32_t body, Vector3d& position, Vector3d& previousPosition,
                       Vector3d& velocity)>
        extrapolateOutsideSeriesRange;
    // Dwarf planet (34 to 37) at jd: heliocentric position (AU) and velocity (AU per day) on the
    // internal frame's axes with the pole as the third component.
    std::function<void(int32_t body, double jd, Vector3d& position, Vector3d& velocity)>
        evalDwarfPlanetSeries;

    // Major satellites of a system, given in table order, with their planet's record, which
    // holds the planet at the wanted instant: Mars 30-31, Jupiter 26-29, Saturn 12-19, Uranus
    // 20-24.
    using MoonTheory = std::function<void(double jd, std::span<BodyRecord> moons, BodyRecord& planet)>;
    MoonTheory computeMarsMoons;
    MoonTheory computeJupiterMoons;
    MoonTheory computeSaturnMoons;
    MoonTheory computeUranusMoons;
    std::function<void(double jd, BodyRecord& triton, BodyRecord& nereid)> computeTritonNereid;
    // Charon's position and orientation.
    std::function<void(double jd)> computeCharon;
    // Rotation models of the major satellites of each system.
    std::function<void(double jd)> computeMarsMoonsOrientation;
    std::function<void(double jd)> computeJupiterMoonsOrientation;
    std::function<void(double jd)> computeSaturnMoonsOrientation;
    std::function<void(double jd)> computeUranusMoonsOrientation;
    std::function<void(double jd)> computeNeptuneMoonsOrientation;
    // A minor satellite from its row of mean elements: writes its velocity (m/s, the planet's
    // included) and returns its position (m, from the Sun, internal frame).
    std::function<Vector3d(double jd, int32_t elementsRow, Vector3d& velocity)> computeMoonFromElements;
};

// The registered routines; all empty until the ephemeris code registers.
extern BodySources TheBodySources;

// Gives planet `body` (1 to 9) its series table: now in the body table, and at every later
// InitBodyTable. Null for others.
void InstallPlanetSeries(int32_t body, const PlanetSeriesTable* table);
// The table installed for `body`; null when none is.
const PlanetSeriesTable* InstalledPlanetSeries(int32_t body);

}  // namespace solarsystem
