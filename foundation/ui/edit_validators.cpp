/*
 * Adapts EditValidatorRules to wxValidator. Each text event runs IsValidInput and either restores
 * the last accepted text and caret or keeps the text, possibly completed by the rules. Validate
 * and both transfers hand the control's value and the transfer buffer to the rules. previous_ and
 * previous_caret_ carry the last accepted state between events, and updating_ keeps the adapter's
 * own changes from being checked again.
 */
#include "foundation/ui/edit_validators.h"

#include <wx/combobox.h>

#include "platform/gui/wx_text.h"

using platform::gui::WideFromWx;
using platform::gui::WxFromWide;

TValidatorAdapter::TValidatorAdapter(std::shared_ptr<foundation::EditValidatorRules> rules)
    : rules_(std::move(rules)) {
    // The handler is bound to this object, so the copy constructor binds again for the copy.
    Bind(wxEVT_TEXT, &TValidatorAdapter::EvText, this);
}

// Copies share the rules: a dialog keeps one field's state in one place.
TValidatorAdapter::TValidatorAdapter(const TValidatorAdapter& other)
    : wxValidator(other), rules_(other.rules_), buffer_(other.buffer_) {
    Bind(wxEVT_TEXT, &TValidatorAdapter::EvText, this);
}

wxTextEntry* TValidatorAdapter::Entry() const {
    // A text control is tried first, then a combo box; for any other window every method does
    // nothing and reports success.
    if (auto* text = dynamic_cast<wxTextCtrl*>(GetWindow())) return text;
    return dynamic_cast<wxComboBox*>(GetWindow());
}

void TValidatorAdapter::SetWindow(wxWindow* window) {
    wxValidator::SetWindow(window);
    if (wxTextEntry* entry = Entry()) {
        previous_ = WideFromWx(entry->GetValue());
        previous_caret_ = entry->GetInsertionPoint();
    }
}

void TValidatorAdapter::EvText(wxCommandEvent& event) {
    event.Skip();
    wxTextEntry* entry = Entry();
    if (!entry || updating_) return;
    std::u16string text = WideFromWx(entry->GetValue());
    // Completing the text only makes sense while the user appends to it.
    const bool suppress_fill = text.size() <= previous_.size() || !text.starts_with(previous_);
    const std::u16string typed = text;
    updating_ = true;
    if (!rules_->IsValidInput(text, suppress_fill)) {
        entry->ChangeValue(WxFromWide(previous_));
        entry->SetInsertionPoint(previous_caret_);
        wxBell();
    } else {
        // IsValidInput may rewrite the text when it fills it in; the caret then goes to the end.
        if (text != typed) {
            entry->ChangeValue(WxFromWide(text));
            entry->SetInsertionPointEnd();
        }
        previous_ = text;
        previous_caret_ = entry->GetInsertionPoint();
    }
    updating_ = false;
}

bool TValidatorAdapter::Validate(wxWindow* parent) {
    wxTextEntry* entry = Entry();
    if (!entry) return true;
    if (rules_->IsValid(WideFromWx(entry->GetValue()))) return true;
    rules_->Error(parent);
    GetWindow()->SetFocus();
    return false;
}

bool TValidatorAdapter::TransferToWindow() {
    wxTextEntry* entry = Entry();
    if (!entry || !buffer_) return true;
    std::u16string text = WideFromWx(entry->GetValue());
    if (rules_->Transfer(text, buffer_, foundation::TransferDirection::SetData) == 0) return true;
    updating_ = true;
    entry->ChangeValue(WxFromWide(text));
    updating_ = false;
    previous_ = text;
    return true;
}

bool TValidatorAdapter::TransferFromWindow() {
    wxTextEntry* entry = Entry();
    if (!entry || !buffer_) return true;
    std::u16string text = WideFromWx(entry->GetValue());
    rules_->Transfer(text, buffer_, foundation::TransferDirection::GetData);
    return true;
}
