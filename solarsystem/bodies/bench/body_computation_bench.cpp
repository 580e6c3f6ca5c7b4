// A recomputation of the whole body table and its light-time step at the start-up view (observer
// on the Earth, field of view level 12, every system computed), with the registered series of
// the Sun, the planets, the Earth and the Moon and light fakes for the sources not built yet.
// The counter allocs_per_call must stay 0: nothing is allocated per recomputation after the first.

#include <benchmark/benchmark.h>

#include "foundation/geometry/frames.h"
#include "foundation/globals/program_globals.h"
#include "observer/location/site_values.h"
#include "observer/projection/projection.h"
#include "observer/projection/view_frame.h"
#include "observer/time/time_state.h"
#include "platform/testing/allocation_count.h"
#include "solarsystem/bodies/body_computation.h"
#include "solarsystem/bodies/body_position.h"
#include "solarsystem/bodies/body_sources.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/bodies/chart_inputs.h"

namespace {

using namespace solarsystem;

constexpr double kAu = 149597870660.0;
const Matrix3 EclipticOfDate = EclipticMatrix;
const double NoNutation = 0.0;
const double CosObliquity = 0.9174821427316153;

// Fakes for the satellite theories and the dwarf planets; the start-up registered the rest.
void InstallFakeSources() {
    BodySources& s = TheBodySources;
    s.evalDwarfPlanetSeries = [](int32_t body, double, Vector3d& p, Vector3d& v) {
        p = Vector3d(BodyTable[body].orbitRadius / kAu, 0, 0);
        v = Vector3d(0, 0, 0);
    };
    auto theory = [](double, std::span<BodyRecord> moons, BodyRecord& planet) {
        for (BodyRecord& m : moons) *m.position = *planet.position + Vector3d(0, 1e8, 0);
    };
    s.computeMarsMoons = s.computeJupiterMoons = s.computeSaturnMoons = s.computeUranusMoons = theory;
    s.computeMoonFromElements = [](double jd, int32_t row, Vector3d& v) {
        v = Vector3d(1, 2, 3);
        return Vector3d(1e12 + row, jd, 0);
    };
}

void BM_ComputeAllBodiesWithLightTime(benchmark::State& state) {
    foundation::InitProgramGlobals();
    InstallFakeSources();
    TheChartInputs.eclipticOfDateMatrix = &EclipticOfDate;
    TheChartInputs.nutationLongitude = &NoNutation;
    TheChartInputs.cosMeanObliquity = &CosObliquity;
    observer::J2000Jd = 2451545.0;
    observer::FieldExtent = 1.1686;
    observer::HomeBody = 3;
    double jd = 2460000.5;
    observer::ViewState.observer = Vector3d(kAu, 0, 0);
    ComputeAllBodies(jd);
    ComputeLightTimeStep(jd);
    const long before = norvane_testing::AllocationCount();
    for (auto _ : state) {
        jd += 0.001;
        ComputeAllBodies(jd);
        ComputeLightTimeStep(jd);
        benchmark::DoNotOptimize(BodyTable[60].position->x);
    }
    state.counters["allocs_per_call"] = static_cast<double>(norvane_testing::AllocationCount() - before) /
                                        static_cast<double>(state.iterations());
    foundation::InitProgramGlobals();
}
BENCHMARK(BM_ComputeAllBodiesWithLightTime);

}  // namespace
