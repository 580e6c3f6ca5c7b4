#pragma once
// The program's one way to end with an exit code from library code. The program entry installs
// a handler (flush the start-up log, then end the process); tests install one that throws.

#include <functional>

namespace foundation {

using ExitHandler = std::function<void(int code)>;

// Replaces the handler; an empty one restores the default, which ends the process with the code.
void SetExitHandler(ExitHandler handler);

// Hands `code` to the installed handler. When the handler returns, or none is installed, the
// process ends with the code.
[[noreturn]] void ExitProgram(int code);

}  // namespace foundation
