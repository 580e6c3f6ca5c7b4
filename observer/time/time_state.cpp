/*
 * Holds the chart's instant and its derived values as globals. SetComputationTime stores a new
 * Julian day and recomputes days and centuries with UpdateDerivedTimeValues. It then calls
 * UpdateFrameStateSlot if one is set. InitTimeGlobals resets these values together with the
 * calendar, scale and Delta-T settings and tables.
 */
#include "observer/time/time_state.h"

#include "observer/time/deltat_tables.h"
#include "observer/time/time_scales.h"

namespace observer {

double CurrentJd = 0.0;
double DaysSinceJ2000 = 0.0;
double PreviousDaysSinceJ2000 = 0.0;
double CenturiesSince1900 = 0.0;
double J2000Jd = 0.0;
double B1950Jd = 0.0;
double B1875Jd = 0.0;
CalendarDateTime ChartUtc;
CalendarDateTime ChartTt;
CalendarDateTime ChartLocal;
std::function<void()> UpdateFrameStateSlot;

void UpdateDerivedTimeValues() {
    PreviousDaysSinceJ2000 = DaysSinceJ2000;
    DaysSinceJ2000 = CurrentJd - J2000Jd;
    // For example, CurrentJd 2451545.0 gives (2451545 - 2415020) / 36525 = 1.0.
    CenturiesSince1900 = (CurrentJd - 2415020.0) / 36525.0;
}

void SetComputationTime(double julian_day) {
    // A repeated value returns before the update, so PreviousDaysSinceJ2000 keeps its value. NaN
    // never compares equal, so it always passes.
    if (julian_day == CurrentJd) return;
    CurrentJd = julian_day;
    UpdateDerivedTimeValues();
    if (UpdateFrameStateSlot) UpdateFrameStateSlot();
}

void InitTimeGlobals() {
    CurrentJd = DaysSinceJ2000 = PreviousDaysSinceJ2000 = CenturiesSince1900 = 0.0;
    J2000Jd = B1950Jd = B1875Jd = 0.0;
    ChartUtc = ChartTt = ChartLocal = {};
    GregorianSwitchDate = {};
    CalendarFlags = 0;
    UseUt1 = 0;
    // The tables are reloaded from their built-in copies, so a table replaced earlier is
    // discarded.
    UtcTable = BuiltInUtcTable();
    DeltaTTable = BuiltInDeltaTTable();
    DeltaTExtrapolation = {};
    DeltaTHint = -1;
    UseManualDeltaT = 0;
    ManualDeltaTSeconds = 0.0;
}

}  // namespace observer
