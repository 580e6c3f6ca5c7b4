// A POSIX TZ rule (the value of TZ or a TZif footer) turned into the zone record for a year
// taken from the input: any year a system time holds.

#include <cstddef>
#include <cstdint>

#include "fuzz/support/fuzz_support.h"
#include "platform/time/system_time_zone.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::Bytes input{data, size};
    const auto year = static_cast<int32_t>(fuzz_support::TakeUint32(input) & 0xFFFF);
    const std::string_view rule = fuzz_support::AsText(input);
    (void)platform::TimeZoneFromRule(rule, year);
    (void)platform::TimeZoneFromRule(rule, 2026);
    return 0;
}
