#pragma once
// The bases of the program's dialogs: their texts are translated once when the window is set
// up, and Help (id 9) opens the help book at the dialog's context help id.

#include <wx/panel.h>
#include <wx/propdlg.h>

#include "platform/gui/dialog_template_window.h"

class THelpDialog : public platform::gui::TemplateDialog {
  public:
    THelpDialog(wxWindow* parent, const resources::DialogTemplate& resource);

  protected:
    // The template's set-up, then every text of the window and its controls is translated.
    void SetupWindow() override;
    void CmHelp() override;

  private:
    bool texts_translated_ = false;
};

class THelpPropertySheet : public wxPropertySheetDialog {
  public:
    THelpPropertySheet(wxWindow* parent, const wxString& title, int32_t context_help_id = 0);
    void SetContextHelpId(int32_t id) { context_help_id_ = id; }
    void CmHelp();

  private:
    int32_t context_help_id_;
};

// A page built from a dialog template; its texts are translated once, when it is set up.
class THelpPropertyPage : public wxPanel {
  public:
    THelpPropertyPage(wxWindow* sheet, const resources::DialogTemplate& resource);
    // Builds the controls and translates them (once).
    void SetupWindow();
    // Takes the page's values; the base accepts them.
    virtual bool Apply() { return true; }
    void CmHelp();
    int32_t ContextHelpId() const { return context_help_id_; }

  private:
    const resources::DialogTemplate& resource_;
    int32_t context_help_id_;
    bool set_up_ = false;
};
