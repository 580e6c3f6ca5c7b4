/*
 * Sends every message box through one replaceable back end, a global pointer that is null until a
 * layer is installed. While it is null, a standard-error back end, created on first use, takes the
 * box. The convenience functions convert UTF-8 text, use the translation of "Message" as the
 * caption and show OK-only boxes with no owner.
 */
#include "foundation/text/message_box.h"

#include <cstdio>

#include "foundation/common/strtoken.h"
#include "foundation/text/translation.h"
#include "foundation/text/utf_conversion.h"

namespace foundation {
namespace {

MessageBoxLayer*& InstalledLayer() {
    // A function-local static is initialised on first use, so the pointer is valid even when
    // called from other static initialisers.
    static MessageBoxLayer* layer = nullptr;
    return layer;
}

MessageBoxLayer& CurrentLayer() {
    // Created on the first box shown without an installed layer; it lives until the program ends.
    static StandardErrorMessageBoxes standard_error;
    MessageBoxLayer* layer = InstalledLayer();
    return layer ? *layer : standard_error;
}

}  // namespace

MessageBoxLayer* SetMessageBoxLayer(MessageBoxLayer* layer) {
    // Returns the previous layer so the caller can restore it.
    MessageBoxLayer* previous = InstalledLayer();
    InstalledLayer() = layer;
    return previous;
}

int32_t ShowMessageBox(MessageBoxOwner owner, std::u16string_view text, std::u16string_view caption,
                       uint32_t style) {
    return CurrentLayer().Show(owner, text, caption, style);
}

int32_t StandardErrorMessageBoxes::Show(MessageBoxOwner, std::u16string_view text,
                                        std::u16string_view caption, uint32_t style) {
    // Writes one UTF-8 line, «caption: text».
    std::string line = WideToUtf8(std::u16string(caption)) + ": " + WideToUtf8(std::u16string(text)) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    // Only the button bits count: MB_OK | MB_ICONSTOP (0x10) masks to 0 and gives IDOK, while
    // MB_YESNOCANCEL (0x3) gives IDCANCEL.
    switch (style & kMessageBoxButtonMask) {
        case MB_OK:
            return IDOK;
        case MB_YESNO:
            return IDNO;
        default:
            return IDCANCEL;
    }
}

void ShowMessage(const std::string& text) {
    ShowMessageBox(nullptr, Utf8ToWide(text), Translate("Message"), MB_OK);
}

void ShowErrorMessage(const std::string& text) { ShowMessage(text); }

void ReportLoadError(const std::string& name) {
    // The format itself is translated, then receives the name and -1: for "map" in English this
    // gives «Error loading map -1».
    std::string format = TranslateUtf8("40402$Error loading %s %d");
    ShowErrorMessage(FormatString(format.c_str(), name.c_str(), -1));
}

}  // namespace foundation
