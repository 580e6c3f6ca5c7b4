/*
 * Builds a wxDialog from a dialog template on first use. BuildWindow creates the captioned window
 * and sizes it and every control in dialog units. It makes each control through a registered
 * factory or a default for its kind, binds OK, Cancel, Help and close to virtual handlers, centres
 * the window and calls SetupWindow. Execute then shows it modally and CreateModeless modelessly,
 * and CloseWindow ends or destroys it to match.
 */
#include "platform/gui/dialog_template_window.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace platform::gui {

using resources::ControlKind;

// Other ids pass through unchanged, and ControlIdFromWxId undoes this mapping, so 1 goes to
// wxID_OK and back to 1.
wxWindowID WxIdFromControlId(int32_t id) {
    switch (id) {
        case kIdOk:
            return wxID_OK;
        case kIdCancel:
            return wxID_CANCEL;
        case kIdHelp:
            return wxID_HELP;
        default:
            return id;
    }
}

int32_t ControlIdFromWxId(wxWindowID id) {
    switch (id) {
        case wxID_OK:
            return kIdOk;
        case wxID_CANCEL:
            return kIdCancel;
        case wxID_HELP:
            return kIdHelp;
        default:
            return id;
    }
}

// A check box gives 0 or 1, and any other three-state value gives 2; a radio button gives 0 or 1;
// any other window, or null, gives 0.
int32_t CheckBoxState(const wxWindow* control) {
    if (auto* box = dynamic_cast<const wxCheckBox*>(control)) {
        switch (box->Get3StateValue()) {
            case wxCHK_UNCHECKED:
                return 0;
            case wxCHK_CHECKED:
                return 1;
            default:
                return 2;
        }
    }
    if (auto* radio = dynamic_cast<const wxRadioButton*>(control)) return radio->GetValue() ? 1 : 0;
    return 0;
}

// The template is held by reference and must outlive the dialog.
TemplateDialog::TemplateDialog(wxWindow* parent, const resources::DialogTemplate& dialog)
    : parent_(parent), template_(dialog), context_help_id_(dialog.context_help_id) {}

void TemplateDialog::RegisterControlFactory(int32_t id, ControlFactory factory) {
    // A second registration for the same id replaces the first; factories are read only when
    // BuildWindow makes the controls.
    factories_[id] = std::move(factory);
}

bool TemplateDialog::BuildWindow() {
    if (built_) return true;
    long style = wxCAPTION | ExtraStyle() |
                 ((template_.style & resources::kSystemMenu) ? wxSYSTEM_MENU | wxCLOSE_BOX : 0);
    // If creation fails, built_ stays false and a later call tries again.
    if (!Create(parent_, wxID_ANY, wxString::FromUTF8(template_.caption), wxDefaultPosition, wxDefaultSize,
                style))
        return false;
    built_ = true;
    // The font is set before any size is converted, because dialog units are measured from it.
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    SetClientSize(ConvertDialogToPixels(wxSize(template_.width, template_.height)));
    for (const resources::ControlTemplate& control : template_.controls) {
        auto factory = factories_.find(control.id);
        BuildTemplateControl(this, control, factory == factories_.end() ? nullptr : &factory->second);
    }
    // Bound after the controls exist; the handlers call virtual methods, so overrides in derived
    // dialogs take effect.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { CmOk(); }, wxID_OK);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { CmCancel(); }, wxID_CANCEL);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { CmHelp(); }, wxID_HELP);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) { EvClose(event); });
    CentreOnParent();
    // Runs last, so a derived set-up sees every control and the final position.
    SetupWindow();
    return true;
}

wxWindow* BuildTemplateControl(wxWindow* parent, const resources::ControlTemplate& control,
                               const ControlFactory* factory) {
    // Position and size are converted through the parent's dialog units before either the factory
    // or the default builder sees them.
    wxWindowID id = WxIdFromControlId(control.id);
    wxPoint position = parent->ConvertDialogToPixels(wxPoint(control.rect.x, control.rect.y));
    wxSize size = parent->ConvertDialogToPixels(wxSize(control.rect.width, control.rect.height));
    wxString text = wxString::FromUTF8(control.text);
    wxWindow* window = nullptr;
    // A factory decides the control entirely; the hidden style still applies to what it returns.
    if (factory) {
        window = (*factory)(parent, control, id, position, size);
    } else {
        switch (control.kind) {
            case ControlKind::Static:
                window = new wxStaticText(
                    parent, id, text, position, size,
                    wxST_NO_AUTORESIZE |
                        ((control.style & resources::kCentred) ? wxALIGN_CENTRE_HORIZONTAL : 0));
                break;
            case ControlKind::Edit:
                window = new wxTextCtrl(parent, id, text, position, size);
                break;
            case ControlKind::ListBox:
                window =
                    new wxListBox(parent, id, position, size, 0, nullptr,
                                  wxLB_SINGLE | ((control.style & resources::kVScroll) ? wxLB_ALWAYS_SB : 0));
                break;
            case ControlKind::Button:
            case ControlKind::DefaultButton: {
                auto* button = new wxButton(parent, id, text, position, size);
                if (control.kind == ControlKind::DefaultButton) button->SetDefault();
                window = button;
                break;
            }
            case ControlKind::CheckBox:
                window = new wxCheckBox(parent, id, text, position, size,
                                        wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER);
                break;
            case ControlKind::RadioButton:
                window = new wxRadioButton(parent, id, text, position, size);
                break;
            case ControlKind::GroupBox:
                window = new wxStaticBox(parent, id, text, position, size);
                break;
            case ControlKind::ComboBox:
                window =
                    new wxComboBox(parent, id, text, position, wxSize(size.x, -1), 0, nullptr, wxCB_DROPDOWN);
                break;
            case ControlKind::SpinButton:
                window = new wxSpinButton(parent, id, position, size, wxSP_VERTICAL | wxSP_ARROW_KEYS);
                break;
        }
    }
    if (window && (control.style & resources::kHidden)) window->Hide();
    return window;
}

int32_t TemplateDialog::Execute() {
    if (!BuildWindow()) return kIdCancel;
    // ShowModal returns the wx id that was passed to EndModal, which is mapped back to the
    // template's ids.
    return ControlIdFromWxId(ShowModal());
}

bool TemplateDialog::CreateModeless() {
    if (!BuildWindow()) return false;
    if (!IsShown()) Show();  // a set-up may already have shown it its own way
    return true;
}

wxWindow* TemplateDialog::Control(int32_t id) const { return FindWindow(WxIdFromControlId(id)); }

void TemplateDialog::EvClose(wxCloseEvent&) { CmCancel(); }

void TemplateDialog::CmOk() { CloseWindow(kIdOk); }
void TemplateDialog::CmCancel() { CloseWindow(kIdCancel); }

// A modal dialog hands its id to EndModal; a modeless one has no caller waiting, so it is
// destroyed.
void TemplateDialog::CloseWindow(int32_t id) {
    if (IsModal())
        EndModal(WxIdFromControlId(id));
    else
        Destroy();
}

}  // namespace platform::gui
