#pragma once
// The system's time zone as the Windows time-zone record, read from the POSIX rule that glibc
// uses: the footer of a TZif file (RFC 8536) or the text of TZ. The record holds the rules for
// the current year only, as the Windows call does.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/time/system_time.h"

namespace platform {

// The Windows layout, kept byte for byte: the settings table stores some of its fields raw.
// UTC = local time + Bias (+ StandardBias or DaylightBias), all in minutes. A rule with wYear 0
// is the wDay-th (5 = last) weekday wDayOfWeek of wMonth at the local time given;
// StandardDate.wMonth 0 means no daylight saving time.
struct TimeZoneInformation {
    int32_t Bias = 0;
    char16_t StandardName[32] = {};
    SystemTime StandardDate;
    int32_t StandardBias = 0;
    char16_t DaylightName[32] = {};
    SystemTime DaylightDate;
    int32_t DaylightBias = 0;
};
static_assert(sizeof(TimeZoneInformation) == 172);

// The POSIX rule at the end of a TZif file of version 2 or later; nullopt for a version-1 file,
// a bad magic, any count or size that runs past the data, or a missing or empty footer.
std::optional<std::string> TzifFooterRule(std::span<const uint8_t> bytes);

// The record of a POSIX TZ rule with the extensions of RFC 8536 section 3.3.1, for `year` (rules
// that are not "Mm.w.d" within 0..24 h are resolved to that year's date). nullopt when the
// text does not parse.
std::optional<TimeZoneInformation> TimeZoneFromRule(std::string_view rule, int32_t year);

struct SystemTimeZone {
    TimeZoneInformation info;
    // What the time dialog shows for the system zone: the TZ name, the zone of /etc/localtime,
    // /etc/timezone, or the rule.
    std::string identifier;
    // Empty, or why the fixed zone at the current offset was taken instead of the rules.
    std::string problem;
};

// Reads TZ, /etc/localtime or the zoneinfo file TZ names, for the year of GetSystemTime(). A
// file, rule or TZ value that cannot be used gives a fixed zone at glibc's current offset.
SystemTimeZone ReadSystemTimeZone();

}  // namespace platform
