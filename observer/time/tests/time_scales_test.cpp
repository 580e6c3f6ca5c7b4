/*
 * Checks the conversions between UTC, TT and UT1. These cover the table of TAI - UTC records,
 * Delta T before the table and when UseUt1 is set, and the way back from TT to UTC or UT1. ToTt
 * and ToUtc wrap the out-parameter functions so cases compare as text. The built-in table is also
 * held against ERFA's eraDat and the tzdata leap-second list.
 */
#include "observer/time/time_scales.h"

#include <erfa.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "observer/time/deltat_tables.h"
#include "observer/time/tests/time_fixture.h"

namespace observer {
namespace {

using TimeScales = TimeGlobals;

CalendarDateTime ToTt(const CalendarDateTime& utc) {
    CalendarDateTime out;
    UtcToTerrestrialTime(out, utc);
    return out;
}

CalendarDateTime ToUtc(const CalendarDateTime& tt) {
    CalendarDateTime out;
    TerrestrialTimeToUtc(out, tt);
    return out;
}

TEST_F(TimeScales, ConvertAcrossTheLastLeapSecond) {
    struct Case {
        CalendarDateTime utc;
        const char* tt;
    };
    // Each TT is UTC + (TAI - UTC) + 32.184 s: 37 s from 2017, 36 s through the leap second, 34 s
    // in 2010 and 30 s in 1997.
    const Case cases[] = {
        {Date(2017, 1, 1), "2017-01-01 00:01:09.184"},
        {Date(2016, 12, 31, 23, 59, 60, 500), "2017-01-01 00:01:08.684"},
        {Date(2016, 12, 31, 23, 59, 59, 500), "2017-01-01 00:01:07.684"},
        {Date(2010, 6, 1), "2010-06-01 00:01:06.184"},  // 34 s, from the leap second list
        {Date(1997, 1, 1), "1997-01-01 00:01:02.184"},
    };
    for (const Case& c : cases) {
        const CalendarDateTime tt = ToTt(c.utc);
        EXPECT_EQ(Text(tt), c.tt);
        // Converting back must give the same text, leap second included.
        EXPECT_EQ(Text(ToUtc(tt)), Text(c.utc));
    }
}

TEST_F(TimeScales, RateRecordsBeforeLeapSeconds) {
    // TAI-UTC = 4.21317 + (40738 - 39126) * 0.002592 = 8.391474 s.
    const CalendarDateTime tt = ToTt(Date(1970, 6, 1));
    // 8.391474 + 32.184 = 40.575474 s, printed to the millisecond as 40.575.
    EXPECT_EQ(Text(tt), "1970-06-01 00:00:40.575");
    // The record holds whole milliseconds, so the way back loses the 0.4 ms.
    EXPECT_EQ(Text(ToUtc(tt)), "1970-05-31 23:59:59.999");
}

TEST_F(TimeScales, BeforeTheTableAndWithUt1DeltaTLinksTheScales) {
    const CalendarDateTime dates[] = {Date(1950, 1, 1), Date(1500, 6, 1, 12), Date(-300, 3, 1, 6, 30),
                                      Date(2020, 1, 1)};
    for (const int32_t ut1 : {0, 1}) {
        UseUt1 = ut1;
        for (const CalendarDateTime& utc : dates) {
            // Without UT1, only years up to 1960 go through Delta T; with it, 2020 joins them. The
            // TT offset must match DeltaTSeconds within a millisecond, and the round trip must
            // return.
            if (!ut1 && utc.year > 1960) continue;
            const double jd = CalendarToJulianDay(utc);
            const double tt = CalendarToJulianDay(ToTt(utc));
            EXPECT_NEAR((tt - jd) * 86400.0, DeltaTSeconds(DecimalYearOfJulianDay(jd)), 0.001) << Text(utc);
            const double back = CalendarToJulianDay(ToUtc(ToTt(utc)));
            EXPECT_NEAR((back - jd) * 86400.0, 0.0, 0.001) << Text(utc);
        }
    }
}

TEST_F(TimeScales, UniversalFromTerrestrialJulianDay) {
    const double tt = 2451545.0;
    const double ut1 = TerrestrialToUniversalJd(tt);
    // The offset must agree with DeltaTSeconds taken at the UT1 date, not the TT date, to 1e-5 s,
    // and is about 63.83 s at J2000.
    EXPECT_NEAR((tt - ut1) * 86400.0, DeltaTSeconds(DecimalYearOfJulianDay(ut1)), 1e-5);
    EXPECT_NEAR((tt - ut1) * 86400.0, 63.83, 0.01);
}

TEST_F(TimeScales, OneRecordTableStaysInsideTheTable) {
    // One 10 s record with no rate and an empty terminator. Every later date stays on that record,
    // so TT is 10 + 32.184 = 42.184 s ahead in 2020.
    UtcTable = {{1972, 1, 1, 10.0, 0.0, 0.0}, {}};
    const CalendarDateTime tt = ToTt(Date(2020, 1, 1));
    EXPECT_EQ(Text(tt), "2020-01-01 00:00:42.184");
    EXPECT_EQ(Text(ToUtc(tt)), "2020-01-01 00:00:00.000");
}

TEST_F(TimeScales, BuiltInUtcTableIsThePublishedHistory) {
    std::vector<CalendarDateTime> instants;
    for (int32_t year = 1961; year <= 2017; ++year) {
        for (int month = 1; month <= 12; ++month) instants.push_back(Date(year, month, 1));
    }
    for (const UtcRecord& r : UtcTable) {
        // Year 0 ends the table, and rate records are skipped, so only whole-second steps add an
        // instant.
        if (r.year == 0 || r.rate != 0.0) continue;
        CalendarDateTime d;
        // 23:59:59.5 on the day before a step lies in the last second under the old offset, where
        // an off-by-one-day record lookup would show.
        JulianDayToCalendar(d, JulianDayGregorian(r.year, r.month, r.day) - 1.0);
        d.hour = 23;
        d.minute = 59;
        d.second = 59;
        d.millisecond = 500;
        instants.push_back(d);
    }
    for (const CalendarDateTime& utc : instants) {
        double dat = 0.0;
        // eraDat takes the time of day as a fraction of the day, 0.5 at noon.
        const double fraction =
            (utc.hour * 3600.0 + utc.minute * 60.0 + utc.second + utc.millisecond * 0.001) / 86400.0;
        ASSERT_EQ(eraDat(utc.year, utc.month, utc.day, fraction, &dat), 0) << Text(utc);
        EXPECT_NEAR(TaiMinusUtcSeconds(utc), dat, 1e-6) << Text(utc);
    }
}

TEST_F(TimeScales, WholeSecondRecordsAreTheLeapSecondList) {
    // Reads the system tzdata copy, so the test needs that file installed.
    std::ifstream list("/usr/share/zoneinfo/leap-seconds.list");
    ASSERT_TRUE(list) << "tzdata's leap-seconds.list is missing";
    std::vector<std::pair<double, int>> expected;  // MJD of the first day, TAI-UTC
    std::string line;
    while (std::getline(list, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        long long ntp_seconds = 0;
        int offset = 0;
        fields >> ntp_seconds >> offset;
        // NTP seconds count from 1900-01-01, MJD 15020.
        expected.emplace_back(15020.0 + static_cast<double>(ntp_seconds / 86400), offset);
    }
    std::vector<std::pair<double, int>> built_in;
    for (const UtcRecord& r : UtcTable) {
        // Records from 1972 on must be pure steps with rate 0, matching the list in order and MJD;
        // JD minus 2400000.5 gives the MJD.
        if (r.year < 1972) continue;
        EXPECT_EQ(r.rate, 0.0);
        built_in.emplace_back(JulianDayGregorian(r.year, r.month, r.day) - 2400000.5,
                              static_cast<int>(r.taiMinusUtc));
    }
    EXPECT_EQ(built_in, expected);
}

}  // namespace
}  // namespace observer
