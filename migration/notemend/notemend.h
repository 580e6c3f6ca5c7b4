#pragma once
// The updater of an object-description file: lines of a key, "@" and a description are brought
// up to date from an update file of three-line records (key, expected description, new
// description); the previous version stays under a backup name and is put back when anything
// fails.

#include <cstdint>
#include <iosfwd>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "migration/notemend/file_operations.h"

namespace notemend {

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitCannotOpenTarget = 2;
inline constexpr int kExitCannotRenameToBackup = 3;
inline constexpr int kExitCannotCreateTarget = 4;
inline constexpr int kExitCannotReopenBackup = 5;
inline constexpr int kExitFailed = 7;  // bad arguments, no update file, or a failed write

// A write to the new file failed; the run rolls back.
class EWriteFailed : public std::runtime_error {
  public:
    EWriteFailed() : std::runtime_error("write failed") {}
};

// Orders keys as the tool does everywhere: ASCII letters fold to lower case, every other byte
// compares by its unsigned value, and a prefix sorts first. Negative, zero or positive.
int CompareIgnoringCase(std::string_view a, std::string_view b);

// Runs the tool. `args` are the command-line arguments without the program name: the update
// file, the file to modify and the backup file. Messages go to `out`. Returns the exit code.
int RunNotemend(std::span<const std::string> args, std::ostream& out, FileOperations& files);

}  // namespace notemend
