/*
 * Tests of the chart's time state. SetComputationTime skips an instant equal to the current one,
 * and runs the frame update once for each new one. NaN never counts as equal.
 * UpdateDerivedTimeValues gives the same derived values when repeated for the same instant.
 * InitTimeGlobals puts the start values back. The fixture counts each call of UpdateFrameStateSlot
 * and sets a nonzero J2000Jd, so the day values have an epoch to measure from.
 */
#include "observer/time/time_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "observer/time/tests/time_fixture.h"

namespace observer {
namespace {

class TimeStateTest : public TimeGlobals {
  protected:
    void SetUp() override {
        TimeGlobals::SetUp();
        // Each call of the frame slot adds one to updates_, so the tests can count frame updates.
        UpdateFrameStateSlot = [this] { ++updates_; };
        J2000Jd = 2451545.0;
    }
    void TearDown() override {
        // Emptied before the base teardown, because the lambda holds this and must not outlive the
        // fixture.
        UpdateFrameStateSlot = {};
        TimeGlobals::TearDown();
    }
    int updates_ = 0;
};

TEST_F(TimeStateTest, SameInstantChangesNothing) {
    SetComputationTime(2460000.5);
    ASSERT_EQ(updates_, 1);
    // A marker value: if the repeated call ran UpdateDerivedTimeValues, this would be overwritten
    // with DaysSinceJ2000.
    PreviousDaysSinceJ2000 = -1e100;
    SetComputationTime(2460000.5);
    EXPECT_EQ(updates_, 1);
    EXPECT_EQ(PreviousDaysSinceJ2000, -1e100);
}

TEST_F(TimeStateTest, NewInstantUpdatesTheDerivedValuesAndTheFrameOnce) {
    SetComputationTime(2451545.0 + 100.0);
    const double before = DaysSinceJ2000;
    // 2415020 + 36525 * 1.25 = 2460676.25, which (CurrentJd - 2415020) / 36525 turns into exactly
    // 1.25.
    SetComputationTime(2415020.0 + 36525.0 * 1.25);
    EXPECT_EQ(updates_, 2);
    EXPECT_EQ(CurrentJd, 2415020.0 + 36525.0 * 1.25);
    EXPECT_EQ(PreviousDaysSinceJ2000, before);
    EXPECT_EQ(DaysSinceJ2000, CurrentJd - 2451545.0);
    EXPECT_EQ(CenturiesSince1900, 1.25);
    // JulianDay is a reference to CurrentJd, so both names read the same value.
    EXPECT_EQ(JulianDay, CurrentJd);
}

TEST_F(TimeStateTest, NanAlwaysCountsAsNew) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    SetComputationTime(nan);
    // NaN != NaN, so the equality test in SetComputationTime never skips it, and both calls
    // update.
    SetComputationTime(nan);
    EXPECT_EQ(updates_, 2);
    EXPECT_TRUE(std::isnan(CurrentJd));
}

TEST_F(TimeStateTest, PerFrameUpdateGivesTheSameValues) {
    SetComputationTime(2440000.25);
    const double days = DaysSinceJ2000, previous = PreviousDaysSinceJ2000, centuries = CenturiesSince1900;
    // The second update moves the 100 days of this instant into PreviousDaysSinceJ2000, so
    // Previous ends at 100.
    CurrentJd = 2451545.0 + 100.0;
    UpdateDerivedTimeValues();
    CurrentJd = 2440000.25;
    UpdateDerivedTimeValues();
    EXPECT_EQ(DaysSinceJ2000, days);
    EXPECT_EQ(CenturiesSince1900, centuries);
    EXPECT_EQ(PreviousDaysSinceJ2000, 100.0);
    (void)previous;
}

TEST_F(TimeStateTest, StartValues) {
    // Nonzero values are set first, so that each reset by InitTimeGlobals can be seen.
    CurrentJd = 5;
    ChartUtc.year = 2000;
    SetGregorianSwitchDate(1752, 9, 14);
    CalendarFlags = 1;
    InitTimeGlobals();
    EXPECT_EQ(CurrentJd, 0.0);
    EXPECT_EQ(J2000Jd, 0.0);
    EXPECT_EQ(B1950Jd, 0.0);
    EXPECT_EQ(ChartUtc.year, 0);
    EXPECT_EQ(GregorianSwitchDate.year, 1582);
    EXPECT_EQ(GregorianSwitchDate.julianDay, 2299160.5);
    EXPECT_EQ(CalendarFlags, 0);
}

}  // namespace
}  // namespace observer
