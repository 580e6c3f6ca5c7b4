#include "foundation/controls/track_bar.h"

#include <algorithm>

namespace foundation {

void TrackBarState::SetRange(int32_t min, int32_t max) {
    min_ = min;
    max_ = max;
    const int64_t span = int64_t{max} - min;
    range_ = span == 0 ? 1 : static_cast<int32_t>(std::min<int64_t>(span < 0 ? -span : span, INT32_MAX));
}

int32_t TrackBarState::SetPosition(int32_t position) {
    const int64_t low = std::min(min_, max_);
    const int64_t high = std::max(min_, max_);
    int64_t p = std::clamp<int64_t>(position, low, high);
    // A gap below 1 cannot snap; a snap past the end of a range that is no multiple of the gap
    // comes back into it.
    if (snap_ && tick_gap_ >= 1) {
        p = ((p + tick_gap_ / 2 - min_) / tick_gap_) * tick_gap_ + min_;
        p = std::clamp<int64_t>(p, low, high);
    }
    position_ = static_cast<int32_t>(p);
    return position_;
}

}  // namespace foundation
