// The description updater's inputs: the update file and the file to modify (the input cut at
// the first NUL byte), merged in memory and by a whole run on files. Whatever they hold, a run
// that reports success has written the merge and kept the old file whole as the backup, and one
// that fails has left the old file in place.

#include "migration/notemend/notemend.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "migration/notemend/file_operations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto parts = fuzz_support::Split({data, size}, std::string_view("\0", 1), 2);
    const auto update = fuzz_support::WriteProgramFile("notemend/update.txt", parts[0]);
    const auto target = fuzz_support::WriteProgramFile("notemend/notes.txt", parts[1]);
    const auto backup = fuzz_support::ProgramFolder() / "notemend/notes.bak";
    std::filesystem::remove(backup);

    const std::string_view original = fuzz_support::AsText(parts[1]);
    std::ostringstream messages;
    const std::string merged =
        notemend::UpdateDescriptions(fuzz_support::AsText(parts[0]), original, messages);

    const std::vector<std::string> args{update.string(), target.string(), backup.string()};
    std::ostringstream out, problems;
    notemend::SystemFileOperations files;
    const int code = notemend::RunNotemend(args, out, problems, files);
    const bool kept = code == notemend::kExitOk ? fuzz_support::FileContents(backup) == original &&
                                                      fuzz_support::FileContents(target) == merged
                                                : fuzz_support::FileContents(target) == original;
    if (!kept) {
        std::fprintf(stderr, "exit %d, and the old or the new file is not where it should be\n", code);
        std::abort();
    }
    return 0;
}
