// The table lookup of the apparent-to-true correction against solving it by the iteration the
// tables are built with.

#include <benchmark/benchmark.h>

#include <cmath>

#include "foundation/globals/program_globals.h"
#include "observer/sky/refraction.h"

namespace {

void BM_ApparentToTrueLookup(benchmark::State& state) {
    foundation::InitProgramGlobals();
    observer::BuildRefractionTables();
    double h = -0.1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(observer::ApparentToTrueAltitude(h));
        h += 1e-5;
        if (h > 1.5) h = -0.1;
    }
}
BENCHMARK(BM_ApparentToTrueLookup);

void BM_ApparentToTrueIteration(benchmark::State& state) {
    double h = -0.1;
    for (auto _ : state) {
        double b = h;
        for (int step = 0; step < 200; ++step) {
            const double e = b + observer::StandardRefraction(b) - h;
            b -= e;
            if (std::fabs(e) < 1e-6) break;
        }
        benchmark::DoNotOptimize(b);
        h += 1e-5;
        if (h > 1.5) h = -0.1;
    }
}
BENCHMARK(BM_ApparentToTrueIteration);

}  // namespace
