#pragma once
// Text fixtures as a Windows installation leaves them.

#include <string>
#include <string_view>

namespace testutil {

// `text` with a CR before every LF.
std::string WithCrLf(std::string_view text);

}  // namespace testutil
