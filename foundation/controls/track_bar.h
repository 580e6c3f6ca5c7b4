#pragma once
// The stored state of the track bar: range, a position snapped to its ticks, the tick gap and
// the selection. It is the truth: the control only shows it, and calls made before the control
// exists are applied when it is set up.

#include <cstdint>

namespace foundation {

// The scroll-bar transfer record: low, high, position (12 bytes).
struct ScrollBarTransfer {
    int32_t low;
    int32_t high;
    int32_t position;
};
static_assert(sizeof(ScrollBarTransfer) == 12);

class TrackBarState {
  public:
    TrackBarState() { SetRange(0, 100); }

    // Keeps the range; the tick gap and the position stay as they are.
    void SetRange(int32_t min, int32_t max);
    void GetRange(int32_t& min, int32_t& max) const {
        min = min_;
        max = max_;
    }
    int32_t Range() const { return range_; }
    // Clamps into the range and, with snap on, moves to the nearest tick (half-way up); returns
    // the stored position.
    int32_t SetPosition(int32_t position);
    int32_t GetPosition() const { return position_; }
    void SetRuler(int32_t tick_gap, bool snap) {
        tick_gap_ = tick_gap;
        snap_ = snap;
    }
    int32_t TickGap() const { return tick_gap_; }
    bool Snap() const { return snap_; }
    int32_t SelectionStart() const { return selection_start_; }
    int32_t SelectionEnd() const { return selection_end_; }

    // Reading fills the record from the state; writing sets range and position from it.
    ScrollBarTransfer ReadTransfer() const { return {min_, max_, position_}; }
    void WriteTransfer(const ScrollBarTransfer& record) {
        SetRange(record.low, record.high);
        SetPosition(record.position);
    }

  private:
    int32_t min_ = 0;
    int32_t max_ = 100;
    int32_t range_ = 100;
    int32_t position_ = 0;
    int32_t tick_gap_ = 10;
    bool snap_ = true;
    int32_t selection_start_ = 0;
    int32_t selection_end_ = 0;
};

}  // namespace foundation
