/*
 * Runs the date and time dialog around one TT Julian day, dialogJd_. RecomputeFromJd turns that
 * day into the TT, UTC and local rows, and the Fill methods write them to the controls. An edit
 * goes the other way. EvTextChanged dispatches by control id to a row handler, which reads that
 * row and converts it to the other two scales. The handler then sets dialogJd_ from the TT date
 * and refills the other fields. guard_ is 0 during SetupWindow and during every write the dialog
 * makes itself, so those writes never re-enter the handlers. CmOk copies the dialog's values to
 * the chart globals, and CmCancel restores what SetupWindow saved.
 */
#include "observer/time/time_dialog.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "foundation/common/strtoken.h"
#include "foundation/text/message_box.h"
#include "foundation/text/translation.h"
#include "observer/dialogs/dialog_services.h"
#include "observer/dialogs/field_numbers.h"
#include "observer/time/date_format.h"
#include "observer/time/deltat_tables.h"
#include "observer/time/time_scales.h"
#include "observer/time/time_state.h"

namespace observer {

namespace {

// The value is clamped before the cast, so a negative entry reads as 0 and a huge one as 65535
// instead of wrapping.
uint16_t FieldValue(int32_t value) { return static_cast<uint16_t>(std::clamp<int32_t>(value, 0, 0xFFFF)); }

// A step of an integer field stops at the ends of the int32 range the field reads.
int32_t Stepped(int32_t value, int32_t direction) {
    // The sum is taken in 64 bits, so Stepped(INT32_MAX, 1) stays INT32_MAX instead of
    // overflowing.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{value} + direction, INT32_MIN, INT32_MAX));
}

// The program's message for a text that is not a usable number.
void ShowUnrecognizedValue() {
    foundation::ShowMessageBox(nullptr, foundation::Translate("43101$Unrecognized value"),
                               foundation::Translate("43100$Error"), foundation::MB_OK);
}

// The daylight test of the conversions follows the dialog's own choice of zone mode, which
// reaches UseSystemTimeZone only with OK.
class ZoneModeScope {
  public:
    // The global is saved here and put back in the destructor. A conversion inside a handler
    // therefore sees the dialog's mode, even on an early return, and the chart's setting is left
    // as it was.
    explicit ZoneModeScope(int32_t use_system_zone) : saved_(UseSystemTimeZone) {
        UseSystemTimeZone = use_system_zone;
    }
    ~ZoneModeScope() { UseSystemTimeZone = saved_; }
    ZoneModeScope(const ZoneModeScope&) = delete;
    ZoneModeScope& operator=(const ZoneModeScope&) = delete;

  private:
    int32_t saved_;
};

}  // namespace

int32_t TTimeDialog::ResourceId() {
    // CompactDialogs picks the 4000 or 5000 series. DateFormat 0 picks the form ending in 11, and
    // any other value the form ending in 10.
    if (CompactDialogs == 0) return DateFormat == 0 ? 4011 : 4010;
    return DateFormat == 0 ? 5011 : 5010;
}

TTimeDialog::RowIds TTimeDialog::RowFieldIds(Row row, bool simplified) {
    RowIds ids{};
    // The simplified form has only the local row. The other rows stay all zeros, which FillRow and
    // the id lookups treat as having no fields.
    if (simplified && row != kLocal) return ids;
    static constexpr int32_t kFirst[3] = {101, 107, 113};
    static constexpr int32_t kMillisecondIds[3] = {119, 120, 121};
    // The ids run on from the row's first id in Field order: for the UTC row, day to second are
    // 107 to 112.
    for (int32_t f = kDay; f <= kSecond; ++f) ids[f] = kFirst[row] + f;
    ids[kMillisecond] = simplified ? 0 : kMillisecondIds[row];
    // The day/month/year resources place 101, 107 and 113 first.
    if (DateFormat == 2) std::swap(ids[kDay], ids[kMonth]);
    return ids;
}

TTimeDialog::TTimeDialog(foundation::DialogControls& controls)
    : controls_(controls), simplified_(CompactDialogs != 0) {
    for (int32_t r = kTt; r <= kLocal; ++r) rows_[r] = RowFieldIds(static_cast<Row>(r), simplified_);
}

double TTimeDialog::ShownDeltaT() const {
    // The difference of the shown TT and UTC rows, in seconds. It comes from the calendar rows, so
    // it includes any step in TAI-UTC or Delta-T at that instant.
    return (CalendarToJulianDay(ttTime_) - CalendarToJulianDay(utcTime_)) * 86400.0;
}

void TTimeDialog::Write(int32_t id, std::string_view text) {
    // guard_ is saved and restored rather than set to 1, so a write made during SetupWindow leaves
    // it at 0.
    int32_t saved = guard_;
    guard_ = 0;
    controls_.SetText(id, text);
    guard_ = saved;
}

void TTimeDialog::RecomputeFromJd() {
    // The TT date comes from the Julian day, UTC from TT, and local time from UTC. The last
    // conversion also sets the global DaylightSavingInForce.
    ZoneModeScope mode(useSystemZone_);
    JulianDayToCalendar(ttTime_, dialogJd_);
    TerrestrialTimeToUtc(utcTime_, ttTime_);
    UtcToLocalTime(localTime_, utcTime_, &DaylightSavingInForce);
}

void TTimeDialog::FillRow(Row row) {
    const RowIds& ids = rows_[row];
    // A row with no hour id does not exist in this form; in the simplified form these are the TT
    // and UTC rows.
    if (ids[kHour] == 0) return;
    const CalendarDateTime& t = row == kTt ? ttTime_ : row == kUtc ? utcTime_ : localTime_;
    int32_t saved = guard_;
    guard_ = 0;
    // Day, month and time fields are padded to two digits and the year is not padded: 5 March
    // reads 05 and 03.
    controls_.SetText(ids[kDay], foundation::FormatString("%02d", t.day));
    controls_.SetText(ids[kMonth], foundation::FormatString("%02d", t.month));
    controls_.SetText(ids[kYear], std::to_string(t.year));
    controls_.SetText(ids[kHour], foundation::FormatString("%02d", t.hour));
    controls_.SetText(ids[kMinute], foundation::FormatString("%02d", t.minute));
    controls_.SetText(ids[kSecond], foundation::FormatString("%02d", t.second));
    if (ids[kMillisecond] != 0)
        controls_.SetText(ids[kMillisecond], foundation::FormatString("%03d", t.millisecond));
    // The daylight box follows the flag set by the last conversion.
    if (row == kLocal) controls_.SetChecked(kDaylightId, DaylightSavingInForce != 0);
    guard_ = saved;
}

void TTimeDialog::FillAllRows() {
    FillRow(kTt);
    FillRow(kUtc);
    FillRow(kLocal);
}

void TTimeDialog::FillJulianDay() {
    // The simplified form has no Julian-day, Delta-T or scale-label fields.
    if (simplified_) return;
    Write(kJulianDayId, foundation::FormatString("%.8f", dialogJd_));
}

void TTimeDialog::FillDeltaT() {
    if (simplified_) return;
    Write(kDeltaTId, foundation::FormatString("%.3f", ShownDeltaT()));
}

void TTimeDialog::UpdateScaleLabels() {
    if (simplified_) return;
    // Up to 1960, or whenever UseUt1 is set, the universal row is labeled UT1 instead of UTC.
    bool ut1 = utcTime_.year <= 1960 || UseUt1 != 0;
    Write(kDeltaTLabelId,
          foundation::TranslateUtf8(ut1 ? "40026$Delta T (TT-UT1)" : "40025$Delta T (TT-UTC)"));
    Write(kScaleLabelId,
          foundation::TranslateUtf8(ut1 ? "40028$Universal Time (UT1)" : "40027$Universal Time (UTC)"));
}

void TTimeDialog::RefreshAll() {
    FillJulianDay();
    FillDeltaT();
    FillAllRows();
    UpdateScaleLabels();
}

void TTimeDialog::SetDialogJd(double value) {
    dialogJd_ = value;
    RecomputeFromJd();
    RefreshAll();
}

void TTimeDialog::ReadRow(Row row, CalendarDateTime& out) const {
    const RowIds& ids = rows_[row];
    // A field the form lacks (id 0) reads as 0.
    auto integer = [&](int32_t id) { return id == 0 ? 0 : FieldInteger(controls_.Text(id)); };
    out = CalendarDateTime{};
    out.day = FieldValue(integer(ids[kDay]));
    out.month = FieldValue(integer(ids[kMonth]));
    // The year does not go through FieldValue, so it is not held to 0..65535.
    out.year = integer(ids[kYear]);
    out.hour = FieldValue(integer(ids[kHour]));
    out.minute = FieldValue(integer(ids[kMinute]));
    out.second = FieldValue(integer(ids[kSecond]));
    if (ids[kMillisecond] != 0) {
        // The digits are the decimals of the second: "5" is 500 ms, "05" 50 ms.
        std::string digits = controls_.Text(ids[kMillisecond]);
        double fraction =
            digits.empty() || digits[0] < '0' || digits[0] > '9' ? 0.0 : FieldNumber("0." + digits);
        // Clamped before the cast: "1e38" reads as 0.1e38.
        out.millisecond =
            FieldValue(static_cast<int32_t>(std::clamp(std::trunc(fraction * 1000.0 + 0.5), 0.0, 999.0)));
    }
}

void TTimeDialog::ShowSystemZone() {
    std::string identifier = LoadSystemTimeZone();
    // No list entry is selected. The combo instead shows the system zone's identifier as its text,
    // and both it and the daylight box are disabled. In this mode EvLocalRowChanged sets the
    // daylight flag itself.
    controls_.Select(kZoneComboId, -1);
    Write(kZoneComboId, identifier);
    controls_.Enable(kZoneComboId, false);
    controls_.Enable(kDaylightId, false);
}

void TTimeDialog::SetupWindow() {
    // 0 keeps every write below from reaching the change handlers; it is set to 1 at the end.
    guard_ = 0;
    if (DateFormat == 1 && !simplified_)
        Write(kDateOrderLabelId, foundation::TranslateUtf8("40029$The Date Format is Day/Month/Year"));
    // Copies for CmCancel. The daylight flag is not saved.
    savedManualDeltaT_ = ManualDeltaTSeconds;
    savedUseManualDeltaT_ = UseManualDeltaT;
    savedUseUt1_ = UseUt1;
    dialogJd_ = CurrentJd;
    useSystemZone_ = UseSystemTimeZone;
    zoneIndex_ = TimeZoneIndex;
    savedZone_ = ObserverTimeZone;
    controls_.ClearItems(kZoneComboId);
    // Each combo item's data is its index in TimeZoneTable.
    for (int32_t i = 0; i < kTimeZoneCount; ++i)
        controls_.InsertItem(kZoneComboId, i, TimeZoneTable[static_cast<size_t>(i)].label, i);
    controls_.Select(kZoneComboId, zoneIndex_);
    FillJulianDay();
    controls_.SetChecked(kUseSystemZoneId, useSystemZone_ != 0);
    if (useSystemZone_) {
        ShowSystemZone();
    } else {
        controls_.Select(kZoneComboId, zoneIndex_);
        controls_.Enable(kZoneComboId, true);
        controls_.Enable(kDaylightId, true);
    }
    RecomputeFromJd();
    FillAllRows();
    if (!simplified_) {
        FillDeltaT();
        controls_.SetChecked(kManualDeltaTId, UseManualDeltaT != 0);
        controls_.SetChecked(kUseUt1Id, UseUt1 != 0);
        controls_.Enable(kDeltaTId, UseManualDeltaT != 0);
        controls_.Enable(kUseUt1Id, UseManualDeltaT == 0);
    }
    UpdateScaleLabels();
    guard_ = 1;
}

void TTimeDialog::EvTextChanged(int32_t id) {
    // The dialog's own writes are ignored.
    if (guard_ == 0) return;
    if (id == kJulianDayId) return EvJulianDayChanged();
    if (id == kDeltaTId) return EvDeltaTChanged();
    for (int32_t r = kTt; r <= kLocal; ++r) {
        // Id 0 is skipped because 0 marks a missing field in rows_. An id in no row does nothing.
        if (std::find(rows_[r].begin(), rows_[r].end(), id) == rows_[r].end() || id == 0) continue;
        if (r == kTt) return EvTtRowChanged();
        if (r == kUtc) return EvUtcRowChanged();
        return EvLocalRowChanged();
    }
}

void TTimeDialog::EvJulianDayChanged() {
    if (guard_ == 0) return;
    const double typed = FieldNumber(controls_.Text(kJulianDayId));
    // "nan", "inf" and days no date can hold: the instant stays, and the message comes once
    // until the field holds a usable number again.
    if (!IsCalendarJulianDay(typed)) {
        if (!julianDayRefused_) ShowUnrecognizedValue();
        julianDayRefused_ = true;
        return;
    }
    // A usable value clears the flag, so the next bad entry shows the message again.
    julianDayRefused_ = false;
    dialogJd_ = typed;
    RecomputeFromJd();
    // The Julian-day field itself is not rewritten, so the user's text stays as typed.
    FillDeltaT();
    FillAllRows();
    UpdateScaleLabels();
}

void TTimeDialog::EvTtRowChanged() {
    if (guard_ == 0) return;
    ZoneModeScope mode(useSystemZone_);
    ReadRow(kTt, ttTime_);
    TerrestrialTimeToUtc(utcTime_, ttTime_);
    UtcToLocalTime(localTime_, utcTime_, &DaylightSavingInForce);
    // dialogJd_ always comes from the TT row, whichever row was edited. The edited row is not
    // refilled, so its typed text stays.
    dialogJd_ = CalendarToJulianDay(ttTime_);
    FillJulianDay();
    FillDeltaT();
    FillRow(kUtc);
    FillRow(kLocal);
    UpdateScaleLabels();
}

void TTimeDialog::EvUtcRowChanged() {
    if (guard_ == 0) return;
    ZoneModeScope mode(useSystemZone_);
    ReadRow(kUtc, utcTime_);
    UtcToTerrestrialTime(ttTime_, utcTime_);
    UtcToLocalTime(localTime_, utcTime_, &DaylightSavingInForce);
    dialogJd_ = CalendarToJulianDay(ttTime_);
    FillJulianDay();
    FillDeltaT();
    FillRow(kTt);
    FillRow(kLocal);
    UpdateScaleLabels();
}

void TTimeDialog::EvLocalRowChanged() {
    if (guard_ == 0) return;
    ZoneModeScope mode(useSystemZone_);
    ReadRow(kLocal, localTime_);
    // The first pass uses the current daylight flag. With the system zone, the flag is then taken
    // from IsDaylightSaving at that UTC instant, and the conversion runs again with it.
    LocalTimeToUtc(utcTime_, localTime_, &DaylightSavingInForce);
    if (useSystemZone_) {
        DaylightSavingInForce = IsDaylightSaving(utcTime_) ? 1 : 0;
        LocalTimeToUtc(utcTime_, localTime_, &DaylightSavingInForce);
        controls_.SetChecked(kDaylightId, DaylightSavingInForce != 0);
    }
    UtcToTerrestrialTime(ttTime_, utcTime_);
    dialogJd_ = CalendarToJulianDay(ttTime_);
    FillJulianDay();
    FillDeltaT();
    FillRow(kTt);
    FillRow(kUtc);
    UpdateScaleLabels();
}

void TTimeDialog::EvDeltaTChanged() {
    if (guard_ == 0) return;
    // Typing a Delta-T value turns on both manual Delta-T and UT1. The rows are not recomputed
    // here.
    UseManualDeltaT = 1;
    UseUt1 = 1;
    ManualDeltaTSeconds = FieldNumber(controls_.Text(kDeltaTId));
    controls_.SetChecked(kManualDeltaTId, true);
    controls_.SetChecked(kUseUt1Id, true);
}

void TTimeDialog::ReadZoneDependentRow() {
    // The simplified form keeps the local time, the full form keeps UTC.
    if (simplified_)
        EvLocalRowChanged();
    else
        EvUtcRowChanged();
}

void TTimeDialog::EvZoneSelected() {
    int32_t selection = controls_.Selection(kZoneComboId);
    // -1 means no entry is selected, and nothing changes.
    if (selection < 0) return;
    zoneIndex_ = selection;
    useSystemZone_ = 0;
    controls_.SetChecked(kUseSystemZoneId, false);
    controls_.Enable(kDaylightId, true);
    // The zone is applied before the row is reread, so that conversion uses the chosen zone.
    SetFixedTimeZone(zoneIndex_);
    ReadZoneDependentRow();
}

void TTimeDialog::CmUseSystemZone() {
    useSystemZone_ = controls_.Checked(kUseSystemZoneId) ? 1 : 0;
    if (useSystemZone_) {
        ShowSystemZone();
    } else {
        controls_.Select(kZoneComboId, zoneIndex_);
        SetFixedTimeZone(zoneIndex_);
        controls_.Enable(kZoneComboId, true);
        controls_.Enable(kDaylightId, true);
    }
    ReadZoneDependentRow();
}

void TTimeDialog::CmDaylight() {
    // The box sets the global flag directly. The local row is then reread, so UTC and TT move with
    // the changed offset.
    DaylightSavingInForce = controls_.Checked(kDaylightId) ? 1 : 0;
    EvLocalRowChanged();
}

void TTimeDialog::CmUseUt1() {
    UseUt1 = controls_.Checked(kUseUt1Id) ? 1 : 0;
    // Turning UT1 off also turns off manual Delta-T, which CmManualDeltaT only allows together
    // with UT1.
    if (!UseUt1) {
        UseManualDeltaT = 0;
        controls_.SetChecked(kManualDeltaTId, false);
    }
    EvUtcRowChanged();
}

void TTimeDialog::CmManualDeltaT() {
    UseManualDeltaT = controls_.Checked(kManualDeltaTId) ? 1 : 0;
    if (UseManualDeltaT) {
        UseUt1 = 1;
        controls_.SetChecked(kUseUt1Id, true);
    }
    // The Delta-T field can be edited only in manual mode. The UT1 box is locked while manual mode
    // forces UT1 on.
    controls_.Enable(kDeltaTId, UseManualDeltaT != 0);
    controls_.Enable(kUseUt1Id, UseManualDeltaT == 0);
    EvUtcRowChanged();
}

void TTimeDialog::CmMidnight() {
    // The nearest local midnight: from noon on, the next one.
    if (localTime_.hour >= 12) SetDialogJd(dialogJd_ + 1.0);
    const RowIds& ids = rows_[kLocal];
    int32_t saved = guard_;
    // The zeros are written with guard_ at 0, then read back once by EvLocalRowChanged.
    guard_ = 0;
    controls_.SetText(ids[kHour], "0");
    controls_.SetText(ids[kMinute], "0");
    controls_.SetText(ids[kSecond], "0");
    if (ids[kMillisecond] != 0) controls_.SetText(ids[kMillisecond], "000");
    guard_ = saved;
    EvLocalRowChanged();
}

void TTimeDialog::CmSystemTime() {
    ZoneModeScope mode(useSystemZone_);
    // The system clock gives UTC, and the other two rows follow from it.
    utcTime_ = CurrentUtcDateTime();
    UtcToTerrestrialTime(ttTime_, utcTime_);
    UtcToLocalTime(localTime_, utcTime_, &DaylightSavingInForce);
    dialogJd_ = CalendarToJulianDay(ttTime_);
    RefreshAll();
}

void TTimeDialog::CmJ2000() { SetDialogJd(J2000Jd); }
void TTimeDialog::CmB1950() { SetDialogJd(B1950Jd); }
void TTimeDialog::CmB1875() { SetDialogJd(B1875Jd); }

void TTimeDialog::EvCommand(int32_t id) {
    switch (id) {
        case kUseSystemZoneId:
            return CmUseSystemZone();
        case kDaylightId:
            return CmDaylight();
        case kUseUt1Id:
            return CmUseUt1();
        case kManualDeltaTId:
            return CmManualDeltaT();
        case kMidnightId:
            return CmMidnight();
        case kSystemTimeId:
            return CmSystemTime();
        case kJ2000Id:
            return CmJ2000();
        case kB1950Id:
            return CmB1950();
        case kB1875Id:
            return CmB1875();
        default:
            return;
    }
}

void TTimeDialog::EvVScroll(int32_t spin_id, int32_t direction, int32_t focused) {
    // Only a single step up or down is handled.
    if (direction != 1 && direction != -1) return;
    if (spin_id < kTtSpinId || spin_id > kLocalSpinId) return;
    // Spin ids 901 to 903 map to rows 0 to 2.
    Row row = static_cast<Row>(spin_id - kTtSpinId);
    const RowIds& ids = rows_[row];
    auto at = std::find(ids.begin(), ids.end(), focused);
    // The step applies to this row's focused field. A focus anywhere else does nothing.
    if (focused == 0 || at == ids.end()) return;
    Field field = static_cast<Field>(at - ids.begin());
    auto row_changed = [&] {
        if (row == kTt)
            EvTtRowChanged();
        else if (row == kUtc)
            EvUtcRowChanged();
        else
            EvLocalRowChanged();
    };
    // Months and years have no fixed length in seconds, so they are stepped in the text and the
    // row is read again.
    if (field == kMonth || field == kYear) {
        int32_t year = FieldInteger(controls_.Text(ids[kYear]));
        int32_t saved = guard_;
        guard_ = 0;
        if (field == kYear) {
            controls_.SetText(ids[kYear], std::to_string(Stepped(year, direction)));
        } else {
            int32_t month = Stepped(FieldInteger(controls_.Text(ids[kMonth])), direction);
            // The month wraps into the year: stepping up from 12 gives 01 of the next year, and
            // stepping down from 01 gives 12 of the year before.
            if (month > 12) {
                month = 1;
                controls_.SetText(ids[kYear], std::to_string(Stepped(year, 1)));
            } else if (month < 1) {
                month = 12;
                controls_.SetText(ids[kYear], std::to_string(Stepped(year, -1)));
            }
            controls_.SetText(ids[kMonth], foundation::FormatString("%02d", month));
        }
        guard_ = saved;
        row_changed();
        return;
    }
    // Seconds per step for each field. Month and year are 0 because they took the path above.
    static constexpr double kStepSeconds[kFieldCount] = {86400.0, 0.0, 0.0, 3600.0, 60.0, 1.0, 0.001};
    // The row is reread first, so a pending edit in it becomes dialogJd_ before the step.
    row_changed();
    double d0 = ShownDeltaT();
    // One hour up adds 3600 / 86400 ≈ 0.0417 day to the TT Julian day.
    dialogJd_ += direction * kStepSeconds[field] / 86400.0;
    RecomputeFromJd();
    // Day, hour and minute steps count in civil time, and in the simplified form second steps do
    // too.
    bool civil = field == kDay || field == kHour || field == kMinute || (simplified_ && field == kSecond);
    if (row != kTt && civil) {
        // A civil step across a leap second or a Delta-T change keeps its civil length.
        double d1 = ShownDeltaT();
        // Suppose a one-day step crosses a leap second. The shown Delta-T grows by 1 s, so d0 - d1
        // = -1 and TT moves one extra second. UTC then moves exactly one day.
        dialogJd_ -= (d0 - d1) / 86400.0;
        RecomputeFromJd();
    }
    RefreshAll();
}

void TTimeDialog::CmOk() {
    // Only here does the chart's instant change. CurrentJd is written directly, not through
    // SetComputationTime, so no frame update runs from here.
    CurrentJd = dialogJd_;
    ChartTt = ttTime_;
    ChartUtc = utcTime_;
    ChartLocal = localTime_;
    UseSystemTimeZone = useSystemZone_;
    TimeZoneIndex = zoneIndex_;
}

void TTimeDialog::CmCancel() {
    // DaylightSavingInForce is left as the dialog last set it.
    ManualDeltaTSeconds = savedManualDeltaT_;
    UseManualDeltaT = savedUseManualDeltaT_;
    UseUt1 = savedUseUt1_;
    ObserverTimeZone = savedZone_;
}

}  // namespace observer
