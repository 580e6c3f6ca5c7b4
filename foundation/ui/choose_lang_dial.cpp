/*
 * Shows the language choice model in a template dialog. On setup the list box is filled from the
 * model's entries; on OK the list's selection is handed to the model before the model and the base
 * dialog each run their OK step. WxLanguageDialogRunner runs it modally without a parent.
 */
#include "foundation/ui/choose_lang_dial.h"

#include <wx/listbox.h>
#include <wx/stattext.h>

#include "platform/gui/wx_text.h"
#include "resources/dialogs/gui_base_dialogs.h"

namespace translator {

using platform::gui::WxFromUtf8;

TChooseLangDial::TChooseLangDial(wxWindow* parent, TChooseLangModel& model)
    : TemplateDialog(parent, resources::kLanguageDialog), model_(model) {}

void TChooseLangDial::SetupWindow() {
    TemplateDialog::SetupWindow();
    auto* list = dynamic_cast<wxListBox*>(Control(TChooseLangModel::kListId));
    if (list) {
        for (const std::string& entry : model_.Entries()) list->Append(WxFromUtf8(entry));
        // A negative model selection leaves the list without a selected entry.
        if (model_.Selection() >= 0) list->SetSelection(model_.Selection());
    }
    if (auto* text = dynamic_cast<wxStaticText*>(Control(TChooseLangModel::kStaticId)))
        text->SetLabelText(WxFromUtf8(model_.StaticText()));
}

void TChooseLangDial::CmOk() {
    // The selection reaches the model before model_.CmOk runs, so that step sees the user's
    // choice.
    if (auto* list = dynamic_cast<wxListBox*>(Control(TChooseLangModel::kListId)))
        model_.Select(list->GetSelection());
    model_.CmOk();
    TemplateDialog::CmOk();
}

}  // namespace translator

namespace foundation {

bool WxLanguageDialogRunner::Run(translator::TChooseLangModel& dialog) {
    translator::TChooseLangDial window(nullptr, dialog);
    return window.Execute() == platform::gui::kIdOk;
}

}  // namespace foundation
