#pragma once
// The observer's local civil time: the zone (the system's rules or one of 51 fixed zones with
// daylight saving switched by hand), the daylight-saving test and the UTC <-> local conversions.

#include <array>
#include <cstdint>
#include <string>

#include "observer/time/calendar.h"
#include "platform/time/system_time_zone.h"

namespace observer {

using TimeZoneRecord = platform::TimeZoneInformation;

// The observer's zone. The settings table and situation files store it without the names.
extern TimeZoneRecord ObserverTimeZone;
// The entry of TimeZoneTable last chosen (start value 26, "UTC + 1.00").
extern int32_t TimeZoneIndex;
// 1: daylight saving follows the rules of ObserverTimeZone; 0: DaylightSavingInForce decides.
extern int32_t UseSystemTimeZone;
// In hand mode whether local time is daylight time; the chart's own conversions also leave the
// daylight flag of their latest UTC-to-local conversion here.
extern int32_t DaylightSavingInForce;

struct TimeZoneEntry {
    int32_t bias;       // minutes, UTC = local time + bias
    const char* label;  // shown untranslated
};
inline constexpr int kTimeZoneCount = 51;
extern const std::array<TimeZoneEntry, kTimeZoneCount> TimeZoneTable;

// The table entry of a bias: 24 - bias / 30 (truncated), or 24 ("UTC") outside the table.
int32_t TimeZoneIndexOfBias(int32_t bias);
// Makes ObserverTimeZone the fixed zone of table entry `index` (clamped to the table): its bias,
// StandardBias 0, DaylightBias -60, StandardDate.wMonth 0; the names and the rest are kept.
void SetFixedTimeZone(int32_t index);

// ObserverTimeZone from the system (the current year's rules); a zone the system cannot give
// leaves one line in the start-up log. Returns the zone's identifier for display.
std::string LoadSystemTimeZone();

// out = utc - (Bias + (daylight ? DaylightBias : StandardBias)) minutes. The weekday, second and
// millisecond fields are the input's.
void UtcToZoneTime(CalendarDateTime& out, const CalendarDateTime& utc, bool daylight);
// Resolves `rule` (a zone record's date) to a date in the year of `date`: a weekday rule (wYear
// 0) to the day of that month, a fixed-date rule only to the year. The time fields stay.
void ZoneRuleDateInYear(CalendarDateTime date, CalendarDateTime& rule);
// Whether daylight time applies at the UTC instant: by the zone's rules, or DaylightSavingInForce
// in hand mode. A zone without valid rules never has daylight time.
bool IsDaylightSaving(const CalendarDateTime& utc);
// out = local time of `utc`; *daylightOut = whether daylight time applies.
void UtcToLocalTime(CalendarDateTime& out, const CalendarDateTime& utc, int32_t* daylightOut);
// out = UTC of `local`, taken as daylight time when *daylight is not 0.
void LocalTimeToUtc(CalendarDateTime& out, const CalendarDateTime& local, const int32_t* daylight);

// The start values of the zone globals and DateFormat; calling it again restores them.
void InitLocalTimeGlobals();

}  // namespace observer
