/*
 * Fills TheBodySources with lambdas that forward to the series, lunar, sidereal-time and fallback
 * routines, then installs the planet tables by body number and registers the dwarf planets'
 * series. The lambdas only adapt signatures. The planet one also copies the shared
 * LastSeriesCoordinates into the caller's SeriesCoordinates.
 */
#include "solarsystem/ephemeris_sources.h"

#include "solarsystem/bodies/body_sources.h"
#include "solarsystem/dwarf_planet_series.h"
#include "solarsystem/earth_moon_series.h"
#include "solarsystem/generated/series_tables.h"
#include "solarsystem/planet_series.h"
#include "solarsystem/series_fallback.h"
#include "solarsystem/sidereal_time.h"

namespace solarsystem {

void RegisterEphemerisSources() {
    BodySources& s = TheBodySources;
    s.evalPlanetSeries = [](double jd, const PlanetSeriesTable& table, Vector3d& position, Vector3d& velocity,
                            SeriesCoordinates& coordinates) {
        // coordinates is read from the shared LastSeriesCoordinates straight after the call, so no
        // other series routine may run between the evaluation and this copy.
        EvalPlanetSeries(jd, table, position, &velocity);
        coordinates = {LastSeriesCoordinates.longitude, LastSeriesCoordinates.latitude,
                       LastSeriesCoordinates.distance};
    };
    s.computeEarthMoonBarycentre = [](double jd) { ComputeEarthMoonBarycentre(jd); };
    s.computeMoon = [](double jd, int32_t withOrientation) { ComputeMoon(jd, withOrientation); };
    s.greenwichSiderealTime = [](double jdUt) { return GreenwichSiderealTime(jdUt); };
    s.extrapolateOutsideSeriesRange = [](double jd, int32_t body, Vector3d& position, Vector3d& earlier,
                                         Vector3d& velocity) {
        ExtrapolateOutsideSeriesRange(jd, body, position, earlier, velocity);
    };
    // Body 3 takes the barycentre table, so that slot holds the Earth-Moon barycentre series
    // rather than a separate Earth series.
    InstallPlanetSeries(1, &MercurySeries);
    InstallPlanetSeries(2, &VenusSeries);
    InstallPlanetSeries(3, &BarycentreSeries);
    InstallPlanetSeries(4, &MarsSeries);
    InstallPlanetSeries(5, &JupiterSeries);
    InstallPlanetSeries(6, &SaturnSeries);
    InstallPlanetSeries(7, &UranusSeries);
    InstallPlanetSeries(8, &NeptuneSeries);
    InstallPlanetSeries(9, &PlutoSeries);
    RegisterDwarfPlanetSeries();
}

}  // namespace solarsystem
