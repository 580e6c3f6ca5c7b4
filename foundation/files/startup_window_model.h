#pragma once
// What the start-up window shows: the last status line, the step count and the progress bar.
// The window draws it; this holds the arithmetic and the fitting of long statuses.

#include <cstdint>
#include <string>
#include <string_view>

namespace foundation {

// Measures text as the window draws it (system GUI font, lines broken only at line breaks).
class TextMeasurer {
  public:
    virtual ~TextMeasurer() = default;
    virtual int32_t TextHeight(std::string_view text) = 0;
};

class StartupWindowModel {
  public:
    static constexpr int32_t kPictureWidth = 539;
    static constexpr int32_t kPictureHeight = 446;
    static constexpr int32_t kStepTotal = 32;

    // A new status line: it becomes the status text and the step count grows by one.
    void Status(std::string_view text);

    const std::string& StatusText() const { return status_; }
    int32_t Step() const { return step_; }
    int32_t StepTotal() const { return kStepTotal; }
    // step × 100 / total followed by "%".
    std::string PercentText() const;
    // The filled part of a bar whose inside is `inner_width` pixels wide.
    int32_t BarWidth(int32_t inner_width) const;
    // The status without the leading lines (each up to and including its LF and a CR right
    // after it) that make it taller than `height` − 16; empty when no line fits.
    std::string FittedStatus(TextMeasurer& measurer, int32_t height) const;

  private:
    std::string status_;
    int32_t step_ = 0;
};

}  // namespace foundation
