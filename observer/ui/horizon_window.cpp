// The horizon editor window: the controls at their pixel places above the point window, the
// panorama with its grid, the profile and the points, and the labels around it.

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>

#include "foundation/controls/help.h"
#include "foundation/text/translation.h"
#include "observer/dialogs/dialog_services.h"
#include "observer/ui/observer_dialog_windows.h"
#include "platform/gui/wx_text.h"

namespace observer {

namespace {

using platform::gui::WxFromUtf8;

// Looks up a translation key and turns the UTF-8 result into a wxString.
wxString Tr(const char* key) { return WxFromUtf8(foundation::TranslateUtf8(key)); }

// Returns false when no night-vision callback is set.
bool NightVision() { return DialogServices.nightVisionOn && DialogServices.nightVisionOn(); }

// Draws the point model and passes mouse clicks to it. The view repaints only when the model
// reports that a click changed something.
class TPointWindowView : public wxWindow {
  public:
    TPointWindowView(wxWindow* parent, TPointWindow& model) : wxWindow(parent, wxID_ANY), model_(model) {
        // The paint background style is what wxAutoBufferedPaintDC in Paint needs, and Paint draws
        // the whole area each time.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
            if (model_.LeftClick(Transform(), e.GetX(), e.GetY())) Refresh(false);
        });
        Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) {
            if (model_.RightClick(Transform(), e.GetX(), e.GetY())) Refresh(false);
        });
    }
    // The transform is built from the current client size, so clicks and drawing share one mapping
    // after a resize.
    PointWindowTransform Transform() const {
        wxSize s = GetClientSize();
        return {s.x, s.y};
    }

  private:
    void Paint() {
        wxAutoBufferedPaintDC dc(this);
        const PointWindowTransform t = Transform();
        const bool night = NightVision();
        // Background: the landscape preview, or a plain field.
        if (model_.showLandscape && model_.preview.empty()) model_.RebuildPreview();
        if (model_.showLandscape && !model_.preview.empty() && t.clientWidth > 0 && t.clientHeight > 0) {
            wxImage image(kPreviewWidth, kPreviewHeight);
            unsigned char* rgb = image.GetData();
            // Each preview value is unpacked by its shifts: bits 16 to 23 go to red, bits 8 to 15
            // to green, and the low byte to blue.
            for (size_t i = 0; i < model_.preview.size(); ++i) {
                uint32_t p = model_.preview[i];
                rgb[3 * i] = static_cast<unsigned char>(p >> 16);
                rgb[3 * i + 1] = static_cast<unsigned char>(p >> 8);
                rgb[3 * i + 2] = static_cast<unsigned char>(p);
            }
            // The image is scaled to the client size on every paint.
            dc.DrawBitmap(wxBitmap(image.Scale(t.clientWidth, t.clientHeight, wxIMAGE_QUALITY_HIGH)), 0, 0);
        } else {
            dc.SetPen(wxPen(night ? wxColour(255, 0, 0) : *wxWHITE));
            dc.SetBrush(wxBrush(night ? wxColour(64, 0, 0) : wxColour(0, 0, 128)));
            dc.DrawRectangle(0, 0, t.clientWidth, t.clientHeight);
        }
        const wxColour grid = night ? wxColour(128, 0, 0) : wxColour(0, 0, 255);
        dc.SetPen(wxPen(grid, 1, wxPENSTYLE_DOT));
        // Dotted lines every 100 units over 0 to 3600 across and 0 to 1800 down, placed by the
        // transform.
        for (int32_t x = 100; x <= 3500; x += 100)
            dc.DrawLine(t.ScreenX(x), t.ScreenY(0), t.ScreenX(x), t.ScreenY(1800));
        for (int32_t y = 100; y <= 1700; y += 100)
            dc.DrawLine(t.ScreenX(0), t.ScreenY(y), t.ScreenX(3600), t.ScreenY(y));
        dc.SetPen(wxPen(grid, 1));
        // The solid line lies at 900, the middle of the 0 to 1800 range.
        dc.DrawLine(t.ScreenX(0), t.ScreenY(900), t.ScreenX(3600), t.ScreenY(900));
        if (!model_.showHorizonLine) return;
        dc.SetPen(wxPen(night ? wxColour(192, 0, 0) : wxColour(255, 255, 0), 1));
        const auto& p = model_.points;
        // With no points the profile is the middle line, and with one point it is a level line at
        // that point's height.
        if (p.empty()) {
            dc.DrawLine(t.ScreenX(0), t.ScreenY(900), t.ScreenX(3600), t.ScreenY(900));
        } else if (p.size() == 1) {
            dc.DrawLine(t.ScreenX(0), t.ScreenY(p[0].y), t.ScreenX(3600), t.ScreenY(p[0].y));
        } else {
            // Closed across the 0/360 degree seam.
            std::vector<wxPoint> line;
            // The last point is repeated 3600 units to the left and the first 3600 to the right,
            // so the line runs off both edges toward its wrapped neighbour.
            line.emplace_back(t.ScreenX(p.back().x - 3600), t.ScreenY(p.back().y));
            for (const HorizonPoint& q : p) line.emplace_back(t.ScreenX(q.x), t.ScreenY(q.y));
            line.emplace_back(t.ScreenX(p.front().x + 3600), t.ScreenY(p.front().y));
            dc.DrawLines(static_cast<int>(line.size()), line.data());
        }
        const wxColour mark = night ? wxColour(255, 0, 0) : *wxWHITE;
        dc.SetPen(wxPen(mark));
        dc.SetBrush(wxBrush(mark));
        // 5-pixel dots centred on each point.
        for (const HorizonPoint& q : p) dc.DrawEllipse(t.ScreenX(q.x) - 2, t.ScreenY(q.y) - 2, 5, 5);
    }
    TPointWindow& model_;
};

// The window for THorizonWindow. It creates the buttons and check boxes from kControls at fixed
// pixel places, hosts the point view, and routes clicks, keys and closing to the model. While the
// window exists, its WxDialogControls is published through the slot reference, so the editor's
// Port reaches the real controls.
class THorizonFrame : public wxFrame {
  public:
    THorizonFrame(wxWindow* parent, THorizonWindow& model, platform::gui::WxDialogControls*& controls)
        : wxFrame(parent, wxID_ANY, Tr("40397$Horizon"), wxDefaultPosition, wxSize(820, 560)),
          model_(model),
          controlsSlot_(controls),
          controls_(this) {
        // Published before model_.SetupWindow runs, so the model's setup writes reach these
        // controls.
        controlsSlot_ = &controls_;
        SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
        const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        for (const auto& c : THorizonWindow::kControls) {
            // Control 9 is created as wxID_HELP. Key maps wxID_HELP back to 9 for the tab cycle.
            wxWindowID id = c.id == 9 ? wxID_HELP : c.id;
            wxWindow* w =
                c.checkBox
                    ? static_cast<wxWindow*>(new wxCheckBox(this, id, Tr(c.key), wxPoint(c.left, c.top),
                                                            wxSize(c.width, c.height)))
                    : new wxButton(this, id, Tr(c.key), wxPoint(c.left, c.top), wxSize(c.width, c.height));
            w->SetFont(font);
        }
        points_ = new TPointWindowView(this, model_.Points());
        Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
            PlacePointWindow();
            Refresh();
            e.Skip();
        });
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
        // A change to any check box makes the model read all the checks, and then the view
        // repaints.
        Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            model_.ApplyChecks();
            points_->Refresh();
        });
        Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { Command(e.GetId()); });
        Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) { Key(e); });
        // Closing the window counts as Cancel.
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Cancel(); });
        SetHelpText("");
        model_.SetupWindow();
        PlacePointWindow();
    }
    // Cleared so the Port stops forwarding to controls that are being destroyed.
    ~THorizonFrame() override { controlsSlot_ = nullptr; }

    void Cancel() {
        model_.CmCancel();
        Finish();
    }

  private:
    void PlacePointWindow() {
        wxSize s = GetClientSize();
        // The point window fills the client area less the fixed margins, and its size never goes
        // below zero.
        points_->SetSize(THorizonWindow::kMarginLeft, THorizonWindow::kMarginTop,
                         std::max(0, s.x - THorizonWindow::kMarginLeft - THorizonWindow::kMarginRight),
                         std::max(0, s.y - THorizonWindow::kMarginTop - THorizonWindow::kMarginBottom));
    }
    void Paint() {
        wxPaintDC dc(this);
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        dc.SetTextForeground(*wxBLACK);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        static constexpr const char* kLines[] = {
            "40360$In this window you can customize the horizon. To insert new horizon",
            "40361$points use the left mouse button, to delete a point use the",
            "40362$right mouse button. Points are automatically ordered by azimuth."};
        // Three help lines at fixed places: x 430, with y 10, 25 and 40.
        for (int i = 0; i < 3; ++i) dc.DrawText(Tr(kLines[i]), 430, 10 + 15 * i);
        wxSize s = GetClientSize();
        for (const HorizonLabel& l : AzimuthLabels(s.x, s.y)) {
            wxString text = wxString::Format("%d", l.value);
            // Azimuth numbers are centred on their x. Altitude numbers are raised by three
            // quarters of a character height, since y - h + h/4 = y - 3h/4.
            dc.DrawText(text, l.x - dc.GetTextExtent(text).x / 2, l.y);
        }
        for (const HorizonLabel& l : AltitudeLabels(s.x, s.y)) {
            wxString text = wxString::Format("%d", l.value);
            dc.DrawText(text, l.x, l.y - dc.GetCharHeight() + dc.GetCharHeight() / 4);
        }
    }
    void Command(int id) {
        switch (id) {
            case THorizonWindow::kSaveId:
                return FileCommand(true, "40370$Horizon file|*.ori|", "40371$Save horizon", 601);
            case THorizonWindow::kLoadId:
                return FileCommand(false, "40370$Horizon file|*.ori|", "40372$Load horizon", 602);
            case THorizonWindow::kResetId:
                // Reset and the panorama line change the model, then break to the repaint at the
                // end. The other commands return.
                model_.Reset();
                break;
            case THorizonWindow::kLoadLandscapeId:
                return FileCommand(false, "40388$PNG landscape|*.png|", "40389$Load PNG landscape", 606);
            case THorizonWindow::kFromPanoramaId:
                model_.LineFromPanorama();
                break;
            case THorizonWindow::kOkId:
                model_.CmOk();
                return Finish();
            case THorizonWindow::kCancelId:
                return Cancel();
            case wxID_HELP:
                foundation::ShowHelpTopic(this, THorizonWindow::kHelpContext);
                return;
            default:
                return;
        }
        points_->Refresh();
        Refresh();
    }
    void FileCommand(bool save, const char* filter, const char* title, int id) {
        wxString pattern = Tr(filter);
        // The translated filter ends in '|', which is cut off: "Horizon file|*.ori|" becomes
        // "Horizon file|*.ori".
        wxFileDialog dialog(this, Tr(title), "", "", pattern.BeforeLast('|'),
                            (save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST));
        if (dialog.ShowModal() != wxID_OK) return;
        std::string path = platform::gui::Utf8FromWx(dialog.GetPath());
        // A save path without the .ori ending gets it added.
        if (save && !path.ends_with(".ori")) path += ".ori";
        if (id == 601) model_.SaveProfile(path);
        if (id == 602) model_.LoadProfile(path);
        if (id == 606) model_.LoadLandscape(path);
        points_->Refresh();
        Refresh();
    }
    void Key(wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_TAB) {
            wxWindow* focus = wxWindow::FindFocus();
            // The help button counts as 9 in the tab cycle, matching the id it was given at
            // creation.
            int32_t current = focus ? (focus->GetId() == wxID_HELP ? 9 : focus->GetId()) : 0;
            int32_t next = THorizonWindow::NextInTabCycle(current);
            if (wxWindow* w = FindWindow(next == 9 ? wxID_HELP : next)) w->SetFocus();
            return;
        }
        // Escape does what Cancel does.
        if (e.GetKeyCode() == WXK_ESCAPE) return Cancel();
        // Other keys go on to normal handling.
        e.Skip();
    }
    void Finish() {
        if (DialogServices.refreshMainWindow) DialogServices.refreshMainWindow();
        // Destroy is used, not delete. The wxEVT_DESTROY handler set in OpenHorizonWindow then
        // clears the editor's frame pointer.
        Destroy();
    }
    THorizonWindow& model_;
    platform::gui::WxDialogControls*& controlsSlot_;
    platform::gui::WxDialogControls controls_;
    TPointWindowView* points_ = nullptr;
};

// The editor lives from the first command to the end of the program; its window comes and goes.
struct HorizonEditor {
    // Set by THorizonFrame while its window exists, and null otherwise.
    platform::gui::WxDialogControls* controls = nullptr;
    // Forwards to the window's controls while it exists.
    class Port : public foundation::DialogControls {
      public:
        explicit Port(HorizonEditor& e) : e_(e) {}
        // With no window, reads give empty text, false or 0, and writes are dropped.
        std::string Text(int32_t id) const override { return e_.controls ? e_.controls->Text(id) : ""; }
        void SetText(int32_t id, std::string_view t) override {
            if (e_.controls) e_.controls->SetText(id, t);
        }
        bool Checked(int32_t id) const override { return e_.controls && e_.controls->Checked(id); }
        void SetChecked(int32_t id, bool c) override {
            if (e_.controls) e_.controls->SetChecked(id, c);
        }
        void Enable(int32_t id, bool on) override {
            if (e_.controls) e_.controls->Enable(id, on);
        }
        void Show(int32_t id, bool on) override {
            if (e_.controls) e_.controls->Show(id, on);
        }
        int32_t FocusedControl() const override { return e_.controls ? e_.controls->FocusedControl() : 0; }
        // List operations do nothing here and report no items and no selection.
        void ClearItems(int32_t) override {}
        void InsertItem(int32_t, int32_t, std::string_view, int32_t) override {}
        void DeleteItem(int32_t, int32_t) override {}
        int32_t ItemCount(int32_t) const override { return 0; }
        int32_t ItemData(int32_t, int32_t) const override { return -1; }
        bool Select(int32_t, int32_t) override { return false; }
        int32_t Selection(int32_t) const override { return -1; }

      private:
        HorizonEditor& e_;
    };
    Port port{*this};
    // Declared after port, so port is built first and the model can be given it.
    THorizonWindow model{port};
    wxWindow* frame = nullptr;
};

std::unique_ptr<HorizonEditor> TheHorizonEditor;

}  // namespace

void OpenHorizonWindow(wxWindow* parent) {
    if (!TheHorizonEditor) TheHorizonEditor = std::make_unique<HorizonEditor>();
    HorizonEditor& editor = *TheHorizonEditor;
    // Opening again only focuses the existing window and does not create a second one.
    if (editor.frame) {
        editor.frame->SetFocus();
        return;
    }
    auto* frame = new THorizonFrame(parent, editor.model, editor.controls);
    editor.frame = frame;
    // Only the frame's own destroy event clears the pointer. e.Skip lets other handlers see the
    // event too.
    frame->Bind(wxEVT_DESTROY, [&editor, frame](wxWindowDestroyEvent& e) {
        if (e.GetWindow() == frame) editor.frame = nullptr;
        e.Skip();
    });
    frame->Show();
}

// Null before the first open, and null again after the window closes.
wxWindow* HorizonWindowFrame() { return TheHorizonEditor ? TheHorizonEditor->frame : nullptr; }

// Null before the first open. After that the model stays available while no window is open.
THorizonWindow* HorizonWindowModel() { return TheHorizonEditor ? &TheHorizonEditor->model : nullptr; }

}  // namespace observer
