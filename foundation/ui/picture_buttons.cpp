/*
 * Loads button pictures as PNG files found by resource id and draws several custom buttons.
 * TBitButton loads four pictures up front, paints the one chosen by night vision and enabled state
 * scaled to its client area, and feeds press, move, release and timer events to a repeater that
 * sends button events while it is held. The owner-drawn base turns press and focus into a state
 * word for each subclass's DrawItem and raises a button event on click. TBMPButton loads its
 * picture at every paint, while TColorButton paints a planned bevel and swatch and tracks hover
 * through pointer capture.
 */
#include "foundation/ui/picture_buttons.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <system_error>

#include "platform/files/paths.h"

using foundation::ButtonColour;
using foundation::ButtonImage;

namespace {

// Packs 0xRRGGBB; for example red 255, green 128, blue 0 gives 0xFF8000.
uint32_t PackedColour(const wxColour& colour) {
    return (uint32_t{colour.Red()} << 16) | (uint32_t{colour.Green()} << 8) | colour.Blue();
}

// The reverse of PackedColour: 0xFF8000 gives red 255, green 128, blue 0.
wxColour WxColour(uint32_t rgb) { return wxColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Expects one packed pixel per image pixel, row by row, as LoadPicture fills them; wxImage's data
// holds three bytes per pixel in red, green, blue order.
wxBitmap BitmapOf(const ButtonImage& image) {
    wxImage out(image.width, image.height);
    unsigned char* data = out.GetData();
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        data[3 * i] = (image.pixels[i] >> 16) & 0xFF;
        data[3 * i + 1] = (image.pixels[i] >> 8) & 0xFF;
        data[3 * i + 2] = image.pixels[i] & 0xFF;
    }
    return wxBitmap(out);
}

bool LoadPicture(int32_t id, ButtonImage& image, std::string& path) {
    // The PNG handler is added on first use; FindHandler then finds it, so it is never added
    // twice.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    const std::string name = foundation::BitmapResourceName(id);
    const std::filesystem::path file = platform::ResolvePathForRead(name);
    // The error message names the resolved file, or the bare resource name when nothing was
    // resolved.
    path = file.empty() ? name : file.string();
    std::error_code error;
    // The error_code form makes a failing filesystem check return false instead of throwing.
    if (file.empty() || !std::filesystem::is_regular_file(file, error)) return false;
    wxLogNull quiet;  // the caller reports the failure
    wxImage picture;
    if (!picture.LoadFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG) || !picture.IsOk())
        return false;
    image.width = picture.GetWidth();
    image.height = picture.GetHeight();
    // The product is taken in size_t, so a large width and height are not multiplied as int.
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    const unsigned char* data = picture.GetData();
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] = (uint32_t{data[3 * i]} << 16) | (uint32_t{data[3 * i + 1]} << 8) | data[3 * i + 2];
    }
    image.grey_replaced = false;
    return true;
}

}  // namespace

ButtonImage LoadButtonImage(int32_t id) {
    ButtonImage image;
    std::string path;
    if (!LoadPicture(id, image, path)) {
        // For example, a failure for id 42 names 42 together with the path that was tried.
        throw foundation::ResourceLoadError("cannot load bitmap " + std::to_string(id) + " (" + path + ")");
    }
    return image;
}

// --- TBitButton ----------------------------------------------------------------------------

class TBitButton::WxRepeatTimer : public foundation::RepeatTimer {
  public:
    // The timer is owned by the button with a fixed id, so its ticks arrive as wxEVT_TIMER on the
    // button.
    explicit WxRepeatTimer(TBitButton* owner) : timer_(owner, foundation::kBitButtonTimerId) {}
    uint32_t Start(int32_t period_ms) override {
        timer_.Start(period_ms);
        return foundation::kBitButtonTimerId;
    }
    // There is only one timer, so the id passed in is not needed.
    void Stop(uint32_t) override { timer_.Stop(); }

  private:
    wxTimer timer_;
};

TBitButton::TBitButton(wxWindow* parent, wxWindowID id, int32_t first_bitmap, const wxPoint& position,
                       const wxSize& size, NightVisionQuery night_vision)
    : night_vision_(std::move(night_vision)) {
    // The pictures first: a missing one fails the construction before any window exists.
    for (int32_t k = 0; k < 4; ++k) images_[k] = LoadButtonImage(first_bitmap + k);
    Create(parent, id, position, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE);
    // A paint background style is needed for wxAutoBufferedPaintDC and stops the toolkit from
    // erasing before each paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    timer_ = std::make_unique<WxRepeatTimer>(this);
    // The repeater calls SendCommand for each press and repeat it decides to send, using the timer
    // created just above.
    repeater_ = std::make_unique<foundation::BitButtonRepeater>(*timer_, [this] { SendCommand(); });
    Bind(wxEVT_PAINT, &TBitButton::EvPaint, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        // Capturing keeps the release arriving here even when the pointer leaves the button.
        if (!HasCapture()) CaptureMouse();
        repeater_->LButtonDown({event.GetX(), event.GetY()});
    });
    // The toolkit reports the second click of a quick pair as a double click, so it is handled as
    // a press too.
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& event) {
        if (!HasCapture()) CaptureMouse();
        repeater_->LButtonDown({event.GetX(), event.GetY()});
    });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& event) { repeater_->MouseMove({event.GetX(), event.GetY()}); });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) {
        if (HasCapture()) ReleaseMouse();
        EndPress();
    });
    // Another window took the pointer: the press ends as at a release, or it would repeat for ever.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { EndPress(); });
    // The change event also fires when this button takes the capture; only a change to another
    // window ends the press.
    Bind(wxEVT_MOUSE_CAPTURE_CHANGED, [this](wxMouseCaptureChangedEvent& event) {
        if (event.GetCapturedWindow() != this) EndPress();
    });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { repeater_->Timer(); });
}

TBitButton::~TBitButton() {
    // Releases the pointer so a destroyed button does not keep the capture.
    if (HasCapture()) ReleaseMouse();
}

void TBitButton::EndPress() {
    // The repeater ends the press before the capture is released.
    repeater_->LButtonUp();
    if (HasCapture()) ReleaseMouse();
}

void TBitButton::SendCommand() {
    wxCommandEvent event(wxEVT_BUTTON, GetId());
    event.SetEventObject(this);
    // Processed by the parent's handler directly, not by the button's own.
    GetParent()->GetEventHandler()->ProcessEvent(event);
}

void TBitButton::GetRelativePoint(float& x, float& y) const {
    const wxSize size = GetClientSize();
    repeater_->GetRelativePoint(size.GetWidth(), size.GetHeight(), x, y);
}

int32_t TBitButton::CurrentImage() const {
    // A missing night-vision query counts as off.
    return foundation::BitButtonImageIndex(night_vision_ && night_vision_(), !IsEnabled());
}

void TBitButton::EvPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const int32_t index = CurrentImage();
    ButtonImage& image = images_[index];
    // The cached bitmap is rebuilt when ReplaceButtonGrey reports that it changed the pixels, or
    // when none has been built yet for this index.
    if (foundation::ReplaceButtonGrey(image,
                                      PackedColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE))) ||
        !bitmaps_[index].IsOk()) {
        bitmaps_[index] = BitmapOf(image);
    }
    const wxSize size = GetClientSize();
    // An empty client area or an empty picture paints nothing.
    if (size.GetWidth() <= 0 || size.GetHeight() <= 0 || image.width <= 0 || image.height <= 0) return;
    wxImage scaled =
        bitmaps_[index].ConvertToImage().Scale(size.GetWidth(), size.GetHeight(), wxIMAGE_QUALITY_HIGH);
    dc.DrawBitmap(wxBitmap(scaled), 0, 0);
}

// --- Owner-drawn buttons -------------------------------------------------------------------

TOwnerDrawnButton::TOwnerDrawnButton(wxWindow* parent, wxWindowID id, const wxPoint& position,
                                     const wxSize& size)
    : wxControl(parent, id, position, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS) {
    // Together with wxWANTS_CHARS, this lets the space key reach the key handler and avoids erase
    // flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &TOwnerDrawnButton::EvPaint, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        pressed_ = true;
        SetFocus();
        Refresh();
        event.Skip();
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        // A click needs both a press that started here and a release inside the button; the
        // pressed state is cleared either way.
        const bool click = pressed_ && GetClientRect().Contains(event.GetPosition());
        pressed_ = false;
        Refresh();
        event.Skip();
        // Raised after pressed_ is cleared, so a handler that reads the state sees the button
        // released.
        if (click) Click();
    });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        // Only a space with no modifier clicks, on key down; every other key goes on.
        if (event.GetKeyCode() == WXK_SPACE && !event.HasAnyModifiers())
            Click();
        else
            event.Skip();
    });
    // Repaints when the focus changes, so that the focus flag in ItemState shows in the next
    // drawing.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        Refresh();
        event.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        Refresh();
        event.Skip();
    });
}

// For example, a pressed, focused, enabled button gives ODS_SELECTED | ODS_FOCUS.
uint32_t TOwnerDrawnButton::ItemState() const {
    uint32_t state = 0;
    if (pressed_) state |= foundation::ODS_SELECTED;
    if (!IsEnabled()) state |= foundation::ODS_DISABLED;
    if (HasFocus()) state |= foundation::ODS_FOCUS;
    return state;
}

void TOwnerDrawnButton::Click() {
    wxCommandEvent event(wxEVT_BUTTON, GetId());
    event.SetEventObject(this);
    // Processed by this control's own handler first; as a command event it then goes on to the
    // parents.
    ProcessWindowEvent(event);
}

void TOwnerDrawnButton::EvPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    DrawItem(dc, GetClientRect(), ItemState());
}

// --- TBMPButton ----------------------------------------------------------------------------

TBMPButton::TBMPButton(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                       NightVisionQuery night_vision)
    : TOwnerDrawnButton(parent, id, position, size), night_vision_(std::move(night_vision)) {}

// The bitmap id is derived from the control id and the night-vision state, so a change of night
// vision shows at the next paint.
int32_t TBMPButton::CurrentBitmapId() const {
    return foundation::BmpButtonBitmapId(GetId(), night_vision_ && night_vision_());
}

void TBMPButton::DrawItem(wxDC& dc, const wxRect& rect, uint32_t) {
    // Clears to the parent's background, because the picture is drawn unscaled and need not cover
    // the button.
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    // Loaded for this drawing only. A missing picture leaves the button blank: an exception
    // cannot leave a paint handler.
    ButtonImage image;
    std::string path;
    if (!LoadPicture(CurrentBitmapId(), image, path)) return;
    // Drawn at the top-left of the rectangle at its own size.
    dc.DrawBitmap(BitmapOf(image), rect.GetLeft(), rect.GetTop());
}

// --- TColorButton --------------------------------------------------------------------------

TColorButton::TColorButton(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                           uint32_t colour)
    : TOwnerDrawnButton(parent, id, position, size), colour_(colour) {
    // Skipped, so other motion handlers still run.
    Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        EvMouseMove(event);
        event.Skip();
    });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { EvCaptureChanged(); });
    Bind(wxEVT_MOUSE_CAPTURE_CHANGED, [this](wxMouseCaptureChangedEvent&) { EvCaptureChanged(); });
}

void TColorButton::SetColor(uint32_t colour) {
    colour_ = colour;
    // The true argument erases the background before the swatch is repainted.
    Refresh(true);
}

void TColorButton::EvMouseMove(wxMouseEvent& event) {
    // The hover tracker decides, from whether the pointer is inside the client area, whether to
    // capture, repaint or release.
    Apply(hover_.MouseMove(GetClientRect().Contains(event.GetPosition())));
}

void TColorButton::EvCaptureChanged() {
    if (!hover_.Hovered()) return;  // the toolkit may report one change twice
    // Losing the capture ends any press as well as the hover.
    pressed_ = false;
    Apply(hover_.CaptureChanged());
}

void TColorButton::Apply(const foundation::HoverActions& actions) {
    if (actions.capture && !HasCapture()) CaptureMouse();
    if (actions.invalidate) {
        // Counts the repaints that the hover tracker requests.
        ++invalidations_;
        Refresh(true);
    }
    if (actions.release) {
        if (HasCapture()) ReleaseMouse();
        // Releasing our own capture is no change reported to us by every toolkit.
        EvCaptureChanged();
    }
}

void TColorButton::DrawItem(wxDC& dc, const wxRect& rect, uint32_t state) {
    int bx = wxSystemSettings::GetMetric(wxSYS_BORDER_X, this);
    int by = wxSystemSettings::GetMetric(wxSYS_BORDER_Y, this);
    // A metric the system does not supply comes back as -1, so each border is kept at least one
    // pixel.
    if (bx < 1) bx = 1;
    if (by < 1) by = 1;
    const foundation::ColorButtonPlan plan = foundation::PlanColorButton(
        {rect.GetLeft(), rect.GetTop(), rect.GetRight() + 1, rect.GetBottom() + 1}, state, bx, by);
    auto colour_of = [this](ButtonColour which) {
        switch (which) {
            case ButtonColour::Face:
                return wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
            case ButtonColour::Highlight:
                return wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
            case ButtonColour::DarkShadow:
                return wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW);
            case ButtonColour::Swatch:
                break;
        }
        // The swatch uses the button's own colour.
        return WxColour(colour_);
    };
    auto wx_rect = [](const foundation::PlanRect& r) {
        // Turns the plan's exclusive edges back into a width and height.
        return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    };
    // A transparent pen keeps the fills from drawing outlines.
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (const auto& fill : plan.fills) {
        dc.SetBrush(wxBrush(colour_of(fill.colour)));
        dc.DrawRectangle(wx_rect(fill.rect));
    }
    // A focus rectangle is drawn only when the plan includes one.
    if (plan.focus) wxRendererNative::Get().DrawFocusRect(this, dc, wx_rect(*plan.focus));
    // The swatch is drawn last, over the fills, with a one-pixel dark-shadow outline.
    dc.SetPen(wxPen(colour_of(ButtonColour::DarkShadow), 1));
    dc.SetBrush(wxBrush(colour_of(ButtonColour::Swatch)));
    dc.DrawRectangle(wx_rect(plan.swatch));
}

// --- TMyTabControl -------------------------------------------------------------------------

TMyTabControl::TMyTabControl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
    : wxNotebook(parent, id, position, size) {
    // The erase event is neither handled nor skipped, so the toolkit does not erase the background
    // before painting.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
}
