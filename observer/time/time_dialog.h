#pragma once
// The date and time dialog: the chart's instant shown as a Julian day (TT) and as rows of date
// and time fields in TT, UTC (or UT1) and local time, kept in step while the user types, with
// Delta-T, the time zone and daylight saving. Only OK changes the chart's instant; the zone, the
// daylight flag and the Delta-T switches change at once and Cancel puts back all but the
// daylight flag.

#include <array>
#include <cstdint>
#include <string_view>

#include "foundation/controls/dialog_controls.h"
#include "observer/time/calendar.h"
#include "observer/time/local_time.h"

namespace observer {

class TTimeDialog {
  public:
    // Control ids.
    static constexpr int32_t kJulianDayId = 100;
    static constexpr int32_t kDeltaTId = 135;
    static constexpr int32_t kZoneComboId = 302;
    static constexpr int32_t kUseSystemZoneId = 201, kDaylightId = 202, kUseUt1Id = 203,
                             kManualDeltaTId = 204;
    static constexpr int32_t kTtSpinId = 901, kUtcSpinId = 902, kLocalSpinId = 903;
    static constexpr int32_t kDateOrderLabelId = 801, kScaleLabelId = 802, kDeltaTLabelId = 805;
    static constexpr int32_t kMidnightId = 601, kSystemTimeId = 603, kJ2000Id = 604, kB1950Id = 605,
                             kB1875Id = 606;

    enum Row { kTt = 0, kUtc = 1, kLocal = 2 };
    enum Field { kDay = 0, kMonth, kYear, kHour, kMinute, kSecond, kMillisecond, kFieldCount };
    // Ids of one row's fields in Field order (0 where the form has no such field).
    using RowIds = std::array<int32_t, kFieldCount>;

    // The resource of the form chosen by CompactDialogs and DateFormat.
    static int32_t ResourceId();
    // The row's field ids in the current form and date order.
    static RowIds RowFieldIds(Row row, bool simplified);

    explicit TTimeDialog(foundation::DialogControls& controls);

    bool Simplified() const { return simplified_; }
    void SetupWindow();

    // Text change of any edit; dispatches by id.
    void EvTextChanged(int32_t id);
    void EvJulianDayChanged();
    void EvTtRowChanged();
    void EvUtcRowChanged();
    void EvLocalRowChanged();
    void EvDeltaTChanged();

    void EvZoneSelected();
    void CmUseSystemZone();
    void CmDaylight();
    void CmUseUt1();
    void CmManualDeltaT();
    void CmMidnight();
    void CmSystemTime();
    void CmJ2000();
    void CmB1950();
    void CmB1875();
    // A click on a button or check box; dispatches by id.
    void EvCommand(int32_t id);

    // A spin control (901 to 903) stepped: +1 up, -1 down. `focused` is the row's field that last
    // had the focus (0 for none).
    void EvVScroll(int32_t spin_id, int32_t direction, int32_t focused);

    void CmOk();
    // Cancel, the close box and Escape alike.
    void CmCancel();

    double DialogJd() const { return dialogJd_; }
    const CalendarDateTime& TtTime() const { return ttTime_; }
    const CalendarDateTime& UtcTime() const { return utcTime_; }
    const CalendarDateTime& LocalTime() const { return localTime_; }
    double ShownDeltaT() const;
    // True while the dialog writes its own fields.
    bool Updating() const { return guard_ == 0; }

  private:
    // Writes a control's text without running the change handlers.
    void Write(int32_t id, std::string_view text);
    void RecomputeFromJd();
    void FillRow(Row row);
    void FillJulianDay();
    void FillDeltaT();
    void UpdateScaleLabels();
    void SetDialogJd(double value);
    void ReadRow(Row row, CalendarDateTime& out) const;
    void ShowSystemZone();
    void ReadZoneDependentRow();
    void RefreshAll();
    void FillAllRows();

    foundation::DialogControls& controls_;
    bool simplified_;
    std::array<RowIds, 3> rows_{};
    CalendarDateTime ttTime_{}, utcTime_{}, localTime_{};
    double dialogJd_ = 0.0;
    int32_t zoneIndex_ = 0;
    int32_t useSystemZone_ = 0;
    TimeZoneRecord savedZone_{};
    double savedManualDeltaT_ = 0.0;
    int32_t savedUseManualDeltaT_ = 0;
    int32_t savedUseUt1_ = 0;
    int32_t guard_ = 0;
    // The Julian-day field holds a number no date can take; its message has been shown.
    bool julianDayRefused_ = false;
};

}  // namespace observer
