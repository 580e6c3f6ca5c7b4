/*
 * Implements the dialog-control calls on wx controls looked up by id under one window. Each call
 * starts with Find, so an unknown id is ignored or answers empty, false, 0 or -1. Text goes in and
 * out as UTF-8, and list-like controls are reached through wxItemContainer, whose client-data
 * pointer carries each item's int32 value.
 */
#include "platform/gui/wx_dialog_controls.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/ctrlsub.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/gui/dialog_template_window.h"
#include "platform/gui/wx_text.h"

namespace platform::gui {

namespace {
// Item data: the int32 stored in the client-data pointer.
void* DataPointer(int32_t data) { return reinterpret_cast<void*>(static_cast<intptr_t>(data)); }
// A round trip through intptr_t: storing -5 gives a pointer whose value converts back to -5.
int32_t DataValue(void* pointer) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(pointer)); }
}  // namespace

wxWindow* WxDialogControls::Find(int32_t id) const {
    // 0 and -1 never name a control here, so they find nothing without a search.
    if (id == 0 || id == -1) return nullptr;
    return window_->FindWindow(WxIdFromControlId(id));
}

std::string WxDialogControls::Text(int32_t id) const {
    wxWindow* w = Find(id);
    if (!w) return {};
    // wxTextEntry covers edits and combo boxes, whose text is their value rather than their label.
    if (auto* entry = dynamic_cast<wxTextEntry*>(w)) return Utf8FromWx(entry->GetValue());
    return Utf8FromWx(w->GetLabel());
}

void WxDialogControls::SetText(int32_t id, std::string_view text) {
    wxWindow* w = Find(id);
    if (!w) return;
    wxString value = WxFromUtf8(std::string(text));
    if (auto* entry = dynamic_cast<wxTextEntry*>(w)) {
        // SetValue raises a text event as typing would; skipping equal values avoids an event when
        // nothing changes.
        if (entry->GetValue() != value) entry->SetValue(value);
    } else if (auto* label = dynamic_cast<wxStaticText*>(w)) {
        // SetLabelText shows the text as it is, so an ampersand stays visible instead of marking a
        // mnemonic.
        label->SetLabelText(value);
    } else {
        w->SetLabel(value);
    }
}

bool WxDialogControls::Checked(int32_t id) const { return CheckBoxState(Find(id)) == 1; }

void WxDialogControls::SetChecked(int32_t id, bool checked) {
    wxWindow* w = Find(id);
    // Only check boxes and radio buttons take the state; any other control, or no control, is left
    // alone.
    if (auto* box = dynamic_cast<wxCheckBox*>(w))
        box->Set3StateValue(checked ? wxCHK_CHECKED : wxCHK_UNCHECKED);
    else if (auto* radio = dynamic_cast<wxRadioButton*>(w))
        radio->SetValue(checked);
}

void WxDialogControls::Enable(int32_t id, bool enabled) {
    if (wxWindow* w = Find(id)) w->Enable(enabled);
}

void WxDialogControls::Show(int32_t id, bool shown) {
    if (wxWindow* w = Find(id)) w->Show(shown);
}

int32_t WxDialogControls::FocusedControl() const {
    // Walks up from the focused window to its ancestor that is a direct child of this window and
    // returns that control's id; focus in another window, or on this window itself, gives 0.
    wxWindow* focus = wxWindow::FindFocus();
    if (!focus) return 0;
    // A combo box's edit part reports the combo box.
    for (wxWindow* w = focus; w && w != window_; w = w->GetParent())
        if (w->GetParent() == window_) return ControlIdFromWxId(w->GetId());
    return 0;
}

void WxDialogControls::ClearItems(int32_t id) {
    if (auto* items = dynamic_cast<wxItemContainer*>(Find(id))) items->Clear();
}

void WxDialogControls::InsertItem(int32_t id, int32_t index, std::string_view text, int32_t data) {
    auto* items = dynamic_cast<wxItemContainer*>(Find(id));
    if (!items) return;
    unsigned count = items->GetCount();
    // A negative or too large index appends: with 3 items, index 7 or -1 inserts at 3.
    unsigned at = index < 0 || static_cast<unsigned>(index) > count ? count : static_cast<unsigned>(index);
    items->Insert(WxFromUtf8(std::string(text)), at, DataPointer(data));
}

void WxDialogControls::DeleteItem(int32_t id, int32_t index) {
    auto* items = dynamic_cast<wxItemContainer*>(Find(id));
    if (items && index >= 0 && static_cast<unsigned>(index) < items->GetCount()) items->Delete(index);
}

int32_t WxDialogControls::ItemCount(int32_t id) const {
    auto* items = dynamic_cast<wxItemContainer*>(Find(id));
    return items ? static_cast<int32_t>(items->GetCount()) : 0;
}

int32_t WxDialogControls::ItemData(int32_t id, int32_t index) const {
    auto* items = dynamic_cast<wxItemContainer*>(Find(id));
    if (!items || index < 0 || static_cast<unsigned>(index) >= items->GetCount()) return -1;
    return DataValue(items->GetClientData(index));
}

bool WxDialogControls::Select(int32_t id, int32_t index) {
    auto* items = dynamic_cast<wxItemContainer*>(Find(id));
    if (!items) return false;
    // -1 clears the selection; any other index outside the list returns false and leaves the
    // selection as it was.
    if (index != -1 && (index < 0 || static_cast<unsigned>(index) >= items->GetCount())) return false;
    items->SetSelection(index == -1 ? wxNOT_FOUND : index);
    return true;
}

int32_t WxDialogControls::Selection(int32_t id) const {
    auto* items = dynamic_cast<wxItemContainer*>(Find(id));
    if (!items) return -1;
    int selection = items->GetSelection();
    return selection == wxNOT_FOUND ? -1 : selection;
}

}  // namespace platform::gui
