#pragma once
// The updater of an object-description file: lines of a key, "@" and a description are brought
// up to date from an update file of three-line records (key, expected description, new
// description); the previous version stays under a backup name, and the file is left as it was
// when anything fails.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "migration/notemend/file_operations.h"

namespace notemend {

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitCannotReadTarget = 2;
inline constexpr int kExitCannotMakeBackup = 3;
inline constexpr int kExitCannotReplaceTarget = 4;  // the new file cannot be made or put in place
// Not returned: the backup is written from the bytes already read and never read back.
inline constexpr int kExitCannotReadBackup = 5;
inline constexpr int kExitFailed = 7;  // bad arguments, an unreadable update file, or a failed write

// A write to the new file failed; the run fails and the file to modify stays as it was.
class EWriteFailed : public std::runtime_error {
  public:
    EWriteFailed() : std::runtime_error("write failed") {}
};

// Orders keys as the tool does everywhere: ASCII letters fold to lower case, every other byte
// compares by its unsigned value, and a prefix sorts first. Negative, zero or positive.
int CompareIgnoringCase(std::string_view a, std::string_view b);

// One record of an update file.
struct UpdateRecord {
    std::string key;
    std::string expected;     // the description the object should have now
    std::string replacement;  // its new description
};

// The longest update or description file read; a longer one fails like an unreadable one.
inline constexpr size_t kMaxInputBytes = size_t{1} << 30;

// The records of an update file's bytes, in ascending key order (CompareIgnoringCase; records
// of equal keys stay in file order). A line ends at LF, a CR before it dropped; a line holding
// nothing but its line end reads as "\n"; a last line without a line feed is read too. An
// incomplete last record is dropped.
std::vector<UpdateRecord> ParseUpdateFile(std::string_view bytes);

// Writes the description file `descriptions` brought up to date by `records` (in the order
// ParseUpdateFile gives) to `file`: object lines only, the first of each key, sorted by key, with
// matching descriptions replaced and records without a line added as new objects. The messages
// go to `messages`. Throws EWriteFailed when a write fails.
void WriteUpdatedDescriptions(std::string_view descriptions, std::span<const UpdateRecord> records,
                              OutputFile& file, std::ostream& messages);

// The whole of a run on bytes in memory: the update file's and the description file's bytes in,
// the rewritten description file out, the messages to `messages`.
std::string UpdateDescriptions(std::string_view update_file, std::string_view description_file,
                               std::ostream& messages);

// Runs the tool. `args` are the command-line arguments without the program name: the update
// file, the file to modify and the backup file. The tool's messages go to `out`, the reason for
// a failure to `problems`. Returns the exit code.
//
// The file to modify is never truncated or moved: the new contents and the backup are written
// under temporary names, synced, and renamed into place, the backup first. A run stopped at any
// point leaves the file to modify whole; a successful one leaves the previous contents in the
// backup.
int RunNotemend(std::span<const std::string> args, std::ostream& out, std::ostream& problems,
                FileOperations& files);

}  // namespace notemend
