#pragma once
// The one-line input dialog. The caller passes a translated caption and prompt; only OK and
// Cancel are translated here.

#include <string>

#include "platform/gui/dialog_template_window.h"

class TInputDialogTr : public platform::gui::TemplateDialog {
  public:
    static constexpr int32_t kPromptId = 4091;
    static constexpr int32_t kEditId = 4090;

    // `buffer` holds the start text and receives the edited text on OK; the edit takes at most
    // `buffer_size` − 1 characters.
    TInputDialogTr(wxWindow* parent, const std::string& caption, const std::string& prompt,
                   std::string& buffer, size_t buffer_size);

  protected:
    void SetupWindow() override;
    void CmOk() override;

  private:
    std::string caption_;
    std::string prompt_;
    std::string& buffer_;
    size_t buffer_size_;
};
