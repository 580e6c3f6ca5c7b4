/*
 * Builds the wx windows of the projection, date and time, and location dialogs over their models.
 * Each window picks a dialog template, lets its WxDialogControls stand between the template's
 * controls and the model, and in SetupWindow adds validators, colours and event bindings once the
 * base SetupWindow has made the controls. Events reach the model by control id. OK and Cancel call
 * the model before the base closes the dialog, and an OK the model or the validators refuse leaves
 * the dialog open. Each Run function builds its dialog on the stack and returns what Execute
 * returns.
 */
#include "observer/ui/observer_dialog_windows.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/settings.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "foundation/text/translation.h"
#include "foundation/ui/edit_validators.h"
#include "foundation/ui/incremental_lists.h"
#include "foundation/ui/input_dialog_tr.h"
#include "observer/dialogs/dialog_services.h"
#include "observer/location/location_map.h"
#include "platform/gui/wx_text.h"
#include "resources/dialogs/observer_dialogs.h"

namespace observer {

namespace {

// Any resource id other than 4010, 4011 and 5010 gets the 5011 template.
const resources::DialogTemplate& TimeTemplate() {
    switch (TTimeDialog::ResourceId()) {
        case 4010:
            return resources::kTimeDialog4010;
        case 4011:
            return resources::kTimeDialog4011;
        case 5010:
            return resources::kTimeDialog5010;
        default:
            return resources::kTimeDialog5011;
    }
}

// Any id other than 4009 gets the 5009 template.
const resources::DialogTemplate& LocationTemplate() {
    return TLocationDialog::ResourceId() == 4009 ? resources::kLocationDialog4009
                                                 : resources::kLocationDialog5009;
}

// An id the template lacks is skipped.
void SetRangeValidator(wxWindow* dialog, int32_t id, int32_t minimum, int32_t maximum) {
    if (wxWindow* w = dialog->FindWindow(id)) w->SetValidator(TMyRangeValidator(minimum, maximum));
}

// The separators between fields blend with the edits; labels draw in the button-text colour.
void ColourStatics(wxWindow* dialog, int32_t first, int32_t last) {
    // Both ends of the range are included; controls in it that are not static texts keep their
    // colours.
    for (int32_t id = first; id <= last; ++id) {
        if (auto* label = dynamic_cast<wxStaticText*>(dialog->FindWindow(id))) {
            label->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
            label->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
        }
    }
}

int32_t RunDialog(platform::gui::TemplateDialog& dialog) { return dialog.Execute(); }

// The template's check boxes allow a third state; these dialogs' boxes have two, so a click
// goes from checked straight back to unchecked.
void MakeTwoState(wxCommandEvent& event) {
    // A box that ends up in the third state after a click is set to unchecked; senders that are
    // not check boxes are left alone.
    if (auto* box = dynamic_cast<wxCheckBox*>(event.GetEventObject()))
        if (box->Get3StateValue() == wxCHK_UNDETERMINED) box->Set3StateValue(wxCHK_UNCHECKED);
}

}  // namespace

// --- Projection ---

TProjectionDialogWindow::TProjectionDialogWindow(wxWindow* parent)
    : THelpDialog(parent, resources::kProjectionDialog), controls_(this), model_(controls_) {}

// The base SetupWindow makes the controls, so it must run before the model or any Bind touches
// them.
void TProjectionDialogWindow::SetupWindow() {
    THelpDialog::SetupWindow();
    model_.SetupWindow();
    // The projection pictures are not part of the resources: their area stays empty.
    for (int32_t id : TProjectionDialog::kRadioIds)
        Bind(
            wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { model_.EvSelectionChanged(); }, id);
    // Bound with no id, so every check box in the form is kept to two states.
    Bind(wxEVT_CHECKBOX, [](wxCommandEvent& event) { MakeTwoState(event); });
}

// The model stores its choice before the base closes the dialog.
void TProjectionDialogWindow::CmOk() {
    model_.CmOk();
    THelpDialog::CmOk();
}

int32_t RunProjectionDialog(wxWindow* parent) {
    TProjectionDialogWindow dialog(parent);
    return RunDialog(dialog);
}

// --- Date and time ---

TTimeDialogWindow::TTimeDialogWindow(wxWindow* parent)
    : THelpDialog(parent, TimeTemplate()),
      controls_(this),
      model_(std::make_unique<TTimeDialog>(controls_)) {}

// Spin ids map to rows by their offset from kTtSpinId: kTtSpinId + 2 reads row 2, and kTtSpinId +
// 3 or anything below kTtSpinId gives 0.
int32_t TTimeDialogWindow::LastFocused(int32_t spin_id) const {
    int32_t row = spin_id - TTimeDialog::kTtSpinId;
    return row >= 0 && row < 3 ? lastFocused_[row] : 0;
}

void TTimeDialogWindow::SetupWindow() {
    THelpDialog::SetupWindow();
    const bool simplified = model_->Simplified();
    for (int32_t r = TTimeDialog::kTt; r <= TTimeDialog::kLocal; ++r) {
        auto ids = TTimeDialog::RowFieldIds(static_cast<TTimeDialog::Row>(r), simplified);
        for (int32_t f = 0; f < TTimeDialog::kFieldCount; ++f) {
            wxWindow* field = FindWindow(ids[f]);
            // An id of 0 means this layout has no such field in the row.
            if (!field || ids[f] == 0) continue;
            // The lower and upper bound for each field index; the year field never reads its
            // entry.
            static constexpr int32_t kLimits[TTimeDialog::kFieldCount][2] = {
                {1, 31}, {1, 12}, {0, 0}, {0, 23}, {0, 59}, {0, 60}, {0, 999}};
            // Year fields get a validator only in the TT row or in the simplified layout; other
            // rows' year fields get none.
            if (f == TTimeDialog::kYear) {
                if (r == TTimeDialog::kTt || simplified) field->SetValidator(TYearRangeValidator());
            } else {
                // Only the TT row caps seconds at 59; the other rows accept 60.
                int32_t maximum = f == TTimeDialog::kSecond && r == TTimeDialog::kTt ? 59 : kLimits[f][1];
                field->SetValidator(TMyRangeValidator(kLimits[f][0], maximum));
            }
            // A click on a spin control takes the focus on GTK: each row keeps its last field.
            const int32_t id = ids[f];
            // The row and id are captured by value; Skip lets the focus change go on as usual.
            field->Bind(wxEVT_SET_FOCUS, [this, r, id](wxFocusEvent& event) {
                lastFocused_[r] = id;
                event.Skip();
            });
        }
    }
    // The zone text is limited to 30 characters, and a pick from the list goes to the model on its
    // own.
    if (auto* combo = dynamic_cast<wxComboBox*>(FindWindow(TTimeDialog::kZoneComboId))) {
        combo->SetMaxLength(30);
        combo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { model_->EvZoneSelected(); });
    }
    ColourStatics(this, 150, 199);
    model_->SetupWindow();
    // Text changes in the zone combo are not passed on as field edits; the combo reaches the model
    // only through its selection event.
    Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        if (event.GetId() != TTimeDialog::kZoneComboId) model_->EvTextChanged(event.GetId());
    });
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        MakeTwoState(event);
        model_->EvCommand(event.GetId());
    });
    // Each of these buttons sends its own id to the model's EvCommand.
    for (int32_t id : {601, 603, 604, 605, 606})
        Bind(
            wxEVT_BUTTON, [this, id](wxCommandEvent&) { model_->EvCommand(id); }, id);
    for (int32_t spin_id : {901, 902, 903}) {
        auto* spin = dynamic_cast<wxSpinButton*>(FindWindow(spin_id));
        if (!spin) continue;
        // The wide range and the reset to 0 after each step keep the control from reaching a
        // limit, so only the direction of each step matters.
        spin->SetRange(-1000000, 1000000);
        spin->SetValue(0);
        auto step = [this, spin, spin_id](int32_t direction) {
            // The model gets the spin's id, the direction (+1 or -1) and the row's last focused
            // field, which is 0 if no field in the row has had the focus.
            model_->EvVScroll(spin_id, direction, LastFocused(spin_id));
            spin->SetValue(0);
        };
        spin->Bind(wxEVT_SPIN_UP, [step](wxSpinEvent&) { step(+1); });
        spin->Bind(wxEVT_SPIN_DOWN, [step](wxSpinEvent&) { step(-1); });
    }
}

void TTimeDialogWindow::CmOk() {
    // Failing validators leave the dialog open and the model unchanged.
    if (!Validate()) return;
    model_->CmOk();
    THelpDialog::CmOk();
}

void TTimeDialogWindow::CmCancel() {
    model_->CmCancel();
    THelpDialog::CmCancel();
}

int32_t RunTimeDialog(wxWindow* parent) {
    TTimeDialogWindow dialog(parent);
    return RunDialog(dialog);
}

// --- Location ---

TLocationDialogWindow::TLocationDialogWindow(wxWindow* parent)
    : THelpDialog(parent, LocationTemplate()), controls_(this) {
    // The model asks for a place name through this callback: text goes in and comes back edited,
    // and the result is true only when the input dialog ends with OK.
    model_ = std::make_unique<TLocationDialog>(controls_, [this](std::string& text) {
        TInputDialogTr input(this, foundation::TranslateUtf8("40301$Location name"),
                             foundation::TranslateUtf8("40302$Insert the name of the location"), text,
                             TLocationDialog::kNameBufferUnits);
        return input.Execute() == platform::gui::kIdOk;
    });
    // The template's combo at kComboId is built as an incremental combo box, keeping the
    // template's width; a height of -1 lets wx choose it.
    RegisterControlFactory(
        TLocationDialog::kComboId, [](wxWindow* parent_window, const resources::ControlTemplate&,
                                      wxWindowID id, const wxPoint& position, const wxSize& size) {
            return new TIncrementalComboBox(parent_window, id, position, wxSize(size.x, -1), 128);
        });
}

// The Earth map is closed here, while model_ still exists, since members are destroyed only after
// this body.
TLocationDialogWindow::~TLocationDialogWindow() { CloseLocationMap(); }

void TLocationDialogWindow::SetupWindow() {
    THelpDialog::SetupWindow();
    // Each id gets the range validator with the bounds beside it; ids missing from the template
    // are skipped.
    for (auto [id, minimum, maximum] : {std::tuple{101, 0, 90},
                                        {102, 0, 59},
                                        {103, 0, 59},
                                        {104, 0, 99},
                                        {106, 0, 360},
                                        {107, 0, 59},
                                        {108, 0, 59},
                                        {109, 0, 99}})
        SetRangeValidator(this, id, minimum, maximum);
    // Builds a validator that lets only the two translated letters and N, S, E, W in either case
    // into the field.
    auto letters = [](const char* a, const char* b) {
        wxTextValidator validator(wxFILTER_INCLUDE_CHAR_LIST);
        wxString chars =
            platform::gui::WxFromUtf8(foundation::TranslateUtf8(a) + foundation::TranslateUtf8(b));
        validator.SetCharIncludes(chars + "NSEWnsew");
        return validator;
    };
    if (wxWindow* w = FindWindow(105)) w->SetValidator(letters("40306$N", "40306$S"));
    if (wxWindow* w = FindWindow(110)) w->SetValidator(letters("40306$E", "40306$W"));
    if (wxWindow* w = FindWindow(111)) w->SetValidator(TLengthStringValidator());
    ColourStatics(this, 112, 142);
    model_->SetupWindow();
    Bind(wxEVT_TEXT, [this](wxCommandEvent& event) { model_->EvTextChanged(event.GetId()); });
    Bind(
        wxEVT_COMBOBOX, [this](wxCommandEvent&) { model_->EvPlaceSelected(); }, TLocationDialog::kComboId);
    Bind(
        wxEVT_LISTBOX, [this](wxCommandEvent&) { model_->EvPlanetSelected(); },
        TLocationDialog::kPlanetListId);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        MakeTwoState(event);
        model_->EvCommand(event.GetId());
    });
    for (int32_t id : {601, 602, 603})
        Bind(
            wxEVT_BUTTON, [this, id](wxCommandEvent&) { model_->EvCommand(id); }, id);
}

void TLocationDialogWindow::CmOk() {
    // The model validates every field before it changes anything.
    if (!model_->CmOk()) return;
    THelpDialog::CmOk();
}

void TLocationDialogWindow::CmCancel() {
    model_->CmCancel();
    THelpDialog::CmCancel();
}

int32_t RunLocationDialog(wxWindow* parent) {
    TLocationDialogWindow dialog(parent);
    return RunDialog(dialog);
}

}  // namespace observer
