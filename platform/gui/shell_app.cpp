#include "platform/gui/shell_app.h"

namespace platform::gui {

ShellFrame::ShellFrame() : wxFrame(nullptr, wxID_ANY, "Norvane", wxDefaultPosition, wxSize(1024, 768)) {}

bool ShellApp::OnInit() {
    message_boxes_ = std::make_unique<InstalledMessageBoxes>();
    help_ = std::make_unique<WxHelpBackEnd>();
    foundation::SetHelpBackEnd(help_.get());
    // No wx command-line parsing: the program's own options are read before the toolkit starts.
    auto* frame = new ShellFrame();  // owned by the toolkit, destroyed when closed
    SetTopWindow(frame);
    frame->Show();
    return true;
}

int ShellApp::OnExit() {
    foundation::SetHelpBackEnd(nullptr);
    help_.reset();
    message_boxes_.reset();
    return wxApp::OnExit();
}

}  // namespace platform::gui
