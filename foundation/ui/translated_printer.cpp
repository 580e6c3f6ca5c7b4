/*
 * Builds the printing-progress dialog from its template and swaps four statics for controls whose
 * text comes from a PrintAbortModel instead of translation keys. The constructor registers the
 * factories, so the statics are created with the model already holding title, device and port.
 * SetupWindow translates only the caption and Cancel. During printing, SetNumber hands page
 * numbers to the numeric statics, which store them in the model and show the text it formats.
 * Cancel reaches the abort callback only while the model allows it.
 */
#include "foundation/ui/translated_printer.h"

#include "foundation/text/message_box.h"
#include "foundation/text/window_texts.h"
#include "platform/gui/window_text_adapter.h"
#include "platform/gui/wx_text.h"
#include "resources/dialogs/gui_base_dialogs.h"

using foundation::PrintAbortModel;
using platform::gui::WxFromWide;

TTranslatedFormattedStatic::TTranslatedFormattedStatic(wxWindow* parent, wxWindowID id,
                                                       const std::u16string& text, const wxPoint& position,
                                                       const wxSize& size)
    : wxStaticText(parent, id, WxFromWide(text), position, size,
                   wxST_NO_AUTORESIZE | wxALIGN_CENTRE_HORIZONTAL) {}

TTranslatedNumericStatic::TTranslatedNumericStatic(wxWindow* parent, wxWindowID id, const wxPoint& position,
                                                   const wxSize& size)
    : wxStaticText(parent, id, wxString(), position, size, wxST_NO_AUTORESIZE | wxALIGN_CENTRE_HORIZONTAL) {}

void TTranslatedNumericStatic::SetNumber(int32_t number) {
    auto* dialog = dynamic_cast<TTranslatedPrinterAbortDlg*>(GetParent());
    // Works only as a child of the abort dialog, whose model formats the text. Numbers of 0 or
    // below are ignored and leave the text as it was.
    if (!dialog || number <= 0) return;
    dialog->Model().SetNumber(GetId(), number);
    SetLabelText(WxFromWide(dialog->Model().Text(GetId())));
    // The to-page static starts hidden by SetupWindow, so its first number also shows it.
    if (!IsShown()) Show();
    Refresh();
    // Repaints at once instead of waiting for the next paint event.
    Update();
}

TTranslatedPrinterAbortDlg::TTranslatedPrinterAbortDlg(wxWindow* parent, const std::string& title,
                                                       const std::string& device, const std::string& port,
                                                       std::function<void()> abort)
    : THelpDialog(parent, resources::kPrintingDialog), model_(title, device, port), abort_(std::move(abort)) {
    // Without a callback, Cancel sets wx's static abort flag, which wx's printing loop reads.
    if (!abort_) abort_ = [] { wxPrinter::sm_abortIt = true; };
    // The factories run during window creation, after model_ is built, so its texts are ready for
    // them.
    auto formatted = [this](wxWindow* p, const resources::ControlTemplate& control, wxWindowID id,
                            const wxPoint& position, const wxSize& size) -> wxWindow* {
        return new TTranslatedFormattedStatic(p, id, model_.Text(control.id), position, size);
    };
    auto numeric = [](wxWindow* p, const resources::ControlTemplate&, wxWindowID id, const wxPoint& position,
                      const wxSize& size) -> wxWindow* {
        return new TTranslatedNumericStatic(p, id, position, size);
    };
    RegisterControlFactory(PrintAbortModel::kTitleId, formatted);
    RegisterControlFactory(PrintAbortModel::kDeviceId, formatted);
    RegisterControlFactory(PrintAbortModel::kPageId, numeric);
    RegisterControlFactory(PrintAbortModel::kToPageId, numeric);
}

void TTranslatedPrinterAbortDlg::SetupWindow() {
    // Not THelpDialog's: the statics' texts are not keys any more.
    TemplateDialog::SetupWindow();
    platform::gui::WxTextWindow window(this);
    foundation::TranslateOneWindowText(window);
    foundation::TranslateDialogTexts(&window, {platform::gui::kIdCancel});
    EnableCloseButton(false);
    if (wxWindow* to_page = Control(PrintAbortModel::kToPageId)) to_page->Hide();
}

void TTranslatedPrinterAbortDlg::SetNumber(int32_t id, int32_t number) {
    if (auto* control = dynamic_cast<TTranslatedNumericStatic*>(Control(id))) control->SetNumber(number);
}

void TTranslatedPrinterAbortDlg::CmCancel() {
    // Once the model no longer allows Cancel, further clicks do nothing. Otherwise the model is
    // told first, then the printer, and the button is disabled.
    if (!model_.CancelEnabled()) return;
    model_.CmCancel();
    abort_();
    if (wxWindow* cancel = Control(platform::gui::kIdCancel)) cancel->Disable();
}

void TTranslatedPrinterAbortDlg::EvClose(wxCloseEvent& event) {
    if (event.CanVeto())
        event.Veto();
    else
        Destroy();
}

void ReportPrintError(wxWindow* parent, const std::string& title, wxPrinterError error) {
    if (error == wxPRINTER_NO_ERROR) return;
    // A cancelled job gets the Canceled report, and every other error gets the generic one.
    auto report = foundation::MakePrintErrorReport(title, error == wxPRINTER_CANCELLED
                                                              ? foundation::PrintError::Canceled
                                                              : foundation::PrintError::Error);
    foundation::ShowMessageBox(parent, report.text, report.caption, report.style);
}
