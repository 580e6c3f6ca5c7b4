// RunNotemend with file operations that fail at one step, for the failures that the real file
// system cannot be made to produce under root.

#include "migration/notemend/notemend.h"

#include <gtest/gtest.h>

#include <istream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/temp_folder.h"

namespace {

using notemend::FileOperations;
using notemend::OutputFile;
using testing_support::ReadWholeFile;
using testing_support::TempFolder;

// The real file system, with creating the target or reopening the backup made to fail.
class FailingFileOperations final : public FileOperations {
  public:
    std::string fail_create;
    std::string fail_open;

    std::unique_ptr<std::istream> Open(const std::string& path) override {
        return path == fail_open ? nullptr : real_.Open(path);
    }
    std::unique_ptr<OutputFile> Create(const std::string& path) override {
        return path == fail_create ? nullptr : real_.Create(path);
    }
    bool Rename(const std::string& from, const std::string& to) override { return real_.Rename(from, to); }
    bool Remove(const std::string& path) override { return real_.Remove(path); }
    bool IsSameFile(const std::string& a, const std::string& b) override { return real_.IsSameFile(a, b); }

  private:
    notemend::SystemFileOperations real_;
};

class NotemendFailure : public ::testing::Test {
  protected:
    NotemendFailure() {
        folder_.Write("update.txt", "a\n1\n2\n");
        folder_.Write("notes.txt", "b@1\na@1\n");
        args_ = {Path("update.txt"), Path("notes.txt"), Path("notes.bak")};
    }
    std::string Path(const char* name) const { return (folder_.Path() / name).string(); }

    TempFolder folder_;
    std::vector<std::string> args_;
};

TEST_F(NotemendFailure, TargetThatCannotBeCreatedIsRenamedBack) {
    FailingFileOperations files;
    files.fail_create = Path("notes.txt");
    std::ostringstream out;
    EXPECT_EQ(notemend::RunNotemend(args_, out, files), 4);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(ReadWholeFile(Path("notes.txt")), "b@1\na@1\n");
    EXPECT_FALSE(std::filesystem::exists(Path("notes.bak")));
}

TEST_F(NotemendFailure, BackupThatCannotBeReopenedIsRenamedBack) {
    FailingFileOperations files;
    files.fail_open = Path("notes.bak");
    std::ostringstream out;
    EXPECT_EQ(notemend::RunNotemend(args_, out, files), 5);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(ReadWholeFile(Path("notes.txt")), "b@1\na@1\n");
    EXPECT_FALSE(std::filesystem::exists(Path("notes.bak")));
}

TEST(CompareIgnoringCase, FoldsAsciiLettersOnlyAndPutsPrefixesFirst) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"M1", "M10", -1}, {"abc", "ABC", 0}, {"a", "B", -1},
        {"Z", "a", 1},     {"[", "a", -1},  // '[' lies between 'Z' and 'a'
        {"\xE9", "z", 1},  {"", "", 0},       {"M1@", "M10", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        int result = notemend::CompareIgnoringCase(c.a, c.b);
        EXPECT_EQ((result > 0) - (result < 0), c.sign);
    }
}

}  // namespace
