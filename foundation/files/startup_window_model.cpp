/*
 * Holds the start-up window's last status and step count, derives the percentage text and the
 * progress-bar width from the step, and drops leading status lines until the text fits.
 */
#include "foundation/files/startup_window_model.h"

namespace foundation {

void StartupWindowModel::Status(std::string_view text) {
    status_ = text;
    ++step_;
}

// Integer division truncates: step 8 gives 800 / 32 = 25, shown as "25%", and step 1 gives "3%".
std::string StartupWindowModel::PercentText() const { return std::to_string(step_ * 100 / kStepTotal) + "%"; }

int32_t StartupWindowModel::BarWidth(int32_t inner_width) const { return inner_width * step_ / kStepTotal; }

std::string StartupWindowModel::FittedStatus(TextMeasurer& measurer, int32_t height) const {
    std::string_view rest = status_;
    while (!rest.empty() && measurer.TextHeight(rest) > height - 16) {
        size_t line_feed = rest.find('\n');
        // Even the last line alone is too tall, so nothing is shown.
        if (line_feed == std::string_view::npos) return {};
        size_t next = line_feed + 1;
        if (next < rest.size() && rest[next] == '\r') ++next;
        rest.remove_prefix(next);
    }
    return std::string(rest);
}

}  // namespace foundation
