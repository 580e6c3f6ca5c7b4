// The Saturn satellite series file ("dati/sat_sat.dat"): parsed from memory, loaded through the
// data-file opener, and the elements of every satellite evaluated from what was accepted.

#include <cstddef>
#include <cstdint>

#include "fuzz/support/fuzz_support.h"
#include "solarsystem/saturn_satellites.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz_support::Bytes input{data, size};
    solarsystem::SaturnMoonSeriesSet parsed;
    (void)solarsystem::ParseSaturnMoonSeries(input, parsed);

    fuzz_support::WriteProgramFile("dati/sat_sat.dat", input);
    solarsystem::SaturnMoonSeries = {};
    if (solarsystem::LoadSaturnMoonSeries()) {
        for (double jd : {2451545.0, 2378496.5, 2524593.5}) {
            for (int32_t i = 0; i < 8; ++i) (void)solarsystem::SaturnMoonElementsAt(jd, i);
        }
    }
    solarsystem::SaturnMoonSeries = {};
    return 0;
}
