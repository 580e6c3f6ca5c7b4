// RunNotemend with file operations that fail at one step, for the failures that the real file
// system cannot be made to produce under root.

#include "migration/notemend/notemend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <istream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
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

TEST(NotemendFailure, FailedStepPutsTheTargetBack) {
    enum class Step { kCreateTarget, kReopenBackup };
    const std::pair<Step, int> cases[] = {{Step::kCreateTarget, 4}, {Step::kReopenBackup, 5}};
    for (auto [step, code] : cases) {
        SCOPED_TRACE(code);
        TempFolder folder;
        folder.Write("update.txt", "a\n1\n2\n");
        folder.Write("notes.txt", "b@1\na@1\n");
        auto path = [&](const char* name) { return (folder.Path() / name).string(); };
        FailingFileOperations files;
        if (step == Step::kCreateTarget) {
            files.fail_create = path("notes.txt");
        } else {
            files.fail_open = path("notes.bak");
        }
        std::ostringstream out;
        std::vector<std::string> args{path("update.txt"), path("notes.txt"), path("notes.bak")};
        EXPECT_EQ(notemend::RunNotemend(args, out, files), code);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(ReadWholeFile(path("notes.txt")), "b@1\na@1\n");
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            left.push_back(entry.path().filename().string());
        }
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"notes.txt", "update.txt"}));
    }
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
