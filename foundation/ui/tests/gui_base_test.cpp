// Smoke tests of the dialog bases, the popup, the start-up window and the menu hook in real
// windows (run under Xvfb).

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/rawbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "foundation/controls/gui_base_start_values.h"
#include "foundation/controls/help.h"
#include "foundation/controls/message_filter_hook.h"
#include "foundation/files/startup_log.h"
#include "foundation/text/language_choice.h"
#include "foundation/text/translation.h"
#include "foundation/ui/choose_lang_dial.h"
#include "foundation/ui/help_dialog.h"
#include "foundation/ui/info_popup.h"
#include "foundation/ui/input_dialog_tr.h"
#include "foundation/ui/menu_hook_timer.h"
#include "foundation/ui/startup_window.h"
#include "foundation/ui/translated_printer.h"
#include "platform/files/paths.h"
#include "platform/gui/testing/wx_test_support.h"
#include "platform/gui/wx_help.h"
#include "platform/testing/temp_folder.h"
#include "resources/dialogs/gui_base_dialogs.h"

namespace fs = std::filesystem;
using namespace foundation;

namespace {

// Registered during static initialisation, so the wx environment exists before any test creates a
// window.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new testing_support::WxTestEnvironment);

// Runs pending events and timers for about `ms` milliseconds.
void Pump(int ms) {
    // Dispatch blocks until an event arrives, so a run can overrun `ms` by the wait for the next
    // event. Without an active loop it sleeps in steps of 5 ms instead.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        wxTheApp->Yield(true);
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        if (loop)
            loop->Dispatch();  // wait for the next event (timers included)
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

class GuiBase : public ::testing::Test {
  protected:
    // Each test runs in its own temporary folder, so files such as dati/startup.png and start.log
    // never carry over between tests. The map holds Italian texts, so a translated label can be
    // told apart from its key.
    void SetUp() override {
        previous_folder_ = fs::current_path();
        fs::current_path(folder_.Path());
        InitGuiBaseStartValues();
        TranslationMap = {
            {"R1100$OK", u"Va bene"},
            {"R1101$Cancel", u"Annulla"},
            {"R2312$Printing", u"Stampa"},
            {"R2313$Cancel", u"Annulla"},
            {"R2315$Now printing Page %d", u"Pagina %d"},
            {"R2316$to %d of", u"a %d di"},
            {"R2317$'%s' on the", u"'%s' su"},
            {"R2318$%s on %s", u"%s su %s"},
            {"Message", u"Messaggio"},
            {"Langid---", u"it-IT"},
            {"40080$Starting Norvane", u"Avvio"},
            {"40285$Loading...", u"Caricamento..."},
        };
        TranslationLoaded = true;
    }
    void TearDown() override {
        TranslationMap.clear();
        TranslationLoaded = false;
        // The start values are reset again so that a test's changes do not leak into the next
        // test.
        InitGuiBaseStartValues();
        // The working folder is restored here, before the TempFolder member is destroyed after
        // TearDown.
        fs::current_path(previous_folder_);
    }
    testing_support::TempFolder folder_;
    fs::path previous_folder_;
};

// Gives "(none)" for a missing control, so a wrong id fails the comparison instead of crashing.
wxString Label(wxWindow* window) { return window ? window->GetLabel() : wxString("(none)"); }

TEST_F(GuiBase, InputDialogTranslatesOnlyItsButtons) {
    std::string buffer = "Vega";
    TInputDialogTr dialog(nullptr, "Nome del campo", "Scrivi il nome:", buffer, 64);
    wxString caption, prompt, ok, cancel;
    // Execute is modal and returns only when the dialog ends, so the reads and the OK click are
    // queued with CallAfter to run inside its loop.
    wxTheApp->CallAfter([&] {
        caption = dialog.GetTitle();
        prompt = Label(dialog.Control(4091));
        ok = Label(dialog.Control(1));
        cancel = Label(dialog.Control(2));
        // ChangeValue sets the text without a text event; the OK path must still read it back into
        // the buffer.
        dynamic_cast<wxTextCtrl*>(dialog.Control(4090))->ChangeValue("Deneb");
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        dialog.Control(1)->GetEventHandler()->ProcessEvent(click);
    });
    // OK returns 1 and copies the edit into the buffer. Only the buttons are translated; the
    // caption and prompt are shown as given.
    EXPECT_EQ(dialog.Execute(), 1);
    EXPECT_EQ(caption, "Nome del campo");
    EXPECT_EQ(prompt, "Scrivi il nome:");
    EXPECT_EQ(ok, "Va bene");
    EXPECT_EQ(cancel, "Annulla");
    EXPECT_EQ(buffer, "Deneb");
}

TEST_F(GuiBase, InputDialogCancelAndEscapeReturnTwo) {
    // Both the Cancel button and an Escape key-hook event must return 2 and leave the buffer
    // unchanged, although the edit was changed.
    for (bool escape : {false, true}) {
        std::string buffer = "Vega";
        TInputDialogTr dialog(nullptr, "c", "p", buffer, 64);
        wxTheApp->CallAfter([&] {
            dynamic_cast<wxTextCtrl*>(dialog.Control(4090))->ChangeValue("Deneb");
            if (escape) {
                wxKeyEvent key(wxEVT_CHAR_HOOK);
                key.m_keyCode = WXK_ESCAPE;
                key.SetEventObject(&dialog);
                dialog.ProcessWindowEvent(key);
            } else {
                wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
                dialog.Control(2)->GetEventHandler()->ProcessEvent(click);
            }
        });
        EXPECT_EQ(dialog.Execute(), 2) << (escape ? "Escape" : "Cancel");
        EXPECT_EQ(buffer, "Vega");
    }
}

// A buffer size of 6 allows five characters: "Cassiopea" is shown as "Cassi", the appended "xyz"
// does not survive, and OK writes back "Cassi".
TEST_F(GuiBase, InputDialogTakesAtMostBufferSizeLessOne) {
    std::string buffer = "Cassiopea";
    TInputDialogTr dialog(nullptr, "c", "p", buffer, 6);
    wxString shown;
    wxTheApp->CallAfter([&] {
        auto* edit = dynamic_cast<wxTextCtrl*>(dialog.Control(4090));
        shown = edit->GetValue();
        edit->AppendText("xyz");
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        dialog.Control(1)->GetEventHandler()->ProcessEvent(click);
    });
    EXPECT_EQ(dialog.Execute(), 1);
    EXPECT_EQ(shown, "Cassi");
    EXPECT_EQ(buffer, "Cassi");
}

TEST_F(GuiBase, EachHelpDialogIsTranslatedOnce) {
    for (int i = 0; i < 2; ++i) {
        // A new dialog is built on each pass, so every instance must be translated, not only the
        // first.
        auto* dialog = new THelpDialog(nullptr, resources::kPrintingDialog);
        ASSERT_TRUE(dialog->CreateModeless());
        dialog->CreateModeless();  // a second set-up translates nothing again
        EXPECT_EQ(dialog->GetTitle(), "Stampa");
        EXPECT_EQ(Label(dialog->Control(104)), "Pagina %d");
        EXPECT_EQ(Label(dialog->Control(2)), "Annulla");
        dialog->Destroy();
    }
    // Destroy only queues the deletion; pumping lets wx delete the windows before the next test
    // starts.
    Pump(20);
}

// Collects what wx would have shown in its log dialog.
class CollectingLog : public wxLog {
  public:
    int messages = 0;

  protected:
    // Counts records instead of showing them, so any wx log message raised during the help call
    // makes the count non-zero.
    void DoLogRecord(wxLogLevel, const wxString&, const wxLogRecordInfo&) override { ++messages; }
};

TEST_F(GuiBase, HelpWithoutBookShowsNothing) {
    platform::gui::WxHelpBackEnd help;
    // The help back end and the log target are process-wide, so the previous ones are restored at
    // the end.
    HelpBackEnd* previous = SetHelpBackEnd(&help);
    auto* log = new CollectingLog;
    wxLog* old_log = wxLog::SetActiveTarget(log);
    auto* dialog = new THelpDialog(nullptr, resources::kPrintingDialog);
    dialog->SetContextHelpId(4009);
    ASSERT_TRUE(dialog->CreateModeless());
    size_t windows = wxTopLevelWindows.size();
    wxCommandEvent click(wxEVT_BUTTON, wxID_HELP);
    // No help book exists in the temporary folder, so the help click must fail quietly: no new
    // top-level window, the failure flag set and nothing logged.
    dialog->ProcessWindowEvent(click);
    Pump(50);
    EXPECT_EQ(wxTopLevelWindows.size(), windows);
    EXPECT_TRUE(HtmlHelpFailed);
    dialog->Destroy();
    Pump(20);
    // The collector is made inactive again before its count is read, and it is deleted by hand
    // because it was replaced as the active target.
    wxLog::SetActiveTarget(old_log);
    EXPECT_EQ(log->messages, 0);
    delete log;
    SetHelpBackEnd(previous);
}

// Reads the pixel through an image conversion, which works whatever the bitmap's depth.
wxColour PixelAt(const wxBitmap& bitmap, int x, int y) {
    wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

TEST_F(GuiBase, StartupWindowDrawsTheBarOverThePicture) {
    // A plain green picture of the default size, saved where the window looks for it relative to
    // the temporary current folder.
    wxImage green(539, 446);
    green.SetRGB(wxRect(0, 0, 539, 446), 0, 128, 0);
    fs::create_directories("dati");
    ASSERT_TRUE(green.SaveFile("dati/startup.png", wxBITMAP_TYPE_PNG));
    auto* window = new TStartupWindow();
    ASSERT_TRUE(window->HasPicture());
    EXPECT_EQ(window->GetClientSize(), wxSize(539, 446));
    // These four status calls are the 4 of 32 steps that the pixel checks below rely on.
    for (int i = 0; i < 4; ++i) window->StartupStatus("step");
    wxBitmap bitmap = window->RenderBitmap();
    // Inside of the frame 32..506 × 350..377: x 33..505, y 351..376; 4 of 32 steps fill 59 px.
    EXPECT_EQ(PixelAt(bitmap, 34, 353), wxColour(0, 0, 255));
    // The 59 filled columns are x 33..91, so x 91 is the last blue column and x 92 is the first
    // picture column after it.
    EXPECT_EQ(PixelAt(bitmap, 33 + 58, 374), wxColour(0, 0, 255));
    EXPECT_EQ(PixelAt(bitmap, 33 + 59, 374), wxColour(0, 128, 0));
    EXPECT_EQ(PixelAt(bitmap, 500, 360), wxColour(0, 128, 0));
    EXPECT_EQ(PixelAt(bitmap, 32, 360), wxColour(0, 0, 0));  // the frame
    window->Destroy();
    Pump(20);
}

TEST_F(GuiBase, StartupWindowWithoutPictureIsYellowAndLogsItsSteps) {
    // A path that does not exist gives no picture and a yellow 539 × 446 window, and the log is
    // still opened.
    auto* window = new TStartupWindow("dati\\none.png");
    EXPECT_FALSE(window->HasPicture());
    EXPECT_EQ(window->GetClientSize(), wxSize(539, 446));
    EXPECT_TRUE(StartupLog);
    window->Show();
    // The window is shown and pumped so that it has really been painted before the counter is
    // sampled.
    Pump(100);
    int paints = window->PaintCount();
    window->StartupStatus("Caricamento delle stelle");
    // StartupStatus repaints synchronously, so the count has grown without any pumping.
    EXPECT_GT(window->PaintCount(), paints);
    EXPECT_EQ(PixelAt(window->RenderBitmap(), 5, 5), wxColour(255, 255, 0));
    window->Destroy();
    Pump(20);
    // Destroying the window closes the log, after which the file can be read whole.
    EXPECT_FALSE(StartupLog);
    std::string log = testing_support::ReadWholeFile("start.log");
    EXPECT_NE(log.find("Caricamento delle stelle\n"), std::string::npos) << log;
    // The time line has 13 characters; "Caricamento delle stelle" has 24, plus its newline makes
    // 25.
    EXPECT_EQ(log.size(), 13 + 25u);  // "hh:mm:ss.mmm\n" and the line
}

TEST_F(GuiBase, PopupLeavesTheFocusInTheChart) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "chart", wxPoint(0, 0), wxSize(400, 300));
    auto* chart = new wxTextCtrl(frame, wxID_ANY, "chart");
    frame->Show();
    chart->SetFocus();
    Pump(100);
    ASSERT_EQ(wxWindow::FindFocus(), chart);
    // The popup is created while the chart has the focus, and it must remember that focus without
    // taking it.
    auto* popup = new TInfoPopup(frame, resources::kPrintingDialog);
    ASSERT_TRUE(popup->CreateModeless());
    Pump(100);
    EXPECT_TRUE(popup->IsShown());
    EXPECT_EQ(wxWindow::FindFocus(), chart);
    EXPECT_EQ(popup->PreviousFocus(), chart);

    popup->Control(2)->SetFocus();
    // An activation sent after the focus was moved into the popup must hand the focus back to the
    // chart.
    wxActivateEvent activate(wxEVT_ACTIVATE, true, popup->GetId());
    activate.SetEventObject(popup);
    popup->ProcessWindowEvent(activate);
    Pump(50);
    EXPECT_EQ(wxWindow::FindFocus(), chart);
    popup->Destroy();
    frame->Destroy();
    Pump(20);
}

TEST_F(GuiBase, MenuEventsStartTheHookTimerAndItsTicksRunTheIdleAction) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "main");
    int idle_calls = 0;
    // The idle action only counts: each menu-open event runs it once here, and the timer's ticks
    // add more.
    SetIdleAction([&](int32_t) { ++idle_calls; });
    {
        // Scoped so that the hook is gone before the idle action is cleared and the frame is
        // destroyed.
        MenuHookTimer hook(frame);
        for (int i = 0; i < 2; ++i) {
            wxMenuEvent open(wxEVT_MENU_OPEN, 0, nullptr);
            open.SetEventObject(frame);
            frame->ProcessWindowEvent(open);
        }
        ASSERT_NE(hook.Timer(), nullptr);
        EXPECT_TRUE(hook.Timer()->IsRunning());
        EXPECT_NE(HookTimer, 0u);
        EXPECT_EQ(idle_calls, 2);
        // 350 ms is expected to cover at least one tick of the running timer.
        Pump(350);
        EXPECT_GT(idle_calls, 2);
    }
    SetIdleAction({});
    frame->Destroy();
    Pump(20);
}

TEST_F(GuiBase, AbortDialogOpensWithCloseDisabledAndItsCountersHidden) {
    bool aborted = false;
    // The abort callback must run only on the Cancel click, not on the refused Close.
    auto* dialog = new TTranslatedPrinterAbortDlg(nullptr, "Mappa", "Laser", "lp0", [&] { aborted = true; });
    ASSERT_TRUE(dialog->CreateModeless());
    EXPECT_EQ(dialog->GetTitle(), "Stampa");
    EXPECT_EQ(Label(dialog->Control(101)), "'Mappa' su");
    EXPECT_EQ(Label(dialog->Control(102)), "Laser su lp0");
    EXPECT_EQ(Label(dialog->Control(2)), "Annulla");
    // Control 105 stays hidden until a non-zero number is set, as the checks below show.
    EXPECT_FALSE(dialog->Control(105)->IsShown());
    EXPECT_FALSE(dialog->Close());  // refused
    EXPECT_FALSE(aborted);
    // SetNumber fills the translated "Pagina %d" with the given number.
    dialog->SetNumber(104, 3);
    EXPECT_EQ(Label(dialog->Control(104)), "Pagina 3");
    dialog->SetNumber(105, 0);
    EXPECT_FALSE(dialog->Control(105)->IsShown());
    dialog->SetNumber(105, 5);
    EXPECT_TRUE(dialog->Control(105)->IsShown());
    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
    dialog->Control(2)->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(aborted);
    EXPECT_FALSE(dialog->Control(2)->IsEnabled());
    dialog->Destroy();
    Pump(20);
}

TEST_F(GuiBase, LanguageDialogShowsTheModelUntranslated) {
    fs::create_directories("i18n");
    // Two language files in the temporary i18n folder. The installation folder is pointed at a
    // subfolder that does not exist.
    ASSERT_TRUE(WriteTranslationFile("i18n/norvane-it-IT.trnmap", "Italiano", {{"Langmess---", "Scegli"}}));
    ASSERT_TRUE(
        WriteTranslationFile("i18n/norvane-de-DE.trnmap", "Deutsch", {{"Langmess---", "W\xC3\xA4hle"}}));
    platform::SetInstallationFolder(folder_.Path() / "none");
    // The Italian file is current, so it is preselected at index 1, after Deutsch; choosing index
    // 0 below switches to the German file.
    CurrentLanguageFile = "i18n\\norvane-it-IT.trnmap";
    WxLanguageDialogRunner runner;
    wxString caption, text;
    int count = 0, selection = -1;
    wxTheApp->CallAfter([&] {
        // While RunLanguageDialog waits in its modal loop, the dialog is the newest top-level
        // window.
        auto* dialog = dynamic_cast<wxDialog*>(wxTopLevelWindows.GetLast()->GetData());
        caption = dialog->GetTitle();
        text = Label(dialog->FindWindow(101));
        auto* list = dynamic_cast<wxListBox*>(dialog->FindWindow(301));
        count = list->GetCount();
        selection = list->GetSelection();
        list->SetSelection(0);
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        dialog->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(click);
    });
    EXPECT_TRUE(RunLanguageDialog());
    platform::SetInstallationFolder({});
    EXPECT_EQ(caption, "Select language");
    // The text joins each language's own "Langmess---" entry, one per line in list order, and is
    // not passed through the current map.
    EXPECT_EQ(text, wxString::FromUTF8("W\xC3\xA4hle\nScegli"));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(selection, 1);
    EXPECT_EQ(CurrentLanguageFile, "i18n\\norvane-de-DE.trnmap");
}

}  // namespace

namespace {

// SetupWindow is called twice so the test can check that the labels are translated only once.
TEST_F(GuiBase, PropertyPageIsTranslatedOnceAndAcceptsByDefault) {
    auto* sheet = new THelpPropertySheet(nullptr, "Sheet");
    sheet->CreateButtons(wxOK | wxCANCEL | wxHELP);
    auto* page = new THelpPropertyPage(sheet->GetBookCtrl(), resources::kPrintingDialog);
    sheet->GetBookCtrl()->AddPage(page, "Page");
    page->SetupWindow();
    page->SetupWindow();
    EXPECT_EQ(Label(page->FindWindow(wxID_CANCEL)), "Annulla");
    EXPECT_EQ(Label(page->FindWindow(104)), "Pagina %d");
    // A page with no checks of its own accepts on Apply.
    EXPECT_TRUE(page->Apply());
    // Destroying the sheet also destroys the page, which is a child of its book control.
    sheet->Destroy();
    Pump(20);
}

}  // namespace
