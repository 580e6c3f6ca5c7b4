#pragma once
// Runs a built companion program the way an installer does, for end-to-end tests: in a folder of
// the test's choosing, capturing its exit status and standard output.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace testutil {

struct ProgramRun {
    int exit_code = -1;  // the exit status, or 128 + the signal that ended the program
    std::string output;  // everything written to standard output, as bytes
};

// Runs `program` with `args` in `folder`. With `file_size_limit` (bytes), the program runs under
// that RLIMIT_FSIZE with SIGXFSZ ignored, so an oversized write fails instead of killing it.
// Standard error is inherited. Throws std::runtime_error when the program cannot be started.
ProgramRun RunProgram(const std::filesystem::path& program, std::span<const std::string> args,
                      const std::filesystem::path& folder,
                      std::optional<uint64_t> file_size_limit = std::nullopt);

// The built program under test, which CTest passes in NORVANE_PROGRAM. Throws when unset.
std::filesystem::path ProgramUnderTest();

}  // namespace testutil
