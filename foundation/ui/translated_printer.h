#pragma once
// The translated parts of printing: the printing-progress dialog with its self-formatting
// statics, and the error report. The print loop that drives them belongs to the printing code.

#include <wx/print.h>
#include <wx/stattext.h>

#include <functional>
#include <memory>

#include "foundation/text/print_texts.h"
#include "foundation/ui/help_dialog.h"

// A static whose translated format is filled with its strings.
class TTranslatedFormattedStatic : public wxStaticText {
  public:
    TTranslatedFormattedStatic(wxWindow* parent, wxWindowID id, const std::u16string& text,
                               const wxPoint& position, const wxSize& size);
};

// A static whose translated format is filled with the number the print loop sends; empty and
// hidden-able until then.
class TTranslatedNumericStatic : public wxStaticText {
  public:
    TTranslatedNumericStatic(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);
    // The print loop's set-number message.
    void SetNumber(int32_t number);
};

class TTranslatedPrinterAbortDlg : public THelpDialog {
  public:
    // `abort` tells the printer that the user cancelled; by default wx's printer.
    TTranslatedPrinterAbortDlg(wxWindow* parent, const std::string& title, const std::string& device,
                               const std::string& port, std::function<void()> abort = {});

    foundation::PrintAbortModel& Model() { return model_; }
    // Forwards the print loop's number for control 104 or 105.
    void SetNumber(int32_t id, int32_t number);

  protected:
    // Only the caption and Cancel are translated; the statics fill themselves.
    void SetupWindow() override;
    void CmCancel() override;
    // The Close command is disabled: closing does nothing while printing runs.
    void EvClose(wxCloseEvent& event) override;

  private:
    foundation::PrintAbortModel model_;
    std::function<void()> abort_;
};

// The printer's error report: «'<title>' not printed. <error>.» with the stop icon.
void ReportPrintError(wxWindow* parent, const std::string& title, wxPrinterError error);
