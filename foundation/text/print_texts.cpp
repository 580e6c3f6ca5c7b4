/*
 * Builds the translated texts of the printing-progress dialog and of the print-error report. Every
 * format passes through CheckedFormat first, which falls back to the key's English text when the
 * translation's printf conversions differ from the list the caller expects. A translation that
 * asks for other arguments is therefore never handed to FormatString. PrintAbortModel fills its
 * title and device texts once, at construction. The page texts start empty and are set later
 * through SetNumber.
 */
#include "foundation/text/print_texts.h"

#include <vector>

#include "foundation/common/strtoken.h"
#include "foundation/text/translation.h"
#include "foundation/text/utf_conversion.h"

namespace foundation {

namespace {

// The translated format, or the key's English text when its conversions are not `expected`
// (a format the loader has not checked never reaches printf).
std::string CheckedFormat(std::string_view key, const std::vector<std::string>& expected) {
    std::string format = TranslateUtf8(key);
    if (PrintfConversions(format) == expected) return format;
    return std::string(EnglishTextOfKey(key));
}

}  // namespace

std::u16string TranslatedFormattedText(std::string_view key, std::string_view first,
                                       std::string_view second) {
    const std::vector<std::string> one = {"s"}, two = {"s", "s"};
    // The English text decides how many strings are passed. Two %s get both strings, one %s gets
    // only the first, and anything else is shown unformatted after being checked against an empty
    // conversion list.
    auto english = PrintfConversions(EnglishTextOfKey(key));
    // Copied into std::string so that c_str() gives NUL-terminated pointers, which a string_view
    // need not provide.
    std::string a(first), b(second);
    if (english == two)
        return Utf8ToWide(FormatString(CheckedFormat(key, two).c_str(), a.c_str(), b.c_str()));
    if (english == one) return Utf8ToWide(FormatString(CheckedFormat(key, one).c_str(), a.c_str()));
    return Utf8ToWide(CheckedFormat(key, {}));
}

std::u16string TranslatedNumericText(std::string_view key, int32_t number) {
    // A translation without exactly one %d falls back to English, e.g. number 3 with "to %d of"
    // gives "to 3 of".
    std::string format = CheckedFormat(key, {"d"});
    // The cast makes the variadic argument an int, matching %d.
    return Utf8ToWide(FormatString(format.c_str(), static_cast<int>(number)));
}

PrintAbortModel::PrintAbortModel(std::string_view title, std::string_view device, std::string_view port)
    : title_text_(TranslatedFormattedText("R2317$'%s' on the", title)),
      device_text_(TranslatedFormattedText("R2318$%s on %s", device, port)) {}

const std::u16string& PrintAbortModel::Text(int32_t id) const {
    switch (id) {
        case kTitleId:
            return title_text_;
        case kDeviceId:
            return device_text_;
        case kPageId:
            return page_text_;
        case kToPageId:
            return to_page_text_;
        default:
            return none_;
    }
}

void PrintAbortModel::SetNumber(int32_t id, int32_t number) {
    // Zero and negative numbers leave the text as it was; for control 105 they also leave it
    // hidden.
    if (number <= 0) return;
    if (id == kPageId) page_text_ = TranslatedNumericText("R2315$Now printing Page %d", number);
    if (id == kToPageId) {
        to_page_text_ = TranslatedNumericText("R2316$to %d of", number);
        // Visible(kToPageId) turns true only after the first positive number for that control.
        to_page_shown_ = true;
    }
}

// Only sets the flag, which Aborted and CancelEnabled both read.
void PrintAbortModel::CmCancel() { aborted_ = true; }

PrintErrorReport MakePrintErrorReport(std::string_view title, PrintError error) {
    std::string error_text;
    switch (error) {
        case PrintError::InsufficientMemory:
            error_text = TranslateUtf8("32592$Insufficient memory");
            break;
        case PrintError::InsufficientDisk:
            error_text = TranslateUtf8("32593$Insufficient disk space");
            break;
        case PrintError::Canceled:
            error_text = TranslateUtf8("32594$Print canceled");
            break;
        case PrintError::CanceledInPrintManager:
            error_text = TranslateUtf8("32595$Print canceled in Print Manager");
            break;
        case PrintError::Error:
            error_text = TranslateUtf8("32596$Print error");
            break;
    }
    // The translated error text fills the second %s; with the English format, title "Chart" and
    // Canceled give «'Chart' not printed. Print canceled.».
    std::string format = CheckedFormat("32591$'%s' not printed. %s.", {"s", "s"});
    // Copied so the title can be passed to FormatString as a NUL-terminated string.
    std::string t(title);
    return {Translate("32597$Print error"),
            Utf8ToWide(FormatString(format.c_str(), t.c_str(), error_text.c_str())), MB_OK | MB_ICONSTOP};
}

}  // namespace foundation
