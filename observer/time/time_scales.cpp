#include "observer/time/time_scales.h"

#include "observer/time/deltat_tables.h"

namespace observer {

int32_t UseUt1 = 0;

namespace {

constexpr double kTtMinusTai = 0.0003725;  // 32.184 s in days
constexpr double kMjdOffset = 2400000.5;

// Compares dates only, as the table records are compared.
bool IsBefore(const CalendarDateTime& date, const UtcRecord& record) {
    if (date.year != record.year) return date.year < record.year;
    if (date.month != record.month) return date.month < record.month;
    return date.day < record.day;
}

bool IsEnd(const UtcRecord& record) { return record.year == 0; }

// The record that applies to `date`: the last one not after it. `date` is not before the first.
size_t ApplyingRecord(const CalendarDateTime& date) {
    size_t applies = 0;
    for (size_t i = 1; i < UtcTable.size() && !IsEnd(UtcTable[i]) && !IsBefore(date, UtcTable[i]); ++i)
        applies = i;
    return applies;
}

// The UTC Julian day of a TT Julian day under `record` (the inverse of the forward rule).
double UtcOfTerrestrial(double tt, const UtcRecord& r) {
    return (tt - kTtMinusTai - r.taiMinusUtc / 86400.0 + (kMjdOffset + r.referenceMjd) * r.rate / 86400.0) /
           (r.rate / 86400.0 + 1.0);
}

bool BeforeTable(const CalendarDateTime& date) {
    return UtcTable.empty() || IsEnd(UtcTable[0]) || IsBefore(date, UtcTable[0]);
}

}  // namespace

double TaiMinusUtcSeconds(const CalendarDateTime& utc) {
    const UtcRecord& p = UtcTable[ApplyingRecord(utc)];
    return p.taiMinusUtc + ((CalendarToJulianDay(utc) - kMjdOffset) - p.referenceMjd) * p.rate;
}

double DecimalYearOfJulianDay(double julian_day) { return (julian_day - 2451545.0) / 365.25 + 2000.0; }

void UtcToTerrestrialTime(CalendarDateTime& out, const CalendarDateTime& utc) {
    const double jd = CalendarToJulianDay(utc);
    double tt = 0.0;
    if (UseUt1 || BeforeTable(utc)) {
        tt = jd + DeltaTSeconds(DecimalYearOfJulianDay(jd)) / 86400.0;
    } else {
        const UtcRecord& p = UtcTable[ApplyingRecord(utc)];
        tt = jd + kTtMinusTai + p.taiMinusUtc / 86400.0 +
             ((jd - kMjdOffset) - p.referenceMjd) * p.rate / 86400.0;
    }
    JulianDayToCalendar(out, tt);
}

void TerrestrialTimeToUtc(CalendarDateTime& out, const CalendarDateTime& tt) {
    const double jd = CalendarToJulianDay(tt);
    JulianDayToCalendar(out, TerrestrialToUniversalJd(jd));
    if (UseUt1 || BeforeTable(out)) return;
    // The first record whose date lies after the result; the one before it applies.
    size_t next = 1;
    for (; next < UtcTable.size() && !IsEnd(UtcTable[next]); ++next) {
        JulianDayToCalendar(out, UtcOfTerrestrial(jd, UtcTable[next]));
        if (IsBefore(out, UtcTable[next])) break;
    }
    const size_t applies = next - 1;
    const double u = UtcOfTerrestrial(jd, UtcTable[applies]);
    JulianDayToCalendar(out, u);
    // Past the successor's first day under the old offset: the instant lies in the second(s)
    // inserted at the end of the previous day.
    const size_t successor = applies + 1;
    if (successor < UtcTable.size() && !IsEnd(UtcTable[successor]) && !IsBefore(out, UtcTable[successor])) {
        JulianDayToCalendar(out, u - 10.0 / 86400.0);
        out.second += 10;
    }
}

double TerrestrialToUniversalJd(double julian_day) {
    const double u0 = julian_day - DeltaTSeconds(DecimalYearOfJulianDay(julian_day)) / 86400.0;
    const double u1 = julian_day - DeltaTSeconds(DecimalYearOfJulianDay(u0)) / 86400.0;
    return julian_day - DeltaTSeconds(DecimalYearOfJulianDay(u1)) / 86400.0;
}

}  // namespace observer
