/*
 * Maps program paths onto the file system through the platform resolvers and builds the file
 * routines on top. A mode that only reads resolves for reading, so it can find the installed copy,
 * while writing, renaming and deleting resolve for writing. Lines are read byte by byte with a
 * trailing CR dropped, and SplitTextLines applies the same rule to a text in memory. Copies stream
 * through CopyBlocks into an atomic write of the plain target, while the source may be an
 * embedded-file reference.
 */
#include "foundation/files/utf8_files.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "foundation/files/block_copy.h"
#include "foundation/files/embedded_files.h"
#include "platform/files/atomic_write.h"
#include "platform/files/paths.h"

namespace foundation {

bool ModeOnlyReads(std::string_view mode) {
    // For example "rb" and "rt" only read, while "r+b", "wb" and an empty mode do not, so those
    // take the write path.
    return !mode.empty() && mode.front() == 'r' && mode.find('+') == std::string_view::npos;
}

FileHandle OpenFileUtf8(const std::string& path, const std::string& mode, platform::FileReadError* error) {
    const std::filesystem::path resolved =
        ModeOnlyReads(mode) ? platform::ResolvePathForRead(path) : platform::ResolvePathForWrite(path);
    std::string c_mode;
    for (char c : mode) {
        if (c != 't') c_mode += c;  // text and binary modes are the same here
    }
    return FileHandle(platform::OpenRegularFile(resolved, c_mode.c_str(), error).release());
}

LineRead ReadTextLineChecked(std::FILE* file, std::string& line) {
    line.clear();
    int c;
    bool any = false;
    while ((c = getc_unlocked(file)) != EOF) {
        // Set for any byte, the LF included, so a lone LF reads as an empty line and only a read
        // that yields nothing at all is the end.
        any = true;
        if (c == '\n') break;
        line += static_cast<char>(c);
    }
    // A failed read ends the loop like the end of the file; what it cut is no line.
    if (c == EOF && std::ferror(file)) {
        line.clear();
        return LineRead::Error;
    }
    // Only one CR right before the line end is dropped; a CR elsewhere stays, so the bytes a, CR,
    // CR, LF read as "a" followed by one CR.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any ? LineRead::Line : LineRead::End;
}

bool ReadTextLine(std::FILE* file, std::string& line) {
    return ReadTextLineChecked(file, line) == LineRead::Line;
}

std::vector<std::string> SplitTextLines(std::string_view text) {
    std::vector<std::string> lines;
    // An empty text has no lines, and a text ending in LF has no empty last line, just as the
    // reader meets the end there; a lone CR still gives one empty line.
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool CopyBlocks(std::FILE* input, std::optional<uint64_t> count,
                const std::function<bool(const char* data, size_t size)>& write) {
    char block[8192];
    // Without a count, remaining is not consulted and the loop runs until a short read.
    uint64_t remaining = count.value_or(0);
    while (!count || remaining > 0) {
        size_t wanted = sizeof block;
        // With a count of 10000, the reads ask for 8192 bytes and then 1808.
        if (count && remaining < wanted) wanted = static_cast<size_t>(remaining);
        size_t got = std::fread(block, 1, wanted, input);
        if (got > 0 && !write(block, got)) return false;
        remaining -= got;
        // A short read ends the copy. Without a count it is the end of the source, a success
        // unless it came from a read error. With a count, the source ended before the count was
        // reached, which is a failure.
        if (got < wanted) return !count && !std::ferror(input);
    }
    return true;
}

bool CopyFileContents(const std::string& source, const std::string& target, bool overwrite) {
    // The target is written by its plain name, so it is tested by that name too.
    if (!overwrite && PlainFileExists(target)) return false;
    FileHandle input = OpenEmbeddedFile(source, "rb");
    if (!input) return false;
    // The source is opened before the target is touched, so a missing source leaves no target
    // behind.
    return platform::WriteFileAtomically(platform::ResolvePathForWrite(target), [&](std::FILE* output) {
        return CopyBlocks(input.get(), std::nullopt, [output](const char* data, size_t size) {
            return std::fwrite(data, 1, size, output) == size;
        });
    });
}

bool FileExists(const std::string& path) { return OpenEmbeddedFile(path, "rb") != nullptr; }

bool PlainFileExists(const std::string& path) { return OpenFileUtf8(path, "rb") != nullptr; }

int CopyFileUtf8(const std::string& source, const std::string& target, bool fail_if_exists) {
    if (fail_if_exists && PlainFileExists(target)) {
        errno = EEXIST;
        return 0;
    }
    return CopyFileContents(source, target, true) ? 1 : 0;
}

int RenameFileUtf8(const std::string& old_path, const std::string& new_path) {
    const std::filesystem::path from = platform::ResolvePathForWrite(old_path);
    // Both names resolve for writing, so a rename acts on the program folder's files and not on an
    // installed copy.
    const std::filesystem::path to = platform::ResolvePathForWrite(new_path);
    // Never replaces: callers rely on a rename onto an existing file failing.
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0 ? 0 : -1;
}

int DeleteFileUtf8(const std::string& path) {
    // Any failure, a missing file included, becomes -1.
    return std::remove(platform::ResolvePathForWrite(path).c_str()) == 0 ? 0 : -1;
}

}  // namespace foundation
