// Loading a profile file of one point per tenth of a degree, the most the editor makes.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "observer/horizon/horizon_points.h"

namespace {

void BM_LoadHorizonFile(benchmark::State& state) {
    // mkdtemp replaces the XXXXXX in place, so folder then names the created folder.
    std::string folder = (std::filesystem::temp_directory_path() / "norvane-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::vector<observer::HorizonPoint> points;
    // 3601 points, x from 0 to 3600, with y falling in a sawtooth from 900 to 601 every 300 steps.
    for (int32_t x = 0; x <= 3600; ++x) points.push_back({x, 900 - x % 300});
    const std::string path = folder + "/profile.ori";
    if (!observer::SaveHorizonFile(path, points)) state.SkipWithError("cannot write the profile");
    std::vector<observer::HorizonPoint> read;
    for (auto _ : state) {
        // The same vector is reused each round; passing both the result and its data keeps the
        // load from being optimised away.
        benchmark::DoNotOptimize(observer::LoadHorizonFile(path, read));
        benchmark::DoNotOptimize(read.data());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadHorizonFile);

}  // namespace
