#pragma once
// Opening and reading files that come from outside the program. Only regular files are read:
// a FIFO or a device in place of a data file would block the reader or never end, so the file
// is opened without blocking and its type checked before the first byte is read.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class FileReadError {
    None,
    Missing,     // no such file
    CannotOpen,  // there, but it could not be opened (access rights, a loop of links, ...)
    NotRegular,  // a folder, a FIFO, a device or a socket
    TooLarge,    // longer than the reader's limit
    ReadError,   // the system failed a read before the end of the file
};

// A short English reason for logs ("missing", "not a regular file", ...).
const char* DescribeFileReadError(FileReadError error);

struct WholeFile {
    std::vector<uint8_t> bytes;
    FileReadError error = FileReadError::None;

    bool Ok() const { return error == FileReadError::None; }
    std::string_view Text() const { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }
};

// The whole of the regular file at `path`, at most `maxBytes` long. On any failure the bytes
// are empty and `error` says why; nothing beyond the file's own size is allocated.
WholeFile ReadWholeFile(const std::filesystem::path& path, size_t maxBytes);

struct FileCloser {
    void operator()(std::FILE* file) const {
        if (file != nullptr) std::fclose(file);
    }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens the regular file at `path` with an fopen `mode` ("rb", "r+b", "ab", ...): the file is
// opened without blocking, its type checked, and only then handed over as a blocking stream.
// Modes that create ("w", "a") create a missing file; an existing file that is not regular is
// refused in every mode. Null on failure, with the reason in `error` when it is given.
UniqueFile OpenRegularFile(const std::filesystem::path& path, const char* mode,
                           FileReadError* error = nullptr);

// The file descriptor form of OpenRegularFile, for open(2) `flags` (O_CLOEXEC is added);
// -1 on failure.
int OpenRegularFileDescriptor(const std::filesystem::path& path, int flags, FileReadError* error = nullptr,
                              unsigned mode = 0666);

}  // namespace platform
