// The observer's dialogs and windows under Xvfb: every form opens translated and closes with
// OK, Cancel and Escape; typing and the spin controls reach the models; Add and Remove update the
// combo box; a click on the map sets the dialog's fields.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/scrolwin.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "foundation/controls/gui_base_start_values.h"
#include "foundation/files/data_files.h"
#include "foundation/globals/program_globals.h"
#include "foundation/text/testing/scripted_message_boxes.h"
#include "foundation/text/translation.h"
#include "foundation/ui/input_dialog_tr.h"
#include "observer/dialogs/dialog_services.h"
#include "observer/horizon/horizon_points.h"
#include "observer/location/location_list.h"
#include "observer/location/location_map.h"
#include "observer/time/date_format.h"
#include "observer/time/local_time.h"
#include "observer/time/time_state.h"
#include "observer/ui/observer_dialog_windows.h"
#include "platform/gui/dialog_template_window.h"
#include "platform/gui/testing/wx_test_support.h"
#include "platform/gui/wx_text.h"

namespace fs = std::filesystem;
using namespace observer;

namespace {

// Registered during static initialization, so the wx environment is set up before any test in the
// program runs.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new testing_support::WxTestEnvironment);


// Every text in the window: none may be an untranslated key.
std::vector<wxString> AllTexts(wxWindow* window) {
    // Collects the window's label, its value when it is a text entry, and then the texts of every
    // descendant, depth first.
    std::vector<wxString> texts{window->GetLabel()};
    if (auto* entry = dynamic_cast<wxTextEntry*>(window)) texts.push_back(entry->GetValue());
    for (wxWindow* child : window->GetChildren()) {
        auto more = AllTexts(child);
        texts.insert(texts.end(), more.begin(), more.end());
    }
    return texts;
}

void ExpectTranslated(wxWindow* window, const std::string& what) {
    for (const wxString& text : AllTexts(window)) {
        EXPECT_FALSE(text.Contains("$TNF$")) << what << ": " << text;
        EXPECT_FALSE(text.Matches("R[0-9]*$*")) << what << ": " << text;
    }
}

// Saves a picture of the window when NORVANE_SCREENSHOTS names a folder.
void Screenshot(wxWindow* window, const std::string& name) {
    // Does nothing unless the variable is set. Events are pumped first so the window has painted;
    // the client area is copied to a bitmap, which is released from the memory DC before it is
    // saved.
    const char* folder = std::getenv("NORVANE_SCREENSHOTS");
    if (!folder) return;
    testing_support::PumpEvents(100);
    wxClientDC source(window);
    wxSize size = window->GetClientSize();
    wxBitmap bitmap(size.x, size.y);
    wxMemoryDC target(bitmap);
    target.Blit(0, 0, size.x, size.y, &source, 0, 0);
    target.SelectObject(wxNullBitmap);
    bitmap.SaveFile(wxString::FromUTF8(std::string(folder) + "/" + name + ".png"), wxBITMAP_TYPE_PNG);
}

enum class Close { Ok, Cancel, Escape };

// Escape is sent as a char hook event to the dialog itself; OK and Cancel are sent through the
// button's own event handler as if it were clicked, so a button with that id must exist.
void CloseDialog(wxDialog& dialog, Close how) {
    if (how == Close::Escape) {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_ESCAPE;
        key.SetEventObject(&dialog);
        dialog.ProcessWindowEvent(key);
        return;
    }
    wxWindowID id = how == Close::Ok ? wxID_OK : wxID_CANCEL;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog.FindWindow(id));
    dialog.FindWindow(id)->GetEventHandler()->ProcessEvent(click);
}

// SetValue, unlike ChangeValue, emits wxEVT_TEXT, so the model's EvTextChanged runs as it would
// for typing. A failed ASSERT only returns from this function.
void Type(wxWindow* dialog, int32_t id, const wxString& text) {
    auto* edit = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id));
    ASSERT_NE(edit, nullptr) << id;
    edit->SetValue(text);
}

// Gives "(none)" for a missing or non-text control, so a failed EXPECT shows that instead of
// crashing.
wxString Value(wxWindow* dialog, int32_t id) {
    auto* edit = dynamic_cast<wxTextEntry*>(dialog->FindWindow(id));
    return edit ? edit->GetValue() : wxString("(none)");
}

class ObserverWindows : public ::testing::Test {
  protected:
    // Each test starts from reset globals, the data folder set to the working directory, the
    // English translation loaded and a fixed time zone and Julian day, so the time fields give the
    // same values every run.
    void SetUp() override {
        foundation::InitProgramGlobals();
        foundation::DataFolders.base = fs::current_path().string() + "/";
        ASSERT_TRUE(foundation::LoadTranslationFile("i18n\\norvane-en-US.trnmap", true));
        foundation::TranslationLoaded = true;
        UseSystemTimeZone = 0;
        SetFixedTimeZone(24);
        TimeZoneIndex = 24;
        CurrentJd = 2457754.5;
        J2000Jd = 2451545.0;
    }
    // Removing the picture window clears LocationMapFactory, so no map factory carries over into
    // later tests.
    void TearDown() override {
        RegisterPictureWindow(nullptr);
        ResetDialogServices();
        foundation::InitProgramGlobals();
    }
};

// Each form is closed in each of the three ways; shot is 0 only in the first pass, so screenshots
// are taken once.
TEST_F(ObserverWindows, EveryFormOpensTranslatedAndClosesEachWay) {
    int shot = 0;
    for (Close how : {Close::Ok, Close::Cancel, Close::Escape}) {
        {
            TProjectionDialogWindow dialog(nullptr);
            // CallAfter runs the checks and the close once Execute's modal loop is running.
            wxTheApp->CallAfter([&] {
                ExpectTranslated(&dialog, "projection");
                if (shot == 0) Screenshot(&dialog, "projection");
                CloseDialog(dialog, how);
            });
            // Execute gives 1 for OK and 2 for Cancel or Escape.
            EXPECT_EQ(dialog.Execute(), how == Close::Ok ? 1 : 2);
        }
        // The four pairs of CompactDialogs and DateFormat choose among the time templates; the
        // resource id labels failures and screenshot names.
        for (auto [compact, format] : {std::pair{0, 1}, {0, 0}, {1, 2}, {1, 0}}) {
            CompactDialogs = compact;
            DateFormat = format;
            TTimeDialogWindow dialog(nullptr);
            int32_t resource = dialog.Template().resource_id;
            wxTheApp->CallAfter([&] {
                ExpectTranslated(&dialog, "time " + std::to_string(resource));
                if (shot == 0) Screenshot(&dialog, "time" + std::to_string(resource));
                CloseDialog(dialog, how);
            });
            EXPECT_EQ(dialog.Execute(), how == Close::Ok ? 1 : 2) << resource;
        }
        for (int compact : {0, 1}) {
            CompactDialogs = compact;
            TLocationDialogWindow dialog(nullptr);
            int32_t resource = dialog.Template().resource_id;
            wxTheApp->CallAfter([&] {
                ExpectTranslated(&dialog, "location " + std::to_string(resource));
                if (shot == 0) Screenshot(&dialog, "location" + std::to_string(resource));
                CloseDialog(dialog, how);
            });
            EXPECT_EQ(dialog.Execute(), how == Close::Ok ? 1 : 2) << resource;
        }
        ++shot;
    }
}

TEST_F(ObserverWindows, TypingInTheUtcRowUpdatesTtAndTheJulianDayAndTheSpinStepsTheFocusedField) {
    CompactDialogs = 0;
    DateFormat = 0;
    TTimeDialogWindow dialog(nullptr);
    // Entering 2016, 12, 31, 23, 59, 60 and 0 into the UTC row must make the TT fields read 2017,
    // 00, 01 and 08, field 119 read 184 and the Julian day field read 2457754.50078917.
    wxTheApp->CallAfter([&] {
        Type(&dialog, 109, "2016");
        Type(&dialog, 108, "12");
        Type(&dialog, 107, "31");
        Type(&dialog, 110, "23");
        Type(&dialog, 111, "59");
        Type(&dialog, 112, "60");
        Type(&dialog, 120, "0");
        EXPECT_EQ(Value(&dialog, 103), "2017");
        EXPECT_EQ(Value(&dialog, 104), "00");
        EXPECT_EQ(Value(&dialog, 105), "01");
        EXPECT_EQ(Value(&dialog, 106), "08");
        EXPECT_EQ(Value(&dialog, 119), "184");
        EXPECT_EQ(Value(&dialog, 100), "2457754.50078917");
        // The minute field had the focus last; the spin steps it by one civil minute.
        Type(&dialog, 112, "30");
        // The focus event goes straight to the minute field's handler, so lastFocused_ records 111
        // without a real focus change; one step up on spin 902 then takes the minute from 59 to 00
        // and the day from 31 to 01, while the seconds stay 30.
        wxFocusEvent focus(wxEVT_SET_FOCUS, 111);
        dialog.FindWindow(111)->GetEventHandler()->ProcessEvent(focus);
        wxSpinEvent up(wxEVT_SPIN_UP, 902);
        up.SetEventObject(dialog.FindWindow(902));
        dialog.FindWindow(902)->GetEventHandler()->ProcessEvent(up);
        EXPECT_EQ(Value(&dialog, 111), "00");
        EXPECT_EQ(Value(&dialog, 112), "30");
        EXPECT_EQ(Value(&dialog, 107), "01");
        CloseDialog(dialog, Close::Ok);
    });
    EXPECT_EQ(dialog.Execute(), 1);
    // OK stores the stepped date, so the chart's UTC year is 2017.
    EXPECT_EQ(ChartUtc.year, 2017);
}

TEST_F(ObserverWindows, AddAndRemoveUpdateTheComboBox) {
    CompactDialogs = 0;
    // Answers the message boxes the removal raises, as queued with Answer.
    foundation::ScriptedMessageBoxes boxes;
    TLocationDialogWindow dialog(nullptr);
    wxTheApp->CallAfter([&] {
        auto* combo = dynamic_cast<wxComboBox*>(dialog.FindWindow(301));
        ASSERT_NE(combo, nullptr);
        unsigned before = combo->GetCount();
        // Answer the name dialog once it is up.
        wxTheApp->CallAfter([&] {
            for (wxWindow* w : wxTopLevelWindows) {
                if (auto* input = dynamic_cast<TInputDialogTr*>(w)) {
                    dynamic_cast<wxTextCtrl*>(input->Control(TInputDialogTr::kEditId))
                        ->ChangeValue("Zeta Place");
                    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                    input->Control(1)->GetEventHandler()->ProcessEvent(ok);
                }
            }
        });
        dialog.Model().CmAdd();
        EXPECT_EQ(combo->GetCount(), before + 1);
        EXPECT_EQ(combo->GetStringSelection(), "Zeta Place");
        // The yes answer is queued before CmRemove, so its confirmation is answered yes.
        boxes.Answer({foundation::IDYES});
        dialog.Model().CmRemove();
        EXPECT_EQ(combo->GetCount(), before);
        CloseDialog(dialog, Close::Cancel);
    });
    EXPECT_EQ(dialog.Execute(), 2);
}

// A picture window for the test: a generated picture, points reported as the real one does.
class TestPictureWindow : public PictureWindow {
  public:
    // Paints a generated picture through DoPrepareDC, so the scroll offset is applied and the
    // overlay's origin stays (0, 0).
    explicit TestPictureWindow(wxWindow* parent) : window_(new wxScrolledWindow(parent)) {
        window_->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(window_);
            window_->DoPrepareDC(dc);
            if (bitmap_.IsOk()) dc.DrawBitmap(bitmap_, 0, 0);
            if (overlay_) overlay_(dc, 0, 0);
        });
    }
    wxWindow* Window() override { return window_; }
    // Makes a 720 by 360 gradient whose green part grows with y (y 180 gives 127), and sets one
    // pixel per scroll unit so view start and pixel offsets agree.
    int32_t LoadImage(const std::string&) override {
        wxImage image(720, 360);
        for (int y = 0; y < 360; ++y)
            for (int x = 0; x < 720; ++x)
                image.SetRGB(x, y, 0, static_cast<unsigned char>(y * 255 / 360), 160);
        bitmap_ = wxBitmap(image);
        window_->SetScrollbars(1, 1, 720, 360);
        return 0;
    }
    int32_t PictureWidth() const override { return bitmap_.IsOk() ? bitmap_.GetWidth() : 0; }
    int32_t PictureHeight() const override { return bitmap_.IsOk() ? bitmap_.GetHeight() : 0; }
    // With one pixel per scroll unit, the view start is already in picture pixels.
    bool RectVisible(int32_t x, int32_t y, int32_t w, int32_t h) const override {
        int vx, vy;
        window_->GetViewStart(&vx, &vy);
        wxSize s = window_->GetClientSize();
        return wxRect(vx, vy, s.x, s.y).Intersects(wxRect(x, y, w, h));
    }
    void ScrollTo(int32_t x, int32_t y) override { window_->Scroll(x, y); }
    void SetPointHandler(std::function<void(uint32_t, int32_t)> handler) override {
        handler_ = std::move(handler);
    }
    void SetOverlay(std::function<void(wxDC&, int32_t, int32_t)> overlay) override {
        overlay_ = std::move(overlay);
    }
    // Scales to the 1/256 pixel units a point handler receives: Press(180, 90) sends 46080 and
    // 23040.
    void Press(int32_t x, int32_t y) { handler_(static_cast<uint32_t>(x * 256), y * 256); }

  private:
    wxScrolledWindow* window_;
    wxBitmap bitmap_;
    std::function<void(uint32_t, int32_t)> handler_;
    std::function<void(wxDC&, int32_t, int32_t)> overlay_;
};

TEST_F(ObserverWindows, AClickOnTheMapSetsTheDialogsFields) {
    CompactDialogs = 0;
    TestPictureWindow* picture = nullptr;
    // picture is set when the map frame builds its picture window, which shows that button 603
    // opened the map.
    RegisterPictureWindow([&](wxWindow* parent) {
        auto window = std::make_unique<TestPictureWindow>(parent);
        picture = window.get();
        return window;
    });
    TLocationDialogWindow dialog(nullptr);
    wxTheApp->CallAfter([&] {
        ASSERT_TRUE(dialog.FindWindow(603)->IsEnabled());
        wxCommandEvent click(wxEVT_BUTTON, 603);
        dialog.FindWindow(603)->GetEventHandler()->ProcessEvent(click);
        ASSERT_NE(picture, nullptr);
        ASSERT_TRUE(LocationMapWindow);
        Screenshot(picture->Window()->GetParent(), "map");
        // On the 720 by 360 picture this point must put 045 and 00 into fields 101 and 102, and 90
        // and W into fields 106 and 110.
        picture->Press(180, 90);  // 90 degrees west, 45 north
        EXPECT_EQ(Value(&dialog, 101), "045");
        EXPECT_EQ(Value(&dialog, 102), "00");
        EXPECT_EQ(Value(&dialog, 106), "90");
        EXPECT_EQ(Value(&dialog, 110), "W");
        CloseDialog(dialog, Close::Cancel);
    });
    EXPECT_EQ(dialog.Execute(), 2);
    // The map must be gone once Cancel has closed the dialog.
    EXPECT_FALSE(LocationMapWindow) << "Cancel closes the map";
}

TEST_F(ObserverWindows, HorizonEditorOpensTranslatedAndClosesEachWay) {
    HorizonPoints = {{100, 800}, {2000, 850}};
    ShowHorizonLine = 1;
    // 0 closes with OK, 1 with Cancel and 2 with Escape; each pass adds a point through the model
    // before it closes.
    for (int how : {0, 1, 2}) {
        OpenHorizonWindow(nullptr);
        wxWindow* frame = HorizonWindowFrame();
        ASSERT_NE(frame, nullptr);
        testing_support::PumpEvents(50);
        ExpectTranslated(frame, "horizon");
        if (how == 0) Screenshot(frame, "horizon");
        HorizonWindowModel()->Points().points.push_back({3000, 700});
        if (how == 0) {
            wxCommandEvent ok(wxEVT_BUTTON, THorizonWindow::kOkId);
            frame->FindWindow(THorizonWindow::kOkId)->GetEventHandler()->ProcessEvent(ok);
        } else if (how == 1) {
            wxCommandEvent cancel(wxEVT_BUTTON, THorizonWindow::kCancelId);
            frame->FindWindow(THorizonWindow::kCancelId)->GetEventHandler()->ProcessEvent(cancel);
        } else {
            wxKeyEvent key(wxEVT_CHAR_HOOK);
            key.m_keyCode = WXK_ESCAPE;
            key.SetEventObject(frame);
            frame->ProcessWindowEvent(key);
        }
        testing_support::PumpEvents(50);
        // After events are pumped, the editor's frame must be gone for each of the three ways of
        // closing.
        EXPECT_EQ(HorizonWindowFrame(), nullptr) << how;
        EXPECT_EQ(HorizonPoints.size(), 3u) << "OK stores, Cancel and Escape restore; " << how;
    }
}

}  // namespace
