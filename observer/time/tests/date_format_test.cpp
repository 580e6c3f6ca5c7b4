/*
 * Checks the date formatting routines against the English translation: fixed-form dates in each
 * DateFormat order, single pattern fields with width, decimals and sign, whole patterns in each
 * time scale, caption macros, names and small text helpers. Tests build their Julian days from UTC
 * instants through JulianDayOfUtc. The fixture saves and restores the translation globals and
 * resets the local-time globals, so each test starts alike.
 */
#include "observer/time/date_format.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/text/translation.h"
#include "observer/time/local_time.h"
#include "observer/time/tests/time_fixture.h"
#include "observer/time/time_scales.h"

namespace observer {
namespace {

// The English translation the build generates, loaded as the language choice does.
class DateFormatting : public TimeGlobals {
  protected:
    // Loading the file and setting TranslationLoaded lets month and weekday names come back in
    // English; the previous map is saved first because a test erases keys from it.
    void SetUp() override {
        TimeGlobals::SetUp();
        InitLocalTimeGlobals();
        previousMap_ = foundation::TranslationMap;
        previousLoaded_ = foundation::TranslationLoaded;
        ASSERT_TRUE(foundation::LoadTranslationFile("i18n\\norvane-en-US.trnmap", true));
        foundation::TranslationLoaded = true;
    }
    // InitLocalTimeGlobals runs again because tests change UseSystemTimeZone, ObserverTimeZone and
    // DaylightSavingInForce.
    void TearDown() override {
        foundation::TranslationMap = previousMap_;
        foundation::TranslationLoaded = previousLoaded_;
        InitLocalTimeGlobals();
        TimeGlobals::TearDown();
    }

    foundation::TranslationPairs previousMap_;
    bool previousLoaded_ = false;
};

// The TT Julian day of a UTC instant.
double JulianDayOfUtc(const CalendarDateTime& utc) {
    // The day includes TT-UTC, so formatting in scale 0 turns it back into the same UTC hour and
    // minute.
    CalendarDateTime tt;
    UtcToTerrestrialTime(tt, utc);
    return CalendarToJulianDay(tt);
}

// Order 0 writes year-month-day, 1 day/month/year and 2 month/day/year; first and last pick fields
// 0 to 6, from year to millisecond, so 3..4 gives "05:06" and 5..6 gives "07.008". Year 0 prints
// as 0001 BC and -1 as 0002 BC, and the reversed range 2..0 prints like 0..2.
TEST_F(DateFormatting, FixedFormInEachDateOrder) {
    struct Case {
        int32_t order;
        CalendarDateTime date;
        bool textual;
        unsigned first, last;
        bool weekday;
        const char* expected;
    };
    const Case cases[] = {
        {1, Date(0, 1, 1), false, 0, 2, false, "01/01/0001 BC"},
        {1, Date(1999, 12, 31, 23, 59, 59), false, 0, 6, false, "31/12/1999  23:59:59.000"},
        {2, Date(2000, 1, 1), true, 0, 2, false, "Jan 01st, 2000"},
        {2, Date(2000, 1, 22), true, 2, 0, false, "Jan 22nd, 2000"},
        {2, Date(2000, 3, 4, 5, 6, 7), false, 0, 5, false, "03/04/2000  05:06:07"},
        {0, Date(2000, 3, 4, 5, 6, 7, 8), false, 0, 6, true, "Sat 2000-03-04  05:06:07.008"},
        {0, Date(-1, 3, 4), true, 0, 2, false, "0002 BC Mar 04"},
        {1, Date(2000, 3, 4), true, 1, 2, false, "04 Mar"},
        {0, Date(2000, 3, 4, 5, 6, 7, 8), false, 3, 4, false, "05:06"},
        {0, Date(2000, 3, 4, 5, 6, 7, 8), false, 5, 6, false, "07.008"},
    };
    // DateFormat is a global, so each case sets it before formatting.
    for (const Case& c : cases) {
        DateFormat = c.order;
        EXPECT_EQ(FormatCalendarDateTime(c.date, c.textual, c.first, c.last, c.weekday), c.expected);
    }
}

// Decimals add the elapsed fraction of the unit: 2000-02-15 is 14 of February's 29 days in, 2 +
// 14/29 = 2.48, and 2000-12-17 gives 12 + 16/31 = 12.52. D with decimals gives the fraction of the
// day, so noon is 0.50, while decimals 0 keeps the name; M with decimals and the letter Q give
// "---".
TEST_F(DateFormatting, PatternFields) {
    struct Case {
        CalendarDateTime date;
        char letter;
        bool plus;
        int width, decimals;
        std::string expected;
    };
    const Case cases[] = {
        {Date(0, 1, 1), 'Y', false, -1, -1, "1 BC"},
        {Date(2000, 1, 1), 'Y', true, -1, -1, "2000 AD"},
        {Date(-43, 3, 15), 'Y', false, 4, -1, "   44 BC"},
        {Date(-43, 3, 15), 'y', false, 4, -1, "  -43"},
        {Date(2000, 7, 2), 'y', false, -1, 4, "2000.5000"},
        {Date(2000, 2, 15), 'm', false, -1, 2, "2.48"},
        {Date(2000, 12, 17), 'm', false, -1, 2, "12.52"},
        {Date(2000, 1, 2), 'D', false, -1, -1, "Sunday"},
        {Date(2000, 1, 3), 'D', false, -1, 0, "Monday"},
        {Date(2000, 1, 2, 12), 'D', false, -1, 2, "0.50"},
        {Date(2000, 1, 2, 0, 0, 7, 250), 's', false, -1, 3, "7.250"},
        {Date(2000, 1, 2, 5), 'h', false, 2, -1, " 5"},
        {Date(2000, 1, 2, 5), 'h', true, 2, -1, " +5"},
        {Date(2000, 1, 2, 6, 30), 'h', true, 2, 1, " +6.5"},
        {Date(2000, 3, 2), 'M', false, -1, -1, "March"},
        {Date(2000, 3, 2), 'M', false, -1, 2, "---"},
        {Date(2000, 3, 2), 'Q', false, -1, -1, "---"},
        {Date(2000, 3, 2), 'd', false, 33, -1, "---"},
        {Date(2000, 3, 2), 'd', false, -1, 33, "---"},
        {Date(2000, 3, 2), 'd', false, 32, 32, std::string(31, ' ').append("2.").append(32, '0')},
    };
    // Width 32 and 32 decimals are the largest accepted, and 33 in either gives "---": the width
    // pads the integer part, so "2" becomes 31 spaces and "2", then a point and 32 zeros. With the
    // plus flag the sign goes between the padding and the digits, giving " +5".
    for (const Case& c : cases) {
        CalendarDateTime date = c.date;
        EXPECT_EQ(FormatDateField(date, c.letter, c.plus, c.width, c.decimals), c.expected)
            << c.letter << " " << Text(c.date);
    }
}

// Scale 0 gives the UTC hour, scale 2 TT and scale 3 local time, and -1, 4 and 100 give "---". In
// a pattern, Q is copied as text, the letters j and J give "---" each, a width too long to parse
// spoils the whole pattern, and a point with no digits is copied.
TEST_F(DateFormatting, PatternsInEveryScale) {
    const double jd = JulianDayOfUtc(Date(2000, 3, 1, 9, 5));
    EXPECT_EQ(FormatDateTime(jd, "d.m.Y", 0), "1.3.2000");
    EXPECT_EQ(FormatDateTime(jd, "Q h:i", 0), "Q 9:5");
    // 9:05:00 plus 64.184 s is 9:06:04.184, and s without decimals shows 4.
    EXPECT_EQ(FormatDateTime(jd, "h:i:s", 2), "9:6:4");  // TT = UTC + 64.184 s in 2000
    EXPECT_EQ(FormatDateTime(jd, "j J5.2 J+", 0), "--- --- ---");
    EXPECT_EQ(FormatDateTime(jd, "h99999999999999999999.2", 0), "---");
    EXPECT_EQ(FormatDateTime(jd, "h+", 0), "+9");
    EXPECT_EQ(FormatDateTime(jd, "h.", 0), "9.");
    for (int scale : {-1, 4, 100}) EXPECT_EQ(FormatDateTime(jd, "h", scale), "---");

    UseSystemTimeZone = 0;
    SetFixedTimeZone(26);
    DaylightSavingInForce = 0;
    EXPECT_EQ(FormatDateTime(jd, "h:i", 3), "10:5");
    // Scale 3 leaves the daylight flag of its conversion behind.
    UseSystemTimeZone = 1;
    // Under these rules 1 March falls in standard time and 1 July in daylight time, so the first
    // call clears the preset flag, and the second sets it again and shows an hour later.
    ObserverTimeZone.StandardDate = {0, 10, 0, 5, 3};
    ObserverTimeZone.DaylightDate = {0, 3, 0, 5, 2};
    DaylightSavingInForce = 1;
    EXPECT_EQ(FormatDateTime(jd, "h:i", 3), "10:5");
    EXPECT_EQ(DaylightSavingInForce, 0);
    EXPECT_EQ(FormatDateTime(JulianDayOfUtc(Date(2000, 7, 1, 9, 5)), "h:i", 3), "11:5");
    EXPECT_EQ(DaylightSavingInForce, 1);
}

// A preset of 7 is a value the conversions above never write, so any write would show. With Bias
// and DaylightBias both -60, 9:05 UTC shows as 10:05 in January and as 11:05 with the "(DST)" mark
// in July.
TEST_F(DateFormatting, LocalJulianDayMarksDaylightTimeWithoutTouchingTheGlobal) {
    DateFormat = 0;
    UseSystemTimeZone = 1;
    ObserverTimeZone.Bias = -60;
    ObserverTimeZone.DaylightBias = -60;
    ObserverTimeZone.StandardDate = {0, 10, 0, 5, 3};
    ObserverTimeZone.DaylightDate = {0, 3, 0, 5, 2};
    DaylightSavingInForce = 7;
    EXPECT_EQ(FormatJulianDayLocal(JulianDayOfUtc(Date(2000, 7, 1, 9, 5)), false, 0, 4, false),
              "2000-07-01  11:05 (DST)");
    EXPECT_EQ(FormatJulianDayLocal(JulianDayOfUtc(Date(2000, 1, 1, 9, 5)), false, 0, 4, false),
              "2000-01-01  10:05");
    EXPECT_EQ(DaylightSavingInForce, 7);
}

// Macros take the form ^$scale(pattern)$, with CurrentJd as the instant. The scale name is matched
// after trimming blanks and regardless of case. An unknown scale or misplaced parentheses give
// "---", while text with no closing "$" and a lone "^$" stay as written. Adjacent macros each
// expand, and a stray "^" is copied.
TEST_F(DateFormatting, CaptionMacros) {
    UseSystemTimeZone = 0;
    SetFixedTimeZone(24);
    CurrentJd = JulianDayOfUtc(Date(2000, 1, 1, 9, 5));
    struct Case {
        const char* text;
        const char* expected;
    };
    for (const Case& c : {Case{"Time ^$local(d.m.Y)$", "Time 1.1.2000"}, Case{"^$utc(h:i)$ UT", "9:5 UT"},
                          Case{"^$ \tUTC\n(h)$", "9"}, Case{"^$mars(h)$", "---"}, Case{"^$utc h)$", "---"},
                          Case{"^$utc)h($", "---"}, Case{"a ^$utc(h) b", "a ^$utc(h) b"},
                          Case{"^$utc(h)$^$tt(Y)$^", "92000^"}, Case{"^$", "^$"}, Case{"", ""}}) {
        EXPECT_EQ(ExpandDateMacros(c.text), c.expected) << c.text;
    }
    // FormatDateMacro takes the body without the ^$ and $ marks.
    EXPECT_EQ(FormatDateMacro("ut1(Y)"), "2000");
    // A long caption expands in one pass.
    std::string caption;
    for (int i = 0; i < 20000; ++i) caption += "^$utc(h)$ ";
    // Each "^$utc(h)$ " becomes "9 ", two characters, hence 40000.
    EXPECT_EQ(ExpandDateMacros(caption).size(), 20000u * 2);
}

// Weekday names count from 0 = Monday and month names from 0 = January, with empty text out of
// range. ToLowerAscii changes only A to Z: the bytes of a UTF-8 É and '@' and '[', the capitals'
// neighbours, pass through unchanged.
TEST_F(DateFormatting, NamesAndSmallRoutines) {
    EXPECT_EQ(WeekdayName(0), "Monday");
    EXPECT_EQ(WeekdayName(6), "Sunday");
    EXPECT_EQ(WeekdayName(7), "");
    EXPECT_EQ(MonthName(11), "December");
    EXPECT_EQ(MonthName(-1), "");
    EXPECT_EQ(IntToText(-42), "-42");
    EXPECT_EQ(TrimBlanks(" \t\r\nab \n"), "ab");
    EXPECT_EQ(TrimBlanks(" \t \r\n"), "");
    EXPECT_EQ(TrimBlanks("a b"), "a b");
    EXPECT_EQ(ToLowerAscii("AbZ\xC3\x89@["), "abz\xC3\x89@[");
    // ParseDigitRun returns the position after the digits, or the start position, capped at the
    // text length, when there are none; the value is -1 without digits. For a run too long for
    // int, the test asks only that it exceed 32, the largest width accepted above.
    int value = 0;
    EXPECT_EQ(ParseDigitRun("ab12c", 2, &value), 4u);
    EXPECT_EQ(value, 12);
    EXPECT_EQ(ParseDigitRun("ab12c", 0, &value), 0u);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(ParseDigitRun("ab", 2, &value), 2u);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(ParseDigitRun("ab", 9, &value), 2u);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(ParseDigitRun("99999999999999999999", 0, &value), 20u);
    EXPECT_GT(value, 32);
    // 4^1.5 = 2^3 = 8.
    EXPECT_DOUBLE_EQ(PowThreeHalves(4.0), 8.0);
}

// With the weekday key gone the lookup misses and the result starts with the "$TNF$" marker;
// TearDown restores the map.
TEST_F(DateFormatting, MissingTranslationsAreMarked) {
    foundation::TranslationMap.erase("41586$Sunday");
    CalendarDateTime date = Date(2000, 1, 2);
    EXPECT_EQ(FormatDateField(date, 'D', false, -1, -1).rfind("$TNF$", 0), 0u);
}

}  // namespace
}  // namespace observer
