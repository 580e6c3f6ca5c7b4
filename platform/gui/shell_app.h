#pragma once
// The wx application object and the program's top window. The frame is the empty shell of the
// main window until the chart and its frame take its place.

#include <wx/app.h>
#include <wx/frame.h>

namespace platform::gui {

class ShellFrame : public wxFrame {
  public:
    ShellFrame();
};

class ShellApp : public wxApp {
  public:
    bool OnInit() override;
    int OnExit() override;
};

}  // namespace platform::gui
