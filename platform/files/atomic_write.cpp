/*
 * Replaces a file by writing a temporary sibling, flushing and fsyncing it, renaming it over the
 * target, then fsyncing the folder so the rename is durable too. AtomicFile owns the temporary
 * name and its FILE*, and each way out of it ends in that rename or in removal of the temporary
 * file. The ostream and string overloads wrap the FILE* overload, which leaves discarding to the
 * destructor when the writer returns false or throws.
 */
#include "platform/files/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>
#include <streambuf>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace platform {
namespace {

// An ostream buffer writing straight into a FILE*, so both kinds of writer share one file.
class FileStreamBuffer : public std::streambuf {
  public:
    explicit FileStreamBuffer(std::FILE* file) : file_(file) {}

  protected:
    // With no put area set, every single character comes here; a FILE error maps to eof, which
    // sets badbit on the stream.
    int_type overflow(int_type ch) override {
        if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
        return std::fputc(ch, file_) == EOF ? traits_type::eof() : ch;
    }
    std::streamsize xsputn(const char* data, std::streamsize count) override {
        return static_cast<std::streamsize>(std::fwrite(data, 1, static_cast<size_t>(count), file_));
    }
    int sync() override { return std::fflush(file_) == 0 ? 0 : -1; }

  private:
    std::FILE* file_;
};

void SyncFolder(const fs::path& folder) {
    // Syncing the directory makes the rename itself survive a crash; an empty parent (a bare file
    // name) means the working directory.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

AtomicFile::AtomicFile(fs::path target) : target_(std::move(target)) {
    // mkostemp rewrites the six X's in place, so it needs a mutable NUL-terminated copy;
    // "table.dat" becomes something like "table.dat.tmpa1B2c3" in the same folder, which keeps the
    // later rename on one file system.
    std::string pattern = target_.string() + ".tmpXXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return;
    temporary_ = name.data();
    // Keep the mode of the file being replaced; a new file gets the usual one.
    struct stat old_status {};
    if (::stat(target_.c_str(), &old_status) == 0) {
        ::fchmod(fd, old_status.st_mode & 07777);
    } else {
        // umask can only be read by setting it, so it is set and restored at once; with a umask of
        // 022, 0666 & ~022 gives 0644.
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        ::close(fd);
        Discard();
    }
}

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Discard() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temporary_.empty()) {
        std::error_code ec;
        fs::remove(temporary_, ec);
        temporary_.clear();
    }
}

bool AtomicFile::Commit() {
    if (!file_) return false;
    // ferror catches an earlier failed write that fflush alone would not report.
    bool ok = std::fflush(file_) == 0 && !std::ferror(file_) && ::fsync(::fileno(file_)) == 0;
    // fclose comes first so it runs even when ok is already false; file_ is then cleared so
    // Discard does not close it twice.
    ok = (std::fclose(file_) == 0) && ok;
    file_ = nullptr;
    if (ok && ::rename(temporary_.c_str(), target_.c_str()) == 0) {
        temporary_.clear();
        SyncFolder(target_.parent_path());
        return true;
    }
    Discard();
    return false;
}

bool WriteFileAtomically(const fs::path& target, const std::function<bool(std::FILE*)>& write) {
    AtomicFile file(target);
    if (!file.IsOpen()) return false;
    if (!write(file.File())) return false;
    return file.Commit();
}

bool WriteFileAtomically(const fs::path& target, const std::function<bool(std::ostream&)>& write) {
    return WriteFileAtomically(target, [&write](std::FILE* file) {
        FileStreamBuffer buffer(file);
        std::ostream stream(&buffer);
        return write(stream) && stream.flush().good();
    });
}

bool WriteFileAtomically(const fs::path& target, std::string_view contents) {
    return WriteFileAtomically(target, [contents](std::FILE* file) {
        // An empty view may hold a null pointer, which fwrite must not be given.
        return contents.empty() || std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    });
}

}  // namespace platform
