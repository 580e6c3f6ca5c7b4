// The satellite theories, each planet system with its minor satellites, and the Saturn theory
// alone. Goal: all systems together under 1 ms per recomputation, no allocation after the
// Saturn series are loaded; the Saturn theory alone under 100 us on the shipped series.

#include <benchmark/benchmark.h>

#include "foundation/geometry/frames.h"
#include "foundation/globals/program_globals.h"
#include "observer/time/time_state.h"
#include "solarsystem/bodies/body_computation.h"
#include "solarsystem/bodies/body_sources.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/bodies/chart_inputs.h"
#include "solarsystem/galilean_satellites.h"
#include "solarsystem/moon_elements.h"
#include "solarsystem/satellite_sources.h"
#include "solarsystem/saturn_satellites.h"

namespace {

using namespace solarsystem;

Matrix3 Ecliptic = EclipticMatrix;

void Prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    foundation::InitProgramGlobals();
    observer::J2000Jd = 2451545.0;
    TheChartInputs.eclipticOfDateMatrix = &Ecliptic;
    RegisterSatelliteTheories();
    CopySatelliteElementsToBodies();
    for (int32_t p : {4, 5, 6, 7, 8, 9, 34, 36}) {
        *BodyTable[p].position = Vector3d(1e12 * p, 0, 0);
        *BodyTable[p].previousPosition = Vector3d(1e12 * p, 0, 0);
        BodyTable[p].velocity = Vector3d(0, 0, 0);
    }
}

void BM_PlanetSystem(benchmark::State& state) {
    Prepare();
    const auto planet = static_cast<int32_t>(state.range(0));
    double jd = 2460000.5;
    for (auto _ : state) {
        ComputePlanetSystem(jd, planet);
        jd += 0.001;
        benchmark::DoNotOptimize(*BodyTable[planet].position);
    }
}
BENCHMARK(BM_PlanetSystem)->Arg(4)->Arg(5)->Arg(6)->Arg(7)->Arg(8)->Arg(9)->Arg(34)->Arg(36);

void BM_AllSatelliteSystems(benchmark::State& state) {
    Prepare();
    double jd = 2460000.5;
    for (auto _ : state) {
        for (int32_t p : {4, 5, 6, 7, 8, 9, 34, 36}) ComputePlanetSystem(jd, p);
        jd += 0.001;
    }
}
BENCHMARK(BM_AllSatelliteSystems);

// The real series, from the data folder beside the benchmark.
void BM_SaturnMoons(benchmark::State& state) {
    Prepare();
    if (!LoadSaturnMoonSeries()) {
        state.SkipWithError("dati/sat_sat.dat is not beside the benchmark");
        return;
    }
    double jd = 2460000.5;
    for (auto _ : state) {
        ComputeSaturnMoons(jd, BodyTable.Range(12, 19), BodyTable[kSaturn]);
        jd += 0.001;
    }
}
BENCHMARK(BM_SaturnMoons);

}  // namespace
