#pragma once
// The language dialog. It is never translated: no language has been chosen when it first opens.

#include "foundation/text/language_choice.h"
#include "platform/gui/dialog_template_window.h"

namespace translator {

class TChooseLangDial : public platform::gui::TemplateDialog {
  public:
    TChooseLangDial(wxWindow* parent, TChooseLangModel& model);

  protected:
    void SetupWindow() override;
    void CmOk() override;

  private:
    TChooseLangModel& model_;
};

}  // namespace translator

namespace foundation {

// Runs the language dialog as a modal window without parent; installed for its lifetime.
class WxLanguageDialogRunner : public LanguageDialogRunner {
  public:
    WxLanguageDialogRunner() : previous_(SetLanguageDialogRunner(this)) {}
    ~WxLanguageDialogRunner() override { SetLanguageDialogRunner(previous_); }
    WxLanguageDialogRunner(const WxLanguageDialogRunner&) = delete;
    WxLanguageDialogRunner& operator=(const WxLanguageDialogRunner&) = delete;
    bool Run(translator::TChooseLangModel& dialog) override;

  private:
    LanguageDialogRunner* previous_;
};

}  // namespace foundation
