#pragma once
// Civil time (UTC) and Terrestrial Time. Inside the span of UtcTable UTC follows the published
// TAI-UTC history, leap seconds included; before it, or with UseUt1, UTC is taken as UT1 and
// linked to TT by Delta-T. TT = TAI + 32.184 s.

#include <cstdint>

#include "observer/time/calendar.h"

namespace observer {

// Ignore UtcTable and convert every date with Delta-T (the time dialog's "Use UT1 instead of
// UTC"); memory only.
extern int32_t UseUt1;

// The decimal year of a Julian day, as every Delta-T lookup takes it.
double DecimalYearOfJulianDay(double julian_day);

// TAI-UTC in seconds at the UTC instant `utc` (inside the table's span): the record that applies
// to its date plus the record's rate term.
double TaiMinusUtcSeconds(const CalendarDateTime& utc);

// `out` = the UTC instant `utc` in TT (the weekday of `out` is left alone). A second of 60
// reads as the inserted leap second of that day.
void UtcToTerrestrialTime(CalendarDateTime& out, const CalendarDateTime& utc);
// `out` = the TT instant `tt` in UTC; during an inserted leap second its second reads 60.
void TerrestrialTimeToUtc(CalendarDateTime& out, const CalendarDateTime& tt);
// Julian day in UT1 of a Julian day in TT, by Delta-T in three passes.
double TerrestrialToUniversalJd(double julian_day);

}  // namespace observer
