#pragma once

#include <string>

namespace foundation {

// True when the file or folder exists (program folder first, then the installation's data).
bool PathExists(const std::string& path);

}  // namespace foundation
