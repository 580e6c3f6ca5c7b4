#include "platform/gui/shell_app.h"

namespace platform::gui {

ShellFrame::ShellFrame() : wxFrame(nullptr, wxID_ANY, "Norvane", wxDefaultPosition, wxSize(1024, 768)) {}

bool ShellApp::OnInit() {
    // No wx command-line parsing: the program's own options are read before the toolkit starts.
    auto* frame = new ShellFrame();  // owned by the toolkit, destroyed when closed
    SetTopWindow(frame);
    frame->Show();
    return true;
}

int ShellApp::OnExit() { return wxApp::OnExit(); }

}  // namespace platform::gui
