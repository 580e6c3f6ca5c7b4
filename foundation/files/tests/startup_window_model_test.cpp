/*
 * Tests the arithmetic of the start-up window. Each status advances a 32-step bar and its
 * percentage. The status text is cut from the top until it fits a given height, measured through a
 * fixed 13-pixel-per-line measurer.
 */
#include "foundation/files/startup_window_model.h"

#include <gtest/gtest.h>

#include <algorithm>

using foundation::StartupWindowModel;

namespace {

// 13 pixels a line.
class LineMeasurer : public foundation::TextMeasurer {
  public:
    int32_t TextHeight(std::string_view text) override {
        return 13 * static_cast<int32_t>(std::count(text.begin(), text.end(), '\n') + 1);
    }
};

TEST(StartupWindowModel, StepsFillTheBar) {
    StartupWindowModel model;
    const int32_t inner = 539 - 64 - 2;
    model.Status("one");
    EXPECT_EQ(model.StatusText(), "one");
    // One step of 32: 100 / 32 rounds down to 3%, and 31 steps give 96%.
    EXPECT_EQ(model.PercentText(), "3%");
    EXPECT_EQ(model.BarWidth(inner), inner * 1 / 32);
    for (int i = 2; i <= 31; ++i) model.Status("step");
    EXPECT_EQ(model.PercentText(), "96%");
    EXPECT_LT(model.BarWidth(inner), inner);
    model.Status("last");
    EXPECT_EQ(model.Step(), 32);
    EXPECT_EQ(model.PercentText(), "100%");
    EXPECT_EQ(model.BarWidth(inner), inner);
}

TEST(StartupWindowModel, TallStatusLosesLeadingLines) {
    LineMeasurer measurer;
    StartupWindowModel model;
    // height − 16 = 39: three lines fit.
    model.Status("a\n\rb\nc\nd\ne");
    EXPECT_EQ(model.FittedStatus(measurer, 55), "c\nd\ne");
    model.Status("short");
    EXPECT_EQ(model.FittedStatus(measurer, 55), "short");
    model.Status("only one line");
    // 20 less 16 leaves 4 pixels, which is less than one 13-pixel line, so nothing is shown.
    EXPECT_EQ(model.FittedStatus(measurer, 20), "");
    // Longer than any fixed buffer: only whole lines go.
    std::string longer(10000, 'x');
    model.Status(longer + "\n" + longer);
    // 29 less 16 leaves 13 pixels, so only the last line fits.
    EXPECT_EQ(model.FittedStatus(measurer, 29), longer);
}

}  // namespace
