/*
 * Implements FileOperations on the real file system with POSIX and stdio calls. CreateTemporary
 * makes a uniquely named file beside the destination, gives it the access rights of another file
 * (or those the umask allows) and wraps it in a StdioOutputFile, whose Close flushes, fsyncs and
 * closes it. Rename then moves the closed file over its destination and fsyncs the containing
 * folder. A caller gets a crash-proof replacement only by writing, closing and renaming in that
 * order.
 */
#include "migration/notemend/file_operations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace notemend {

namespace {

// Owns the FILE*: destruction closes it without flushing checks or a sync, so only Close reports
// whether the bytes reached the disk.
class StdioOutputFile final : public OutputFile {
  public:
    StdioOutputFile(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {}
    ~StdioOutputFile() override {
        if (file_) std::fclose(file_);
    }
    StdioOutputFile(const StdioOutputFile&) = delete;
    StdioOutputFile& operator=(const StdioOutputFile&) = delete;

    const std::string& Path() const override { return path_; }

    bool Write(std::string_view bytes) override {
        // False once the file is closed, or when fwrite accepts fewer bytes than given.
        return file_ && std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
    }

    bool Close() override {
        if (!file_) return false;
        // A full disk or a size limit often shows only when the buffer is flushed; the sync makes
        // the bytes outlast a crash before the file is renamed into place.
        bool synced = std::fflush(file_) == 0 && !std::ferror(file_) && ::fsync(::fileno(file_)) == 0;
        bool closed = std::fclose(file_) == 0;
        // Cleared so the destructor does not close the stream twice and any later Write or Close
        // returns false.
        file_ = nullptr;
        return synced && closed;
    }

  private:
    std::FILE* file_;
    std::string path_;
};

// The permission bits of `rights_of` when it can be stat'ed; otherwise 0666 less the umask, e.g.
// umask 022 gives 0644. The umask can only be read by setting it, so it is set to 0 and put back
// at once.
mode_t RightsFor(const std::string& rights_of) {
    struct stat status {};
    if (::stat(rights_of.c_str(), &status) == 0) return status.st_mode & 0777;
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A rename is lasting only once its folder is synced.
void SyncFolder(const std::filesystem::path& folder) {
    // An empty parent path (a bare file name) stands for the current folder; a failure to open or
    // sync the folder is ignored.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

platform::WholeFile SystemFileOperations::Read(const std::string& path, size_t max_bytes) {
    return platform::ReadWholeFile(path, max_bytes);
}

std::unique_ptr<OutputFile> SystemFileOperations::CreateTemporary(const std::string& destination,
                                                                  const std::string& rights_of) {
    // mkostemp replaces the six X with unique characters in place, so it needs a writable,
    // NUL-terminated buffer rather than the string's own data.
    std::string pattern = destination + ".tmpXXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return nullptr;
    std::string path(name.data());
    // Rights are set through the descriptor before any byte is written; if fchmod or fdopen fails,
    // the descriptor is closed and the empty file unlinked so nothing is left behind.
    std::FILE* file = ::fchmod(fd, RightsFor(rights_of)) == 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!file) {
        ::close(fd);
        ::unlink(path.c_str());
        return nullptr;
    }
    return std::make_unique<StdioOutputFile>(file, std::move(path));
}

bool SystemFileOperations::Rename(const std::string& from, const std::string& to) {
    // The folder is synced only after a successful rename, which replaces an existing `to`.
    if (std::rename(from.c_str(), to.c_str()) != 0) return false;
    SyncFolder(std::filesystem::path(to).parent_path());
    return true;
}

bool SystemFileOperations::Remove(const std::string& path) { return std::remove(path.c_str()) == 0; }

bool SystemFileOperations::IsSameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    // A missing path or any other error sets `ec`, and then the paths count as different.
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace notemend
