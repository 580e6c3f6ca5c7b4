#pragma once
// Replacing a file the user relies on without ever leaving it damaged: the new contents go to
// a temporary file beside the target, which is flushed to disk and only then renamed over it.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string_view>

namespace platform {

// A temporary file beside `target` that becomes `target` on Commit(). Destroyed without a
// successful Commit(), it is removed and the target stays as it was.
class AtomicFile {
  public:
    explicit AtomicFile(std::filesystem::path target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    // The stream to write the new contents to; null when the temporary file could not be made.
    std::FILE* File() const { return file_; }
    // Flushes, syncs and renames over the target. False, with the temporary file removed and
    // the target untouched, when any write failed or the file could not be made.
    bool Commit();
    // Drops what was written; the target stays as it was.
    void Discard();

  private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    std::FILE* file_ = nullptr;
};

// Writes `target` through `write`; the target changes only when `write` returns true and every
// write reached the disk. An exception from `write` leaves the target as it was and propagates.
bool WriteFileAtomically(const std::filesystem::path& target, const std::function<bool(std::FILE*)>& write);
bool WriteFileAtomically(const std::filesystem::path& target,
                         const std::function<bool(std::ostream&)>& write);
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view contents);

}  // namespace platform
