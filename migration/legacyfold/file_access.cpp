#include "migration/legacyfold/file_access.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "foundation/files/utf8_files.h"
#include "platform/files/atomic_write.h"
#include "platform/files/paths.h"

namespace legacyfold {
namespace {

// Opened relative to the working directory, whatever the case of the folders on disk.
foundation::FileHandle OpenForReading(const std::string& name) {
    return foundation::FileHandle(std::fopen(platform::ResolvePath(name).c_str(), "rb"));
}

}  // namespace

std::optional<std::string> ReadFileBytes(const std::string& name) {
    auto file = OpenForReading(name);
    if (!file) return std::nullopt;
    std::string bytes;
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) bytes.append(chunk, got);
    // A folder opens but does not read.
    if (std::ferror(file.get())) return std::nullopt;
    return bytes;
}

std::optional<std::vector<std::string>> ReadTextLines(const std::string& name) {
    auto file = OpenForReading(name);
    if (!file) return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    while (foundation::ReadTextLine(file.get(), line)) lines.push_back(line);
    if (std::ferror(file.get())) return std::nullopt;
    return lines;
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
