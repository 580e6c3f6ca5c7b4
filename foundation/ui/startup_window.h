#pragma once
// The start-up window: a borderless picture in the middle of the screen with the version text,
// the step now running, "Loading..." and a progress bar; each step is also written to the
// start-up log, which is open exactly as long as the window exists.

#include <wx/bitmap.h>
#include <wx/frame.h>

#include <string>

#include "foundation/files/startup_window_model.h"

class TStartupWindow : public wxFrame {
  public:
    // The picture's program path ("dati\startup.png"); without it the window is 539 × 446 and
    // yellow.
    static constexpr const char* kPicturePath = "dati\\startup.png";

    // Creates the window hidden (no parent) and opens the log.
    explicit TStartupWindow(const std::string& picture_path = kPicturePath);
    ~TStartupWindow() override;

    // Shows a status line, logs it, and has repainted when it returns.
    void StartupStatus(const std::string& text);
    // The program's version text (several lines).
    void SetVersionText(const std::string& text);

    // Everything the window shows, drawn into a bitmap of the picture's size.
    wxBitmap RenderBitmap();

    const foundation::StartupWindowModel& Model() const { return model_; }
    bool HasPicture() const { return picture_.IsOk(); }
    int PaintCount() const { return paint_count_; }

  private:
    void Paint(wxPaintEvent& event);
    wxSize PictureSize() const;

    foundation::StartupWindowModel model_;
    wxBitmap picture_;
    std::string version_text_;
    int paint_count_ = 0;
};
