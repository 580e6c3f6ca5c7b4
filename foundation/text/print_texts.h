#pragma once
// The texts of the translated printing-progress dialog and of the print-error report. The
// formats come from the translation (checked against their English text when it loaded) and
// are filled without fixed buffers.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/text/message_box.h"

namespace foundation {

// A static whose translated format is filled with one or two strings (101: the title; 102: the
// device and the port).
std::u16string TranslatedFormattedText(std::string_view key, std::string_view first,
                                       std::string_view second = {});
// A static whose translated format is filled with one number.
std::u16string TranslatedNumericText(std::string_view key, int32_t number);

// The model of the printing-progress dialog (template 4115).
class PrintAbortModel {
  public:
    static constexpr int32_t kResourceId = 4115;
    static constexpr int32_t kTitleId = 101;   // "'%s' on the"
    static constexpr int32_t kDeviceId = 102;  // "%s on %s"
    static constexpr int32_t kPageId = 104;    // "Now printing Page %d"
    static constexpr int32_t kToPageId = 105;  // "to %d of"

    PrintAbortModel(std::string_view title, std::string_view device, std::string_view port);

    // The text of a static control (empty for ids without one).
    const std::u16string& Text(int32_t id) const;
    bool Visible(int32_t id) const { return id != kToPageId || to_page_shown_; }
    // The printing loop's set-number message for control 104 or 105.
    void SetNumber(int32_t id, int32_t number);
    // Cancel: the printout is aborted and the button disables itself.
    void CmCancel();
    bool Aborted() const { return aborted_; }
    bool CancelEnabled() const { return !aborted_; }

  private:
    std::u16string title_text_, device_text_, page_text_, to_page_text_, none_;
    bool to_page_shown_ = false;
    bool aborted_ = false;
};

// The printing errors and the string ids of their texts.
enum class PrintError : int32_t {
    InsufficientMemory = 32592,
    InsufficientDisk = 32593,
    Canceled = 32594,
    CanceledInPrintManager = 32595,
    Error = 32596,
};

struct PrintErrorReport {
    std::u16string caption;
    std::u16string text;
    uint32_t style;
};
// «'<title>' not printed. <error>.» under the translated "Print error", with the stop icon.
PrintErrorReport MakePrintErrorReport(std::string_view title, PrintError error);

}  // namespace foundation
