/*
 * Shows the popup without activation once it is set up, after storing the focused window in a weak
 * reference. If the popup is activated anyway, that window's top-level parent is raised and the
 * window gets the focus back.
 */
#include "foundation/ui/info_popup.h"

#include <wx/frame.h>
#include <wx/toplevel.h>

TInfoPopup::TInfoPopup(wxWindow* parent, const resources::DialogTemplate& resource)
    : THelpDialog(parent, resource) {
    Bind(wxEVT_ACTIVATE, &TInfoPopup::EvActivate, this);
}

long TInfoPopup::ExtraStyle() const {
    return wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxFRAME_FLOAT_ON_PARENT;
}

void TInfoPopup::SetupWindow() {
    THelpDialog::SetupWindow();
    previous_focus_ = wxWindow::FindFocus();
    ShowWithoutActivating();
}

void TInfoPopup::EvActivate(wxActivateEvent& event) {
    if (event.GetActive() && previous_focus_) {
        if (wxWindow* top = wxGetTopLevelParent(previous_focus_)) top->Raise();
        previous_focus_->SetFocus();
        return;
    }
    // Deactivation, or activation with no remembered window, goes on to the toolkit.
    event.Skip();
}
