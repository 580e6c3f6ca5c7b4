#pragma once

#include <string_view>

namespace foundation {

// A duration with an optional unit, in seconds: "90", "1.5h", "1,5 h", "-2d", "250ms",
// "5 min", "3us", "1y" (Julian years of 365.25 days); "g" and "a" also stand for day and
// year. Both "." and "," are decimal points. Text it cannot read gives 0.
double ParseDuration(std::string_view text);

}  // namespace foundation
