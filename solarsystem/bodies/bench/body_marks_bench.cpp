// The worst frame of the magnitude refresh and the drawing's marks: all 187 bodies shown and
// lined up one behind another as seen by the observer, so that most candidate pairs pass the
// cheap rejections of the occultation test and reach its matrix product. Goal: the refresh and
// the marks of all bodies together under 0.2 ms per frame.

#include <benchmark/benchmark.h>

#include <array>

#include "foundation/globals/program_globals.h"
#include "observer/location/site_values.h"
#include "observer/projection/view_frame.h"
#include "solarsystem/bodies/body_magnitudes.h"
#include "solarsystem/bodies/body_occultation.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/bodies/chart_inputs.h"

namespace {

using namespace solarsystem;

constexpr double kAu = 149597870660.0;
int32_t Away = 1;
std::array<ShadowCaster, 11> Casters{};

void SetUpWorstFrame() {
    foundation::InitProgramGlobals();
    TheChartInputs.observerAwayFromHomeBody = &Away;
    TheChartInputs.shadowCasters = Casters.data();
    observer::HomeBody = kEarth;
    observer::ViewState = {Vector3d(0, 0, 0), Vector3d(1, 0, 0), Vector3d(0, 1, 0), Vector3d(0, 0, 1)};
    const double k = 1.0 / 6e7;
    for (ShadowCaster& c : Casters) {
        c = {Vector3d(0, 0, kAu), Matrix3(k, 0, 0, 0, k, 0, 0, 0, k), Vector3d(0, 0, 1)};
    }
    for (int32_t n = 0; n < kBodyCount; ++n) {
        BodyRecord& body = BodyTable[n];
        body.shown = 1;
        *body.position = Vector3d(1e3 * n, -2e3 * n, (1.0 + 0.05 * n) * kAu);
        // Nearer bodies look larger, so every farther body is tested against every nearer one.
        body.radiusX = body.radiusY = body.radiusZ = 7e7 - 3e5 * n;
    }
}

void BM_ComputeAllMagnitudes(benchmark::State& state) {
    SetUpWorstFrame();
    for (auto _ : state) {
        ComputeAllMagnitudes();
        benchmark::DoNotOptimize(BodyTable[60].magnitude);
    }
}
BENCHMARK(BM_ComputeAllMagnitudes);

void BM_MarkAllBodies(benchmark::State& state) {
    SetUpWorstFrame();
    for (auto _ : state) {
        for (int32_t n = 0; n < kBodyCount; ++n) {
            MarkOccultedBody(n);
            CheckSatelliteEclipse(n);
        }
        benchmark::DoNotOptimize(BodyTable[60].magnitude);
    }
}
BENCHMARK(BM_MarkAllBodies);

}  // namespace
