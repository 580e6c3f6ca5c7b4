#pragma once
// A slider with ticks behind the scroll-bar interface. Its stored state (range, position, tick
// gap, snap) is the truth: calls before the control exists change only the state and
// SetupWindow applies it; GetPosition never reads the control. User moves are snapped and reach
// the parent as scroll events; SetValue sends none.

#include <wx/slider.h>

#include "foundation/controls/edit_validators.h"
#include "foundation/controls/track_bar.h"

namespace OWL {

class TTrackBar : public wxSlider {
  public:
    // The object without its control; Create makes it.
    TTrackBar() = default;
    TTrackBar(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);
    // Makes the control with the stored state.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);

    void SetRange(int32_t min, int32_t max, bool redraw = true);
    void GetRange(int32_t& min, int32_t& max) const { state_.GetRange(min, max); }
    void SetPosition(int32_t position, bool redraw = true);
    int32_t GetPosition() const { return state_.GetPosition(); }
    void SetValue(int value) override { SetPosition(value, true); }
    void SetRuler(int32_t tick_gap, bool snap);
    // The scroll-bar transfer record (low, high, position); returns its size, 12.
    int32_t Transfer(void* buffer, foundation::TransferDirection direction);

    const foundation::TrackBarState& State() const { return state_; }

  protected:
    void SetupWindow();

  private:
    bool Exists() const { return GetHandle() != nullptr; }
    void EvScroll(wxScrollEvent& event);

    foundation::TrackBarState state_;
};

}  // namespace OWL
