#pragma once
// The few file operations the updater needs, behind an interface so that tests can make any one
// of them fail.

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace notemend {

// A file being written. Writes may be buffered: a failure can first show at Close.
class OutputFile {
  public:
    virtual ~OutputFile() = default;
    // False when the bytes could not be written.
    virtual bool Write(std::string_view bytes) = 0;
    // Flushes and closes; false when anything written could not reach the file. Called once.
    virtual bool Close() = 0;
};

class FileOperations {
  public:
    virtual ~FileOperations() = default;
    // The file opened for reading as bytes, or null when it cannot be opened.
    virtual std::unique_ptr<std::istream> Open(const std::string& path) = 0;
    // A new, empty file (an existing one is truncated), or null when it cannot be created.
    virtual std::unique_ptr<OutputFile> Create(const std::string& path) = 0;
    virtual bool Rename(const std::string& from, const std::string& to) = 0;
    virtual bool Remove(const std::string& path) = 0;
    // True when both paths exist and name one file (same device and inode, links followed).
    virtual bool IsSameFile(const std::string& a, const std::string& b) = 0;
};

// The real file system.
class SystemFileOperations final : public FileOperations {
  public:
    std::unique_ptr<std::istream> Open(const std::string& path) override;
    std::unique_ptr<OutputFile> Create(const std::string& path) override;
    bool Rename(const std::string& from, const std::string& to) override;
    bool Remove(const std::string& path) override;
    bool IsSameFile(const std::string& a, const std::string& b) override;
};

}  // namespace notemend
