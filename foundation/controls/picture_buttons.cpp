/*
 * Holds the window-free rules of the picture buttons: a repeater that fires its command at the
 * press and at each timer tick while held, the choice of image, the once-only grey replacement,
 * and the colour button's drawing plan and hover state. In the repeater, a timer id of zero marks
 * a released button, and LButtonDown, Timer and LButtonUp all read it.
 */
#include "foundation/controls/picture_buttons.h"

#include <algorithm>

namespace foundation {

void BitButtonRepeater::LButtonDown(ButtonPoint point) {
    // A second press without a release stops the old timer first, so only one repeat timer runs.
    if (timer_id_ != 0) timer_.Stop(timer_id_);
    timer_id_ = timer_.Start(kBitButtonRepeatMs);
    last_point_ = point;
    command_();
}

void BitButtonRepeater::Timer() {
    // A tick already queued when the press ended is stale.
    if (timer_id_ != 0) command_();
}

void BitButtonRepeater::LButtonUp() {
    if (timer_id_ != 0) timer_.Stop(timer_id_);
    timer_id_ = 0;
}

void BitButtonRepeater::GetRelativePoint(int32_t client_width, int32_t client_height, float& x,
                                         float& y) const {
    // A zero or negative size gives 0 instead of dividing; for example, x 150 over width 100 gives
    // 1.5, which is clamped to 1.
    auto fraction = [](int32_t value, int32_t size) {
        if (size <= 0) return 0.0f;
        return std::clamp(static_cast<float>(value) / static_cast<float>(size), 0.0f, 1.0f);
    };
    x = fraction(last_point_.x, client_width);
    y = fraction(last_point_.y, client_height);
}

std::string BitmapResourceName(int32_t id) { return "bitmaps\\" + std::to_string(id) + ".png"; }

int32_t BitButtonImageIndex(bool night_vision, bool disabled) {
    // Night adds 2 and disabled adds 1, so a night, disabled button uses index 3.
    return (night_vision ? 2 : 0) + (disabled ? 1 : 0);
}

bool ReplaceButtonGrey(ButtonImage& image, uint32_t face_colour) {
    if (image.grey_replaced) return false;
    image.grey_replaced = true;
    for (uint32_t& pixel : image.pixels) {
        // Only the low 24 bits are compared and replaced; the top byte of each pixel is kept.
        if ((pixel & 0xFFFFFF) == kButtonGrey) pixel = (pixel & 0xFF000000) | (face_colour & 0xFFFFFF);
    }
    return true;
}

ColorButtonPlan PlanColorButton(PlanRect r, uint32_t state, int32_t bx, int32_t by) {
    const bool pressed = (state & ODS_SELECTED) != 0;
    // Pressing swaps the dark and light edges, so the bottom and right turn light and the top and
    // left turn dark.
    const ButtonColour lower = pressed ? ButtonColour::Highlight : ButtonColour::DarkShadow;
    const ButtonColour upper = pressed ? ButtonColour::DarkShadow : ButtonColour::Highlight;
    ColorButtonPlan plan;
    plan.fills = {
        {r, ButtonColour::Face},
        {{r.left, r.bottom - by, r.right, r.bottom}, lower},
        {{r.right - bx, r.top, r.right, r.bottom}, lower},
        {{r.left, r.top, r.right, r.top + by}, upper},
        {{r.left, r.top, r.left + bx, r.bottom}, upper},
    };
    if (state & ODS_FOCUS)
        plan.focus = PlanRect{r.left + 3 * bx, r.top + 2 * by, r.right - 3 * bx, r.bottom - 2 * by};
    plan.swatch = {r.left + 5 * bx, r.top + 4 * by, r.right - 5 * bx, r.bottom - 4 * by};
    return plan;
}

// The first move captures the mouse, so a later move outside the client is still seen and asks for
// release; the hover flag itself is cleared only by CaptureChanged.
HoverActions ColorButtonHover::MouseMove(bool inside_client) {
    if (!hovered_) {
        hovered_ = true;
        return {.capture = true, .invalidate = true};
    }
    if (!inside_client) return {.release = true};
    return {};
}

HoverActions ColorButtonHover::CaptureChanged() {
    hovered_ = false;
    return {.invalidate = true};
}

}  // namespace foundation
