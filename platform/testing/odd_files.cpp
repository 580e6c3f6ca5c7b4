#include "platform/testing/odd_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace testing_support {

fs::path MakeFolderAt(const fs::path& path) {
    fs::create_directories(path);
    return path;
}

fs::path MakeFifoAt(const fs::path& path) {
    fs::create_directories(path.parent_path());
    if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("cannot make a FIFO at " + path.string());
    return path;
}

fs::path MakeReadErrorAt(const fs::path& path) {
    fs::create_directories(path.parent_path());
    // Offset 0 of a process's memory is never mapped.
    fs::create_symlink("/proc/self/mem", path);
    return path;
}

fs::path MakeSparseFileAt(const fs::path& path, uint64_t size) {
    fs::create_directories(path.parent_path());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const bool made = fd >= 0 && ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    if (fd >= 0) ::close(fd);
    if (!made) throw std::runtime_error("cannot make a sparse file at " + path.string());
    return path;
}

FifoWatchdog::FifoWatchdog(fs::path fifo, std::chrono::milliseconds patience)
    : fifo_(std::move(fifo)), thread_([this, patience] {
          std::unique_lock lock(mutex_);
          if (done_changed_.wait_for(lock, patience, [this] { return done_; })) return;
          fired_ = true;
          // Opening for reading and writing never blocks on a FIFO; it counts as the writer a
          // blocked open waits for, and closing it gives a blocked read the end of the file.
          const int fd = ::open(fifo_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
          if (fd >= 0) ::close(fd);
      }) {}

FifoWatchdog::~FifoWatchdog() {
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    done_changed_.notify_all();
    thread_.join();
}

bool FifoWatchdog::Fired() const {
    std::lock_guard lock(mutex_);
    return fired_;
}

}  // namespace testing_support
