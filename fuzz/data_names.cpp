// Names read from data files: joined to one of the program's folders they must never leave it,
// and any text goes through the resolver (case matching against the folders on disk) and the
// data-file search without harm.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/files/data_files.h"
#include "fuzz/support/fuzz_support.h"
#include "platform/files/paths.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolders[] = {"dati", "DATI\\Incoming\\", "i18n/", "", "dati/landscapes", "Catalog"};

void MakeFolders() {
    static const bool made = [] {
        for (const char* folder : {"Dati/incoming", "I18N", "dati/Landscapes/Alps", "catalog"})
            fs::create_directories(fuzz_support::ProgramFolder() / folder);
        fuzz_support::WriteProgramFile("Dati/Sectors.HDR", {});
        return true;
    }();
    (void)made;
}

// True when `path` begins with every component of `folder`.
bool Within(const fs::path& path, const fs::path& folder) {
    auto at = path.begin();
    for (const fs::path& part : folder) {
        if (part.empty()) continue;  // the trailing separator
        if (at == path.end() || *at != part) return false;
        ++at;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MakeFolders();
    fuzz_support::Bytes input{data, size};
    const std::string_view folder = kFolders[fuzz_support::TakeUint8(input) % std::size(kFolders)];
    const std::string_view name = fuzz_support::AsText(input);
    const fs::path base = fuzz_support::ProgramFolder();

    if (const std::optional<std::string> joined = platform::JoinDataName(folder, name)) {
        const fs::path resolved = platform::ResolvePath(*joined, base);
        if (resolved.is_absolute() || !Within(resolved, platform::ResolvePath(folder, base))) {
            std::fprintf(stderr, "the name left its folder: %s\n", resolved.c_str());
            std::abort();
        }
    }
    (void)platform::ResolvePath(name, base);
    (void)platform::ResolvePathForRead(name);
    (void)foundation::ResolveDataFilePath(std::string(name), false, 0);
    return 0;
}
