/*
 * Opens a path without blocking and checks with fstat that it is a regular file before anything is
 * read or truncated. Only then is O_NONBLOCK cleared, so callers get an ordinary descriptor or
 * stdio stream. ReadWholeFile uses the same open and enforces the caller's limit both on the
 * reported size and on the bytes actually read. It returns either the whole content or an error
 * with no bytes, and the optional reason is written on success as well as on failure.
 */
#include "platform/files/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// Writes the reason only when the caller asked for one.
void Report(FileReadError* out, FileReadError error) {
    if (out != nullptr) *out = error;
}

// ENOTDIR covers a path that runs through a regular file, as in file/x; every errno not listed is
// CannotOpen.
FileReadError OpenFailure(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return FileReadError::Missing;
        case EISDIR:  // a folder opened for writing
        case ENXIO:   // a FIFO without a reader, opened for writing without blocking
            return FileReadError::NotRegular;
        default:
            return FileReadError::CannotOpen;
    }
}

// open(2) flags for an fopen mode; -1 for a mode this layer does not know.
int FlagsForMode(const char* mode) {
    if (mode == nullptr || mode[0] == '\0') return -1;
    // A '+' anywhere gives read and write, and other letters such as 'b' are ignored, so r+b maps
    // to O_RDWR and ab to O_WRONLY | O_CREAT | O_APPEND.
    const bool plus = std::strchr(mode, '+') != nullptr;
    switch (mode[0]) {
        case 'r':
            return plus ? O_RDWR : O_RDONLY;
        case 'w':
            return (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
        case 'a':
            return (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        default:
            return -1;
    }
}

}  // namespace

const char* DescribeFileReadError(FileReadError error) {
    switch (error) {
        case FileReadError::None:
            return "read";
        case FileReadError::Missing:
            return "missing";
        case FileReadError::CannotOpen:
            return "cannot be opened";
        case FileReadError::NotRegular:
            return "not a regular file";
        case FileReadError::TooLarge:
            return "too large";
        case FileReadError::ReadError:
            return "read error";
    }
    // Reached only for a value outside the named enumerators.
    return "read error";
}

int OpenRegularFileDescriptor(const std::filesystem::path& path, int flags, FileReadError* error,
                              unsigned mode) {
    // Truncation waits until the type is known: a FIFO or device must not be touched.
    const bool truncate = (flags & O_TRUNC) != 0;
    // O_NONBLOCK keeps open from waiting for the other end of a FIFO.
    int fd = ::open(path.c_str(), (flags & ~O_TRUNC) | O_NONBLOCK | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) {
        Report(error, OpenFailure(errno));
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        // Reaching here with a regular type means fstat failed, which is reported as CannotOpen;
        // any other type is NotRegular.
        const bool regular = S_ISREG(status.st_mode);
        ::close(fd);
        Report(error, regular ? FileReadError::CannotOpen : FileReadError::NotRegular);
        return -1;
    }
    // Blocking is restored so later reads and writes wait as usual, and only now is the held-back
    // truncation applied.
    const int fileFlags = ::fcntl(fd, F_GETFL);
    if (fileFlags < 0 || ::fcntl(fd, F_SETFL, fileFlags & ~O_NONBLOCK) != 0 ||
        (truncate && ::ftruncate(fd, 0) != 0)) {
        ::close(fd);
        Report(error, FileReadError::CannotOpen);
        return -1;
    }
    Report(error, FileReadError::None);
    return fd;
}

UniqueFile OpenRegularFile(const std::filesystem::path& path, const char* mode, FileReadError* error) {
    const int flags = FlagsForMode(mode);
    if (flags < 0) {
        Report(error, FileReadError::CannotOpen);
        return nullptr;
    }
    const int fd = OpenRegularFileDescriptor(path, flags, error);
    if (fd < 0) return nullptr;
    // fdopen takes the same mode the flags came from; if it fails, the descriptor is still ours to
    // close.
    std::FILE* file = ::fdopen(fd, mode);
    if (file == nullptr) {
        ::close(fd);
        Report(error, FileReadError::CannotOpen);
        return nullptr;
    }
    return UniqueFile(file);
}

WholeFile ReadWholeFile(const std::filesystem::path& path, size_t maxBytes) {
    WholeFile result;
    // The open writes its reason straight into result.error.
    const int fd = OpenRegularFileDescriptor(path, O_RDONLY, &result.error);
    if (fd < 0) return result;
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        ::close(fd);
        result.error = FileReadError::ReadError;
        return result;
    }
    // A file of exactly maxBytes is accepted; one byte more is TooLarge.
    if (static_cast<uint64_t>(status.st_size) > maxBytes) {
        ::close(fd);
        result.error = FileReadError::TooLarge;
        return result;
    }
    // The size is only a hint: the file may change while it is read, so the limit is checked
    // again on every read and the buffer grows only as bytes arrive.
    result.bytes.reserve(static_cast<size_t>(status.st_size));
    uint8_t chunk[65536];
    for (;;) {
        // Reads in 64 KiB chunks. EINTR retries, and any other error ends the loop as ReadError
        // rather than as the end of the file.
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            result.error = FileReadError::ReadError;
            break;
        }
        if (got == 0) break;
        // Checked on the running total: with a limit of 100, a file that grows to 101 bytes after
        // fstat fails here.
        if (result.bytes.size() + static_cast<size_t>(got) > maxBytes) {
            result.error = FileReadError::TooLarge;
            break;
        }
        result.bytes.insert(result.bytes.end(), chunk, chunk + got);
    }
    ::close(fd);
    // Clearing and then shrinking releases the reserved buffer, so a failure returns neither bytes
    // nor capacity.
    if (!result.Ok()) {
        result.bytes.clear();
        result.bytes.shrink_to_fit();
    }
    return result;
}

}  // namespace platform
