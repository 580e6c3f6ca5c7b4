/*
 * Shows the layer's message boxes as modal wx message dialogs: WxStyle turns the style bits into
 * wx button and icon flags, Answer turns the pressed button back into the layer's answer, and
 * shown_ points at the open dialog while ShowModal runs.
 */
#include "platform/gui/wx_message_boxes.h"

#include <wx/app.h>

#include "foundation/text/utf_conversion.h"
#include "platform/gui/wx_text.h"

namespace platform::gui {

using namespace foundation;

namespace {

// For example, MB_YESNO | MB_ICONQUESTION gives wxYES_NO | wxICON_QUESTION; unknown button or icon
// values fall back to OK and no icon.
long WxStyle(uint32_t style) {
    long result = 0;
    switch (style & kMessageBoxButtonMask) {
        case MB_OKCANCEL:
            result = wxOK | wxCANCEL;
            break;
        case MB_YESNOCANCEL:
            result = wxYES_NO | wxCANCEL;
            break;
        case MB_YESNO:
            result = wxYES_NO;
            break;
        default:
            result = wxOK;
            break;
    }
    switch (style & 0xF0) {
        case MB_ICONSTOP:
            result |= wxICON_ERROR;
            break;
        case MB_ICONQUESTION:
            result |= wxICON_QUESTION;
            break;
        case MB_ICONEXCLAMATION:
            result |= wxICON_WARNING;
            break;
        case MB_ICONINFORMATION:
            result |= wxICON_INFORMATION;
            break;
        default:
            result |= wxICON_NONE;
            break;
    }
    return result;
}

int32_t Answer(int result) {
    switch (result) {
        case wxID_OK:
            return IDOK;
        case wxID_YES:
            return IDYES;
        case wxID_NO:
            return IDNO;
        // Cancel, or closing the box any other way, answers IDCANCEL.
        default:
            return IDCANCEL;
    }
}

}  // namespace

int32_t WxMessageBoxes::Show(MessageBoxOwner owner, std::u16string_view text, std::u16string_view caption,
                             uint32_t style) {
    // Without an application object the box goes to standard error.
    if (!wxTheApp) return StandardErrorMessageBoxes().Show(owner, text, caption, style);
    // A task-modal box belongs to no window.
    wxWindow* parent = (style & MB_TASKMODAL) ? nullptr : static_cast<wxWindow*>(const_cast<void*>(owner));
    wxMessageDialog dialog(parent, WxFromWide(text), WxFromWide(caption), WxStyle(style));
    // Saving the outer pointer lets a box opened inside another's modal loop hand ShownDialog back
    // to the outer box when it closes.
    wxMessageDialog* outer = shown_;
    shown_ = &dialog;
    int result = dialog.ShowModal();
    shown_ = outer;
    return Answer(result);
}

}  // namespace platform::gui
