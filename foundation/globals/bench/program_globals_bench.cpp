#include <benchmark/benchmark.h>

#include "foundation/globals/program_globals.h"

namespace {

// Every test fixture may call it: it must stay cheap.
void BM_InitProgramGlobals(benchmark::State& state) {
    for (auto _ : state) foundation::InitProgramGlobals();
}
BENCHMARK(BM_InitProgramGlobals);

}  // namespace
