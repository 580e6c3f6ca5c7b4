// The migration tool's inputs: for one kind of data (the first byte), the user's old file, the
// old installation's copy and the new language file (the rest, cut at "\0--\0"). The old
// equipment files are decoded on their own too; a merge that fails leaves the language file
// as it was.

#include "migration/legacyfold/legacyfold.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "migration/legacyfold/items.h"

namespace {

constexpr const char* kKinds[] = {"desc", "location", "eyepiece", "telescop", "sensor"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::Bytes input{data, size};
    const uint8_t choice = fuzz_support::TakeUint8(input);
    const std::string kind = kKinds[choice % std::size(kKinds)];
    const auto parts = fuzz_support::Split(input, std::string_view("\0--\0", 4), 3);

    const std::string_view user = fuzz_support::AsText(parts[0]);
    (void)legacyfold::DecodeOldItems<legacyfold::TEyepiece>(user);
    (void)legacyfold::DecodeOldItems<legacyfold::TTelescope>(user);
    (void)legacyfold::DecodeOldItems<legacyfold::TSensor>(user);

    const legacyfold::MergeFiles files = legacyfold::FilesFor(kind, (choice & 0x80) ? "ita" : "eng");
    fuzz_support::WriteProgramFile(files.user, parts[0]);
    fuzz_support::WriteProgramFile(files.shipped, parts[1]);
    const auto language = fuzz_support::WriteProgramFile(files.language, parts[2]);
    std::ostringstream out;
    bool merged = false;
    switch (choice % std::size(kKinds)) {
        case 0:
            merged = legacyfold::MergeDescriptions(files, out);
            break;
        case 1:
            merged = legacyfold::MergeLocations(files, out);
            break;
        case 2:
            merged = legacyfold::MergeItems<legacyfold::TEyepiece>(files, out);
            break;
        case 3:
            merged = legacyfold::MergeItems<legacyfold::TTelescope>(files, out);
            break;
        default:
            merged = legacyfold::MergeItems<legacyfold::TSensor>(files, out);
            break;
    }
    if (!merged && fuzz_support::FileContents(language) != fuzz_support::AsText(parts[2])) {
        std::fprintf(stderr, "a failed merge changed the language file\n");
        std::abort();
    }
    return 0;
}
