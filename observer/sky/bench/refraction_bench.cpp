// The table lookup of the true-to-apparent correction against solving it by the iteration the
// table is built with.

#include <benchmark/benchmark.h>

#include <cmath>

#include "foundation/globals/program_globals.h"
#include "observer/sky/refraction.h"

namespace {

void BM_TrueToApparentLookup(benchmark::State& state) {
    foundation::InitProgramGlobals();
    // Both tables are built before timing, so the first lookup does not build them inside the
    // loop.
    observer::BuildRefractionTables();
    double h = -0.1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(observer::TrueToApparentAltitude(h));
        // h sweeps from -0.1 to 1.5 radians in 1e-5 steps, then wraps.
        h += 1e-5;
        if (h > 1.5) h = -0.1;
    }
}
BENCHMARK(BM_TrueToApparentLookup);

void BM_TrueToApparentIteration(benchmark::State& state) {
    double h = -0.1;
    for (auto _ : state) {
        double a = h;
        // The same fixed-point iteration BuildRefractionTables runs once per entry, here done on
        // every call.
        for (int step = 0; step < 200; ++step) {
            const double e = a - observer::StandardRefraction(a) - h;
            a -= e;
            if (std::fabs(e) < 1e-6) break;
        }
        benchmark::DoNotOptimize(a);
        h += 1e-5;
        if (h > 1.5) h = -0.1;
    }
}
BENCHMARK(BM_TrueToApparentIteration);

}  // namespace
