/*
 * Tests the observer's local-time layer: fixed zones picked from the 30-minute zone table, zones
 * with yearly daylight rules, and a system zone read from the TZ variable. Each test starts from
 * time globals and local-time globals that the LocalTime fixture resets. It then writes
 * ObserverTimeZone, UseSystemTimeZone and DaylightSavingInForce directly before calling the
 * conversion functions. Zone rules use the SystemTime form that Rule builds, and expected instants
 * are compared as text through the fixture's Text helper.
 */
#include "observer/time/local_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/files/startup_log.h"
#include "observer/time/tests/time_fixture.h"

namespace observer {
namespace {

// Resets the local-time globals on top of the shared time globals, after the base SetUp and before
// the base TearDown, so a test that changes the zone or the daylight flag cannot leak into the
// next one.
class LocalTime : public TimeGlobals {
  protected:
    void SetUp() override {
        TimeGlobals::SetUp();
        InitLocalTimeGlobals();
    }
    void TearDown() override {
        InitLocalTimeGlobals();
        TimeGlobals::TearDown();
    }
};

// Builds a yearly transition rule in SystemTime form and sets only month, week, weekday and hour.
// wDay holds the week of the month, 1 to 5, where 5 takes the last such weekday. wDayOfWeek 0 is
// Sunday, as the March 2024 cases below show.
platform::SystemTime Rule(int month, int week, int weekday, int hour) {
    platform::SystemTime t;
    t.wMonth = static_cast<uint16_t>(month);
    t.wDay = static_cast<uint16_t>(week);
    t.wDayOfWeek = static_cast<uint16_t>(weekday);
    t.wHour = static_cast<uint16_t>(hour);
    return t;
}

// A zone one hour east of UTC, where UTC = local + Bias in minutes. Daylight time starts on the
// last Sunday of March at 02:00 and ends on the last Sunday of October at 03:00 local. The rules
// apply because UseSystemTimeZone is 1.
void UseNorthernZone() {
    ObserverTimeZone = {};
    ObserverTimeZone.Bias = -60;
    ObserverTimeZone.DaylightBias = -60;
    ObserverTimeZone.DaylightDate = Rule(3, 5, 0, 2);
    ObserverTimeZone.StandardDate = Rule(10, 5, 0, 3);
    UseSystemTimeZone = 1;
}

TEST_F(LocalTime, FixedZonesShiftAcrossDayBoundariesAndKeepTheWeekday) {
    // With UseSystemTimeZone 0 the zone rules are ignored and DaylightSavingInForce alone decides.
    // 23:30 on 2000-02-28 plus one hour lands on 29 February, because 2000, divisible by 400, is a
    // leap year.
    UseSystemTimeZone = 0;
    SetFixedTimeZone(26);  // UTC + 1.00
    CalendarDateTime out;
    int32_t daylight = -1;
    UtcToLocalTime(out, Date(2000, 2, 28, 23, 30), &daylight);
    EXPECT_EQ(Text(out), "2000-02-29 00:30:00.000");
    EXPECT_EQ(daylight, 0);
    DaylightSavingInForce = 1;
    // The flag adds the daylight bias on top: 23:30 + 60 + 60 minutes gives 01:30, and the out
    // parameter reports 1.
    UtcToLocalTime(out, Date(2000, 2, 28, 23, 30), &daylight);
    EXPECT_EQ(Text(out), "2000-02-29 01:30:00.000");
    EXPECT_EQ(daylight, 1);

    DaylightSavingInForce = 0;
    // Index 14 is five hours west, so 00:15 on 1 March steps back across the leap day to 19:15 on
    // 29 February, with seconds and milliseconds kept.
    SetFixedTimeZone(14);  // UTC - 5.00
    CalendarDateTime utc = Date(2000, 3, 1, 0, 15, 42, 7);
    utc.weekday = 3;
    UtcToLocalTime(out, utc, &daylight);
    EXPECT_EQ(Text(out), "2000-02-29 19:15:42.007");
    // The weekday written into the input comes through unchanged even though the date moved back a
    // day.
    EXPECT_EQ(out.weekday, 3);
}

TEST_F(LocalTime, ResolvesWeekdayRulesInTheYear) {
    struct Case {
        int week;
        int hour;
        const char* expected;
    };
    for (const Case& c : {Case{5, 2, "2024-03-31 02:00:00.000"}, Case{2, 2, "2024-03-10 02:00:00.000"},
                          Case{1, 0, "2024-03-03 00:00:00.000"}, Case{4, 1, "2024-03-24 01:00:00.000"}}) {
        // In March 2024 the Sundays fall on the 3rd, 10th, 17th, 24th and 31st, so weeks 1, 2, 4
        // and 5 resolve to the dates listed; only the year of the 2024-07-01 reference is used.
        CalendarDateTime rule = DateTimeFromSystemTime(Rule(3, c.week, 0, c.hour));
        ZoneRuleDateInYear(Date(2024, 7, 1), rule);
        EXPECT_EQ(Text(rule), c.expected) << c.week;
    }
    // A fixed-date rule only takes the year.
    CalendarDateTime fixed = Date(1999, 4, 17, 5);
    ZoneRuleDateInYear(Date(2024, 1, 1), fixed);
    EXPECT_EQ(Text(fixed), "2024-04-17 05:00:00.000");
}

TEST_F(LocalTime, NorthernZoneChangesAtTheRuleInstants) {
    UseNorthernZone();
    struct Case {
        CalendarDateTime utc;
        bool daylight;
    };
    // With a standard offset of +1, the switch at 02:00 local on 31 March is 01:00 UTC. The switch
    // at 03:00 daylight time (UTC + 2) on 27 October is also 01:00 UTC. Each pair checks the
    // second before and the instant itself.
    for (const Case& c : {Case{Date(2024, 3, 31, 0, 59, 59), false}, Case{Date(2024, 3, 31, 1, 0, 0), true},
                          Case{Date(2024, 10, 27, 0, 59, 59), true}, Case{Date(2024, 10, 27, 1, 0, 0), false},
                          Case{Date(2024, 1, 15), false}, Case{Date(2024, 7, 15), true}}) {
        EXPECT_EQ(IsDaylightSaving(c.utc), c.daylight) << Text(c.utc);
    }
}

TEST_F(LocalTime, SouthernZoneHasDaylightTimeInJanuary) {
    // A zone ten hours east whose daylight rule starts in October and ends in April, earlier in
    // the year than it starts. Daylight time therefore runs across the new year: January and 31
    // December are in it, July is not.
    ObserverTimeZone = {};
    ObserverTimeZone.Bias = -600;
    ObserverTimeZone.DaylightBias = -60;
    ObserverTimeZone.DaylightDate = Rule(10, 1, 0, 2);
    ObserverTimeZone.StandardDate = Rule(4, 1, 0, 3);
    EXPECT_TRUE(IsDaylightSaving(Date(2024, 1, 15)));
    EXPECT_FALSE(IsDaylightSaving(Date(2024, 7, 15)));
    EXPECT_TRUE(IsDaylightSaving(Date(2024, 12, 31, 12)));
}

TEST_F(LocalTime, ZonesWithoutValidRulesNeverHaveDaylightTime) {
    UseNorthernZone();
    // A StandardDate month of 0 switches the rules off, and in system-zone mode
    // DaylightSavingInForce does not bring daylight time back.
    ObserverTimeZone.StandardDate.wMonth = 0;
    DaylightSavingInForce = 1;
    EXPECT_FALSE(IsDaylightSaving(Date(2024, 7, 15)));
    // Records from damaged settings or situation files.
    for (platform::SystemTime bad : {Rule(13, 5, 0, 2), Rule(3, 0, 0, 2), Rule(3, 6, 0, 2), Rule(3, 5, 7, 2),
                                     Rule(65535, 65535, 65535, 2)}) {
        // Each bad record is tried first as the start rule and then as the end rule, and each must
        // leave July in standard time: month 13, week 0, week 6, weekday 7, and all fields at
        // 65535.
        UseNorthernZone();
        ObserverTimeZone.DaylightDate = bad;
        EXPECT_FALSE(IsDaylightSaving(Date(2024, 7, 15)));
        UseNorthernZone();
        ObserverTimeZone.StandardDate = bad;
        EXPECT_FALSE(IsDaylightSaving(Date(2024, 7, 15)));
    }
    // Huge biases convert without overflow.
    ObserverTimeZone.Bias = INT32_MAX;
    ObserverTimeZone.DaylightBias = INT32_MAX;
    CalendarDateTime out;
    int32_t daylight = 0;
    UtcToLocalTime(out, Date(2024, 7, 15), &daylight);
    // Only the clock fields are checked: whatever date the huge biases yield, hour and minute must
    // stay in range.
    EXPECT_LE(out.hour, 23);
    EXPECT_LE(out.minute, 59);
}

TEST_F(LocalTime, HandModeFollowsTheFlag) {
    UseNorthernZone();
    // In hand mode the flag wins over the dates, giving daylight in January and standard time in
    // July.
    UseSystemTimeZone = 0;
    DaylightSavingInForce = 1;
    EXPECT_TRUE(IsDaylightSaving(Date(2024, 1, 15)));
    DaylightSavingInForce = 0;
    EXPECT_FALSE(IsDaylightSaving(Date(2024, 7, 15)));
}

TEST_F(LocalTime, LocalTimeToUtcInvertsForTheFlagGiven) {
    UseNorthernZone();
    // 2024-10-27 02:30 local occurs twice: 00:30 UTC in daylight time, 01:30 UTC in standard time.
    for (const CalendarDateTime& utc : {Date(2024, 10, 27, 0, 30), Date(2024, 10, 27, 1, 30),
                                        Date(2024, 3, 31, 0, 30), Date(2024, 12, 31, 23, 45, 1, 2)}) {
        CalendarDateTime local, back;
        int32_t daylight = 0;
        // The daylight flag that UtcToLocalTime reports is fed back in, so each instant must come
        // back exactly. This includes the one crossing into 2025 and the one half an hour before
        // the March switch.
        UtcToLocalTime(local, utc, &daylight);
        LocalTimeToUtc(back, local, &daylight);
        EXPECT_EQ(Text(back), Text(utc));
    }
    CalendarDateTime first, second;
    const int32_t yes = 1, no = 0;
    // For the ambiguous 02:30 the caller's flag alone decides: daylight subtracts two hours,
    // standard one.
    LocalTimeToUtc(first, Date(2024, 10, 27, 2, 30), &yes);
    LocalTimeToUtc(second, Date(2024, 10, 27, 2, 30), &no);
    EXPECT_EQ(Text(first), "2024-10-27 00:30:00.000");
    EXPECT_EQ(Text(second), "2024-10-27 01:30:00.000");
}

TEST_F(LocalTime, ZoneTableAndItsFunctions) {
    struct Case {
        int index;
        int32_t bias;
        const char* label;
    };
    for (const Case& c : {Case{0, 720, "UTC - 12.00"}, Case{1, 690, "UTC - 11.30"},
                          Case{23, 30, "UTC - 0.30"}, Case{24, 0, "UTC"}, Case{25, -30, "UTC + 0.30"},
                          Case{35, -330, "UTC + 5.30"}, Case{50, -780, "UTC + 13.00"}}) {
        // The table runs in 30-minute steps from 720 at index 0 down to -780 at index 50, so each
        // tested bias equals 720 - 30 * index.
        EXPECT_EQ(TimeZoneTable[c.index].bias, c.bias);
        EXPECT_STREQ(TimeZoneTable[c.index].label, c.label);
        EXPECT_EQ(TimeZoneIndexOfBias(c.bias), c.index);
    }
    // Inside the table the index is 24 - bias / 30 with the quotient truncated, so -45 gives 24 +
    // 1 = 25. The biases beyond both ends tried here, -840 and 750, fall back to index 24, plain
    // UTC.
    EXPECT_EQ(TimeZoneIndexOfBias(-60), 26);
    EXPECT_EQ(TimeZoneIndexOfBias(300), 14);
    EXPECT_EQ(TimeZoneIndexOfBias(-840), 24);
    EXPECT_EQ(TimeZoneIndexOfBias(750), 24);
    EXPECT_EQ(TimeZoneIndexOfBias(-45), 25);  // truncated toward zero

    UseNorthernZone();
    std::memcpy(ObserverTimeZone.StandardName, u"CET", sizeof(u"CET"));
    std::memcpy(ObserverTimeZone.DaylightName, u"CEST", sizeof(u"CEST"));
    ObserverTimeZone.StandardBias = 5;
    ObserverTimeZone.DaylightBias = -30;
    // SetFixedTimeZone rewrites only the three biases and the StandardDate month. Names, the rest
    // of StandardDate and the whole DaylightDate survive, and the zeroed month is what stops the
    // old rules from applying.
    SetFixedTimeZone(35);
    EXPECT_EQ(ObserverTimeZone.Bias, -330);
    EXPECT_EQ(ObserverTimeZone.StandardBias, 0);
    EXPECT_EQ(ObserverTimeZone.DaylightBias, -60);
    EXPECT_EQ(ObserverTimeZone.StandardDate.wMonth, 0);
    EXPECT_EQ(ObserverTimeZone.StandardDate.wDay, 5);
    EXPECT_EQ(std::u16string(ObserverTimeZone.StandardName), u"CET");
    EXPECT_EQ(std::u16string(ObserverTimeZone.DaylightName), u"CEST");
    EXPECT_EQ(ObserverTimeZone.DaylightDate.wMonth, 3);
    EXPECT_EQ(ObserverTimeZone.DaylightDate.wHour, 2);
}

TEST_F(LocalTime, AnUnusableSystemZoneLeavesOneLineInTheStartupLog) {
    // TZ is saved and put back before any expectation runs, so a failed check cannot leave the
    // invalid zone set for later tests. Keeping the pointer tells an unset TZ apart from an empty
    // one.
    const char* saved = std::getenv("TZ");
    const std::string savedTz = saved != nullptr ? saved : "";
    setenv("TZ", "Not/A/Zone", 1);
    foundation::OpenStartupLog();
    // LoadSystemTimeZone runs between opening and closing the startup log, whose file start.log in
    // the working directory is read back below.
    const std::string identifier = LoadSystemTimeZone();
    foundation::CloseStartupLog();
    if (saved != nullptr) {
        setenv("TZ", savedTz.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    // An identifier that does not parse is still returned as given, and the zone falls back to a
    // fixed offset with no StandardDate month.
    EXPECT_EQ(identifier, "Not/A/Zone");
    EXPECT_EQ(ObserverTimeZone.StandardDate.wMonth, 0);
    std::stringstream log;
    log << std::ifstream("start.log").rdbuf();
    EXPECT_EQ(log.str(),
              "[time zone] the time-zone rule \"Not/A/Zone\" does not parse; using a fixed zone at the "
              "current offset\n");
}

TEST_F(LocalTime, StartValues) {
    ObserverTimeZone.Bias = 99;
    TimeZoneIndex = 3;
    UseSystemTimeZone = 0;
    DaylightSavingInForce = 1;
    // The start values pin zone index 26 together with bias 0, system-zone mode on and the
    // daylight flag off. The different values set above prove each one is written.
    InitLocalTimeGlobals();
    EXPECT_EQ(ObserverTimeZone.Bias, 0);
    EXPECT_EQ(TimeZoneIndex, 26);
    EXPECT_EQ(UseSystemTimeZone, 1);
    EXPECT_EQ(DaylightSavingInForce, 0);
}

}  // namespace
}  // namespace observer
