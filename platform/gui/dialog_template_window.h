#pragma once
// Dialogs built from the constant templates of resources/dialogs: absolutely placed controls at
// dialog-unit positions in the system GUI font. Ids 1, 2 and 9 become wxID_OK, wxID_CANCEL and
// wxID_HELP inside wx; everything the models see uses the template's ids.

#include <wx/dialog.h>

#include <cstdint>
#include <functional>
#include <map>

#include "resources/dialogs/dialog_template.h"

namespace platform::gui {

inline constexpr int32_t kIdOk = 1;
inline constexpr int32_t kIdCancel = 2;
inline constexpr int32_t kIdHelp = 9;

wxWindowID WxIdFromControlId(int32_t id);
int32_t ControlIdFromWxId(wxWindowID id);

// Check boxes and radio buttons: 0 unchecked, 1 checked, 2 indeterminate.
int32_t CheckBoxState(const wxWindow* control);

// Makes the window of one control in place of the builder's own (the shared controls attach
// by id this way).
using ControlFactory = std::function<wxWindow*(wxWindow* parent, const resources::ControlTemplate& control,
                                               wxWindowID id, const wxPoint& position, const wxSize& size)>;

// Makes one control of a template on `parent` (whose font gives the dialog units), through
// `factory` when there is one.
wxWindow* BuildTemplateControl(wxWindow* parent, const resources::ControlTemplate& control,
                               const ControlFactory* factory = nullptr);

class TemplateDialog : public wxDialog {
  public:
    // Nothing is created until Execute or Create.
    TemplateDialog(wxWindow* parent, const resources::DialogTemplate& dialog);

    // Before the window is built: `factory` makes the control with this id.
    void RegisterControlFactory(int32_t id, ControlFactory factory);

    // Modal: builds the window, sets it up and returns the id that ended it (1 OK, 2 Cancel).
    int32_t Execute();
    // Modeless: builds, sets up and shows the window; OK and Cancel destroy it.
    bool CreateModeless();
    // Builds the window and runs SetupWindow once; true when the window exists.
    bool BuildWindow();

    wxWindow* Control(int32_t id) const;
    const resources::DialogTemplate& Template() const { return template_; }
    int32_t ContextHelpId() const { return context_help_id_; }
    void SetContextHelpId(int32_t id) { context_help_id_ = id; }

  protected:
    // After the controls exist; derived dialogs call their base's first.
    virtual void SetupWindow() {}
    virtual void CmOk();
    virtual void CmCancel();
    virtual void CmHelp() {}
    // The close box and Alt+F4: Cancel.
    virtual void EvClose(wxCloseEvent& event);
    // Ends a modal dialog with `id`, destroys a modeless one.
    void CloseWindow(int32_t id);
    // Extra wx styles of the window (tool windows and the like).
    virtual long ExtraStyle() const { return 0; }
    bool built_ = false;

  private:
    wxWindow* parent_;
    const resources::DialogTemplate& template_;
    std::map<int32_t, ControlFactory> factories_;
    int32_t context_help_id_;
};

}  // namespace platform::gui
