/*
 * Fills the input template with the caller's caption, prompt and start text, and on OK writes the
 * edited text back into the caller's buffer, cut to the buffer's limit.
 */
#include "foundation/ui/input_dialog_tr.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "foundation/text/window_texts.h"
#include "platform/gui/window_text_adapter.h"
#include "platform/gui/wx_text.h"
#include "resources/dialogs/gui_base_dialogs.h"

using platform::gui::WxFromUtf8;

TInputDialogTr::TInputDialogTr(wxWindow* parent, const std::string& caption, const std::string& prompt,
                               std::string& buffer, size_t buffer_size)
    : TemplateDialog(parent, resources::kInputDialog),
      caption_(caption),
      prompt_(prompt),
      buffer_(buffer),
      buffer_size_(buffer_size) {}

void TInputDialogTr::SetupWindow() {
    TemplateDialog::SetupWindow();
    SetTitle(WxFromUtf8(caption_));
    if (auto* prompt = dynamic_cast<wxStaticText*>(Control(kPromptId)))
        prompt->SetLabelText(WxFromUtf8(prompt_));
    if (auto* edit = dynamic_cast<wxTextCtrl*>(Control(kEditId))) {
        // The size counts one place more than the text, so 256 allows 255 characters; a size of 0
        // gives limit 0, which sets an empty start text and no length limit for the edit.
        unsigned long limit = buffer_size_ > 0 ? buffer_size_ - 1 : 0;
        wxString text = WxFromUtf8(buffer_);
        // The start text is cut before it is set, because the maximum length only restricts
        // typing.
        edit->ChangeValue(text.Left(limit));
        edit->SetMaxLength(limit);
        // Everything is selected so that the first keystroke replaces the start text.
        edit->SelectAll();
        edit->SetFocus();
    }
    platform::gui::WxTextWindow window(this);
    foundation::TranslateDialogTexts(&window, {platform::gui::kIdOk, platform::gui::kIdCancel});
}

void TInputDialogTr::CmOk() {
    if (auto* edit = dynamic_cast<wxTextCtrl*>(Control(kEditId))) {
        wxString text = edit->GetValue();
        // The cut counts wxString characters, as the edit's limit does.
        if (buffer_size_ > 0) text.Truncate(buffer_size_ - 1);
        buffer_ = platform::gui::Utf8FromWx(text);
    }
    TemplateDialog::CmOk();
}
