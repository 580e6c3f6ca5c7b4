// The date and time dialog as the user types into it: each line of the input is one action (its
// first byte says which) on the Julian-day field, the Delta-T field, a field of one of the three
// date rows, a spin button or a command button, with the rest of the line as the text typed.

#include "observer/time/time_dialog.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/controls/testing/memory_dialog_controls.h"
#include "foundation/text/translation.h"
#include "fuzz/support/fuzz_support.h"
#include "observer/dialogs/dialog_services.h"
#include "observer/time/date_format.h"
#include "observer/time/local_time.h"
#include "observer/time/time_state.h"

namespace {

using Dialog = observer::TTimeDialog;

constexpr int32_t kCommands[] = {Dialog::kUseSystemZoneId, Dialog::kDaylightId, Dialog::kUseUt1Id,
                                 Dialog::kManualDeltaTId,  Dialog::kMidnightId, Dialog::kJ2000Id,
                                 Dialog::kB1950Id,         Dialog::kB1875Id};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fuzz_support::QuietMessageBoxes();
        // Texts show as their keys; only the numbers matter here.
        foundation::TranslationLoaded = true;
        return true;
    }();
    (void)ready;

    fuzz_support::Bytes input{data, size};
    const uint8_t form = fuzz_support::TakeUint8(input);
    observer::InitTimeGlobals();
    observer::InitLocalTimeGlobals();
    observer::CompactDialogs = form & 1;
    observer::DateFormat = (form >> 1) % 3;
    observer::UseSystemTimeZone = 0;
    observer::SetFixedTimeZone(24);
    observer::J2000Jd = 2451545.0;
    observer::B1950Jd = 2433282.423;
    observer::B1875Jd = 2405889.25855;
    observer::CurrentJd = 2457700.5;

    foundation::MemoryDialogControls controls;
    std::optional<Dialog> dialog;
    dialog.emplace(controls);
    controls.onTextChanged = [&](int32_t id) { dialog->EvTextChanged(id); };
    dialog->SetupWindow();

    const std::string_view text = fuzz_support::AsText(input);
    size_t start = 0;
    for (int action = 0; action < 32 && start < text.size(); ++action) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        const auto op = static_cast<uint8_t>(line[0]);
        const std::string_view typed = line.substr(1);
        const auto row = static_cast<Dialog::Row>((op >> 3) % 3);
        const Dialog::RowIds ids = Dialog::RowFieldIds(row, dialog->Simplified());
        const int32_t field = ids[(op >> 5) % Dialog::kFieldCount];
        switch (op & 7) {
            case 0:
                controls.Type(Dialog::kJulianDayId, typed);
                break;
            case 1:
                controls.Type(Dialog::kDeltaTId, typed);
                break;
            case 2:
                if (field != 0) controls.Type(field, typed);
                break;
            case 3:
                dialog->EvVScroll(Dialog::kTtSpinId + row, (op & 0x80) ? -1 : 1, field);
                break;
            case 4:
                dialog->EvCommand(kCommands[(op >> 3) % std::size(kCommands)]);
                break;
            case 5:
                controls.Select(Dialog::kZoneComboId, static_cast<int32_t>(op >> 3) - 1);
                dialog->EvZoneSelected();
                break;
            case 6:
                dialog->CmOk();
                break;
            default:
                dialog->CmCancel();
                break;
        }
    }
    observer::InitTimeGlobals();
    observer::InitLocalTimeGlobals();
    return 0;
}
