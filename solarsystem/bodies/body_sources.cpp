#include "solarsystem/bodies/body_sources.h"

namespace solarsystem {

BodySources TheBodySources;

namespace {

// Constant data once installed: not a start value, so the start-up leaves it.
std::array<const PlanetSeriesTable*, 10> InstalledSeries{};

}  // namespace

void InstallPlanetSeries(int32_t body, const PlanetSeriesTable* table) {
    if (body < kMercury || body > kPluto) return;
    InstalledSeries[static_cast<size_t>(body)] = table;
    BodyTable[body].source.series = table;
}

const PlanetSeriesTable* InstalledPlanetSeries(int32_t body) {
    return body >= kMercury && body <= kPluto ? InstalledSeries[static_cast<size_t>(body)] : nullptr;
}

}  // namespace solarsystem
