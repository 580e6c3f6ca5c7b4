#pragma once
// Temporary folders for tests: every test program runs inside one (see test_main.cpp), with
// HOME, XDG_* and NORVANE_HOME pointing into it, so no test touches the user's own files.

#include <filesystem>
#include <string_view>

namespace testing_support {

// A fresh folder under the system's temporary folder, removed with everything in it on
// destruction.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Writes `contents` to `relative` below the folder, creating its folders.
    std::filesystem::path Write(std::string_view relative, std::string_view contents) const;

  private:
    std::filesystem::path path_;
};

// Reads a whole file as bytes; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

}  // namespace testing_support
