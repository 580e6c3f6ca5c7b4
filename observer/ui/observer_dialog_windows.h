#pragma once
// The windows of the observer's dialogs over their models: the projection, date and time, and
// location dialogs (modal), the Earth map beside the location dialog, and the horizon editor.

#include <wx/window.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/ui/help_dialog.h"
#include "observer/horizon/horizon_editor.h"
#include "observer/location/location_dialog.h"
#include "observer/projection/projection_dialog.h"
#include "observer/time/time_dialog.h"
#include "platform/gui/wx_dialog_controls.h"

class wxDC;

namespace observer {

class TProjectionDialogWindow : public THelpDialog {
  public:
    explicit TProjectionDialogWindow(wxWindow* parent);
    TProjectionDialog& Model() { return model_; }

  protected:
    void SetupWindow() override;
    void CmOk() override;

  private:
    platform::gui::WxDialogControls controls_;
    TProjectionDialog model_;
};

class TTimeDialogWindow : public THelpDialog {
  public:
    explicit TTimeDialogWindow(wxWindow* parent);
    TTimeDialog& Model() { return *model_; }
    // The row's field that last had the focus, 0 for none.
    int32_t LastFocused(int32_t spin_id) const;

  protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;

  private:
    platform::gui::WxDialogControls controls_;
    std::unique_ptr<TTimeDialog> model_;
    int32_t lastFocused_[3] = {0, 0, 0};
};

class TLocationDialogWindow : public THelpDialog {
  public:
    explicit TLocationDialogWindow(wxWindow* parent);
    ~TLocationDialogWindow() override;
    TLocationDialog& Model() { return *model_; }

  protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;

  private:
    platform::gui::WxDialogControls controls_;
    std::unique_ptr<TLocationDialog> model_;
};

// The functions the main window's commands call; each returns 1 for OK, 2 otherwise.
int32_t RunProjectionDialog(wxWindow* parent);
int32_t RunTimeDialog(wxWindow* parent);
int32_t RunLocationDialog(wxWindow* parent);

// The scrolling picture window of the map (from the tool windows), as the map uses it.
class PictureWindow {
  public:
    virtual ~PictureWindow() = default;
    virtual wxWindow* Window() = 0;
    // Reads a JPEG through the data-file opener; 0 on success, else the loader's error and then
    // no picture.
    virtual int32_t LoadImage(const std::string& relative_name) = 0;
    // 0 without a picture.
    virtual int32_t PictureWidth() const = 0;
    virtual int32_t PictureHeight() const = 0;
    virtual bool RectVisible(int32_t x, int32_t y, int32_t width, int32_t height) const = 0;
    virtual void ScrollTo(int32_t x, int32_t y) = 0;
    // A left press or a drag with it held, in 1/256 picture pixels.
    virtual void SetPointHandler(std::function<void(uint32_t x256, int32_t y256)> handler) = 0;
    // Draws over the picture after it; `origin` is the picture's top left in the window.
    virtual void SetOverlay(std::function<void(wxDC& dc, int32_t origin_x, int32_t origin_y)> overlay) = 0;
};
using PictureWindowMaker = std::function<std::unique_ptr<PictureWindow>(wxWindow* parent)>;
// Registers the picture window (null removes it); the map exists only while one is registered.
void RegisterPictureWindow(PictureWindowMaker maker);

// Opens the horizon editor (made on the first call, kept until the program ends) or gives it the
// focus.
void OpenHorizonWindow(wxWindow* parent);
// The editor's frame, or null while it is closed.
wxWindow* HorizonWindowFrame();
THorizonWindow* HorizonWindowModel();

}  // namespace observer
