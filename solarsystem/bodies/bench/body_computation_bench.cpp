// A recomputation of the whole body table and its light-time step at the start-up view (observer
// on the Earth, field of view level 12, every system computed), with light fake ephemerides
// until the real ones register. The counter allocs_per_call must stay 0: nothing is allocated
// per recomputation after the first.

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>

#include "foundation/globals/program_globals.h"
#include "observer/location/site_values.h"
#include "observer/projection/projection.h"
#include "observer/projection/view_frame.h"
#include "observer/time/time_state.h"
#include "solarsystem/bodies/body_computation.h"
#include "solarsystem/bodies/body_position.h"
#include "solarsystem/bodies/body_sources.h"
#include "solarsystem/bodies/body_table.h"

namespace {

std::atomic<long> Allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// The replaced operator new above takes its memory from malloc, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
#pragma GCC diagnostic pop
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }

namespace {

using namespace solarsystem;

constexpr double kAu = 149597870660.0;
std::array<int, 10> SeriesTags{};

void InstallFakeSources() {
    for (int32_t i = 1; i <= 9; ++i) {
        BodyTable[i].source.series =
            reinterpret_cast<const PlanetSeriesTable*>(&SeriesTags[static_cast<size_t>(i)]);
    }
    BodySources& s = TheBodySources;
    s = {};
    s.evalPlanetSeries = [](double jd, const PlanetSeriesTable& table, Vector3d& p, Vector3d& v,
                            SeriesCoordinates& lbr) {
        const auto body = reinterpret_cast<const int*>(&table) - SeriesTags.data();
        const double r = BodyTable[static_cast<int32_t>(body)].orbitRadius / kAu;
        p = Vector3d(r * std::cos(jd * 1e-3), 0.01, r * std::sin(jd * 1e-3));
        v = Vector3d(1e-8, 0, 1e-8);
        lbr = {jd, 0, r};
    };
    s.computeEarthMoonBarycentre = [](double jd) {
        BarycentreDayValue = jd;
        *BodyTable[11].position = Vector3d(kAu, 0, 0);
        *BodyTable[11].previousPosition = Vector3d(kAu, 0, 0);
    };
    s.computeMoon = [](double jd, int32_t) {
        MoonDayValue = jd;
        MoonGeocentricState.position = Vector3d(3.844e8, 0, 0);
        MoonGeocentricState.previousPosition = MoonGeocentricState.position;
    };
    s.greenwichSiderealTime = [](double ut) { return 6.3 * ut; };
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
    observer::J2000Jd = 2451545.0;
    observer::FieldExtent = 1.1686;
    observer::HomeBody = 3;
    double jd = 2460000.5;
    observer::ViewState.observer = Vector3d(kAu, 0, 0);
    ComputeAllBodies(jd);
    ComputeLightTimeStep(jd);
    const long before = Allocations.load();
    for (auto _ : state) {
        jd += 0.001;
        ComputeAllBodies(jd);
        ComputeLightTimeStep(jd);
        benchmark::DoNotOptimize(BodyTable[60].position->x);
    }
    state.counters["allocs_per_call"] =
        static_cast<double>(Allocations.load() - before) / static_cast<double>(state.iterations());
    TheBodySources = {};
}
BENCHMARK(BM_ComputeAllBodiesWithLightTime);

}  // namespace
