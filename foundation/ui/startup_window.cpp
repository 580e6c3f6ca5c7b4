/*
 * Builds and paints the start-up frame. The constructor loads the PNG picture, or gets an invalid
 * bitmap when there is none, and sizes the client area to it. It then centres the frame on the
 * first display and opens the start-up log, which the destructor closes. Each paint renders all
 * content into an off-screen bitmap through RenderBitmap and copies it to the window, so nothing
 * has to be erased first. StartupStatus hands the text to the model, which then supplies the
 * fitted status, the bar width and the percent label, and forces a repaint before logging the
 * step.
 */
#include "foundation/ui/startup_window.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/settings.h>

#include "foundation/files/startup_log.h"
#include "foundation/text/translation.h"
#include "platform/files/paths.h"
#include "platform/gui/wx_text.h"

using foundation::StartupWindowModel;
using platform::gui::WxFromUtf8;

namespace {

// Lets the model measure text heights with the memory DC's current font, so the status is fitted
// with the same font it is drawn in.
class DcMeasurer : public foundation::TextMeasurer {
  public:
    explicit DcMeasurer(wxDC& dc) : dc_(dc) {}
    int32_t TextHeight(std::string_view text) override {
        wxCoord width = 0, height = 0;
        // The multi-line extent is used, so a status with line breaks counts the height of every
        // line.
        dc_.GetMultiLineTextExtent(WxFromUtf8(text), &width, &height);
        return height;
    }

  private:
    wxDC& dc_;
};

// Never throws: a missing file or one that is not a readable PNG gives an invalid bitmap, which
// callers test with IsOk.
wxBitmap LoadPicture(const std::string& path) {
    // wxImage decodes only formats whose handler was added, so the PNG handler is registered on
    // first use.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);  // owned by wxImage
    std::string file = platform::ResolvePathForRead(path).string();
    if (!wxFileExists(WxFromUtf8(file))) return wxBitmap();
    // Keeps wx from showing its own error for a corrupt file; the failure shows only as the
    // invalid bitmap returned below.
    wxLogNull quiet;
    wxImage image;
    if (!image.LoadFile(WxFromUtf8(file), wxBITMAP_TYPE_PNG)) return wxBitmap();
    return wxBitmap(image);
}

}  // namespace

TStartupWindow::TStartupWindow(const std::string& picture_path)
    : wxFrame(nullptr, wxID_ANY, WxFromUtf8(foundation::TranslateUtf8("40080$Starting Norvane")),
              wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE | wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP),
      picture_(LoadPicture(picture_path)) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);  // nothing erased: Paint draws everything
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    // The client size is set before GetSize is read below, so the centring uses the final outer
    // size, borders included.
    SetClientSize(PictureSize());
    // Centred on the first display's work area; for example a 1920 × 1040 area and a 541 × 448
    // frame give x = 689 and y = 296.
    wxRect area = wxDisplay(0u).GetClientArea();
    wxSize size = GetSize();
    SetPosition(wxPoint(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2));
    Bind(wxEVT_PAINT, &TStartupWindow::Paint, this);
    foundation::OpenStartupLog();
}

TStartupWindow::~TStartupWindow() { foundation::CloseStartupLog(); }

wxSize TStartupWindow::PictureSize() const {
    if (picture_.IsOk()) return picture_.GetSize();
    return wxSize(StartupWindowModel::kPictureWidth, StartupWindowModel::kPictureHeight);
}

void TStartupWindow::SetVersionText(const std::string& text) {
    version_text_ = text;
    Refresh();
}

void TStartupWindow::StartupStatus(const std::string& text) {
    model_.Status(text);
    Refresh();
    // Update paints at once, so the new status is visible even if the caller runs a long step
    // without returning to the event loop.
    Update();
    foundation::LogStartupStatus(text);
}

wxBitmap TStartupWindow::RenderBitmap() {
    const wxSize size = PictureSize();
    const int width = size.x, height = size.y;
    // The whole content is drawn off-screen and copied in one go, which avoids flicker and lets
    // the pixels be read back.
    wxBitmap bitmap(size, 24);
    wxMemoryDC dc(bitmap);
    dc.SetFont(GetFont());
    if (picture_.IsOk()) {
        dc.DrawBitmap(picture_, 0, 0);
    } else {
        dc.SetBackground(wxBrush(wxColour(255, 255, 0)));
        dc.Clear();
    }
    // A transparent text background keeps the picture visible behind every line of text.
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxBLACK);

    {
        // Each clipper lasts only for its block, so a long text is cut at the right and bottom
        // margins. A wxRect built from two points includes both corners, hence the - 1.
        wxDCClipper clip(dc, wxRect(wxPoint(200, 16), wxPoint(width - 16 - 1, 100 - 1)));
        dc.DrawText(WxFromUtf8(version_text_), 200, 16);
    }

    DcMeasurer measurer(dc);
    std::string status = model_.FittedStatus(measurer, height);
    {
        wxDCClipper clip(dc, wxRect(wxPoint(32, 380), wxPoint(width - 32 - 1, height - 16 - 1)));
        dc.DrawText(WxFromUtf8(status), 32, 380);
    }
    {
        wxDCClipper clip(dc, wxRect(wxPoint(32, 330), wxPoint(width - 32 - 1, height - 16 - 1)));
        dc.DrawText(WxFromUtf8(foundation::TranslateUtf8("40285$Loading...")), 32, 330);
    }

    // With a width of 539 the frame spans x 32..506 and y 350..377, so the inner area below is 473
    // × 26 pixels starting at (33, 351).
    const wxRect frame(wxPoint(32, 350), wxPoint(width - 32 - 1, 378 - 1));
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(frame);
    const wxRect inner = wxRect(frame).Deflate(1);
    // BarWidth scales the progress to the inner width; 4 of 32 steps give 473 × 4 / 32 = 59 px,
    // truncated.
    const wxRect filled(inner.x, inner.y, model_.BarWidth(inner.width), inner.height);
    if (filled.width > 0) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(0, 0, 255)));
        dc.DrawRectangle(filled);
    }

    const wxString percent = WxFromUtf8(model_.PercentText());
    const wxSize extent = dc.GetTextExtent(percent);
    // The percent text is centred on the inner area. It is then drawn twice with complementary
    // clips, white over the blue part and black over the rest, so it stays readable where the
    // bar's edge crosses it.
    const wxPoint at(inner.x + inner.width / 2 - extent.x / 2, inner.y + inner.height / 2 - extent.y / 2);
    if (filled.width > 0) {
        wxDCClipper clip(dc, filled);
        dc.SetTextForeground(*wxWHITE);
        dc.DrawText(percent, at);
    }
    if (filled.width < inner.width) {
        wxDCClipper clip(dc,
                         wxRect(inner.x + filled.width, inner.y, inner.width - filled.width, inner.height));
        dc.SetTextForeground(*wxBLACK);
        dc.DrawText(percent, at);
    }
    // Deselecting releases the bitmap from the memory DC before it is returned and drawn.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

void TStartupWindow::Paint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.DrawBitmap(RenderBitmap(), 0, 0);
    // Counted so a caller can tell that a paint really happened.
    ++paint_count_;
}
