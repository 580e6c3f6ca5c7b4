#pragma once
// A folder made read-only for the calling thread, for tests of writes that must fail cleanly.

#include <linux/capability.h>

#include <filesystem>

namespace testing_support {

// Root ignores folder permissions, so the thread also gives up the capabilities that let it;
// both are restored on destruction.
class ReadOnlyFolder {
  public:
    explicit ReadOnlyFolder(std::filesystem::path folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Whether a new file really cannot be made there.
    bool Effective() const;

  private:
    std::filesystem::path folder_;
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool changed_ = false;
};

}  // namespace testing_support
