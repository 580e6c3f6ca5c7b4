// A TZif file (RFC 8536) as the system time zone reader takes it: the footer rule found, then
// turned into the zone record for a few years.

#include <cstddef>
#include <cstdint>

#include "fuzz/support/fuzz_support.h"
#include "platform/time/system_time_zone.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (const auto rule = platform::TzifFooterRule({data, size})) {
        for (int32_t year : {1601, 2026, 30827}) (void)platform::TimeZoneFromRule(*rule, year);
    }
    return 0;
}
