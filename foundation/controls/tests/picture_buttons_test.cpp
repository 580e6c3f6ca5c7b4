/*
 * Checks the button helpers. BitButtonRepeater fires its command on a press and on each timer tick
 * until release. BitButtonImageIndex, ReplaceButtonGrey and BmpButtonBitmapId choose and prepare
 * the button images. The colour button has a drawing plan and a hover state machine. FakeTimer
 * stands in for RepeatTimer, and Repeater ties it to a button that counts its commands.
 */
#include "foundation/controls/picture_buttons.h"

#include <gtest/gtest.h>

using namespace foundation;

namespace {

class FakeTimer : public RepeatTimer {
  public:
    // Each Start hands out a new id and marks it running. Stop clears only a matching id, so
    // stopping an old id leaves a newer timer running.
    uint32_t Start(int32_t period_ms) override {
        period = period_ms;
        running = ++last_id;
        return running;
    }
    void Stop(uint32_t id) override {
        if (id == running) running = 0;
    }
    uint32_t last_id = 0;
    uint32_t running = 0;
    int32_t period = 0;
};

struct Repeater {
    FakeTimer timer;
    int commands = 0;
    // Declared after timer and commands, so both are already built when the button's initialiser
    // uses them.
    BitButtonRepeater button{timer, [this] { ++commands; }};
    // Calls the button's Timer directly, as if the timer had fired.
    void Tick() { button.Timer(); }
};

TEST(BitButton, PressFiresAtOnceAndOnEveryTick) {
    Repeater r;
    r.button.LButtonDown({10, 10});
    EXPECT_EQ(r.commands, 1);
    // The press fires once at once and starts the repeat timer at 100 ms.
    EXPECT_EQ(r.timer.period, 100);
    EXPECT_TRUE(r.button.Held());
    for (int i = 0; i < 3; ++i) r.Tick();
    EXPECT_EQ(r.commands, 4);
    r.button.LButtonUp();
    EXPECT_EQ(r.timer.running, 0u);
    EXPECT_FALSE(r.button.Held());
    r.Tick();  // a tick queued before the release
    // The button is no longer held, so the late tick fires nothing.
    EXPECT_EQ(r.commands, 4);
}

TEST(BitButton, ShortClickFiresOnce) {
    Repeater r;
    r.button.LButtonDown({1, 1});
    r.button.LButtonUp();
    EXPECT_EQ(r.commands, 1);
    EXPECT_EQ(r.timer.running, 0u);
}

// GetRelativePoint divides the last mouse point by the given width and height and clamps to 0..1.
// In a 40 x 20 button, (20,10) gives 0.5,0.5, (-15,55) gives 0,1, and (10,5) gives 0.25,0.25. A
// tick while the mouse is outside still fires.
TEST(BitButton, RelativePointIsClampedAndKeepsRepeatingOutside) {
    Repeater r;
    float x = -1, y = -1;
    r.button.LButtonDown({20, 10});
    r.button.GetRelativePoint(40, 20, x, y);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FLOAT_EQ(y, 0.5f);
    r.button.MouseMove({-15, 55});
    r.Tick();
    EXPECT_EQ(r.commands, 2);
    r.button.GetRelativePoint(40, 20, x, y);
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_FLOAT_EQ(y, 1.0f);
    r.button.MouseMove({10, 5});
    r.button.GetRelativePoint(40, 20, x, y);
    EXPECT_FLOAT_EQ(x, 0.25f);
    EXPECT_FLOAT_EQ(y, 0.25f);
}

TEST(BitButton, ImageChoiceAndOneTimeGrey) {
    // The index works out as 2 for the first flag plus 1 for the second.
    EXPECT_EQ(BitButtonImageIndex(false, false), 0);
    EXPECT_EQ(BitButtonImageIndex(false, true), 1);
    EXPECT_EQ(BitButtonImageIndex(true, false), 2);
    EXPECT_EQ(BitButtonImageIndex(true, true), 3);

    // A 2 x 1 image whose pixels of 0xC0C0C0 are replaced by the given colour. The first call
    // replaces them and returns true. A second call returns false and leaves a newly set grey
    // pixel alone.
    ButtonImage image{2, 1, {0xC0C0C0, 0x123456}, false};
    EXPECT_TRUE(ReplaceButtonGrey(image, 0xD6D3CE));
    EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0xD6D3CE, 0x123456}));
    image.pixels[1] = 0xC0C0C0;
    EXPECT_FALSE(ReplaceButtonGrey(image, 0x000000));
    EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0xD6D3CE, 0xC0C0C0}));
}

TEST(BmpButton, BitmapByControlIdAndNightVision) {
    // The bitmap id is the control id plus 1000, or plus 1500 with night vision: 1021 gives 2021
    // or 2521.
    EXPECT_EQ(BmpButtonBitmapId(1021, false), 2021);
    EXPECT_EQ(BmpButtonBitmapId(1021, true), 2521);
}

TEST(ColorButton, DrawingPlan) {
    const PlanRect r{0, 0, 60, 30};
    const int bx = 2, by = 3;
    // For a 60 x 30 button with bx 2 and by 3: the face fills the whole rect, and border strips 3
    // high (top, bottom) or 2 wide (left, right) are drawn over it. A released button has a dark
    // bottom-right and a light top-left. The swatch is {10,12,50,18}.
    const ColorButtonPlan released = PlanColorButton(r, 0, bx, by);
    ASSERT_EQ(released.fills.size(), 5u);
    EXPECT_EQ(released.fills[0].rect, r);
    EXPECT_EQ(released.fills[0].colour, ButtonColour::Face);
    EXPECT_EQ(released.fills[1].rect, (PlanRect{0, 27, 60, 30}));  // bottom
    EXPECT_EQ(released.fills[2].rect, (PlanRect{58, 0, 60, 30}));  // right
    EXPECT_EQ(released.fills[3].rect, (PlanRect{0, 0, 60, 3}));    // top
    EXPECT_EQ(released.fills[4].rect, (PlanRect{0, 0, 2, 30}));    // left
    EXPECT_EQ(released.fills[1].colour, ButtonColour::DarkShadow);
    EXPECT_EQ(released.fills[2].colour, ButtonColour::DarkShadow);
    EXPECT_EQ(released.fills[3].colour, ButtonColour::Highlight);
    EXPECT_EQ(released.fills[4].colour, ButtonColour::Highlight);
    EXPECT_FALSE(released.focus);
    EXPECT_EQ(released.swatch, (PlanRect{10, 12, 50, 18}));

    // Pressing swaps the border colours. ODS_FOCUS adds the focus rect {6,6,54,24}, and the swatch
    // stays where it was.
    const ColorButtonPlan pressed = PlanColorButton(r, ODS_SELECTED | ODS_FOCUS, bx, by);
    EXPECT_EQ(pressed.fills[1].colour, ButtonColour::Highlight);
    EXPECT_EQ(pressed.fills[2].colour, ButtonColour::Highlight);
    EXPECT_EQ(pressed.fills[3].colour, ButtonColour::DarkShadow);
    EXPECT_EQ(pressed.fills[4].colour, ButtonColour::DarkShadow);
    ASSERT_TRUE(pressed.focus);
    EXPECT_EQ(*pressed.focus, (PlanRect{6, 6, 54, 24}));
    EXPECT_EQ(pressed.swatch, released.swatch);
}

TEST(ColorButton, HoverInAndOut) {
    ColorButtonHover hover;
    // The first move inside captures and redraws, and a repeat does nothing. Moving out only
    // releases; the redraw comes with CaptureChanged, which also ends the hover.
    HoverActions a = hover.MouseMove(true);
    EXPECT_TRUE(a.capture && a.invalidate && !a.release);
    a = hover.MouseMove(true);
    EXPECT_FALSE(a.capture || a.invalidate || a.release);
    a = hover.MouseMove(false);
    EXPECT_TRUE(a.release && !a.invalidate);
    a = hover.CaptureChanged();
    EXPECT_TRUE(a.invalidate);
    EXPECT_FALSE(hover.Hovered());
}

}  // namespace
