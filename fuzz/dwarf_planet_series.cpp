// A dwarf planet's series set built from five streams (frequencies, counts, X, Y, Z), each cut
// from the input by a length at its front, then evaluated inside its span and beyond both ends,
// where the two-body continuation takes over.

#include "solarsystem/dwarf_planet_series.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "solarsystem/bodies/body_table.h"

namespace {

template <typename T>
std::vector<T> TakeStream(fuzz_support::Bytes& input) {
    const size_t wanted = fuzz_support::TakeUint8(input);
    std::vector<T> values(std::min(wanted, input.size() / sizeof(T)));
    if (!values.empty()) std::memcpy(values.data(), input.data(), values.size() * sizeof(T));
    input = input.subspan(values.size() * sizeof(T));
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (solarsystem::InitBodyTable(), true);
    (void)ready;
    fuzz_support::Bytes input{data, size};
    const auto frequencies = TakeStream<double>(input);
    const auto counts = TakeStream<int32_t>(input);
    const auto x = TakeStream<double>(input);
    const auto y = TakeStream<double>(input);
    const auto z = TakeStream<double>(input);
    try {
        // The span of the shipped sets.
        solarsystem::PoissonSeriesSet set =
            solarsystem::InitPoissonSeriesSet(442682.5, 10.0, 262144, frequencies, counts, x, y, z);
        Vector3d position, velocity;
        for (double jd : {2451545.0, 442677.5, 3064117.5, 0.0, 5e6}) {
            solarsystem::EvalSeriesAtJulianDay(set, jd, position, velocity);
        }
    } catch (const fit::bad_data&) {
    }
    return 0;
}
