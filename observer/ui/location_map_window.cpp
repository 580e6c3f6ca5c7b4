// The Earth map beside the location dialog: a frame with an instruction line and the picture
// window, a red dot at the dialog's place.

#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/settings.h>

#include "foundation/text/translation.h"
#include "observer/dialogs/dialog_services.h"
#include "observer/location/location_dialog.h"
#include "observer/location/location_map.h"
#include "observer/ui/observer_dialog_windows.h"
#include "platform/gui/wx_text.h"

namespace observer {

namespace {

// The maker that RegisterPictureWindow stores; every TLocationMap calls it to build its picture
// window, so the map factory exists only while it is set.
PictureWindowMaker RegisteredPictureWindow;

// The picture sits kMargin pixels from the left, right and bottom edges and kTopMargin from the
// top, which leaves room for the instruction line drawn at y 20.
constexpr int32_t kMargin = 5;
constexpr int32_t kTopMargin = 40;

// An unset night-vision service counts as off; the first test keeps an empty std::function from
// being called.
bool NightVision() { return DialogServices.nightVisionOn && DialogServices.nightVisionOn(); }

// A tool frame that floats on the location dialog's parent; it reads the place from the dialog to
// draw the dot and hands clicks back to it through MapPoint.
class TLocationMap : public wxFrame {
  public:
    TLocationMap(wxWindow* dialog_window, TLocationDialog& dialog)
        : wxFrame(dialog_window, wxID_ANY,
                  platform::gui::WxFromUtf8(foundation::TranslateUtf8("42710$Earth map")), wxDefaultPosition,
                  wxDefaultSize, wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT | wxFRAME_TOOL_WINDOW),
          dialog_(dialog) {
        SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
        // picture_ must exist before any size event, because the size handler lays it out.
        picture_ = RegisteredPictureWindow(this);
        picture_->LoadImage(kEarthPicture);
        picture_->SetPointHandler([this](uint32_t x256, int32_t y256) {
            // The frame may go while the point is handled (the place may close the map).
            MapPoint(dialog_, x256, y256);
        });
        // The dot is drawn again with each paint of the picture, so Invalidate is enough to move
        // it after the place changes.
        picture_->SetOverlay([this](wxDC& dc, int32_t ox, int32_t oy) { DrawMarker(dc, ox, oy); });
        // Each resize lays the picture out again and repaints the instruction text; Skip leaves
        // the default size handling in place.
        Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            LayoutPicture();
            Refresh();
            event.Skip();
        });
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
            dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
            dc.SetTextForeground(*wxBLACK);
            dc.DrawText(platform::gui::WxFromUtf8(
                            foundation::TranslateUtf8("42711$Click the map to choose the location.")),
                        100, 20);
        });
        Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
            if (event.GetKeyCode() == WXK_ESCAPE)
                Close();
            else
                event.Skip();
        });
        // Closing only hides the frame and sets closed_, which MapView reports through Created;
        // the frame is destroyed in ~MapView, not here. The focus goes back to the window it
        // floats on.
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
            if (GetParent()) GetParent()->SetFocus();
            Hide();
            closed_ = true;
        });
    }
    // For a client area of 400 by 300 the picture goes to (5, 40) with size 390 by 255; std::max
    // keeps the size at 0 when the frame is smaller than the margins.
    void LayoutPicture() {
        wxSize client = GetClientSize();
        picture_->Window()->SetSize(kMargin, kTopMargin, std::max(0, client.x - 2 * kMargin),
                                    std::max(0, client.y - kTopMargin - kMargin));
    }
    PictureWindow& Picture() { return *picture_; }
    bool Closed() const { return closed_; }

  private:
    // The dot is a 7 by 7 circle whose corner is 3 pixels up and left of the place's pixel, so
    // that pixel is its centre; when PlaceToMapPixel gives nothing, no dot is drawn. Night vision
    // draws it in a darker red.
    void DrawMarker(wxDC& dc, int32_t ox, int32_t oy) {
        double latitude = 0, longitude = 0;
        dialog_.GetSite(&latitude, &longitude, nullptr, nullptr, nullptr, nullptr);
        auto pixel =
            PlaceToMapPixel(latitude, longitude, picture_->PictureWidth(), picture_->PictureHeight());
        if (!pixel) return;
        wxColour colour = NightVision() ? wxColour(192, 0, 0) : wxColour(255, 0, 0);
        dc.SetPen(wxPen(colour, 1));
        dc.SetBrush(wxBrush(colour));
        dc.DrawEllipse(ox + pixel->x - 3, oy + pixel->y - 3, 7, 7);
    }
    TLocationDialog& dialog_;
    std::unique_ptr<PictureWindow> picture_;
    bool closed_ = false;
};

// The map as the location dialog sees it; frame_ is a raw pointer because wx owns top-level
// windows and the destructor hands the frame to Destroy.
class MapView : public LocationMapView {
  public:
    MapView(wxWindow* dialog_window, TLocationDialog& dialog)
        : frame_(new TLocationMap(dialog_window, dialog)) {
        // wx's GetRight and GetBottom are inclusive, so adding 1 gives the end-exclusive edges the
        // placement takes: a rect from x 10 with width 200 has GetRight 209 and becomes right 210.
        wxRect r = dialog_window->GetScreenRect();
        // GetFromWindow gives wxNOT_FOUND (-1) when the window is on no display; std::max makes
        // that display 0.
        wxRect d = wxDisplay(static_cast<unsigned>(std::max(0, wxDisplay::GetFromWindow(dialog_window))))
                       .GetClientArea();
        ScreenRect placed =
            LocationMapPlacement({r.GetLeft(), r.GetTop(), r.GetRight() + 1, r.GetBottom() + 1},
                                 {d.GetLeft(), d.GetTop(), d.GetRight() + 1, d.GetBottom() + 1});
        frame_->SetSize(placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top);
        // The frame is sized and shown first; the picture is laid out afterwards, and the focus
        // moves to the map last.
        frame_->Show();
        frame_->LayoutPicture();
        frame_->SetFocus();
    }
    // Hidden at once; Destroy leaves the deletion to wx's idle handling.
    ~MapView() override {
        frame_->Hide();
        frame_->Destroy();
    }
    // False once the user has closed the frame, though the object remains until MapView is
    // destroyed.
    bool Created() const override { return !frame_->Closed(); }
    // Both the frame (instruction text) and the picture (picture and dot) are repainted; false
    // skips erasing the background.
    void Invalidate() override {
        frame_->Refresh(false);
        frame_->Picture().Window()->Refresh(false);
    }
    int32_t PictureWidth() const override { return frame_->Picture().PictureWidth(); }
    int32_t PictureHeight() const override { return frame_->Picture().PictureHeight(); }
    int32_t ClientWidth() const override { return frame_->Picture().Window()->GetClientSize().x; }
    int32_t ClientHeight() const override { return frame_->Picture().Window()->GetClientSize().y; }
    // A single pixel counts as visible when its 1 by 1 rect is in view.
    bool PixelVisible(int32_t x, int32_t y) const override {
        return frame_->Picture().RectVisible(x, y, 1, 1);
    }
    void ScrollTo(int32_t x, int32_t y) override { frame_->Picture().ScrollTo(x, y); }

  private:
    TLocationMap* frame_;
};

}  // namespace

// An empty maker clears LocationMapFactory, so no map can be opened. Otherwise the factory finds
// the dialog's map control through the wx controls and places the map against that control's
// parent; it returns null when the controls are not wx ones or the control is missing.
void RegisterPictureWindow(PictureWindowMaker maker) {
    RegisteredPictureWindow = std::move(maker);
    if (!RegisteredPictureWindow) {
        LocationMapFactory = nullptr;
        return;
    }
    LocationMapFactory = [](TLocationDialog& dialog) -> std::unique_ptr<LocationMapView> {
        auto* window = dynamic_cast<platform::gui::WxDialogControls*>(&dialog.Controls());
        wxWindow* dialog_window = window ? window->Find(TLocationDialog::kMapId) : nullptr;
        if (!dialog_window) return nullptr;
        return std::make_unique<MapView>(dialog_window->GetParent(), dialog);
    };
}

}  // namespace observer
