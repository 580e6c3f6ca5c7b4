/*
 * Keeps the observer's zone in globals and converts between UTC and local civil time by shifting a
 * date by whole minutes. ObserverTimeZone is filled either by LoadSystemTimeZone from the system
 * or by SetFixedTimeZone from TimeZoneTable. IsDaylightSaving picks the half of the record that
 * applies: in hand mode it returns DaylightSavingInForce; otherwise it resolves the two rule dates
 * into the current year and compares them with the instant read in both standard and daylight
 * time. UtcToLocalTime and LocalTimeToUtc then apply Bias plus the chosen half through
 * ShiftByMinutes, which carries minutes into hours and hours into days via the Julian day.
 * InitLocalTimeGlobals restores every start value.
 */
#include "observer/time/local_time.h"

#include "foundation/files/startup_log.h"
#include "observer/time/date_format.h"

namespace observer {

TimeZoneRecord ObserverTimeZone;
// Index 26 holds bias -60, "UTC + 1.00".
int32_t TimeZoneIndex = 26;
int32_t UseSystemTimeZone = 1;
int32_t DaylightSavingInForce = 0;

// Entry i has bias (24 - i) * 30 minutes, from 720 at index 0 down to -780 at index 50.
// TimeZoneIndexOfBias relies on this order to invert the bias.
const std::array<TimeZoneEntry, kTimeZoneCount> TimeZoneTable = {{
    {720, "UTC - 12.00"},
    {690, "UTC - 11.30"},
    {660, "UTC - 11.00"},
    {630, "UTC - 10.30"},
    {600, "UTC - 10.00"},
    {570, "UTC - 9.30"},
    {540, "UTC - 9.00"},
    {510, "UTC - 8.30"},
    {480, "UTC - 8.00"},
    {450, "UTC - 7.30"},
    {420, "UTC - 7.00"},
    {390, "UTC - 6.30"},
    {360, "UTC - 6.00"},
    {330, "UTC - 5.30"},
    {300, "UTC - 5.00"},
    {270, "UTC - 4.30"},
    {240, "UTC - 4.00"},
    {210, "UTC - 3.30"},
    {180, "UTC - 3.00"},
    {150, "UTC - 2.30"},
    {120, "UTC - 2.00"},
    {90, "UTC - 1.30"},
    {60, "UTC - 1.00"},
    {30, "UTC - 0.30"},
    {0, "UTC"},
    {-30, "UTC + 0.30"},
    {-60, "UTC + 1.00"},
    {-90, "UTC + 1.30"},
    {-120, "UTC + 2.00"},
    {-150, "UTC + 2.30"},
    {-180, "UTC + 3.00"},
    {-210, "UTC + 3.30"},
    {-240, "UTC + 4.00"},
    {-270, "UTC + 4.30"},
    {-300, "UTC + 5.00"},
    {-330, "UTC + 5.30"},
    {-360, "UTC + 6.00"},
    {-390, "UTC + 6.30"},
    {-420, "UTC + 7.00"},
    {-450, "UTC + 7.30"},
    {-480, "UTC + 8.00"},
    {-510, "UTC + 8.30"},
    {-540, "UTC + 9.00"},
    {-570, "UTC + 9.30"},
    {-600, "UTC + 10.00"},
    {-630, "UTC + 10.30"},
    {-660, "UTC + 11.00"},
    {-690, "UTC + 11.30"},
    {-720, "UTC + 12.00"},
    {-750, "UTC + 12.30"},
    {-780, "UTC + 13.00"},
}};

namespace {

// Shifts `in` by `minutes` (added to the minute field in signed 16-bit arithmetic) into `out`;
// the date moves by whole days, the weekday, second and millisecond stay the input's.
void ShiftByMinutes(CalendarDateTime& out, const CalendarDateTime& in, int64_t minutes) {
    // Only the date fields are taken, so whole days can be added to this Julian day and converted
    // back.
    CalendarDateTime midnight;
    midnight.year = in.year;
    midnight.month = in.month;
    midnight.day = in.day;
    double julianDay = CalendarToJulianDay(midnight);
    out = in;
    // Example: 10:15 shifted by -90 gives minute -75; the loop makes it -15 at hour 9, then 45 at
    // hour 8, so the result is 08:45.
    auto minute = static_cast<int16_t>(static_cast<int64_t>(in.minute) + minutes);
    int hour = in.hour;
    while (minute < 0) {
        minute = static_cast<int16_t>(minute + 60);
        --hour;
    }
    while (minute > 59) {
        minute = static_cast<int16_t>(minute - 60);
        ++hour;
    }
    // Valid offsets move one day at most; a record from a damaged file may move more.
    while (hour < 0) {
        hour += 24;
        julianDay -= 1.0;
    }
    while (hour > 23) {
        hour -= 24;
        julianDay += 1.0;
    }
    CalendarDateTime date;
    // Going back through the Julian day carries across month and year ends under the same calendar
    // rules that CalendarToJulianDay applies.
    JulianDayToCalendar(date, julianDay);
    out.year = date.year;
    out.month = date.month;
    out.day = date.day;
    out.hour = static_cast<uint16_t>(hour);
    out.minute = static_cast<uint16_t>(minute);
}

// Bias counts minutes with UTC = local + bias. Example: Bias -60 and DaylightBias -60 give -120,
// so callers that subtract it turn 10:00 UTC into 12:00 local.
int64_t ZoneOffset(bool daylight) {
    return int64_t{ObserverTimeZone.Bias} +
           (daylight ? ObserverTimeZone.DaylightBias : ObserverTimeZone.StandardBias);
}

// Rules that ZoneRuleDateInYear can resolve without leaving its month table. The record comes
// back from settings and situation files, so it may hold anything.
bool IsResolvableRule(const platform::SystemTime& rule) {
    // A nonzero year marks a fixed-date rule, which needs no month table. A weekday rule needs
    // month 1-12, occurrence 1-5 and weekday 0-6.
    if (rule.wYear != 0) return true;
    return rule.wMonth >= 1 && rule.wMonth <= 12 && rule.wDay >= 1 && rule.wDay <= 5 && rule.wDayOfWeek <= 6;
}

}  // namespace

int32_t TimeZoneIndexOfBias(int32_t bias) {
    // Division truncates toward zero. Example: bias -45 gives -1 and so index 25 ("UTC + 0.30");
    // bias 800 gives -2, which is outside the table, so the result is 24.
    const int32_t index = 24 - bias / 30;
    return index >= 0 && index < kTimeZoneCount ? index : 24;
}

void SetFixedTimeZone(int32_t index) {
    if (index < 0 || index >= kTimeZoneCount) index = 24;
    ObserverTimeZone.Bias = TimeZoneTable[static_cast<std::size_t>(index)].bias;
    ObserverTimeZone.StandardBias = 0;
    ObserverTimeZone.DaylightBias = -60;
    // Month 0 makes IsDaylightSaving return false in rule mode, so a fixed zone changes to
    // daylight time only through DaylightSavingInForce in hand mode.
    ObserverTimeZone.StandardDate.wMonth = 0;
}

std::string LoadSystemTimeZone() {
    platform::SystemTimeZone zone = platform::ReadSystemTimeZone();
    // The record is taken even when a problem is reported; the log line only records that fact.
    ObserverTimeZone = zone.info;
    if (!zone.problem.empty()) {
        foundation::WriteStartupLogText("[time zone] " + zone.problem +
                                        "; using a fixed zone at the current offset\n");
    }
    return zone.identifier;
}

void UtcToZoneTime(CalendarDateTime& out, const CalendarDateTime& utc, bool daylight) {
    ShiftByMinutes(out, utc, -ZoneOffset(daylight));
}

void ZoneRuleDateInYear(CalendarDateTime date, CalendarDateTime& rule) {
    // The year is read before the next line overwrites it, because year 0 is what marks a weekday
    // rule.
    const bool weekdayRule = rule.year == 0;
    rule.year = date.year;
    // Fixed-date rules and malformed weekday rules receive only the year.
    if (!weekdayRule || rule.month < 1 || rule.month > 12 || rule.day < 1 || rule.weekday > 6) return;
    static constexpr int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int length = rule.month == 2 && IsLeapYear(rule.year) ? 29 : kMonthLengths[rule.month - 1];
    const int wanted = rule.weekday;
    CalendarDateTime probe = rule;
    // Days 1-4 select the n-th weekday of the month, counted from day 1. Example: day 2 with
    // weekday 0 stops at the second day whose weekday is 0. The clamp to the month length is
    // reached only when the count runs out.
    if (rule.day < 5) {
        int found = 0;
        int day = 1;
        for (; day <= length; ++day) {
            probe.day = static_cast<uint16_t>(day);
            if (WeekdayOfDate(probe) == wanted && ++found == rule.day) break;
        }
        rule.day = static_cast<uint16_t>(day > length ? length : day);
    } else {
        // Day 5 means the last such weekday, so the search runs backward from the end of the
        // month.
        int day = length;
        for (; day >= 1; --day) {
            probe.day = static_cast<uint16_t>(day);
            if (WeekdayOfDate(probe) == wanted) break;
        }
        rule.day = static_cast<uint16_t>(day < 1 ? 1 : day);
    }
}

bool IsDaylightSaving(const CalendarDateTime& utc) {
    if (UseSystemTimeZone == 0) return DaylightSavingInForce != 0;
    const TimeZoneRecord& zone = ObserverTimeZone;
    if (zone.StandardDate.wMonth == 0 || !IsResolvableRule(zone.StandardDate) ||
        !IsResolvableRule(zone.DaylightDate))
        return false;
    CalendarDateTime standardStart = DateTimeFromSystemTime(zone.StandardDate);
    CalendarDateTime daylightStart = DateTimeFromSystemTime(zone.DaylightDate);
    CalendarDateTime standardLocal, daylightLocal;
    UtcToZoneTime(standardLocal, utc, false);
    UtcToZoneTime(daylightLocal, utc, true);
    // Both rules are placed in the year of the standard-time reading, including the rule for the
    // start of daylight time.
    ZoneRuleDateInYear(standardLocal, standardStart);
    ZoneRuleDateInYear(standardLocal, daylightStart);
    // The start of daylight time is given in local standard time, its end in daylight time.
    const bool afterDaylightStart = CompareDateTime(standardLocal, daylightStart) >= 0;
    const bool beforeStandardStart = CompareDateTime(daylightLocal, standardStart) < 0;
    // When daylight time starts later in the year than it ends, it spans New Year, so either side
    // counts as daylight time.
    if (CompareDateTime(daylightStart, standardStart) > 0) {
        return beforeStandardStart || afterDaylightStart;  // southern hemisphere
    }
    return afterDaylightStart && beforeStandardStart;
}

void UtcToLocalTime(CalendarDateTime& out, const CalendarDateTime& utc, int32_t* daylightOut) {
    const bool daylight = IsDaylightSaving(utc);
    if (daylightOut != nullptr) *daylightOut = daylight ? 1 : 0;
    ShiftByMinutes(out, utc, -ZoneOffset(daylight));
}

void LocalTimeToUtc(CalendarDateTime& out, const CalendarDateTime& local, const int32_t* daylight) {
    // A null pointer or 0 reads `local` as standard time; adding the offset undoes the subtraction
    // done in UtcToLocalTime.
    ShiftByMinutes(out, local, ZoneOffset(daylight != nullptr && *daylight != 0));
}

void InitLocalTimeGlobals() {
    ObserverTimeZone = {};
    TimeZoneIndex = 26;
    UseSystemTimeZone = 1;
    DaylightSavingInForce = 0;
    // DateFormat belongs to the date formatting code but is also reset here.
    DateFormat = 0;
}

}  // namespace observer
