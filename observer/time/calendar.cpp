/*
 * Converts between calendar dates and Julian days under a Julian/Gregorian switch that can be set,
 * and maps dates to and from std::tm and platform::SystemTime. DayNumber and JulianDayToCalendar
 * both count years from March, so the leap day ends the year, and they must use matching day
 * offsets for each calendar. The shared state is GregorianSwitchDate, written by
 * SetGregorianSwitchDate, and the lowest bit of CalendarFlags, which makes every date Gregorian.
 * The date-to-day direction decides the calendar from the date fields, and the reverse from the
 * stored julianDay. JulianDayFromDate ignores both.
 */
#include "observer/time/calendar.h"

#include <algorithm>
#include <cmath>

namespace observer {

GregorianSwitchDateRecord GregorianSwitchDate;
int32_t CalendarFlags = 0;

namespace {

// Floor division for a positive divisor.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : (a - (b - 1)) / b; }

bool AllGregorian() { return (CalendarFlags & 1) != 0; }

// The date as given lies on or after the reform date.
bool IsGregorianDate(int64_t y, int64_t m, int64_t d) {
    if (AllGregorian()) return true;
    const auto& r = GregorianSwitchDate;
    // Year, month and day are compared in that order with the switch date; the switch day itself
    // counts as Gregorian.
    if (y != r.year) return y > r.year;
    if (m != r.month) return m > r.month;
    return d >= r.day;
}

// Days of the date at 0h, the year starting in March.
double DayNumber(int64_t y, int64_t m, int64_t d, bool gregorian) {
    // January and February count as months 13 and 14 of the previous year, so the leap day falls
    // at the end of the year.
    if (m < 3) {
        m += 12;
        y -= 1;
    }
    // The days before the month within the March year: m = 3 gives 91.8 - 91.4 = 0.4, truncated to
    // 0, and m = 5 gives 153 - 91.4 = 61.6, truncated to 61 (31 days of March plus 30 of April).
    const auto offset = static_cast<int64_t>(static_cast<double>(m) * 30.6 - 91.4);
    if (gregorian) {
        // Floor division keeps the leap-day counts right for negative years.
        return static_cast<double>(d + offset + 365 * y + FloorDiv(y, 4) - FloorDiv(y, 100) +
                                   FloorDiv(y, 400)) +
               1721118.5;
    }
    return static_cast<double>(d + offset + 365 * y + FloorDiv(y, 4)) + 1721116.5;
}

int Sign(int64_t difference) { return difference < 0 ? -1 : difference > 0 ? 1 : 0; }

}  // namespace

void SetGregorianSwitchDate(int32_t year, int32_t month, int32_t day) {
    GregorianSwitchDate = {year, month, day, JulianDayGregorian(year, month, day)};
}

double CalendarToJulianDay(const CalendarDateTime& date) {
    const double day_start =
        DayNumber(date.year, date.month, date.day, IsGregorianDate(date.year, date.month, date.day));
    return day_start +
           (date.hour + (date.minute + (date.second + date.millisecond * 0.001) / 60.0) / 60.0) / 24.0;
}

double JulianDayAndWeekday(CalendarDateTime& date) {
    const double jd = CalendarToJulianDay(date);
    // Floor division keeps the weekday in 0..6 even for negative day counts.
    const auto n = static_cast<int64_t>(std::floor(jd + 1.5));
    date.weekday = static_cast<uint16_t>(n - 7 * FloorDiv(n, 7));
    return jd;
}

int WeekdayOfDate(CalendarDateTime date) {
    // Only the date decides the weekday.
    date.hour = date.minute = date.second = date.millisecond = 0;
    JulianDayAndWeekday(date);
    return date.weekday;
}

bool IsCalendarJulianDay(double julian_day) {
    return std::isfinite(julian_day) && std::fabs(julian_day) <= kMaxCalendarJulianDay;
}

void JulianDayToCalendar(CalendarDateTime& out, double julian_day) {
    // The day count below goes through 64-bit integers: a value they cannot hold must never
    // reach the casts.
    const double day =
        std::isnan(julian_day) ? 0.0 : std::clamp(julian_day, -kMaxCalendarJulianDay, kMaxCalendarJulianDay);
    // Half a millisecond, so the truncations below round to the nearest millisecond.
    const double x = day + 0.0005 / 86400.0;
    // The calendar is chosen by comparing the Julian day with the stored switch day, not by the
    // date fields.
    const bool gregorian = AllGregorian() || x >= GregorianSwitchDate.julianDay;
    // Days are counted from the start of the March year, matching DayNumber's offsets.
    const double t = x - (gregorian ? 1721118.5 : 1721116.5);
    const double whole = std::floor(t);
    const auto z = static_cast<int64_t>(whole);
    const double fraction = t - whole;
    // a is z - 0.25 in hundredths of a day, so the integer divisions by 36525 (365.25 days) and by
    // 3652425 (36524.25 days, a Gregorian century) stay exact.
    const int64_t a = 100 * z - 25;
    int64_t y = 0;
    int64_t c = 0;
    if (gregorian) {
        const int64_t centuries = FloorDiv(a, 3652425);
        // b counts the leap days that the Gregorian rule drops, three in each 400 years; adding b
        // maps the date onto the Julian four-year cycle.
        const int64_t b = centuries - FloorDiv(centuries, 4);
        y = FloorDiv(100 * b + a, 36525);
        c = b + z - 365 * y - FloorDiv(y, 4);
    } else {
        y = FloorDiv(a, 36525);
        c = z - 365 * y - FloorDiv(y, 4);
    }
    // This reverses DayNumber's month offsets, with c the day of the March year counted from 1.
    // For example, c = 32 gives m = 616 / 153 = 4 and d = 32 - 155 / 5 = 1, the first of April.
    int64_t m = (5 * c + 456) / 153;
    const int64_t d = c - (153 * m - 457) / 5;
    // Months 13 and 14 are January and February of the following year.
    if (m > 12) {
        y += 1;
        m -= 12;
    }
    // The clamp above bounds y; the conversion through uint32_t keeps its low 32 bits.
    out.year = static_cast<int32_t>(static_cast<uint32_t>(y));
    out.month = static_cast<uint16_t>(m);
    out.day = static_cast<uint16_t>(d);
    // The time of day is taken from the fraction by successive truncation, from hours down to
    // milliseconds.
    double rest = fraction * 24.0;
    out.hour = static_cast<uint16_t>(rest);
    rest = (rest - out.hour) * 60.0;
    out.minute = static_cast<uint16_t>(rest);
    rest = (rest - out.minute) * 60.0;
    out.second = static_cast<uint16_t>(rest);
    rest = (rest - out.second) * 1000.0;
    out.millisecond = static_cast<uint16_t>(rest);
}

double JulianDayGregorian(int32_t year, int32_t month, int32_t day) {
    return DayNumber(year, month, day, true);
}

bool IsLeapYear(int32_t year) {
    if (year % 4 != 0) return false;
    // Up to and including the switch year, unless every date is Gregorian, every fourth year is a
    // leap year; the century rule applies only after that year.
    if (year <= GregorianSwitchDate.year && !AllGregorian()) return true;
    return year % 100 != 0 || year % 400 == 0;
}

int CompareDateTime(const CalendarDateTime& a, const CalendarDateTime& b) {
    // The fields are compared from year down, and the first difference decides; weekday takes no
    // part.
    const int64_t pairs[][2] = {{a.year, b.year},
                                {a.month, b.month},
                                {a.day, b.day},
                                {a.hour, b.hour},
                                {a.minute, b.minute},
                                {a.second, b.second},
                                {a.millisecond, b.millisecond}};
    for (const auto& p : pairs) {
        if (p[0] != p[1]) return Sign(p[0] - p[1]);
    }
    return 0;
}

int CompareTm(const std::tm& a, const std::tm& b) {
    // tm_wday, tm_yday and tm_isdst take no part in the comparison.
    const int64_t pairs[][2] = {{a.tm_year, b.tm_year}, {a.tm_mon, b.tm_mon}, {a.tm_mday, b.tm_mday},
                                {a.tm_hour, b.tm_hour}, {a.tm_min, b.tm_min}, {a.tm_sec, b.tm_sec}};
    for (const auto& p : pairs) {
        if (p[0] != p[1]) return Sign(p[0] - p[1]);
    }
    return 0;
}

CalendarDateTime DateTimeFromTm(const std::tm& time) {
    CalendarDateTime out;
    // std::tm counts years from 1900 and months from 0. The weekday is then computed from the date
    // rather than taken from tm_wday.
    out.year = time.tm_year + 1900;
    out.month = static_cast<uint16_t>(time.tm_mon + 1);
    out.day = static_cast<uint16_t>(time.tm_mday);
    out.hour = static_cast<uint16_t>(time.tm_hour);
    out.minute = static_cast<uint16_t>(time.tm_min);
    out.second = static_cast<uint16_t>(time.tm_sec);
    JulianDayAndWeekday(out);
    return out;
}

CalendarDateTime DateTimeFromSystemTime(const platform::SystemTime& time) {
    CalendarDateTime out;
    out.year = time.wYear;
    out.month = time.wMonth;
    // The weekday is copied as given, not recomputed from the date.
    out.weekday = time.wDayOfWeek;
    out.day = time.wDay;
    out.hour = time.wHour;
    out.minute = time.wMinute;
    out.second = time.wSecond;
    out.millisecond = time.wMilliseconds;
    return out;
}

platform::SystemTime SystemTimeFromDateTime(const CalendarDateTime& date) {
    platform::SystemTime out;
    // Only the low 16 bits of the year fit into wYear.
    out.wYear = static_cast<uint16_t>(static_cast<uint32_t>(date.year) & 0xFFFFu);
    out.wMonth = date.month;
    out.wDayOfWeek = date.weekday;
    out.wDay = date.day;
    out.wHour = date.hour;
    out.wMinute = date.minute;
    out.wSecond = date.second;
    out.wMilliseconds = date.millisecond;
    return out;
}

CalendarDateTime CurrentUtcDateTime() { return DateTimeFromSystemTime(platform::GetSystemTime()); }

std::tm CurrentUtcTm() { return platform::SystemTimeToTm(platform::GetSystemTime()); }

// This stands apart from the switchable calendar: the Gregorian correction is fixed by the
// condition below, not read from GregorianSwitchDate or CalendarFlags, and day may carry a
// fraction.
double JulianDayFromDate(int32_t year, int32_t month, double day) {
    const int64_t y = month <= 2 ? int64_t{year} - 1 : year;
    const int64_t m = month <= 2 ? int64_t{month} + 12 : month;
    int64_t b = 0;
    if (year > 1582 || (year == 1582 && (month > 10 || (month == 10 && day >= 15.0)))) {
        // y / 100 truncates toward zero, but this branch runs only for years from 1582 onward,
        // where truncation equals floor.
        const int64_t a = y / 100;
        b = 2 - a + a / 4;
    }
    // y + 4716 keeps the first product positive for years after -4716, so trunc acts as floor
    // there.
    return std::trunc(365.25 * static_cast<double>(y + 4716)) +
           std::trunc(30.6001 * static_cast<double>(m + 1)) + day + static_cast<double>(b) - 1524.5;
}

}  // namespace observer
