#pragma once
// The calendar: civil date and time <-> Julian day under a movable Gregorian reform, weekdays,
// leap years and the conversions from and to the system's broken-down time records. These
// routines only count days; the time scale of a Julian day is the caller's business.

#include <cstdint>
#include <ctime>

#include "platform/time/system_time.h"

namespace observer {

// One civil instant. Astronomical year numbering (0 = 1 BC); the other members in the order
// of the system time record. Nothing validates the fields.
struct CalendarDateTime {
    int32_t year = 0;
    uint16_t month = 0;    // 1 to 12
    uint16_t weekday = 0;  // 0 Sunday to 6 Saturday; an output, never an input
    uint16_t day = 0;      // 1 to 31
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;  // 60 during an inserted leap second
    uint16_t millisecond = 0;
    uint16_t reserved = 0;  // always 0: records are compared byte by byte
};
static_assert(sizeof(CalendarDateTime) == 20);

struct GregorianSwitchDateRecord {
    int32_t year = 1582;  // the first Gregorian date
    int32_t month = 10;
    int32_t day = 15;
    double julianDay = 2299160.5;  // JulianDayGregorian of that date; see SetGregorianSwitchDate
};

// The reform date. Change it only through SetGregorianSwitchDate, which keeps julianDay right.
extern GregorianSwitchDateRecord GregorianSwitchDate;
// Bit 0: the Gregorian calendar for all dates (the reform date is ignored). No other bit is read here.
extern int32_t CalendarFlags;

// Sets the reform date and recomputes its Julian day.
void SetGregorianSwitchDate(int32_t year, int32_t month, int32_t day);

// Julian day of the instant (weekday ignored). Out-of-range times count on arithmetically.
double CalendarToJulianDay(const CalendarDateTime& date);
// The same, and stores the weekday of the instant into `date`.
double JulianDayAndWeekday(CalendarDateTime& date);
// Weekday (0 Sunday) of the record's date; the time of day is ignored.
int WeekdayOfDate(CalendarDateTime date);
// The Julian days JulianDayToCalendar converts as they are: |JD| <= 1e9 (about 2.7 million
// years either side of the epoch).
inline constexpr double kMaxCalendarJulianDay = 1e9;
// False for NaN, an infinity and a day beyond kMaxCalendarJulianDay. Callers that take a Julian
// day from the user refuse such values before converting them.
bool IsCalendarJulianDay(double julian_day);
// Fills every field of `out` but the weekday, rounded to the nearest millisecond. A day beyond
// +-kMaxCalendarJulianDay converts as that limit, and NaN as Julian day 0 (-4712-01-01 12:00,
// Julian calendar), so the result is always a date of the int32 year range.
void JulianDayToCalendar(CalendarDateTime& out, double julian_day);
// Julian day at 0h of a proleptic Gregorian date.
double JulianDayGregorian(int32_t year, int32_t month, int32_t day);
// Under the current reform settings.
bool IsLeapYear(int32_t year);
// -1, 0 or +1; the weekday is not compared.
int CompareDateTime(const CalendarDateTime& a, const CalendarDateTime& b);
int CompareTm(const std::tm& a, const std::tm& b);
CalendarDateTime DateTimeFromTm(const std::tm& time);
CalendarDateTime DateTimeFromSystemTime(const platform::SystemTime& time);
// Keeps the low 16 bits of the year.
platform::SystemTime SystemTimeFromDateTime(const CalendarDateTime& date);
CalendarDateTime CurrentUtcDateTime();
// tm_wday, tm_yday and tm_isdst carry no meaning.
std::tm CurrentUtcTm();

// Julian day of a date with a day fraction, reform fixed at 1582-10-15 whatever the settings.
// J. Meeus, Astronomical Algorithms (2nd ed., 1998), ch. 7.
double JulianDayFromDate(int32_t year, int32_t month, double day);

}  // namespace observer
