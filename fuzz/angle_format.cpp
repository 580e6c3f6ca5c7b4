// Angles as the status bar and the information texts write them: any value (NaN, infinities,
// huge values) in any style, into buffers of any size, and directions of any vector.

#include "observer/time/angle_format.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/geometry/vector.h"
#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::Bytes input{data, size};
    const double angle = fuzz_support::TakeDouble(input);
    const auto style = static_cast<int32_t>(fuzz_support::TakeUint32(input));
    const uint8_t flags = fuzz_support::TakeUint8(input);
    const size_t buffer_size = fuzz_support::TakeUint8(input);
    const Vector3d direction{fuzz_support::TakeDouble(input), fuzz_support::TakeDouble(input),
                             fuzz_support::TakeDouble(input)};

    for (int32_t s : {style, style & 7}) {
        (void)observer::FormatAngle(angle, s, flags);
        std::vector<char> buffer(buffer_size);
        (void)observer::FormatAngle(buffer, angle, s, flags);
        (void)observer::FormatDirectionLongitude(buffer, direction, s, flags);
        (void)observer::FormatDirectionLatitude(buffer, direction, s, flags);
        (void)observer::FormatRefractedAltitude(buffer, direction, s, flags);
    }
    return 0;
}
