/*
 * Keeps one process-wide exit handler in a function-local static; ExitProgram calls it, then
 * std::exit ends the process if it returns.
 */
#include "foundation/common/exit_program.h"

#include <cstdlib>
#include <utility>

namespace foundation {

namespace {
ExitHandler& InstalledHandler() {
    static ExitHandler handler;
    return handler;
}
}  // namespace

void SetExitHandler(ExitHandler handler) { InstalledHandler() = std::move(handler); }

void ExitProgram(int code) {
    if (const auto& handler = InstalledHandler()) handler(code);
    std::exit(code);
}

}  // namespace foundation
