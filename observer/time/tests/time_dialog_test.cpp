/*
 * Drives the time dialog through in-memory controls the way a user would: typing into fields,
 * spinning a focused field and pressing buttons. It then reads back the other rows, the Julian day
 * edit and the time globals. Each typed change reaches the dialog's text-change handler, which
 * refills the TT, UTC and local rows from the changed one. The fixture counts any change event the
 * dialog raises outside its own update span. Tests start in the full form at fixed zone index 24
 * with known epoch Julian days and English translations, so labels and messages compare as English
 * text.
 */
#include "observer/time/time_dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "foundation/controls/testing/memory_dialog_controls.h"
#include "foundation/globals/testing/program_globals_testing.h"
#include "foundation/text/testing/scripted_message_boxes.h"
#include "foundation/text/translation.h"
#include "observer/dialogs/dialog_services.h"
#include "observer/time/date_format.h"
#include "observer/time/deltat_tables.h"
#include "observer/time/local_time.h"
#include "observer/time/time_scales.h"
#include "observer/time/time_state.h"
#include "time_fixture.h"

namespace observer {
namespace {

using Dialog = TTimeDialog;

// Loads the English translation map over the saved one and fixes the zone at index 24, the epochs
// and CurrentJd, so every test begins at UTC with known values. TearDown puts TZ and the
// translation map back.
class TimeDialogTest : public foundation::globals_testing::ProgramGlobalsTest {
  protected:
    void SetUp() override {
        ProgramGlobalsTest::SetUp();
        previousMap_ = foundation::TranslationMap;
        ASSERT_TRUE(foundation::LoadTranslationFile("i18n\\norvane-en-US.trnmap", true));
        foundation::TranslationLoaded = true;
        CompactDialogs = 0;
        UseSystemTimeZone = 0;
        TimeZoneIndex = 24;
        SetFixedTimeZone(24);
        J2000Jd = 2451545.0;
        B1950Jd = 2433282.423;
        B1875Jd = 2405889.25855;
        CurrentJd = 2457700.5;
        const char* tz = std::getenv("TZ");
        savedTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
    }
    void TearDown() override {
        if (savedTz_)
            setenv("TZ", savedTz_->c_str(), 1);
        else
            unsetenv("TZ");
        foundation::TranslationMap = previousMap_;
        ProgramGlobalsTest::TearDown();
    }
    // Opens the dialog in the current form.
    Dialog& Open() {
        // emplace destroys any dialog from an earlier Open, so a loop can reopen with fresh state.
        // The hook is set before SetupWindow so that changes made while the window fills are
        // watched too.
        dialog_.emplace(controls_);
        controls_.onTextChanged = [this](int32_t id) {
            // A change counts as a reentry only when it comes neither from Type nor from inside
            // the dialog's Updating span. That is a write by the dialog itself, which the forward
            // below would hand back to EvTextChanged.
            if (!typing_ && !dialog_->Updating()) ++reentries_;
            dialog_->EvTextChanged(id);
        };
        dialog_->SetupWindow();
        return *dialog_;
    }
    void Type(int32_t id, const std::string& text) {
        // typing_ marks the change event that controls_.Type raises as user input, so the hook
        // does not count it.
        typing_ = true;
        controls_.Type(id, text);
        typing_ = false;
    }
    // Types a whole row, field by field, in the row's own ids.
    void TypeRow(Dialog::Row row, const CalendarDateTime& t) {
        // Fields go in year-to-second order and each one fires the handler on its own, so the
        // dialog recomputes after every field. A millisecond id of 0 means the form has no such
        // field.
        auto ids = Dialog::RowFieldIds(row, dialog_->Simplified());
        Type(ids[Dialog::kYear], std::to_string(t.year));
        Type(ids[Dialog::kMonth], std::to_string(t.month));
        Type(ids[Dialog::kDay], std::to_string(t.day));
        Type(ids[Dialog::kHour], std::to_string(t.hour));
        Type(ids[Dialog::kMinute], std::to_string(t.minute));
        Type(ids[Dialog::kSecond], std::to_string(t.second));
        if (ids[Dialog::kMillisecond]) Type(ids[Dialog::kMillisecond], std::to_string(t.millisecond));
    }
    std::string RowText(Dialog::Row row) {
        auto ids = Dialog::RowFieldIds(row, dialog_->Simplified());
        // Joins the row's field texts as the dialog shows them, so padding follows the dialog's
        // formatting rather than the Text helper's.
        std::string s = controls_.Text(ids[Dialog::kYear]) + "-" + controls_.Text(ids[Dialog::kMonth]) + "-" +
                        controls_.Text(ids[Dialog::kDay]) + " " + controls_.Text(ids[Dialog::kHour]) + ":" +
                        controls_.Text(ids[Dialog::kMinute]) + ":" + controls_.Text(ids[Dialog::kSecond]);
        if (ids[Dialog::kMillisecond]) s += "." + controls_.Text(ids[Dialog::kMillisecond]);
        return s;
    }
    foundation::MemoryDialogControls controls_;
    // Optional so that Open can rebuild the dialog over the same controls.
    std::optional<Dialog> dialog_;
    bool typing_ = false;
    int reentries_ = 0;
    // nullopt records that TZ was unset, so TearDown unsets it instead of setting an empty value.
    std::optional<std::string> savedTz_;
    foundation::TranslationPairs previousMap_;
};

TEST_F(TimeDialogTest, ResourceFollowsCompactDialogsAndDateFormat) {
    struct Case {
        int32_t compact, format, resource;
    };
    for (Case c :
         {Case{0, 0, 4011}, Case{0, 1, 4010}, Case{0, 2, 4010}, Case{1, 0, 5011}, Case{1, 2, 5010}}) {
        CompactDialogs = c.compact;
        DateFormat = c.format;
        EXPECT_EQ(Dialog::ResourceId(), c.resource) << c.compact << " " << c.format;
    }
}

TEST_F(TimeDialogTest, InMonthDayYearOrderTheFirstFieldIsTheMonth) {
    // DateFormat 2 puts the month in the first field of each row and the day in the second. The TT
    // row starts at 101, the UTC row at 107 and the simplified local row at 113.
    DateFormat = 2;
    auto tt = Dialog::RowFieldIds(Dialog::kTt, false);
    EXPECT_EQ(tt[Dialog::kMonth], 101);
    EXPECT_EQ(tt[Dialog::kDay], 102);
    EXPECT_EQ(Dialog::RowFieldIds(Dialog::kUtc, false)[Dialog::kMonth], 107);
    EXPECT_EQ(Dialog::RowFieldIds(Dialog::kLocal, true)[Dialog::kMonth], 113);
    Open();
    TypeRow(Dialog::kUtc, Date(2020, 3, 7, 10));
    // The TT row, filled from the typed UTC row, shows month and day zero-padded to two digits.
    EXPECT_EQ(controls_.Text(101), "03");
    EXPECT_EQ(controls_.Text(102), "07");
    EXPECT_EQ(dialog_->UtcTime().month, 3);
    EXPECT_EQ(dialog_->UtcTime().day, 7);
}

TEST_F(TimeDialogTest, LeapSecondInTheUtcRow) {
    Open();
    // TAI - UTC is 36 s during the leap second, so TT is 23:59:60 + 36 s + 32.184 s = 00:01:08.184
    // on 1 January, and the Delta T field shows the 68.184 s sum.
    TypeRow(Dialog::kUtc, Date(2016, 12, 31, 23, 59, 60));
    EXPECT_EQ(RowText(Dialog::kTt), "2017-01-01 00:01:08.184");
    EXPECT_EQ(controls_.Text(135), "68.184");
    // Refilled from the TT row, the UTC row shows the leap second again.
    Type(106, "08");
    EXPECT_EQ(RowText(Dialog::kUtc), "2016-12-31 23:59:60.000");
    // The Julian day edit holds the TT instant: 2457754.5 for midnight of 1 January plus 68.184 /
    // 86400 = 0.00078917 of a day.
    EXPECT_EQ(controls_.Text(100), "2457754.50078917");
}

TEST_F(TimeDialogTest, UtcYear1960SwitchesTheLabelsToUt1) {
    Open();
    TypeRow(Dialog::kUtc, Date(1961, 6, 1));
    EXPECT_EQ(controls_.Text(802), "Universal Time (UTC)");
    EXPECT_EQ(controls_.Text(805), "Delta T (TT-UTC)");
    // Moving the UTC year from 1961 to 1960 switches both the row label and the Delta T label to
    // UT1.
    Type(109, "1960");
    EXPECT_EQ(controls_.Text(802), "Universal Time (UT1)");
    EXPECT_EQ(controls_.Text(805), "Delta T (TT-UT1)");
}

TEST_F(TimeDialogTest, MillisecondFieldIsTheFractionOfTheSecond) {
    Open();
    TypeRow(Dialog::kUtc, Date(2020, 1, 1, 12));
    // Digits are read as a decimal fraction of the second, so a leading zero matters: 5 is 0.5 s,
    // 05 is 0.05 s, and an empty field is 0.
    for (auto [typed, ms] : {std::pair{"5", 500}, {"05", 50}, {"123", 123}, {"", 0}}) {
        Type(120, typed);
        EXPECT_EQ(dialog_->UtcTime().millisecond, ms) << typed;
    }
    Type(120, "5");
    // The refilled UTC row shows the millisecond padded to three digits.
    Type(106, controls_.Text(106));  // refills the UTC row from TT
    EXPECT_EQ(controls_.Text(120), "500");
}

TEST_F(TimeDialogTest, SpinStepsTheFocusedFieldInCivilTime) {
    Open();
    TypeRow(Dialog::kUtc, Date(2016, 12, 31, 23, 59, 30));
    // The third argument is the focused field, here 111, the UTC minute. One minute past 23:59:30
    // on 31 December carries through day, month and year.
    dialog_->EvVScroll(902, +1, 111);
    EXPECT_EQ(RowText(Dialog::kUtc), "2017-01-01 00:00:30.000");
    TypeRow(Dialog::kUtc, Date(2016, 12, 31, 23, 59, 59));
    // Stepping the second from 23:59:59 on a day that ends with a leap second reaches 23:59:60
    // instead of the next day.
    dialog_->EvVScroll(902, +1, 112);
    EXPECT_EQ(RowText(Dialog::kUtc), "2016-12-31 23:59:60.000");
    // Nothing has the focus: nothing moves.
    double jd = dialog_->DialogJd();
    dialog_->EvVScroll(902, +1, 0);
    EXPECT_EQ(dialog_->DialogJd(), jd);
}

TEST_F(TimeDialogTest, MonthWrapsIntoTheYear) {
    Open();
    TypeRow(Dialog::kTt, Date(2020, 12, 15, 6));
    // On the TT row 102 is the month and 103 the year: December plus one wraps to January of the
    // next year, and minus one comes back.
    dialog_->EvVScroll(901, +1, 102);
    EXPECT_EQ(Text(dialog_->TtTime()), "2021-01-15 06:00:00.000");
    EXPECT_EQ(controls_.Text(102), "01");
    dialog_->EvVScroll(901, -1, 102);
    EXPECT_EQ(Text(dialog_->TtTime()), "2020-12-15 06:00:00.000");
    EXPECT_EQ(controls_.Text(103), "2020");
    dialog_->EvVScroll(901, +1, 103);
    EXPECT_EQ(controls_.Text(103), "2021");
    EXPECT_EQ(dialog_->TtTime().year, 2021);
}

TEST_F(TimeDialogTest, SystemZoneSetsDaylightByItself) {
    setenv("TZ", "Europe/Rome", 1);
    UseSystemTimeZone = 1;
    Open();
    // With the system zone in use, the zone list and the daylight box are disabled and the list
    // shows the TZ identifier.
    EXPECT_FALSE(controls_.Enabled(302));
    EXPECT_FALSE(controls_.Enabled(202));
    EXPECT_EQ(controls_.Text(302), "Europe/Rome");
    // Rome is UTC + 2 in July and UTC + 1 in January, so 12:00 local gives 10:00 and 11:00 UTC,
    // and the daylight box and flag follow the date.
    TypeRow(Dialog::kLocal, Date(2020, 7, 1, 12));
    EXPECT_TRUE(controls_.Checked(202));
    EXPECT_EQ(DaylightSavingInForce, 1);
    EXPECT_EQ(dialog_->UtcTime().hour, 10);
    TypeRow(Dialog::kLocal, Date(2020, 1, 10, 12));
    EXPECT_FALSE(controls_.Checked(202));
    EXPECT_EQ(dialog_->UtcTime().hour, 11);
}

TEST_F(TimeDialogTest, CancelRestoresZoneAndDeltaTSwitchesButNotDaylight) {
    Open();
    // Selecting item 26 changes the zone at once, before any Ok, which gives CmCancel something to
    // restore.
    controls_.Select(302, 26);
    dialog_->EvZoneSelected();
    EXPECT_EQ(ObserverTimeZone.Bias, -60);
    controls_.SetChecked(204, true);
    dialog_->CmManualDeltaT();
    EXPECT_EQ(UseManualDeltaT, 1);
    EXPECT_EQ(UseUt1, 1);
    controls_.SetChecked(202, true);
    dialog_->CmDaylight();
    // Cancel puts the zone bias, the zone index and both Delta T switches back to their values at
    // Open. The daylight flag set by CmDaylight stays at 1.
    dialog_->CmCancel();
    EXPECT_EQ(ObserverTimeZone.Bias, 0);
    EXPECT_EQ(UseManualDeltaT, 0);
    EXPECT_EQ(UseUt1, 0);
    EXPECT_EQ(DaylightSavingInForce, 1);
    EXPECT_EQ(TimeZoneIndex, 24);
}

TEST_F(TimeDialogTest, MidnightGoesToTheNearestLocalMidnight) {
    struct Case {
        int hour, minute, day;
    };
    // Noon goes forward: 11:59 rounds down to the same day's midnight, 12:00 rounds up to the next
    // one, and midnight itself stays.
    for (Case c : {Case{11, 59, 10}, Case{12, 0, 11}, Case{0, 0, 10}}) {
        Open();
        TypeRow(Dialog::kLocal, Date(2020, 3, 10, c.hour, c.minute));
        dialog_->CmMidnight();
        EXPECT_EQ(Text(dialog_->LocalTime()), "2020-03-" + std::to_string(c.day) + " 00:00:00.000") << c.hour;
        // The local hour field shows 0 unpadded, while the millisecond field shows 000.
        EXPECT_EQ(controls_.Text(116), "0");
        EXPECT_EQ(controls_.Text(121), "000");
    }
}

TEST_F(TimeDialogTest, EpochButtons) {
    Open();
    // Each epoch button loads the Julian day from the epoch globals set in SetUp, and the edit
    // shows it with eight decimals.
    dialog_->CmJ2000();
    EXPECT_EQ(dialog_->DialogJd(), 2451545.0);
    EXPECT_EQ(controls_.Text(100), "2451545.00000000");
    dialog_->CmB1950();
    EXPECT_EQ(dialog_->DialogJd(), 2433282.423);
    dialog_->CmB1875();
    EXPECT_EQ(dialog_->DialogJd(), 2405889.25855);
    EXPECT_EQ(controls_.Text(100), "2405889.25855000");
}

TEST_F(TimeDialogTest, OkWritesTheInstantAndTheZone) {
    Open();
    controls_.Select(302, 26);
    dialog_->EvZoneSelected();
    TypeRow(Dialog::kUtc, Date(2021, 5, 4, 3, 2, 1));
    // Ok writes the dialog's Julian day to CurrentJd and the three rows to the chart globals. TT
    // runs 69.184 s ahead of UTC in 2021, and local time is one hour ahead at index 26. Ok also
    // keeps the chosen zone in fixed mode.
    dialog_->CmOk();
    EXPECT_EQ(CurrentJd, dialog_->DialogJd());
    EXPECT_EQ(Text(ChartUtc), "2021-05-04 03:02:01.000");
    EXPECT_EQ(Text(ChartTt), "2021-05-04 03:03:10.184");
    EXPECT_EQ(Text(ChartLocal), "2021-05-04 04:02:01.000");
    EXPECT_EQ(TimeZoneIndex, 26);
    EXPECT_EQ(UseSystemTimeZone, 0);
}

TEST_F(TimeDialogTest, JulianDayEditThatIsNoNumberCountsZero) {
    Open();
    Type(100, "abc");
    EXPECT_EQ(dialog_->DialogJd(), 0.0);
    Type(100, "2451545.25");
    // 2451545.25 is J2000 noon plus a quarter day, so the TT row shows 18:00.
    EXPECT_EQ(RowText(Dialog::kTt), "2000-01-01 18:00:00.000");
}

TEST_F(TimeDialogTest, JulianDayNoDateCanHoldShowsTheInvalidNumberMessage) {
    foundation::ScriptedMessageBoxes boxes;
    Open();
    Type(100, "2451545.25");
    const std::string tt_row = RowText(Dialog::kTt);
    // Each value is either not finite or beyond a billion days. For each, the dialog shows one
    // message, keeps the last accepted Julian day and rows, and leaves the text in the edit.
    // Typing the valid value afterwards rearms the message.
    for (const char* typed : {"nan", "inf", "-inf", "1e22", "-1e22", "1000000000.5", "infinity"}) {
        SCOPED_TRACE(typed);
        const size_t shown = boxes.Shown().size();
        Type(100, typed);
        ASSERT_EQ(boxes.Shown().size(), shown + 1);
        EXPECT_EQ(boxes.Shown().back().text, u"Unrecognized value");
        EXPECT_EQ(boxes.Shown().back().caption, u"Error");
        EXPECT_EQ(dialog_->DialogJd(), 2451545.25);
        EXPECT_EQ(RowText(Dialog::kTt), tt_row);
        EXPECT_EQ(controls_.Text(100), typed);  // the user's text stays to be corrected
        Type(100, "2451545.25");
    }
    // Typing on in a refused number does not repeat the message.
    Type(100, "1e22");
    Type(100, "1e223");
    // Seven messages from the loop plus one for 1e22 make eight, and 1e223 adds none.
    EXPECT_EQ(boxes.Shown().size(), 8u);
    dialog_->CmOk();
    // Ok commits the last accepted day, not the refused text.
    EXPECT_EQ(CurrentJd, 2451545.25);
    // The ends of the range are dates.
    Type(100, "-1000000000");
    EXPECT_EQ(dialog_->DialogJd(), -1e9);
    // Day -1e9 is accepted with no new message, and the TT year field shows -2742563.
    EXPECT_EQ(controls_.Text(103), "-2742563");
    EXPECT_EQ(boxes.Shown().size(), 8u);
}

TEST_F(TimeDialogTest, SpinStopsAtTheEndsOfTheYearField) {
    Open();
    struct Case {
        int32_t field;
        const char* year;
        const char* month;
        int32_t direction;
        const char* year_after;
    };
    const Case cases[] = {
        {103, "2147483647", "06", +1, "2147483647"},   {103, "-2147483648", "06", -1, "-2147483648"},
        {103, "99999999999", "06", +1, "2147483647"},  {102, "2147483647", "12", +1, "2147483647"},
        {102, "-2147483648", "01", -1, "-2147483648"}, {102, "2000", "2147483647", +1, "2001"},
        {102, "2000", "-2147483648", -1, "1999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.year) + " " + c.month);
        Type(103, c.year);
        Type(102, c.month);
        dialog_->EvVScroll(901, c.direction, c.field);
        EXPECT_EQ(controls_.Text(103), c.year_after);
        // The other rows show a date: the clamped one when the year is beyond any Julian day.
        EXPECT_FALSE(controls_.Text(109).empty());
        EXPECT_TRUE(std::isfinite(dialog_->DialogJd()));
    }
    // Stepping the day of such a year moves the instant without overflowing.
    Type(103, "2147483647");
    // 101 is the TT day field here.
    dialog_->EvVScroll(901, +1, 101);
    EXPECT_TRUE(std::isfinite(dialog_->DialogJd()));
}

TEST_F(TimeDialogTest, MillisecondDigitsWithAnExponentStayAMillisecond) {
    Open();
    // With an exponent the value is taken as a whole: 1e38 gives 999, the largest millisecond; 5e0
    // gives 500 like 5; and 1e400 gives 0.
    for (auto [typed, ms] : {std::pair{"1e38", 999}, {"5e0", 500}, {"1e400", 0}}) {
        Type(120, typed);
        EXPECT_EQ(dialog_->UtcTime().millisecond, ms) << typed;
    }
}

TEST_F(TimeDialogTest, FillingTheRowsNeverReentersAHandler) {
    Open();
    // Each step refills the rows from a different source: a leap-second UTC row, the Julian day
    // edit, a spin of field 116, Midnight and the system time button. None of them may write a
    // field outside the dialog's update span.
    TypeRow(Dialog::kUtc, Date(2016, 12, 31, 23, 59, 60));
    Type(100, "2451545.0");
    dialog_->EvVScroll(903, +1, 116);
    dialog_->CmMidnight();
    dialog_->CmSystemTime();
    EXPECT_EQ(reentries_, 0);
}

TEST_F(TimeDialogTest, SimplifiedFormHasOnlyTheLocalRow) {
    // CompactDialogs 1 opens the simplified form, whose local row has no millisecond field and
    // whose Julian day edit stays empty.
    CompactDialogs = 1;
    Open();
    EXPECT_TRUE(dialog_->Simplified());
    EXPECT_EQ(Dialog::RowFieldIds(Dialog::kLocal, true)[Dialog::kMillisecond], 0);
    TypeRow(Dialog::kLocal, Date(2020, 3, 10, 8, 30, 15));
    EXPECT_EQ(controls_.Text(100), "");
    // Ok still writes the local row to ChartLocal.
    dialog_->CmOk();
    EXPECT_EQ(Text(ChartLocal), "2020-03-10 08:30:15.000");
}

}  // namespace
}  // namespace observer
