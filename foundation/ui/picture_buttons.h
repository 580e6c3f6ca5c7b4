#pragma once
// The picture buttons and the colour button, drawn by the program over the rules of
// foundation/controls/picture_buttons.h, and the tab control that never erases its background.
// Each is attached to a template control by id through the dialog's control factory and
// reaches its parent with an ordinary button event carrying its id.

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/notebook.h>
#include <wx/timer.h>

#include <array>
#include <functional>
#include <memory>

#include "foundation/controls/picture_buttons.h"

// Whether night vision is on; asked at every drawing (no callback: always off).
using NightVisionQuery = std::function<bool()>;

// Loads bitmap resource `id` as 0x00RRGGBB pixels; throws foundation::ResourceLoadError naming
// it when it is missing or unreadable.
foundation::ButtonImage LoadButtonImage(int32_t id);

// Fires its command at the press and every 100 ms while it is held; a joystick for the
// position window through GetRelativePoint.
class TBitButton : public wxControl {
  public:
    TBitButton(wxWindow* parent, wxWindowID id, int32_t first_bitmap, const wxPoint& position,
               const wxSize& size, NightVisionQuery night_vision = {});
    ~TBitButton() override;

    void GetRelativePoint(float& x, float& y) const;
    bool Held() const { return repeater_->Held(); }
    // The image the next drawing uses (0 normal, 1 disabled, 2 night, 3 night disabled).
    int32_t CurrentImage() const;

  private:
    class WxRepeatTimer;
    void EvPaint(wxPaintEvent& event);
    void SendCommand();
    void EndPress();

    std::unique_ptr<WxRepeatTimer> timer_;
    std::unique_ptr<foundation::BitButtonRepeater> repeater_;
    std::array<foundation::ButtonImage, 4> images_;
    std::array<wxBitmap, 4> bitmaps_;  // the images after their grey was replaced
    NightVisionQuery night_vision_;
};

// A push button drawn by the program: pressed while the left button is held on it, a click
// (or Space) sends the button event.
class TOwnerDrawnButton : public wxControl {
  public:
    TOwnerDrawnButton(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);
    bool AcceptsFocus() const override { return true; }
    // The item state of the next drawing (ODS_SELECTED, ODS_DISABLED, ODS_FOCUS).
    uint32_t ItemState() const;
    // Draws the button as it is into `dc` over `rect`.
    virtual void DrawItem(wxDC& dc, const wxRect& rect, uint32_t state) = 0;

  protected:
    void Click();
    bool pressed_ = false;

  private:
    void EvPaint(wxPaintEvent& event);
};

// Shows the picture of its control id + 1000 (+ 1500 at night) unscaled at its top left.
class TBMPButton : public TOwnerDrawnButton {
  public:
    TBMPButton(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
               NightVisionQuery night_vision = {});
    void DrawItem(wxDC& dc, const wxRect& rect, uint32_t state) override;
    int32_t CurrentBitmapId() const;

  private:
    NightVisionQuery night_vision_;
};

// A button showing a colour swatch; the colour is 0x00RRGGBB.
class TColorButton : public TOwnerDrawnButton {
  public:
    TColorButton(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                 uint32_t colour);
    void SetColor(uint32_t colour);
    uint32_t GetColor() const { return colour_; }
    bool Hovered() const { return hover_.Hovered(); }
    // How often the hover tracking asked for a repaint.
    int Invalidations() const { return invalidations_; }
    void DrawItem(wxDC& dc, const wxRect& rect, uint32_t state) override;

  private:
    void EvMouseMove(wxMouseEvent& event);
    void EvCaptureChanged();
    void Apply(const foundation::HoverActions& actions);

    uint32_t colour_;
    foundation::ColorButtonHover hover_;
    int invalidations_ = 0;
};

// The object information window's tabs: a notebook that never erases its background.
class TMyTabControl : public wxNotebook {
  public:
    TMyTabControl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);
};
