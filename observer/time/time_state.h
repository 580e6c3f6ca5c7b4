#pragma once
// The chart's one current instant and the values derived from it. Every subsystem reads these;
// many set a new instant, either through SetComputationTime or by writing CurrentJd, after
// which the frame renderer derives the rest with UpdateDerivedTimeValues.

#include <functional>

#include "observer/time/calendar.h"

namespace observer {

// The chart's instant, Julian day in TT.
extern double CurrentJd;
// CurrentJd - J2000Jd.
extern double DaysSinceJ2000;
// DaysSinceJ2000 before its last update. A huge negative value (-1e100, -1e200) means there is
// no previous state and the next frame update starts afresh.
extern double PreviousDaysSinceJ2000;
// (CurrentJd - 2415020.0) / 36525.
extern double CenturiesSince1900;
// The standard epochs; 0 until the start-up data loading sets them (2451545.0, 2433282.423,
// 2405889.25855).
extern double J2000Jd;
extern double B1950Jd;
extern double B1875Jd;
// The chart's instant as last written for display and situation files; never a source of
// computation.
extern CalendarDateTime ChartUtc;
extern CalendarDateTime ChartTt;
extern CalendarDateTime ChartLocal;

// The names the chart pipeline knows them by.
inline double& JulianDay = CurrentJd;
inline double& J2000 = J2000Jd;

// The per-frame update of the astronomical state for CurrentJd. Filled by the chart pipeline;
// empty until then.
extern std::function<void()> UpdateFrameStateSlot;

// PreviousDaysSinceJ2000 = DaysSinceJ2000, then DaysSinceJ2000 and CenturiesSince1900 from
// CurrentJd. The frame renderer runs it every frame after its animation clock.
void UpdateDerivedTimeValues();

// Makes `julian_day` (TT) the chart's instant and runs the frame state update at once; the same
// value again changes nothing (NaN always counts as new).
void SetComputationTime(double julian_day);

// The start values of the calendar, the time scales, the time tables and the time state; calling
// it again restores every one of them.
void InitTimeGlobals();

}  // namespace observer
