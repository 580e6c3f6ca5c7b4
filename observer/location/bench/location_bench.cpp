// Decoding a location database of the size the program ships (tens of thousands of places).

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "observer/location/location_record.h"

namespace {

// Builds an encoded file of the given number of sites. Each site's name and coordinates differ by
// its index, and every site gets the same height and zone.
std::string Database(int32_t places) {
    std::vector<observer::Tsite> sites;
    for (int32_t i = 0; i < places; ++i) {
        observer::Tsite site("[Country] Place number " + std::to_string(i));
        site.latitude = 0.7 + i * 1e-6;
        site.longitude = -0.16 + i * 1e-6;
        site.height = 128.0;
        site.zone = 4;
        sites.push_back(site);
    }
    return observer::EncodeLocationFile(sites);
}

void BM_DecodeLocationFile(benchmark::State& state) {
    // The file is encoded once, outside the timed loop, so only decoding is measured.
    const std::string bytes = Database(static_cast<int32_t>(state.range(0)));
    const std::span<const std::byte> data = std::as_bytes(std::span(bytes.data(), bytes.size()));
    for (auto _ : state) {
        observer::DecodedLocationFile decoded = observer::DecodeLocationFile(data);
        benchmark::DoNotOptimize(decoded.records.data());
    }
    // Throughput counts the encoded size once per iteration.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeLocationFile)->Arg(40000);

}  // namespace
