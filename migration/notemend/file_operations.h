#pragma once
// The few file operations the updater needs, behind an interface so that tests can make any one
// of them fail, or end the process in the middle of one.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/files/whole_file.h"

namespace notemend {

// A new file being written under a temporary name. Writes may be buffered: a failure can first
// show at Close.
class OutputFile {
  public:
    virtual ~OutputFile() = default;
    // The file's own (temporary) name.
    virtual const std::string& Path() const = 0;
    // False when the bytes could not be written.
    virtual bool Write(std::string_view bytes) = 0;
    // Flushes, syncs to disk and closes; false when anything written could not reach the disk.
    // Called at most once; a file destroyed without it is closed, and stays where it is.
    virtual bool Close() = 0;
};

// An output file that appends to a string the caller owns: the merge in memory, and the
// benchmark's file system.
class StringOutputFile final : public OutputFile {
  public:
    explicit StringOutputFile(std::string& bytes, std::string path = {})
        : bytes_(bytes), path_(std::move(path)) {}
    const std::string& Path() const override { return path_; }
    bool Write(std::string_view bytes) override {
        bytes_.append(bytes);
        return true;
    }
    bool Close() override { return true; }

  private:
    std::string& bytes_;
    std::string path_;
};

class FileOperations {
  public:
    virtual ~FileOperations() = default;
    // The whole of the regular file at `path`, at most `max_bytes` long, or why it could not be
    // read: a read error is never taken for the end of the file.
    virtual platform::WholeFile Read(const std::string& path, size_t max_bytes) = 0;
    // A new, empty file under a fresh name in the folder of `destination`, with the access
    // rights of `rights_of` (the usual ones when that does not exist), or null when it cannot be
    // made.
    virtual std::unique_ptr<OutputFile> CreateTemporary(const std::string& destination,
                                                        const std::string& rights_of) = 0;
    // Renames `from` over `to` in one step and syncs the folder, so that the new name survives a
    // crash.
    virtual bool Rename(const std::string& from, const std::string& to) = 0;
    virtual bool Remove(const std::string& path) = 0;
    // True when both paths exist and name one file (same device and inode, links followed).
    virtual bool IsSameFile(const std::string& a, const std::string& b) = 0;
};

// The real file system.
class SystemFileOperations final : public FileOperations {
  public:
    platform::WholeFile Read(const std::string& path, size_t max_bytes) override;
    std::unique_ptr<OutputFile> CreateTemporary(const std::string& destination,
                                                const std::string& rights_of) override;
    bool Rename(const std::string& from, const std::string& to) override;
    bool Remove(const std::string& path) override;
    bool IsSameFile(const std::string& a, const std::string& b) override;
};

}  // namespace notemend
