/*
 * Presents a wx window to the text translation through one adapter type: the concrete control
 * class decides whether text means an edit's value, a top-level title or a plain label, and
 * children are visited one level down through short-lived adapters.
 */
#include "platform/gui/window_text_adapter.h"

#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "platform/gui/dialog_template_window.h"
#include "platform/gui/wx_text.h"

namespace platform::gui {

std::u16string WxTextWindow::Text() const {
    if (auto* edit = dynamic_cast<wxTextCtrl*>(window_)) return WideFromWx(edit->GetValue());
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(window_)) return WideFromWx(top->GetTitle());
    return WideFromWx(window_->GetLabel());
}

void WxTextWindow::SetText(std::u16string_view text) {
    if (auto* edit = dynamic_cast<wxTextCtrl*>(window_))
        edit->ChangeValue(WxFromWide(text));
    else if (auto* top = dynamic_cast<wxTopLevelWindow*>(window_))
        top->SetTitle(WxFromWide(text));
    else
        window_->SetLabel(WxFromWide(text));
}

int32_t WxTextWindow::ControlId() const { return ControlIdFromWxId(window_->GetId()); }

void WxTextWindow::ForEachChild(const std::function<void(foundation::TextWindow&)>& visit) {
    for (wxWindow* child : window_->GetChildren()) {
        if (child->IsTopLevel()) continue;
        // The adapter lives only for the visitor call, so a visitor that keeps a reference to it
        // past that call is left holding a dangling one.
        WxTextWindow adapter(child);
        visit(adapter);
    }
}

}  // namespace platform::gui
