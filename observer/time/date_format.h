#pragma once
// The texts of dates and times: the fixed form in the user's date order for the status bar,
// the information window, the lists and the tool windows, and the free pattern form that
// presentation captions embed as macros. Names of months and weekdays come from the translation.

#include <cstdint>
#include <string>
#include <string_view>

#include "observer/time/calendar.h"

namespace observer {

// The user's date order: 0 year-month-day with "-", 1 day/month/year with "/", 2 month/day/year
// with "/". Settings value "DateFormat"; start value 0 (InitLocalTimeGlobals).
extern int32_t DateFormat;

// Fields 0 year, 1 month, 2 day, 3 hour, 4 minute, 5 second, 6 millisecond, from `first` to
// `last` (exchanged when reversed), in the order of DateFormat; `textualMonth` writes the month
// as its abbreviation (and, month first, the day with its suffix).
std::string FormatCalendarDateTime(const CalendarDateTime& date, bool textualMonth, unsigned first,
                                   unsigned last, bool withWeekday);
// The local time of a Julian day (TT) as FormatCalendarDateTime writes it, with " (DST)" when
// daylight time applies. DaylightSavingInForce is not touched.
std::string FormatJulianDayLocal(double julianDay, bool textualMonth, unsigned first, unsigned last,
                                 bool withWeekday);
// Translated full names: 0 Monday to 6 Sunday, 0 January to 11 December; "" outside.
std::string WeekdayName(int index);
std::string MonthName(int index);

// One field of a pattern: letter y, Y, m, M, d, D, h, i or s; width and decimals -1 when absent.
// "---" for any other letter or a width or decimals above 32. D recomputes date.weekday.
std::string FormatDateField(CalendarDateTime& date, char letter, bool plus, int width, int decimals);
// The instant `julianDay` (TT) in scale 0 UTC, 1 UT1, 2 TT or 3 local time (which sets
// DaylightSavingInForce), written by `pattern`; "---" for another scale.
std::string FormatDateTime(double julianDay, std::string_view pattern, int scale);
// "scale(pattern)" for the chart's current instant, or "---".
std::string FormatDateMacro(std::string_view macro);
// Replaces every "^$scale(pattern)$" of `text`; an unclosed "^$" stays as it is.
std::string ExpandDateMacros(std::string_view text);

std::string IntToText(int value);
// Without leading and trailing blanks, tabs, carriage returns and line feeds. (Not the
// blank-only trim of the text routines: that one keeps tabs.)
std::string TrimBlanks(std::string_view text);
// A to Z turned into a to z; every other byte unchanged.
std::string ToLowerAscii(std::string_view text);
// The position after the run of digits at `position` (a position past the end counts as the
// end); *value = the run as a number (INT32_MAX when it is too long for an int), -1 for none.
std::size_t ParseDigitRun(std::string_view text, std::size_t position, int* value);
// x * sqrt(x): a period from a semi-major axis.
double PowThreeHalves(double x);

}  // namespace observer
