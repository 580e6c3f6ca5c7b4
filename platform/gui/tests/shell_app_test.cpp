#include "platform/gui/shell_app.h"

#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/timer.h>

namespace {

// Starts the application as the program does, checks the shown frame once the loop runs,
// then closes it as a user would.
class ProbeApp : public platform::gui::ShellApp {
  public:
    bool OnInit() override {
        if (!ShellApp::OnInit()) return false;
        CallAfter([this] {
            wxWindow* top = GetTopWindow();
            seen_title = top ? top->GetLabel().ToStdString() : "";
            seen_shown = top && top->IsShown();
            if (top) top->Close();
        });
        return true;
    }
    std::string seen_title;
    bool seen_shown = false;
};

}  // namespace

TEST(ShellApp, OpensTheFrameAndClosesWithExitCodeZero) {
    auto* app = new ProbeApp();  // the toolkit owns the application object
    wxApp::SetInstance(app);
    int argc = 1;
    char name[] = "norvane";
    char* argv[] = {name, nullptr};
    ASSERT_TRUE(wxEntryStart(argc, argv)) << "no display";
    ASSERT_TRUE(app->CallOnInit());
    int code = app->OnRun();
    std::string title = app->seen_title;
    bool shown = app->seen_shown;
    app->OnExit();
    wxEntryCleanup();
    EXPECT_EQ(title, "Norvane");
    EXPECT_TRUE(shown);
    EXPECT_EQ(code, 0);
}
