#pragma once
// Things that stand where a reader expects a data file but are no ordinary file: the cases every
// reader of outside bytes must refuse cleanly, without blocking, crashing or allocating by what
// the bytes claim.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>

namespace testing_support {

// A folder in place of a file.
std::filesystem::path MakeFolderAt(const std::filesystem::path& path);
// A FIFO without a writer: opened and read the usual way, it blocks for ever.
std::filesystem::path MakeFifoAt(const std::filesystem::path& path);
// A link to a regular file whose every read fails (EIO): a read error is no end of file.
std::filesystem::path MakeReadErrorAt(const std::filesystem::path& path);
// A sparse file of `size` bytes (zeros, next to nothing on disk), for limits far above a test's
// memory.
std::filesystem::path MakeSparseFileAt(const std::filesystem::path& path, uint64_t size);

// Frees a reader blocked on `fifo` after `patience`, so that a test of a reader that opens a FIFO
// the blocking way fails instead of hanging: the FIFO then gets a writer that closes at once.
class FifoWatchdog {
  public:
    explicit FifoWatchdog(std::filesystem::path fifo,
                          std::chrono::milliseconds patience = std::chrono::seconds(10));
    ~FifoWatchdog();
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    // Whether it had to free a reader.
    bool Fired() const;

  private:
    std::filesystem::path fifo_;
    mutable std::mutex mutex_;
    std::condition_variable done_changed_;
    bool done_ = false;
    bool fired_ = false;
    std::thread thread_;
};

}  // namespace testing_support
