// DeltaTSeconds on an animation-like run of nearby years, where the remembered interval makes a
// lookup a comparison or two, against random years over the whole table.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "observer/time/deltat_tables.h"
#include "observer/time/time_state.h"

namespace {

void BM_DeltaTNearbyYears(benchmark::State& state) {
    observer::InitTimeGlobals();
    observer::FitDeltaTExtrapolation();
    double year = 1700.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(observer::DeltaTSeconds(year));
        year += 1e-5;
        if (year > 2001.0) year = 1700.0;
    }
}
BENCHMARK(BM_DeltaTNearbyYears);

void BM_DeltaTRandomYears(benchmark::State& state) {
    observer::InitTimeGlobals();
    observer::FitDeltaTExtrapolation();
    std::mt19937 random(1);
    std::uniform_real_distribution<double> years(-500.0, 2001.0);
    std::vector<double> sequence(4096);
    for (double& y : sequence) y = years(random);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(observer::DeltaTSeconds(sequence[i]));
        i = (i + 1) & 4095;
    }
}
BENCHMARK(BM_DeltaTRandomYears);

}  // namespace
