/*
 * Tests the conversions between calendar dates and Julian days in the mixed Julian/Gregorian
 * calendar, whose reform date can be moved; CalendarFlags 1 makes every date Gregorian. It covers
 * the reform gap, astronomical year numbering with a year 0, rounding to the millisecond, fields
 * that overflow their range, clamping beyond ±kMaxCalendarJulianDay, leap years, weekdays and
 * comparisons. Random round trips, and a comparison with ERFA in the proleptic Gregorian calendar,
 * check every day of chosen years. The last tests cover conversion to tm and system-time records
 * and the injected system clock. The fixture supplies the Date and Text helpers.
 */
#include "observer/time/calendar.h"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "observer/time/tests/time_fixture.h"

namespace observer {
namespace {

using Calendar = TimeGlobals;

// One millisecond as a fraction of a day.
constexpr double kMillisecond = 0.001 / 86400.0;

TEST_F(Calendar, EdgeCasesConvertBothWays) {
    struct Case {
        const char* what;
        bool all_gregorian;
        CalendarDateTime date;
        double jd;
        bool back;  // the Julian day converts back to the same date
    };
    // With the default reform, 1582-10-04 (Julian) is followed by 1582-10-15 (Gregorian). A gap
    // day is read as Julian, giving 2299165.5, which does not convert back to itself. With
    // CalendarFlags 1 the same dates fall 10 days earlier.
    const Case cases[] = {
        {"J2000", false, Date(2000, 1, 1, 12), 2451545.0, true},
        {"first Gregorian day", false, Date(1582, 10, 15), 2299160.5, true},
        {"last Julian day", false, Date(1582, 10, 4), 2299159.5, true},
        {"gap day read as Julian", false, Date(1582, 10, 10), 2299165.5, false},
        {"gap day, Gregorian for all", true, Date(1582, 10, 10), 2299155.5, true},
        {"Julian date as Gregorian", true, Date(1582, 10, 4), 2299149.5, true},
        {"year -1", false, Date(-1, 3, 1), 1720751.5, true},
        {"start of the day count", false, Date(-4712, 1, 1, 12), 0.0, true},
        {"year 0", false, Date(0, 1, 1), 1721057.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CalendarFlags = c.all_gregorian ? 1 : 0;
        EXPECT_EQ(CalendarToJulianDay(c.date), c.jd);
        if (!c.back) continue;
        CalendarDateTime out;
        // The weekday is preset so the test can show that JulianDayToCalendar does not touch it.
        out.weekday = 5;
        JulianDayToCalendar(out, c.jd);
        EXPECT_EQ(Text(out), Text(c.date));
        EXPECT_EQ(out.weekday, 5) << "the weekday is left as it was";
    }
}

TEST_F(Calendar, GapDayComesBackAsItsGregorianDate) {
    CalendarDateTime out;
    JulianDayToCalendar(out, CalendarToJulianDay(Date(1582, 10, 10)));
    EXPECT_EQ(Text(out), "1582-10-20 00:00:00.000");
}

TEST_F(Calendar, RoundsToTheNearestMillisecond) {
    CalendarDateTime out;
    // 0.4 ms before midnight rounds up to midnight; 0.6 ms before rounds to the last millisecond
    // of the previous day.
    JulianDayToCalendar(out, 2451544.5 - 0.4 * kMillisecond);
    EXPECT_EQ(Text(out), "2000-01-01 00:00:00.000");
    JulianDayToCalendar(out, 2451544.5 - 0.6 * kMillisecond);
    EXPECT_EQ(Text(out), "1999-12-31 23:59:59.999");
}

TEST_F(Calendar, Weekdays) {
    CalendarDateTime j2000 = Date(2000, 1, 1, 12);
    EXPECT_EQ(JulianDayAndWeekday(j2000), 2451545.0);
    // 2000-01-01 was a Saturday and gives 6, so 0 stands for Sunday.
    EXPECT_EQ(j2000.weekday, 6);
    EXPECT_EQ(WeekdayOfDate(Date(2000, 1, 1, 23, 59)), 6);
    // Before the start of the day count the weekday stays within 0 to 6.
    for (const auto& [jd, weekday] : {std::pair{-8.5, 0}, std::pair{-7.5, 1}}) {
        CalendarDateTime d;
        JulianDayToCalendar(d, jd);
        EXPECT_EQ(JulianDayAndWeekday(d), jd);
        EXPECT_EQ(d.weekday, weekday) << jd;
    }
}

TEST_F(Calendar, LeapYearsFollowTheReform) {
    // Under the default 1582 reform, years before it follow the Julian rule (1500 and 1580 are
    // leap years) and later centuries the Gregorian one. Moving the reform to 1752 makes 1700 a
    // Julian leap year, and CalendarFlags 1 applies the Gregorian rule to 1500 as well.
    EXPECT_TRUE(IsLeapYear(1500));
    EXPECT_FALSE(IsLeapYear(1700));
    EXPECT_TRUE(IsLeapYear(1600));
    EXPECT_TRUE(IsLeapYear(1580));
    EXPECT_FALSE(IsLeapYear(1999));
    EXPECT_TRUE(IsLeapYear(-4));
    SetGregorianSwitchDate(1752, 9, 14);
    EXPECT_TRUE(IsLeapYear(1700));
    EXPECT_FALSE(IsLeapYear(1800));
    CalendarFlags = 1;
    EXPECT_FALSE(IsLeapYear(1500));
}

TEST_F(Calendar, MovingTheReformKeepsItsJulianDay) {
    SetGregorianSwitchDate(1752, 9, 14);
    // The reform is stored as the Gregorian Julian day of its first day, and the day before it is
    // read in the Julian calendar. After the move, 1582-10-10 is an ordinary Julian date.
    EXPECT_EQ(GregorianSwitchDate.julianDay, JulianDayGregorian(1752, 9, 14));
    EXPECT_EQ(GregorianSwitchDate.julianDay, 2361221.5);
    // 1752-09-02 was the last Julian day in the British calendar.
    EXPECT_EQ(CalendarToJulianDay(Date(1752, 9, 2)), 2361220.5);
    CalendarDateTime out;
    JulianDayToCalendar(out, 2361220.5);
    EXPECT_EQ(Text(out), "1752-09-02 00:00:00.000");
    JulianDayToCalendar(out, 2299165.5);
    EXPECT_EQ(Text(out), "1582-10-10 00:00:00.000");
}

TEST_F(Calendar, FixedReformConversion) {
    CalendarFlags = 1;
    // JulianDayFromDate keeps the 1582 reform even with CalendarFlags 1: 1582-10-04 is still read
    // as Julian. The fraction of the day rides on the day argument, so 1.5 means noon.
    SetGregorianSwitchDate(1752, 9, 14);  // ignored
    EXPECT_EQ(JulianDayFromDate(1582, 10, 15.0), 2299160.5);
    EXPECT_EQ(JulianDayFromDate(1582, 10, 4.0), 2299159.5);
    EXPECT_EQ(JulianDayFromDate(2000, 1, 1.5), 2451545.0);
    EXPECT_EQ(JulianDayFromDate(-4712, 1, 1.5), 0.0);
}

TEST_F(Calendar, OutOfRangeTimesCountOn) {
    // Hours, minutes and seconds beyond their ranges carry into the next unit; 61 seconds go past
    // midnight.
    EXPECT_EQ(CalendarToJulianDay(Date(2000, 1, 1, 25)), CalendarToJulianDay(Date(2000, 1, 2, 1)));
    EXPECT_DOUBLE_EQ(CalendarToJulianDay(Date(2000, 1, 1, 0, 90)),
                     CalendarToJulianDay(Date(2000, 1, 1, 1, 30)));
    CalendarDateTime out;
    JulianDayToCalendar(out, CalendarToJulianDay(Date(1999, 12, 31, 23, 59, 61)));
    EXPECT_EQ(Text(out), "2000-01-01 00:00:01.000");
}

TEST_F(Calendar, DaysBeyondTheRangeConvertAsItsLimits) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CalendarDateTime at_limit, below_limit, at_zero;
    JulianDayToCalendar(at_limit, kMaxCalendarJulianDay);
    JulianDayToCalendar(below_limit, -kMaxCalendarJulianDay);
    JulianDayToCalendar(at_zero, 0.0);
    // Gregorian: ERFA's eraJd2cal(1e9, 0), the top of its range. Julian: the Julian-calendar
    // algorithm of E. G. Richards (Explanatory Supplement, 3rd ed., 2013, 15.11.3).
    EXPECT_EQ(Text(at_limit), "2733194-11-27 12:00:00.000");
    EXPECT_EQ(Text(below_limit), "-2742563-03-19 12:00:00.000");
    EXPECT_EQ(CalendarToJulianDay(at_limit), kMaxCalendarJulianDay);
    EXPECT_EQ(CalendarToJulianDay(below_limit), -kMaxCalendarJulianDay);
    struct Case {
        double jd;
        const CalendarDateTime& expected;
    };
    // Infinities, huge values and the first double above the limit all give the limit dates. NaN
    // gives the date of JD 0, and IsCalendarJulianDay rejects all of them.
    for (const Case& c : {Case{inf, at_limit}, Case{1e22, at_limit}, Case{std::nextafter(1e9, inf), at_limit},
                          Case{std::numeric_limits<double>::max(), at_limit}, Case{-inf, below_limit},
                          Case{-1e22, below_limit}, Case{nan, at_zero}, Case{-nan, at_zero}}) {
        CalendarDateTime out;
        JulianDayToCalendar(out, c.jd);
        EXPECT_EQ(Text(out), Text(c.expected)) << c.jd;
        EXPECT_FALSE(IsCalendarJulianDay(c.jd)) << c.jd;
    }
    for (double jd : {0.0, 2451545.0, kMaxCalendarJulianDay, -kMaxCalendarJulianDay})
        EXPECT_TRUE(IsCalendarJulianDay(jd)) << jd;
}

// Every day of each year, at a random millisecond, in both calendars. (Far beyond year 100000 a
// float64 Julian day no longer resolves a millisecond.)
TEST_F(Calendar, RoundTripsEveryDay) {
    // A fixed seed keeps the random milliseconds the same on every run.
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> ms_of_day(0, 86400 * 1000 - 1);
    const int32_t years[] = {-4713, -1001, -1,   0,    1,    4,    1000,  1582,
                             1583,  1700,  1900, 2000, 2024, 9999, 30000, 100000};
    for (const int32_t flags : {0, 1}) {
        CalendarFlags = flags;
        for (const int32_t year : years) {
            for (int month = 1; month <= 12; ++month) {
                for (int day = 1; day <= 31; ++day) {
                    const double start = CalendarToJulianDay(Date(year, month, day));
                    CalendarDateTime check;
                    JulianDayToCalendar(check, start);
                    // A day that does not exist rolls into the next month and so comes back with
                    // another day number. Gap days come back as their Gregorian dates (10 becomes
                    // 20).
                    if (check.day != day) continue;  // no such day (or the reform gap)
                    const int ms = ms_of_day(random);
                    const CalendarDateTime date =
                        Date(year, month, day, ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
                    CalendarDateTime out;
                    out.weekday = 3;
                    JulianDayToCalendar(out, CalendarToJulianDay(date));
                    ASSERT_EQ(Text(out), Text(date)) << "flags " << flags;
                }
            }
        }
    }
}

TEST_F(Calendar, ReformMonthHasNoMissingOrDoubleDays) {
    // In October 1582, days 1-4 and 15-31 must have consecutive Julian days; days 5-14 do not
    // exist.
    double previous = CalendarToJulianDay(Date(1582, 9, 30));
    for (int day = 1; day <= 31; ++day) {
        if (day > 4 && day < 15) continue;
        const double jd = CalendarToJulianDay(Date(1582, 10, day));
        EXPECT_EQ(jd, previous + 1.0) << day;
        previous = jd;
    }
}

TEST_F(Calendar, AgreesWithErfaInTheProlepticGregorianCalendar) {
    // ERFA works only in the proleptic Gregorian calendar, so every date here is made Gregorian.
    // Days 1-28 keep every random date valid.
    CalendarFlags = 1;
    std::mt19937 random(4700);
    std::uniform_int_distribution<int> years(-4700, 3000), months(1, 12), days(1, 28),
        ms(0, 86400 * 1000 - 1);
    for (int i = 0; i < 20000; ++i) {
        const int32_t year = years(random);
        const int month = months(random), day = days(random), m = ms(random);
        const CalendarDateTime date =
            Date(year, month, day, m / 3600000, m / 60000 % 60, m / 1000 % 60, m % 1000);
        double mjd0 = 0.0, mjd = 0.0;
        // eraCal2jd returns the Julian day in two parts, which are added below together with the
        // fraction of the day.
        ASSERT_EQ(eraCal2jd(year, month, day, &mjd0, &mjd), 0);
        const double fraction = m / 86400000.0;
        const double jd = CalendarToJulianDay(date);
        ASSERT_NEAR(jd, mjd0 + mjd + fraction, 1e-9) << Text(date);

        int ey = 0, em = 0, ed = 0;
        double efd = 0.0;
        ASSERT_EQ(eraJd2cal(jd, 0.0, &ey, &em, &ed, &efd), 0);
        CalendarDateTime out;
        JulianDayToCalendar(out, jd);
        // ERFA splits the day at midnight without rounding; compare the instant within 1 ms.
        const double ours = out.hour * 3600.0 + out.minute * 60.0 + out.second + out.millisecond * 0.001;
        double diff = ours - efd * 86400.0;
        // ERFA's day can be the one before ours when its fraction falls just short of 1. Example:
        // efd·86400 = 86399.9996 against our 00:00:00.000 gives diff 0.0004 once 86400 is added.
        if (out.day != ed) diff += 86400.0;  // rounded up over midnight
        if (out.day == ed) {
            ASSERT_EQ(out.year, ey);
            ASSERT_EQ(out.month, em);
        }
        ASSERT_NEAR(diff, 0.0, 0.001) << Text(out);
        // The input is a whole millisecond, so our rounding must keep the input day.
        ASSERT_EQ(out.day, day) << Text(date);
    }
}

TEST_F(Calendar, ComparisonsFindTheFirstDifference) {
    // The result is -1, 0 or 1 from the first field that differs; year -1 comes before year 0.
    EXPECT_EQ(CompareDateTime(Date(-1, 12, 31), Date(0, 1, 1)), -1);
    EXPECT_EQ(CompareDateTime(Date(2000, 1, 1, 0, 0, 0, 1), Date(2000, 1, 1)), 1);
    CalendarDateTime a = Date(2000, 1, 1), b = a;
    a.weekday = 3;
    // Neither comparison looks at the weekday: weekday 3 here and tm_wday 6 below still compare
    // equal.
    EXPECT_EQ(CompareDateTime(a, b), 0);
    std::tm x{}, y{};
    x.tm_year = 100;
    y.tm_year = 100;
    y.tm_sec = 1;
    x.tm_wday = 6;
    EXPECT_EQ(CompareTm(x, y), -1);
    EXPECT_EQ(CompareTm(y, x), 1);
    y.tm_sec = 0;
    EXPECT_EQ(CompareTm(x, y), 0);
}

TEST_F(Calendar, SystemAndTmRecords) {
    std::tm t{};
    t.tm_year = 100;
    t.tm_mon = 0;
    t.tm_mday = 1;
    t.tm_hour = 12;
    t.tm_min = 30;
    t.tm_sec = 15;
    const CalendarDateTime d = DateTimeFromTm(t);
    EXPECT_EQ(Text(d), "2000-01-01 12:30:15.000");
    // tm_wday is 0 in the input, so the weekday 6 is computed from the date itself.
    EXPECT_EQ(d.weekday, 6);

    CalendarDateTime far = Date(70000, 2, 3, 4, 5, 6, 7);
    far.weekday = 2;
    const platform::SystemTime st = SystemTimeFromDateTime(far);
    // The record's year field is 16 bits: 70000 becomes 4464 and -1 becomes 65535. All other
    // fields, the weekday included, survive the round trip, as the memcmp after restoring the year
    // shows.
    EXPECT_EQ(st.wYear, 4464);
    CalendarDateTime back = DateTimeFromSystemTime(st);
    EXPECT_EQ(back.year, 4464);
    back.year = 70000;
    EXPECT_EQ(std::memcmp(&back, &far, sizeof back), 0);
    EXPECT_EQ(DateTimeFromSystemTime(SystemTimeFromDateTime(Date(-1, 1, 1))).year, 65535);
}

TEST_F(Calendar, CurrentTimeComesFromTheClock) {
    // A fixed clock is injected so the current time is known; the empty function at the end
    // removes it.
    platform::SetSystemClock([] {
        platform::SystemTime t;
        t.wYear = 2026;
        t.wMonth = 12;
        t.wDayOfWeek = 1;
        t.wDay = 14;
        t.wHour = 6;
        t.wMinute = 53;
        t.wSecond = 59;
        t.wMilliseconds = 987;
        return t;
    });
    const CalendarDateTime now = CurrentUtcDateTime();
    EXPECT_EQ(Text(now), "2026-12-14 06:53:59.987");
    EXPECT_EQ(now.weekday, 1);
    const std::tm tm = CurrentUtcTm();
    // tm counts years from 1900 and months from 0.
    EXPECT_EQ(tm.tm_year, 126);
    EXPECT_EQ(tm.tm_mon, 11);
    EXPECT_EQ(tm.tm_mday, 14);
    EXPECT_EQ(tm.tm_hour, 6);
    EXPECT_EQ(tm.tm_min, 53);
    EXPECT_EQ(tm.tm_sec, 59);
    platform::SetSystemClock({});
}

}  // namespace
}  // namespace observer
