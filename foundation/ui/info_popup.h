#pragma once
// The base of the small popups the chart shows beside an object or annotation: a tool window
// that floats on its parent, shown without taking the activation or the keyboard focus, and
// that hands them back when it is activated anyway.

// clang-format off
#include <type_traits>  // wx/weakref.h needs it first
#include <wx/weakref.h>
// clang-format on

#include "foundation/ui/help_dialog.h"

class TInfoPopup : public THelpDialog {
  public:
    TInfoPopup(wxWindow* parent, const resources::DialogTemplate& resource);

    // The window that had the focus before the popup was shown.
    wxWindow* PreviousFocus() const { return previous_focus_.get(); }

  protected:
    // Set-up and translation, then shown without activation.
    void SetupWindow() override;
    long ExtraStyle() const override;
    void EvActivate(wxActivateEvent& event);

  private:
    wxWeakRef<wxWindow> previous_focus_;
};
