// The shared controls in real windows (run under Xvfb): type-ahead lists, picture and colour
// buttons, the track bar and the validators.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "foundation/text/testing/scripted_message_boxes.h"
#include "foundation/text/translation.h"
#include "foundation/ui/edit_validators.h"
#include "foundation/ui/incremental_lists.h"
#include "foundation/ui/picture_buttons.h"
#include "foundation/ui/track_bar.h"
#include "platform/gui/testing/wx_test_support.h"

namespace fs = std::filesystem;
using namespace foundation;

namespace {

// Both the key code and the Unicode character are set, so the event reads as a typed character
// through either field.
wxKeyEvent CharEvent(wxChar c) {
    wxKeyEvent event(wxEVT_CHAR);
    event.m_keyCode = c;
    event.m_uniChar = c;
    return event;
}

// A key-down event carries only the key code, as for F3 below.
wxKeyEvent KeyDownEvent(int key) {
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = key;
    return event;
}

// A shown frame to hold the controls; destroyed with the test.
class SharedControls : public ::testing::Test {
  protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "controls", wxDefaultPosition, wxSize(420, 300));
        frame_->Show();
        // Pumping lets the frame actually appear before controls are added to it.
        testing_support::PumpEvents(50);
    }
    void TearDown() override {
        frame_->Destroy();
        // ProcessIdle runs the pending deletion of the frame and its controls.
        wxTheApp->ProcessIdle();
    }
    wxFrame* frame_ = nullptr;
};

TEST_F(SharedControls, ComboSelectsAndNotifiesPerMatchingCharacter) {
    auto* combo = new TIncrementalComboBox(frame_, 301, wxPoint(5, 5), wxSize(150, -1), 128);
    for (const char* city : {"Milano", "Torino", "Orione"}) combo->Append(city);
    std::vector<int> notified;
    frame_->Bind(wxEVT_COMBOBOX, [&](wxCommandEvent& event) {
        if (event.GetId() == 301) notified.push_back(event.GetInt());
    });
    std::vector<int> selected;
    // The typed text grows by one character at a time and may match inside an entry. "o" first
    // hits Milano, then "or" and "ori" hit Torino, and each match sends a combo event with its
    // index.
    for (wxChar c : {'o', 'r', 'i'}) {
        wxKeyEvent event = CharEvent(c);
        EXPECT_TRUE(combo->GetEventHandler()->ProcessEvent(event));
        selected.push_back(combo->GetSelection());
    }
    EXPECT_EQ(selected, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(notified, (std::vector<int>{0, 1, 1}));
    // A character with no match neither changes the selection nor sends an event.
    wxKeyEvent unmatched = CharEvent('z');
    combo->GetEventHandler()->ProcessEvent(unmatched);
    EXPECT_EQ(notified.size(), 3u);

    // A click resets the typed text, so the next character starts a fresh search.
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    combo->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(combo->Engine().TypedLength(), 0u);
    wxKeyEvent fresh = CharEvent('m');
    combo->GetEventHandler()->ProcessEvent(fresh);
    EXPECT_EQ(combo->GetSelection(), 0);
    EXPECT_EQ(combo->Engine().SearchText(), u"m");
}

TEST_F(SharedControls, CheckListSelectsTheMatchOnly) {
    auto* list = new TIncrementalCheckListWindow(frame_, 400, wxPoint(5, 40), wxSize(200, 120));
    list->InsertColumn(0, "Name");
    for (const char* city : {"Milano", "Torino", "Orione", "Roma"})
        list->InsertItem(list->GetItemCount(), city);
    EXPECT_TRUE(list->HasCheckBoxes());
    // Preselecting Roma sets where the search starts, and the search does not go back past the
    // end.
    list->SetItemState(3, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    for (wxChar c : {'o', 'r'}) {
        wxKeyEvent event = CharEvent(c);
        list->GetEventHandler()->ProcessEvent(event);
    }
    // "o" is found at the first selected entry, where the search starts; "or" moves on.
    EXPECT_EQ(list->GetSelectedIndexes(), (std::vector<int32_t>{3}));
    wxKeyEvent down = KeyDownEvent(WXK_F3);
    list->GetEventHandler()->ProcessEvent(down);
    EXPECT_EQ(list->GetSelectedIndexes(), (std::vector<int32_t>{3}));  // nothing after Roma

    // With the selection cleared and the typed text reset by the click, "r" and "ri" both find
    // Torino, which becomes the only selected and the focused entry.
    list->SetItemState(3, 0, wxLIST_STATE_SELECTED);
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    list->GetEventHandler()->ProcessEvent(click);
    for (wxChar c : {'r', 'i'}) {
        wxKeyEvent event = CharEvent(c);
        list->GetEventHandler()->ProcessEvent(event);
    }
    EXPECT_EQ(list->GetSelectedIndexes(), (std::vector<int32_t>{1}));
    EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED), 1);
}

TEST_F(SharedControls, SingleSelectionListViewMovesOnlyTheFocus) {
    auto* list = new TIncrementalListWindow(frame_, 401, wxPoint(5, 40), wxSize(200, 120),
                                            wxLC_REPORT | wxLC_SINGLE_SEL);
    list->InsertColumn(0, "Name");
    for (const char* city : {"Milano", "Torino", "Orione"}) list->InsertItem(list->GetItemCount(), city);
    // "ri" finds Torino, which receives the focus but not the selection.
    for (wxChar c : {'r', 'i'}) {
        wxKeyEvent event = CharEvent(c);
        list->GetEventHandler()->ProcessEvent(event);
    }
    EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED), 1);
    EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), -1);
    EXPECT_TRUE(list->GetSelectedIndexes().empty());
}

// Writes a w x h picture of one colour as bitmap resource `id`.
void WriteBitmap(int32_t id, int w, int h, wxColour colour) {
    // Saved as bitmaps/<id>.png in the current folder, where the button image loader finds
    // resource `id`.
    fs::create_directories("bitmaps");
    wxImage image(w, h);
    image.SetRGB(wxRect(0, 0, w, h), colour.Red(), colour.Green(), colour.Blue());
    ASSERT_TRUE(image.SaveFile("bitmaps/" + std::to_string(id) + ".png", wxBITMAP_TYPE_PNG));
}

TEST_F(SharedControls, BitButtonRepeatsWhileHeldAndStopsWhenTheCaptureIsLost) {
    // The button reads four consecutive ids from its first bitmap: normal, disabled, night and
    // night disabled.
    for (int k = 0; k < 4; ++k) WriteBitmap(6004 + k, 8, 8, wxColour(192, 192, 192));
    bool night = false;
    auto* button = new TBitButton(frame_, 601, 6004, wxPoint(220, 10), wxSize(40, 40), [&] { return night; });
    int commands = 0;
    frame_->Bind(
        wxEVT_BUTTON, [&](wxCommandEvent&) { ++commands; }, 601);
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    // A press in the middle of the 40 × 40 button gives a relative point of 20 / 40 = 0.5 on each
    // axis.
    down.m_x = 20;
    down.m_y = 20;
    button->GetEventHandler()->ProcessEvent(down);
    EXPECT_EQ(commands, 1);  // at once, synchronously
    float x = 0, y = 0;
    button->GetRelativePoint(x, y);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FLOAT_EQ(y, 0.5f);
    // At a 100 ms repeat, 350 ms of holding must give at least two more commands.
    testing_support::PumpEvents(350);
    EXPECT_GE(commands, 3);
    // Losing the capture ends the press; no command may arrive afterwards.
    wxMouseCaptureLostEvent lost(button->GetId());
    button->GetEventHandler()->ProcessEvent(lost);
    EXPECT_FALSE(button->Held());
    const int after = commands;
    testing_support::PumpEvents(250);
    EXPECT_EQ(commands, after);

    EXPECT_EQ(button->CurrentImage(), 0);
    night = true;
    button->Disable();
    // Night vision and the disabled state together select image 3.
    EXPECT_EQ(button->CurrentImage(), 3);
}

TEST_F(SharedControls, MissingButtonImageFailsTheConstruction) {
    // Only three of the four images exist, so construction must throw, and the message must name
    // the missing id 6103.
    for (int k = 0; k < 3; ++k) WriteBitmap(6100 + k, 4, 4, *wxRED);
    try {
        new TBitButton(frame_, 602, 6100, wxDefaultPosition, wxSize(20, 20));
        FAIL() << "no exception";
    } catch (const ResourceLoadError& error) {
        EXPECT_NE(std::string(error.what()).find("6103"), std::string::npos) << error.what();
    }
}

TEST_F(SharedControls, BmpButtonPictureByIdAndNightVision) {
    bool night = false;
    auto* button = new TBMPButton(frame_, 1021, wxPoint(5, 5), wxSize(30, 30), [&] { return night; });
    // 1021 + 1000 gives 2021 by day, and 1021 + 1500 + 1000 gives 2521 at night.
    EXPECT_EQ(button->CurrentBitmapId(), 2021);
    night = true;
    EXPECT_EQ(button->CurrentBitmapId(), 2521);
}

// Draws the button directly into a memory bitmap with state 0, so the swatch can be read without a
// paint event.
wxColour PixelOf(TColorButton* button, int x, int y) {
    const wxSize size = button->GetClientSize();
    wxBitmap bitmap(size);
    wxMemoryDC dc(bitmap);
    button->DrawItem(dc, wxRect(size), 0);
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

TEST_F(SharedControls, ColorButtonSwatchAndHover) {
    auto* button = new TColorButton(frame_, 700, wxPoint(280, 10), wxSize(60, 30), 0x0000FF00);
    // The top and bottom-right pixels belong to the border, which must not change with the colour;
    // the corner is the system's dark 3D shadow.
    const wxColour corner_before = PixelOf(button, 59, 29);
    const wxColour top_before = PixelOf(button, 30, 0);
    button->SetColor(0x00FF0000);
    EXPECT_EQ(PixelOf(button, 30, 15), wxColour(255, 0, 0));
    EXPECT_EQ(PixelOf(button, 59, 29), corner_before);
    EXPECT_EQ(PixelOf(button, 30, 0), top_before);
    EXPECT_EQ(corner_before, wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW));

    int clicks = 0;
    frame_->Bind(
        wxEVT_BUTTON, [&](wxCommandEvent&) { ++clicks; }, 700);
    // Moving in starts hover tracking with a mouse capture, so that leaving the button can still
    // be seen.
    wxMouseEvent in(wxEVT_MOTION);
    in.m_x = 10;
    in.m_y = 10;
    button->GetEventHandler()->ProcessEvent(in);
    EXPECT_TRUE(button->Hovered());
    EXPECT_TRUE(button->HasCapture());
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.m_x = 10;
    press.m_y = 10;
    button->GetEventHandler()->ProcessEvent(press);
    wxMouseEvent release(wxEVT_LEFT_UP);
    release.m_x = 10;
    release.m_y = 10;
    button->GetEventHandler()->ProcessEvent(release);
    EXPECT_EQ(clicks, 1);
    // x = 100 lies past the 60-pixel width, so hovering ends and the capture is released.
    wxMouseEvent out(wxEVT_MOTION);
    out.m_x = 100;
    out.m_y = 10;
    button->GetEventHandler()->ProcessEvent(out);
    testing_support::PumpEvents(30);
    EXPECT_FALSE(button->Hovered());
    EXPECT_FALSE(button->HasCapture());
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    // One repaint request when hovering starts and one when it ends.
    EXPECT_EQ(button->Invalidations(), 2);
}

TEST_F(SharedControls, TabControlNeverErasesItsBackground) {
    auto* tabs = new TMyTabControl(frame_, 800, wxPoint(5, 170), wxSize(200, 100));
    // The erase event is handled and ProcessEvent returns true, so the default erasing never runs.
    wxEraseEvent erase(tabs->GetId());
    EXPECT_TRUE(tabs->GetEventHandler()->ProcessEvent(erase));
}

TEST_F(SharedControls, TrackBarShowsItsStateAndSnapsUserMoves) {
    auto* bar = new OWL::TTrackBar();
    // Positions are snapped: 124 becomes 120 even before the control exists, and a drag to 217
    // becomes 220 below.
    bar->SetRange(0, 340);
    bar->SetValue(124);
    EXPECT_EQ(bar->GetPosition(), 120);  // before the control exists
    ASSERT_TRUE(bar->Create(frame_, 900, wxPoint(5, 130), wxSize(300, 40)));
    EXPECT_EQ(bar->GetMin(), 0);
    EXPECT_EQ(bar->GetMax(), 340);
    EXPECT_EQ(bar->wxSlider::GetValue(), 120);

    std::vector<int> scrolls;
    frame_->Bind(wxEVT_SCROLL_THUMBTRACK,
                 [&](wxScrollEvent& event) { scrolls.push_back(event.GetPosition()); });
    frame_->Bind(wxEVT_SCROLL_CHANGED, [&](wxScrollEvent& event) { scrolls.push_back(event.GetPosition()); });
    // The slider's own value is set first, as a drag would set it. The thumb-track event then
    // makes the bar snap it and forward a single scroll event with 220.
    bar->wxSlider::SetValue(217);  // where the user dragged the thumb
    wxScrollEvent move(wxEVT_SCROLL_THUMBTRACK, bar->GetId(), 217, wxHORIZONTAL);
    move.SetEventObject(bar);
    bar->GetEventHandler()->ProcessEvent(move);
    EXPECT_EQ(scrolls, (std::vector<int>{220}));
    EXPECT_EQ(bar->GetPosition(), 220);
    EXPECT_EQ(bar->wxSlider::GetValue(), 220);

    // A SetValue from the program sends no scroll event.
    bar->SetValue(300);
    testing_support::PumpEvents(30);
    EXPECT_EQ(scrolls.size(), 1u);
    EXPECT_EQ(bar->wxSlider::GetValue(), 300);

    // SetData reads three 32-bit values and returns the 12 bytes it used; afterwards both the
    // maximum and the position are 20.
    int32_t record[3] = {10, 20, 17};
    EXPECT_EQ(bar->Transfer(record, TransferDirection::SetData), 12);
    EXPECT_EQ(bar->GetMax(), 20);
    EXPECT_EQ(bar->GetPosition(), 20);
}

TEST_F(SharedControls, ValidatorsUndoRefusedTypingAndReportFinalTexts) {
    // TranslationMap is global, so the entries added here are erased again at the end.
    TranslationMap["43102$Error"] = u"Errore";
    TranslationMap["43103$Year must be between %d and %d"] = u"Anno tra %d e %d";
    TranslationLoaded = true;
    auto* range = new wxTextCtrl(frame_, 501, "", wxPoint(5, 5), wxSize(80, -1));
    range->SetValidator(TMyRangeValidator(0, 100));
    // The range is 0..100: setting 501 is refused and the text goes back to 50.
    range->SetValue("50");
    range->SetInsertionPoint(1);
    range->SetValue("501");
    EXPECT_EQ(range->GetValue(), "50");
    EXPECT_TRUE(range->GetValidator()->Validate(frame_));

    auto* picture = new wxTextCtrl(frame_, 502, "", wxPoint(5, 40), wxSize(80, -1));
    // The template fills in the literal space after two digits, and a letter where a digit is due
    // is undone.
    picture->SetValidator(TMyPXPictureValidator(u"[+,-][#]# [*#]#", true));
    picture->AppendText("1");
    picture->AppendText("2");
    EXPECT_EQ(picture->GetValue(), "12 ");
    picture->AppendText("a");
    EXPECT_EQ(picture->GetValue(), "12 ");

    // 1000001 lies outside -1000000..1000000, so Validate fails and shows one translated message
    // box owned by the frame.
    auto* year = new wxTextCtrl(frame_, 503, "1000001", wxPoint(5, 80), wxSize(80, -1));
    year->SetValidator(TYearRangeValidator());
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(year->GetValidator()->Validate(frame_));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, u"Anno tra -1000000 e 1000000");
    EXPECT_EQ(boxes.Shown()[0].caption, u"Errore");
    EXPECT_EQ(boxes.Shown()[0].owner, static_cast<const void*>(frame_));

    int32_t magnitude = 7;
    auto* mv = new wxTextCtrl(frame_, 504, "", wxPoint(100, 5), wxSize(80, -1));
    // SetValidator stores a copy, so the transfer option and buffer are set on this object before
    // it is attached.
    TMvValidator validator;
    validator.SetTransferOption(true);
    validator.SetTransferBuffer(&magnitude);
    mv->SetValidator(validator);
    mv->GetValidator()->TransferToWindow();
    EXPECT_EQ(mv->GetValue(), "7");
    // "6.5" transfers into the int32 as 6, and a second decimal is refused, leaving "6.5".
    mv->SetValue("6.5");
    mv->GetValidator()->TransferFromWindow();
    EXPECT_EQ(magnitude, 6);
    mv->SetValue("6.55");
    EXPECT_EQ(mv->GetValue(), "6.5");
    TranslationMap.erase("43102$Error");
    TranslationMap.erase("43103$Year must be between %d and %d");
}

}  // namespace
