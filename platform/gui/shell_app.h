#pragma once
// The wx application object and the program's top window. The frame is the empty shell of the
// main window until the chart and its frame take its place.

#include <wx/app.h>
#include <wx/frame.h>

#include <memory>

#include "platform/gui/wx_help.h"
#include "platform/gui/wx_message_boxes.h"

namespace platform::gui {

class ShellFrame : public wxFrame {
  public:
    ShellFrame();
};

class ShellApp : public wxApp {
  public:
    bool OnInit() override;
    int OnExit() override;

  private:
    // While the toolkit runs, message boxes and help are its windows.
    std::unique_ptr<InstalledMessageBoxes> message_boxes_;
    std::unique_ptr<WxHelpBackEnd> help_;
};

}  // namespace platform::gui
