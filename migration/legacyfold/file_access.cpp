#include "migration/legacyfold/file_access.h"

#include <filesystem>
#include <system_error>

#include "foundation/files/utf8_files.h"
#include "platform/files/atomic_write.h"
#include "platform/files/paths.h"
#include "platform/files/whole_file.h"

namespace legacyfold {
namespace {

// Far above any file of an installation; a larger one is not one of them.
constexpr size_t kLargestFile = size_t{256} << 20;

// Read relative to the working directory, whatever the case of the folders on disk.
std::optional<std::string> ReadWhole(const std::string& name) {
    const platform::WholeFile file = platform::ReadWholeFile(platform::ResolvePath(name), kLargestFile);
    if (!file.Ok()) return std::nullopt;
    return std::string(file.Text());
}

}  // namespace

std::optional<std::string> ReadFileBytes(const std::string& name) { return ReadWhole(name); }

std::optional<std::vector<std::string>> ReadTextLines(const std::string& name) {
    const std::optional<std::string> text = ReadWhole(name);
    if (!text) return std::nullopt;
    return foundation::SplitTextLines(*text);
}

std::string ResolvePathHere(const std::string& name) {
    const std::filesystem::path path = platform::ResolvePath(name);
    std::error_code ec;
    return std::filesystem::exists(path, ec) ? path.string() : std::string();
}

bool ReplaceFile(const std::string& name, const std::string& contents) {
    return platform::WriteFileAtomically(platform::ResolvePath(name), contents);
}

}  // namespace legacyfold
