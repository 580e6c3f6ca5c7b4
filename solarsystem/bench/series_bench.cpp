// The series at a new instant: each planet, the Earth-Moon pair with the Moon's orientation,
// and the Sun-to-Moon set of one chart instant (goal: under 0.5 ms, no allocation). The counter
// allocs_per_call must stay 0.

#include <benchmark/benchmark.h>

#include "foundation/geometry/frames.h"
#include "foundation/globals/program_globals.h"
#include "observer/time/time_state.h"
#include "platform/testing/allocation_count.h"
#include "solarsystem/bodies/body_position.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/bodies/chart_inputs.h"
#include "solarsystem/dwarf_planet_series.h"
#include "solarsystem/earth_moon_series.h"
#include "solarsystem/generated/series_tables.h"
#include "solarsystem/planet_series.h"

namespace {

using namespace solarsystem;

// TheChartInputs stores pointers to these, so they live at namespace scope for the whole run. A
// zero nutation and a constant obliquity cosine give every iteration the same inputs.
const Matrix3 EclipticOfDate = EclipticMatrix;
const double NoNutation = 0.0;
const double CosObliquity = 0.9174821427316153;

// Each benchmark calls this before timing, so the chart inputs point at the fixed values above
// whatever ran before.
void StartUp() {
    foundation::InitProgramGlobals();
    observer::J2000Jd = 2451545.0;
    TheChartInputs.eclipticOfDateMatrix = &EclipticOfDate;
    TheChartInputs.nutationLongitude = &NoNutation;
    TheChartInputs.cosMeanObliquity = &CosObliquity;
}

void BM_EvalPlanetSeries(benchmark::State& state) {
    StartUp();
    // The order matches DenseRange(0, 7): argument 0 times Mercury and 7 times Pluto. The Earth is
    // not in this list.
    const PlanetSeriesTable* tables[] = {&MercurySeries, &VenusSeries,  &MarsSeries,    &JupiterSeries,
                                         &SaturnSeries,  &UranusSeries, &NeptuneSeries, &PlutoSeries};
    const PlanetSeriesTable& table = *tables[state.range(0)];
    double jd = 2460000.5;
    Vector3d p, v;
    for (auto _ : state) {
        // jd moves by 0.001 day (86.4 s) before each call, so every call sees a new instant. The
        // first timed call is at 2460000.501.
        jd += 0.001;
        EvalPlanetSeries(jd, table, p, &v);
        benchmark::DoNotOptimize(p.x);
    }
}
BENCHMARK(BM_EvalPlanetSeries)->DenseRange(0, 7);

void BM_EarthMoonWithOrientation(benchmark::State& state) {
    StartUp();
    double jd = 2460000.5;
    for (auto _ : state) {
        jd += 0.001;
        ComputeEarthMoonBarycentre(jd);
        ComputeMoon(jd, 1);
        benchmark::DoNotOptimize(MoonGeocentricState.position.x);
    }
}
BENCHMARK(BM_EarthMoonWithOrientation);

void BM_MeanArgumentsUnchangedDay(benchmark::State& state) {
    StartUp();
    // This call runs outside the loop, so every timed call repeats the same day.
    ComputeMeanArguments(2460000.5);
    for (auto _ : state) {
        ComputeMeanArguments(2460000.5);
        benchmark::DoNotOptimize(MeanArguments.angle[10]);
    }
}
BENCHMARK(BM_MeanArgumentsUnchangedDay);

// The Sun, the eight planets, the Earth and the Moon of one instant.
void BM_SunPlanetsEarthMoonPerInstant(benchmark::State& state) {
    StartUp();
    double jd = 2460000.5;
    // The first computation runs before the count is taken, so allocations it makes are not
    // charged to the loop.
    ComputeBodyPosition(jd, kEarth);
    const long before = norvane_testing::AllocationCount();
    for (auto _ : state) {
        jd += 0.001;
        // Indices 0 to 10 are eleven bodies, recomputed at each new instant.
        for (int32_t i = 0; i <= 10; ++i) ComputeBodyPosition(jd, i);
        benchmark::DoNotOptimize(BodyTable[kMoon].position->x);
    }
    // Allocations made during all iterations, divided by the iteration count. For example, 0 new
    // allocations over 5000 iterations gives 0.
    state.counters["allocs_per_call"] = static_cast<double>(norvane_testing::AllocationCount() - before) /
                                        static_cast<double>(state.iterations());
}
BENCHMARK(BM_SunPlanetsEarthMoonPerInstant)->Unit(benchmark::kMicrosecond);

// The dwarf planets' series per instant (goals: Ceres under 20 us, the four under 50 us, no
// allocation).
// `evaluate` at successive instants.
template <class Evaluate>
void RunDwarfPlanetSeries(benchmark::State& state, Evaluate evaluate) {
    // Only the program globals are set up here. The chart inputs are not pointed anywhere.
    foundation::InitProgramGlobals();
    double jd = 2460000.5;
    const long before = norvane_testing::AllocationCount();
    for (auto _ : state) {
        // Steps of 0.37 day move each call to a new instant.
        jd += 0.37;
        benchmark::DoNotOptimize(evaluate(jd));
    }
    state.counters["allocs_per_call"] = static_cast<double>(norvane_testing::AllocationCount() - before) /
                                        static_cast<double>(state.iterations());
}

void BM_EvalCeresSeries(benchmark::State& state) {
    RunDwarfPlanetSeries(state, [](double jd) {
        Vector3d p, v;
        EvalCeresSeries(jd, p, v);
        return p.x;
    });
}
BENCHMARK(BM_EvalCeresSeries);

void BM_AllDwarfPlanetSeries(benchmark::State& state) {
    RunDwarfPlanetSeries(state, [](double jd) {
        Vector3d p, v, sum(0.0, 0.0, 0.0);
        // All four evaluators run at the same jd. Their positions are summed so that none of the
        // four results can be dropped.
        for (auto eval : {&EvalHaumeaSeries, &EvalMakemakeSeries, &EvalErisSeries, &EvalCeresSeries}) {
            eval(jd, p, v);
            sum += p;
        }
        return sum.x;
    });
}
BENCHMARK(BM_AllDwarfPlanetSeries);

}  // namespace
