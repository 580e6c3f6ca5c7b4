/*
 * Dialog, property sheet and property page bases that translate their texts once during setup and
 * open a help topic by context id from the help button. THelpPropertyPage builds its own controls
 * from a dialog template the first time SetupWindow runs, sizing itself in the template's dialog
 * units.
 */
#include "foundation/ui/help_dialog.h"

#include <wx/bookctrl.h>
#include <wx/settings.h>

#include "foundation/controls/help.h"
#include "foundation/text/window_texts.h"
#include "platform/gui/window_text_adapter.h"

THelpDialog::THelpDialog(wxWindow* parent, const resources::DialogTemplate& resource)
    : TemplateDialog(parent, resource) {}

void THelpDialog::SetupWindow() {
    TemplateDialog::SetupWindow();
    // A text translated twice would show as "$TNF$" and its translation.
    if (texts_translated_) return;
    texts_translated_ = true;
    platform::gui::WxTextWindow window(this);
    foundation::TranslateWindowTexts(&window);
}

void THelpDialog::CmHelp() {
    // A context help id of 0 means no topic, and the help button then does nothing.
    if (ContextHelpId() != 0) foundation::ShowHelpTopic(this, ContextHelpId());
}

THelpPropertySheet::THelpPropertySheet(wxWindow* parent, const wxString& title, int32_t context_help_id)
    : wxPropertySheetDialog(parent, wxID_ANY, title), context_help_id_(context_help_id) {
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { CmHelp(); }, wxID_HELP);
}

void THelpPropertySheet::CmHelp() {
    if (context_help_id_ != 0) foundation::ShowHelpTopic(this, context_help_id_);
}

THelpPropertyPage::THelpPropertyPage(wxWindow* sheet, const resources::DialogTemplate& resource)
    : wxPanel(sheet, wxID_ANY), resource_(resource), context_help_id_(resource.context_help_id) {
    // The font is set in the constructor so that ConvertDialogToPixels in SetupWindow measures
    // dialog units with it.
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { CmHelp(); }, wxID_HELP);
}

void THelpPropertyPage::SetupWindow() {
    // A second call would build every control again and translate texts twice; set_up_ limits both
    // to the first call.
    if (set_up_) return;
    set_up_ = true;
    SetMinClientSize(ConvertDialogToPixels(wxSize(resource_.width, resource_.height)));
    for (const resources::ControlTemplate& control : resource_.controls)
        platform::gui::BuildTemplateControl(this, control);
    platform::gui::WxTextWindow window(this);
    foundation::TranslateWindowTexts(&window);
}

void THelpPropertyPage::CmHelp() {
    if (context_help_id_ != 0) foundation::ShowHelpTopic(this, context_help_id_);
}
