/*
 * Turns Julian days and calendar records into text along two paths. FormatCalendarDateTime writes
 * a fixed range of fields in the order chosen by DateFormat, and FormatJulianDayLocal first takes
 * a TT Julian day through UTC to local time. The pattern path runs ExpandDateMacros, then
 * FormatDateMacro, then FormatDateTime, then FormatDateField: each "^$scale(pattern)$" span picks
 * a time scale, the current instant CurrentJd is converted once into that scale, and each pattern
 * letter then writes one field of that single record. DateFormat is read on every call, and the
 * local scale of the pattern path writes DaylightSavingInForce.
 */
#include "observer/time/date_format.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "foundation/common/strtoken.h"
#include "foundation/text/translation.h"
#include "observer/time/local_time.h"
#include "observer/time/time_scales.h"
#include "observer/time/time_state.h"

namespace observer {

// Any value other than 1 or 2 falls to the year-month-day order of the default case.
int32_t DateFormat = 0;

namespace {

using foundation::FormatString;
using foundation::TranslateUtf8;

// Sunday first and again last.
constexpr const char* kWeekdayAbbreviations[8] = {"41499$Sun", "41500$Mon", "41501$Tue", "41502$Wed",
                                                  "41503$Thu", "41504$Fri", "41505$Sat", "41506$Sun"};
// Indexed by month - 1, only after MonthText has checked that the month lies in 1 to 12.
constexpr const char* kMonthAbbreviations[12] = {"41507$Jan", "41508$Feb", "41509$Mar", "41510$Apr",
                                                 "41511$May", "41512$Jun", "41513$Jul", "41514$Aug",
                                                 "41515$Sep", "41516$Oct", "41517$Nov", "41518$Dec"};
// Monday first.
constexpr const char* kWeekdayNames[7] = {"41580$Monday",   "41581$Tuesday", "41582$Wednesday",
                                          "41583$Thursday", "41584$Friday",  "41585$Saturday",
                                          "41586$Sunday"};
// Indexed 0 to 11 through MonthName, which refuses any other index.
constexpr const char* kMonthNames[12] = {"41587$January", "41588$February", "41589$March",
                                         "41590$April",   "41591$May",      "41592$June",
                                         "41593$July",    "41594$August",   "41595$September",
                                         "41596$October", "41597$November", "41598$December"};
// Key 42800 + day.
constexpr const char* kDaySuffixes[31] = {
    "42801$st", "42802$nd", "42803$rd", "42804$th", "42805$th", "42806$th", "42807$th", "42808$th",
    "42809$th", "42810$th", "42811$th", "42812$th", "42813$th", "42814$th", "42815$th", "42816$th",
    "42817$th", "42818$th", "42819$th", "42820$th", "42821$st", "42822$nd", "42823$rd", "42824$th",
    "42825$th", "42826$th", "42827$th", "42828$th", "42829$th", "42830$th", "42831$st",
};
// With a textual month in month/day/year order, this text stands before the year instead of a
// blank.
constexpr const char* kYearSeparatorKey = "42840$, ";
constexpr const char* kBcKey = "40038$BC";
constexpr const char* kAdKey = "40037$AD";
constexpr const char* kDaylightMarkKey = "40040$(DST)";
// The one text every failure returns: an unknown scale, a letter without a value, or a width or
// decimals above 32.
constexpr const char* kNoValue = "---";

// Year 0 is written as 1 BC and year -43 as "0044 BC", since 1 - year maps astronomical numbering
// to historical numbering. The long long keeps 1 - year from overflowing for the lowest int32
// year.
std::string YearText(int32_t year) {
    if (year > 0) return FormatString("%04d", year);
    return FormatString("%04lld", 1LL - year) + " " + TranslateUtf8(kBcKey);
}

// A month outside 1 to 12 falls back to its number, so month 0 prints "00" instead of indexing
// outside the table.
std::string MonthText(const CalendarDateTime& date, bool textualMonth) {
    if (textualMonth && date.month >= 1 && date.month <= 12)
        return TranslateUtf8(kMonthAbbreviations[date.month - 1]);
    return FormatString("%02d", date.month);
}

// Time-of-day fields keep their default 0, so this is 0h of the date under the current reform
// settings.
double JulianDayAtMidnight(int32_t year, int month, int day) {
    CalendarDateTime date;
    date.year = year;
    date.month = static_cast<uint16_t>(month);
    date.day = static_cast<uint16_t>(day);
    return CalendarToJulianDay(date);
}

// For example, 06:30:00.000 gives 6.5.
double HoursOf(const CalendarDateTime& d) {
    return d.hour + (d.minute + (d.second + d.millisecond / 1000.0) / 60.0) / 60.0;
}

// The instant of a Julian day (TT) in a scale; false for an unknown scale.
bool InstantInScale(CalendarDateTime& out, double julianDay, int scale) {
    // Holds the TT calendar form that the UTC and local scales convert from.
    CalendarDateTime tt;
    switch (scale) {
        case 0:
            JulianDayToCalendar(tt, julianDay);
            TerrestrialTimeToUtc(out, tt);
            return true;
        // UT1 is reached by shifting the Julian day itself before the calendar conversion, while
        // UTC and local go through the calendar record.
        case 1:
            JulianDayToCalendar(out, TerrestrialToUniversalJd(julianDay));
            return true;
        case 2:
            JulianDayToCalendar(out, julianDay);
            return true;
        case 3: {
            CalendarDateTime utc;
            JulianDayToCalendar(tt, julianDay);
            TerrestrialTimeToUtc(utc, tt);
            // Writes the global DaylightSavingInForce, unlike FormatJulianDayLocal, which passes a
            // variable of its own.
            UtcToLocalTime(out, utc, &DaylightSavingInForce);
            return true;
        }
        default:
            return false;
    }
}

// j and J count as letters so that FormatDateTime consumes their modifiers, although no value is
// defined for them.
bool IsPatternLetter(char c) { return std::string_view("yYmMdDhisjJ").find(c) != std::string_view::npos; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string FormatCalendarDateTime(const CalendarDateTime& date, bool textualMonth, unsigned first,
                                   unsigned last, bool withWeekday) {
    if (first > last) std::swap(first, last);
    const auto wanted = [&](unsigned field) { return first <= field && field <= last; };
    std::string out;
    if (withWeekday) {
        CalendarDateTime copy = date;
        // The weekday is computed on a copy because `date` is const and JulianDayAndWeekday stores
        // its result in the record.
        JulianDayAndWeekday(copy);
        out += TranslateUtf8(kWeekdayAbbreviations[copy.weekday % 7]);
        out += ' ';
    }
    bool dateWritten = false;
    // Each date field but the first written is preceded by its separator.
    const auto field = [&](unsigned index, std::string_view separator, const std::string& text) {
        if (!wanted(index)) return;
        if (dateWritten) out += separator;
        out += text;
        dateWritten = true;
    };
    const std::string day = FormatString("%02d", date.day);
    // Order 0, numeric, all fields, for 1582-10-15 00:00 gives "1582-10-15  00:00:00.000": one
    // blank comes from the date-to-time step below and a second from the hour.
    switch (DateFormat) {
        case 1:
            field(2, "", day);
            field(1, textualMonth ? " " : "/", MonthText(date, textualMonth));
            field(0, textualMonth ? " " : "/", YearText(date.year));
            break;
        case 2: {
            std::string dayText = day;
            // The suffix is added only for a textual month and a day of 1 to 31, which keeps the
            // day - 1 index within the table.
            if (textualMonth && date.day >= 1 && date.day <= 31)
                dayText += TranslateUtf8(kDaySuffixes[date.day - 1]);
            field(1, "", MonthText(date, textualMonth));
            field(2, textualMonth ? " " : "/", dayText);
            field(0, textualMonth ? TranslateUtf8(kYearSeparatorKey) : "/", YearText(date.year));
            break;
        }
        default:
            field(0, "", YearText(date.year));
            field(1, textualMonth ? " " : "-", MonthText(date, textualMonth));
            field(2, textualMonth ? " " : "-", day);
            break;
    }
    // Added only when the range covers both a date field and the hour.
    if (first <= 2 && last >= 3) out += ' ';
    if (wanted(3)) {
        // The hour gets a blank only after a weekday or a date field; a range that starts at the
        // hour begins with its digits.
        if (!out.empty()) out += ' ';
        out += FormatString("%02d", date.hour);
    }
    // The minute, second and millisecond take their separator only when something has already been
    // written.
    if (wanted(4)) out += (out.empty() ? "" : ":") + FormatString("%02d", date.minute);
    if (wanted(5)) out += (out.empty() ? "" : ":") + FormatString("%02d", date.second);
    if (wanted(6)) out += (out.empty() ? "" : ".") + FormatString("%03d", date.millisecond);
    return out;
}

// Converts TT to calendar, then to UTC, then to local time, and reads the daylight flag from a
// local variable.
std::string FormatJulianDayLocal(double julianDay, bool textualMonth, unsigned first, unsigned last,
                                 bool withWeekday) {
    CalendarDateTime tt, utc, local;
    JulianDayToCalendar(tt, julianDay);
    TerrestrialTimeToUtc(utc, tt);
    int32_t daylight = 0;
    UtcToLocalTime(local, utc, &daylight);
    std::string text = FormatCalendarDateTime(local, textualMonth, first, last, withWeekday);
    if (daylight != 0) text += " " + TranslateUtf8(kDaylightMarkKey);
    return text;
}

std::string WeekdayName(int index) {
    return index >= 0 && index < 7 ? TranslateUtf8(kWeekdayNames[index]) : "";
}

std::string MonthName(int index) { return index >= 0 && index < 12 ? TranslateUtf8(kMonthNames[index]) : ""; }

// Decimals of 0 or less (absent is -1) choose the integer mode; above 0, each letter but M becomes
// a real number carrying its finer fields as a fraction. The width counts digits only: one column
// is added for a sign, so y+4 for 2024 pads to 5 and gives "+2024".
std::string FormatDateField(CalendarDateTime& date, char letter, bool plus, int width, int decimals) {
    if (width > 32 || decimals > 32) return kNoValue;
    if (decimals <= 0) {
        long long value = 0;
        switch (letter) {
            case 'D':
                JulianDayAndWeekday(date);
                // The Sunday-first weekday is shifted to the Monday-first names: Sunday 0 becomes
                // (0 + 6) % 7 = 6.
                return WeekdayName((date.weekday + 6) % 7);
            case 'M':
                return MonthName(date.month - 1);
            case 'y':
                value = date.year;
                break;
            case 'Y':
                // Historical numbering with no year 0: 0 becomes -1 (1 BC), -1 becomes -2 and 1
                // stays 1.
                value = date.year > 0 ? date.year : date.year - 1LL;
                break;
            case 'd':
                value = date.day;
                break;
            case 'h':
                value = date.hour;
                break;
            case 'i':
                value = date.minute;
                break;
            case 'm':
                value = date.month;
                break;
            case 's':
                value = date.second;
                break;
            default:
                return kNoValue;
        }
        const int fieldWidth = width > 0 ? width + (plus || value < 0 ? 1 : 0) : 0;
        if (letter != 'Y') {
            return plus ? FormatString("%+*lld", fieldWidth, value)
                        : FormatString("%*lld", fieldWidth, value);
        }
        // The magnitude is printed and the sign becomes a BC suffix, so -1 gives "1 BC"; with
        // plus, a positive year gets the AD suffix.
        std::string text = FormatString("%*lld", fieldWidth, value < 0 ? -value : value);
        if (value < 0) {
            text += " " + TranslateUtf8(kBcKey);
        } else if (plus) {
            text += " " + TranslateUtf8(kAdKey);
        }
        return text;
    }
    double value = 0.0;
    switch (letter) {
        case 'D':
            JulianDayAndWeekday(date);
            value = date.weekday + HoursOf(date) / 24.0;
            break;
        case 'Y':
        case 'y': {
            // Divides by the true length of the year under the current reform settings, so a short
            // reform year still runs 0 to 1. For 2023-07-02 12:00 the day lies 182.5 days into a
            // 365-day year, which gives 2023.5. Here Y gives the astronomical year, the same as y.
            const double start = JulianDayAtMidnight(date.year, 1, 1);
            const double end = JulianDayAtMidnight(date.year + 1, 1, 1);
            value = date.year + (CalendarToJulianDay(date) - start) / (end - start);
            break;
        }
        case 'm': {
            const double start = JulianDayAtMidnight(date.year, date.month, 1);
            // December ends at January 1 of the next year.
            const double end = date.month >= 12 ? JulianDayAtMidnight(date.year + 1, 1, 1)
                                                : JulianDayAtMidnight(date.year, date.month + 1, 1);
            value = date.month + (CalendarToJulianDay(date) - start) / (end - start);
            break;
        }
        case 'd':
            value = date.day + HoursOf(date) / 24.0;
            break;
        case 'h':
            value = HoursOf(date);
            break;
        case 'i':
            value = date.minute + (date.second + date.millisecond / 1000.0) / 60.0;
            break;
        case 's':
            value = date.second + date.millisecond / 1000.0;
            break;
        default:
            return kNoValue;
    }
    // Adds the decimals and one column for the point: h4.2 at 06:30 has width 7 and gives "
    // 6.50".
    const int fieldWidth = width > 0 ? width + (plus || value < 0 ? 1 : 0) + decimals + 1 : 0;
    return plus ? FormatString("%+*.*f", fieldWidth, decimals, value)
                : FormatString("%*.*f", fieldWidth, decimals, value);
}

// Converts the instant once, then copies every byte that is not a pattern letter. A "." not
// followed by a digit stays literal, so "d.m.y" gives "15.10.1582".
std::string FormatDateTime(double julianDay, std::string_view pattern, int scale) {
    CalendarDateTime date;
    if (!InstantInScale(date, julianDay, scale)) return kNoValue;
    std::string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char letter = pattern[i++];
        if (!IsPatternLetter(letter)) {
            out += letter;
            continue;
        }
        bool plus = false;
        int width = -1;
        int decimals = -1;
        if (i < pattern.size() && pattern[i] == '+') {
            plus = true;
            ++i;
        }
        // An overlong run is capped at INT_MAX, so FormatDateField answers "---" for it.
        if (i < pattern.size() && IsDigit(pattern[i])) i = ParseDigitRun(pattern, i, &width);
        if (i + 1 < pattern.size() && pattern[i] == '.' && IsDigit(pattern[i + 1])) {
            i = ParseDigitRun(pattern, i + 1, &decimals);
        }
        // No value is defined for j and J; they take their modifiers all the same.
        out +=
            letter == 'j' || letter == 'J' ? kNoValue : FormatDateField(date, letter, plus, width, decimals);
    }
    return out;
}

// The scale name, before the first "(", is trimmed and lower-cased. The pattern runs to the last
// ")", so " UTC (h:i)" selects scale 0 with the pattern "h:i", and a ")" inside a pattern is kept.
std::string FormatDateMacro(std::string_view macro) {
    const std::size_t open = macro.find('(');
    const std::size_t close = macro.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return kNoValue;
    const std::string name = ToLowerAscii(TrimBlanks(macro.substr(0, open)));
    int scale = -1;
    if (name == "utc") {
        scale = 0;
    } else if (name == "ut1") {
        scale = 1;
    } else if (name == "tt") {
        scale = 2;
    } else if (name == "local") {
        scale = 3;
    } else {
        return kNoValue;
    }
    return FormatDateTime(CurrentJd, macro.substr(open + 1, close - open - 1), scale);
}

// A macro ends at the next "$", so a pattern cannot hold "$". "Now ^$local(h:i)$" becomes "Now "
// followed by the local time. After an unclosed "^$" the rest of the text is copied unchanged.
std::string ExpandDateMacros(std::string_view text) {
    std::string out;
    std::size_t p = 0;
    while (true) {
        const std::size_t start = text.find("^$", p);
        if (start == std::string_view::npos) break;
        const std::size_t end = text.find('$', start + 2);
        if (end == std::string_view::npos) break;
        out += text.substr(p, start - p);
        out += FormatDateMacro(text.substr(start + 2, end - start - 2));
        p = end + 1;
    }
    out += text.substr(p);
    return out;
}

std::string IntToText(int value) { return FormatString("%d", value); }

std::string TrimBlanks(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const std::size_t begin = text.find_first_not_of(kBlanks);
    // Text made only of blanks gives an empty string.
    if (begin == std::string_view::npos) return {};
    const std::size_t end = text.find_last_not_of(kBlanks);
    return std::string(text.substr(begin, end - begin + 1));
}

// Bytes at 0x80 and above are untouched, so UTF-8 sequences pass through intact.
std::string ToLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The position is returned unchanged when no digit stands there.
std::size_t ParseDigitRun(std::string_view text, std::size_t position, int* value) {
    if (position >= text.size()) {
        *value = -1;
        return text.size();
    }
    std::size_t i = position;
    long long number = 0;
    while (i < text.size() && IsDigit(text[i])) {
        // Clamping at every step keeps the number at or below INT_MAX, so "99999999999" reads as
        // INT_MAX without overflow.
        number = std::min<long long>(number * 10 + (text[i] - '0'), INT_MAX);
        ++i;
    }
    *value = i == position ? -1 : static_cast<int>(number);
    return i;
}

// For example, x = 4 gives 8; a negative x gives NaN from sqrt.
double PowThreeHalves(double x) { return x * std::sqrt(x); }

}  // namespace observer
