/*
 * Keeps a wxSlider in step with a TrackBarState that holds range, position, tick gap and snap.
 * Each setter writes the state first, and passes the result to the slider only once its native
 * handle exists. Create builds the slider and then replays the whole state through SetupWindow.
 * Every kind of scroll event goes through EvScroll, and Transfer moves the state to and from a
 * scroll-bar record.
 */
#include "foundation/ui/track_bar.h"

#include <cstring>

namespace OWL {

TTrackBar::TTrackBar(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size) {
    Create(parent, id, position, size);
}

bool TTrackBar::Create(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size) {
    // The 0 to 100 range here is only a placeholder; SetupWindow replaces it with the stored
    // range.
    if (!wxSlider::Create(parent, id, state_.GetPosition(), 0, 100, position, size,
                          wxSL_HORIZONTAL | wxSL_AUTOTICKS)) {
        return false;
    }
    Bind(wxEVT_SCROLL_TOP, &TTrackBar::EvScroll, this);
    Bind(wxEVT_SCROLL_BOTTOM, &TTrackBar::EvScroll, this);
    Bind(wxEVT_SCROLL_LINEUP, &TTrackBar::EvScroll, this);
    Bind(wxEVT_SCROLL_LINEDOWN, &TTrackBar::EvScroll, this);
    Bind(wxEVT_SCROLL_PAGEUP, &TTrackBar::EvScroll, this);
    Bind(wxEVT_SCROLL_PAGEDOWN, &TTrackBar::EvScroll, this);
    Bind(wxEVT_SCROLL_THUMBTRACK, &TTrackBar::EvScroll, this);
    Bind(wxEVT_SCROLL_THUMBRELEASE, &TTrackBar::EvScroll, this);
    Bind(wxEVT_SCROLL_CHANGED, &TTrackBar::EvScroll, this);
    SetupWindow();
    return true;
}

void TTrackBar::SetupWindow() {
    int32_t min = 0, max = 0;
    state_.GetRange(min, max);
    SetRange(min, max, true);
    SetRuler(state_.TickGap(), state_.Snap());
    wxSlider::SetSelection(state_.SelectionStart(), state_.SelectionEnd());
    // Set last, so the slider already has the stored range when the value arrives.
    SetPosition(state_.GetPosition(), true);
}

void TTrackBar::SetRange(int32_t min, int32_t max, bool) {
    state_.SetRange(min, max);
    // The state keeps the bounds as given, but the slider gets them sorted, so SetRange(100, 0)
    // shows 0 to 100.
    if (Exists()) wxSlider::SetRange(std::min(min, max), std::max(min, max));
}

void TTrackBar::SetPosition(int32_t position, bool) {
    const int32_t stored = state_.SetPosition(position);
    // The slider shows the value that the state stored, which may differ from the argument.
    if (Exists()) wxSlider::SetValue(stored);
}

void TTrackBar::SetRuler(int32_t tick_gap, bool snap) {
    state_.SetRuler(tick_gap, snap);
    // A gap of 0 or less changes the state but leaves the slider's tick frequency as it was.
    if (Exists() && tick_gap > 0) SetTickFreq(tick_gap);
}

int32_t TTrackBar::Transfer(void* buffer, foundation::TransferDirection direction) {
    if (direction == foundation::TransferDirection::GetData) {
        const foundation::ScrollBarTransfer record = state_.ReadTransfer();
        std::memcpy(buffer, &record, sizeof record);
    } else if (direction == foundation::TransferDirection::SetData) {
        foundation::ScrollBarTransfer record;
        std::memcpy(&record, buffer, sizeof record);
        // Range first, then position, as in SetupWindow. Any other direction copies nothing and
        // still returns the record's size.
        SetRange(record.low, record.high, true);
        SetPosition(record.position, true);
    }
    return sizeof(foundation::ScrollBarTransfer);
}

void TTrackBar::EvScroll(wxScrollEvent& event) {
    // The user's move, snapped like every position; the parent reads it with GetPosition.
    SetPosition(wxSlider::GetValue(), true);
    // The event carries the stored value instead of the slider's raw one, and Skip lets it go on
    // to the parent.
    event.SetPosition(state_.GetPosition());
    event.Skip();
}

}  // namespace OWL
