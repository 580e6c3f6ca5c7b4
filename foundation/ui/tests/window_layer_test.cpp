// The wx layer under the dialogs: template building, ids, check-box states and the message-box
// back end, in real windows (run under Xvfb).

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/settings.h>
#include <wx/timer.h>

#include "foundation/text/message_box.h"
#include "foundation/text/translation.h"
#include "platform/gui/dialog_template_window.h"
#include "platform/gui/wx_message_boxes.h"

using namespace foundation;
using namespace platform::gui;

namespace {

// Two buttons, a check box and a static marked hidden. The first test builds the static with its
// own factory to see that the hidden flag still reaches it.
constexpr resources::ControlTemplate kControls[] = {
    {1, resources::ControlKind::DefaultButton, {10, 20, 50, 14}, "R1100$OK", 0},
    {9, resources::ControlKind::Button, {70, 20, 50, 14}, "R9$Help", 0},
    {700, resources::ControlKind::CheckBox, {10, 4, 80, 10}, "R7$Check", 0},
    {701, resources::ControlKind::Static, {10, 40, 80, 8}, "", resources::kHidden},
};
// The first test expects 130 by 60 dialog units as the client size and 77 as the context help id.
constexpr resources::DialogTemplate kProbe = {1234,      "R1$Probe", 130, 60, 77, resources::kSystemMenu,
                                              kControls, true};

TEST(TemplateDialog, PlacesControlsInDialogUnitsAndMapsIds) {
    // Not deleted by the test: OK on a modeless dialog destroys it, as the end of the test checks.
    auto* dialog = new TemplateDialog(nullptr, kProbe);
    int made = 0;
    // Registered before CreateModeless, which makes the controls; the count shows the factory ran
    // exactly once.
    dialog->RegisterControlFactory(701,
                                   [&](wxWindow* parent, const resources::ControlTemplate&, wxWindowID id,
                                       const wxPoint& position, const wxSize& size) -> wxWindow* {
                                       ++made;
                                       return new wxCheckBox(parent, id, "made", position, size);
                                   });
    ASSERT_TRUE(dialog->CreateModeless());
    EXPECT_EQ(made, 1);
    wxWindow* ok = dialog->Control(1);
    ASSERT_NE(ok, nullptr);
    // The template's ids 1 and 9 become wx's OK and Help ids, and ControlIdFromWxId maps back.
    // Other ids, such as 700, pass through unchanged.
    EXPECT_EQ(ok->GetId(), wxID_OK);
    EXPECT_EQ(ControlIdFromWxId(ok->GetId()), 1);
    EXPECT_EQ(dialog->Control(9)->GetId(), wxID_HELP);
    EXPECT_EQ(dialog->Control(700)->GetId(), 700);
    // Positions and sizes are scaled from dialog units by the dialog's font, which is why the
    // default GUI font is checked too.
    EXPECT_EQ(ok->GetPosition(), dialog->ConvertDialogToPixels(wxPoint(10, 20)));
    EXPECT_EQ(dialog->GetClientSize(), dialog->ConvertDialogToPixels(wxSize(130, 60)));
    EXPECT_EQ(dialog->GetFont(), wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    EXPECT_EQ(dialog->ContextHelpId(), 77);
    EXPECT_FALSE(dialog->Control(701)->IsShown());
    EXPECT_EQ(dialog->GetTitle(), "R1$Probe");  // the plain template translates nothing

    auto* box = dynamic_cast<wxCheckBox*>(dialog->Control(700));
    // CheckBoxState reports unchecked, checked and undetermined as 0, 1 and 2.
    EXPECT_EQ(CheckBoxState(box), 0);
    box->Set3StateValue(wxCHK_CHECKED);
    EXPECT_EQ(CheckBoxState(box), 1);
    box->Set3StateValue(wxCHK_UNDETERMINED);
    EXPECT_EQ(CheckBoxState(box), 2);

    // OK destroys a modeless dialog.
    wxWindowID id = dialog->GetId();
    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
    ok->GetEventHandler()->ProcessEvent(click);
    // wx deletes destroyed top-level windows at idle time, so the id is gone only after
    // ProcessIdle.
    wxTheApp->ProcessIdle();
    EXPECT_EQ(wxWindow::FindWindowById(id), nullptr);
}

TEST(TemplateDialog, ModalDialogEndsWithThePartsIds) {
    // Each pass builds a fresh modal dialog; OK must end it with 1 and Cancel with 2.
    for (auto [wx_id, expected] : {std::pair{wxID_OK, 1}, std::pair{wxID_CANCEL, 2}}) {
        TemplateDialog dialog(nullptr, kProbe);
        // Queued so that the click runs inside the modal loop that Execute starts; without it
        // Execute would not return.
        wxTheApp->CallAfter([&dialog, wx_id = wx_id] {
            wxCommandEvent click(wxEVT_BUTTON, wx_id);
            dialog.ProcessWindowEvent(click);
        });
        EXPECT_EQ(dialog.Execute(), expected);
    }
}

// Answers the native box being shown, as a click would.
void RespondToShownBox(int gtk_response) {
    using Response = void (*)(void*, int);
    // Looked up at run time, so no GTK header is included; the assertion fails when GTK is not
    // loaded.
    auto respond = reinterpret_cast<Response>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
    ASSERT_NE(respond, nullptr);
    respond(WxMessageBoxes::ShownDialog()->GetHandle(), gtk_response);
}

TEST(WxMessageBoxes, ShowMessageShowsUtf8UnderTheTranslatedCaption) {
    TranslationMap = {{"Message", u"Messaggio"}};
    TranslationLoaded = true;
    InstalledMessageBoxes boxes;
    wxString caption, text;
    bool seen = false;
    wxTimer timer;
    // ShowMessage blocks in the box's modal loop, so the checks run from a timer that fires inside
    // that loop and polls until the box exists.
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxMessageDialog* shown = WxMessageBoxes::ShownDialog();
        if (!shown) return;
        seen = true;
        caption = shown->GetTitle();
        text = shown->GetMessage();
        // Stopped before answering, so no further tick arrives once the box closes.
        timer.Stop();
        RespondToShownBox(-5);  // OK
    });
    timer.Start(200);
    // The text holds multi-byte UTF-8 sequences and must reach the box unchanged.
    ShowMessage("Citt\xC3\xA0 non trovata: S\xC3\xA3o Paulo");
    EXPECT_TRUE(seen);
    EXPECT_EQ(caption, wxString::FromUTF8("Messaggio"));
    EXPECT_EQ(text, wxString::FromUTF8("Citt\xC3\xA0 non trovata: S\xC3\xA3o Paulo"));
    TranslationMap.clear();
    TranslationLoaded = false;
}

TEST(WxMessageBoxes, AnswersWithTheLayersValues) {
    InstalledMessageBoxes boxes;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!WxMessageBoxes::ShownDialog()) return;
        timer.Stop();
        RespondToShownBox(-8);  // Yes
    });
    timer.Start(100);
    // The Yes answer must come back as the layer's IDYES.
    EXPECT_EQ(ShowMessageBox(nullptr, u"Sovrascrivere?", u"Avviso", MB_YESNO | MB_ICONQUESTION), IDYES);
}

TEST(WxMessageBoxes, WithoutToolkitTheBoxGoesToStandardError) {
    WxMessageBoxes boxes;
    wxAppConsole* app = wxApp::GetInstance();
    // With no app instance, Show must write to standard error and answer IDOK. The instance is put
    // back right after the capture, so later tests still have it.
    wxApp::SetInstance(nullptr);
    testing::internal::CaptureStderr();
    int32_t answer = boxes.Show(nullptr, u"Errore", u"Messaggio", MB_OK);
    std::string written = testing::internal::GetCapturedStderr();
    wxApp::SetInstance(app);
    EXPECT_EQ(answer, IDOK);
    EXPECT_NE(written.find("Errore"), std::string::npos);
}

}  // namespace
