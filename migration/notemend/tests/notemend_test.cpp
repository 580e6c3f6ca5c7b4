// RunNotemend with file operations that fail at one step, for the failures that the real file
// system cannot be made to produce under root, and the in-memory entry points.

#include "migration/notemend/notemend.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using notemend::FileOperations;
using notemend::OutputFile;
using testing_support::ReadWholeFile;
using testing_support::TempFolder;

// The real file system, with one step made to fail.
class FailingFileOperations final : public FileOperations {
  public:
    // CreateTemporary returns nullptr, without touching the disk, only when its destination equals
    // this string.
    std::string fail_create_beside;  // CreateTemporary for this destination
    std::string fail_rename_to;
    bool fail_remove = false;
    std::string read_error;  // this file reads half its bytes, then fails

    // The real read runs first; for the chosen path the bytes are then cut to half, rounding down
    // (13 bytes keep 6), and the error is set, so the caller gets data and a failure together.
    platform::WholeFile Read(const std::string& path, size_t max_bytes) override {
        platform::WholeFile file = real_.Read(path, max_bytes);
        if (path == read_error) {
            file.bytes.resize(file.bytes.size() / 2);
            file.error = platform::FileReadError::ReadError;
        }
        return file;
    }
    std::unique_ptr<OutputFile> CreateTemporary(const std::string& destination,
                                                const std::string& rights_of) override {
        return destination == fail_create_beside ? nullptr : real_.CreateTemporary(destination, rights_of);
    }
    bool Rename(const std::string& from, const std::string& to) override {
        // When the target matches, the real rename is never attempted, so the source file stays
        // where it was.
        return to != fail_rename_to && real_.Rename(from, to);
    }
    // With fail_remove set nothing is deleted, so a temporary file that should be cleaned up stays
    // on disk.
    bool Remove(const std::string& path) override { return !fail_remove && real_.Remove(path); }
    bool IsSameFile(const std::string& a, const std::string& b) override { return real_.IsSameFile(a, b); }

  private:
    notemend::SystemFileOperations real_;
};

// Two records of three lines each, key then expected then replacement: key a from 1 to 2 and key c
// from 3 to 4.
const std::string kUpdate = "a\n1\n2\nc\n3\n4\n";
const std::string kDescriptions = "b@1\na@1\nc@3\n";
const std::string kOlderBackup = "older version\n";

// Each instance is a fresh folder holding the update, the target and an older backup with known
// contents; Start passes the three paths to RunNotemend in that order.
struct RunFolder {
    // Declared first so it exists when the path members below are initialised from it.
    TempFolder folder;
    std::string update = (folder.Path() / "update.txt").string();
    std::string target = (folder.Path() / "notes.txt").string();
    std::string backup = (folder.Path() / "notes.bak").string();
    std::ostringstream out;
    std::ostringstream problems;

    RunFolder() {
        folder.Write("update.txt", kUpdate);
        folder.Write("notes.txt", kDescriptions);
        folder.Write("notes.bak", kOlderBackup);
    }
    int Start(FileOperations& files) {
        std::vector<std::string> args{update, target, backup};
        return notemend::RunNotemend(args, out, problems, files);
    }
    // Lists only names directly in the folder, so a temporary file left behind appears as a fourth
    // name.
    std::set<std::string> Files() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Path())) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
};

const std::set<std::string> kAllThree{"notes.bak", "notes.txt", "update.txt"};

TEST(NotemendFailure, FailedStepLeavesTheTargetWholeAndNoTemporaryFile) {
    enum class Step { kCreateNew, kCreateBackup, kRenameToBackup, kRenameToTarget };
    struct Case {
        const char* name;
        Step step;
        int code;
        // Refers to one of the namespace constants, which outlive the array.
        const std::string& backup_after;
    };
    const Case cases[] = {
        {"creating the new file", Step::kCreateNew, 4, kOlderBackup},
        {"creating the backup", Step::kCreateBackup, 3, kOlderBackup},
        {"renaming to the backup", Step::kRenameToBackup, 3, kOlderBackup},
        // The backup is made by then; it holds what the target still holds.
        {"renaming over the target", Step::kRenameToTarget, 4, kDescriptions},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so files left by one case cannot affect the next.
        RunFolder run;
        FailingFileOperations files;
        switch (c.step) {
            case Step::kCreateNew:
                files.fail_create_beside = run.target;
                break;
            case Step::kCreateBackup:
                files.fail_create_beside = run.backup;
                break;
            case Step::kRenameToBackup:
                files.fail_rename_to = run.backup;
                break;
            case Step::kRenameToTarget:
                files.fail_rename_to = run.target;
                break;
        }
        EXPECT_EQ(run.Start(files), c.code);
        EXPECT_EQ(ReadWholeFile(run.target), kDescriptions);
        EXPECT_EQ(ReadWholeFile(run.backup), c.backup_after);
        // Comparing with exactly the three starting names proves no temporary file was left.
        EXPECT_EQ(run.Files(), kAllThree);
        EXPECT_NE(run.problems.str(), "");
    }
}

TEST(NotemendFailure, InputFailingHalfWayIsNeverTakenAsItsEnd) {
    struct Case {
        const char* input;
        int code;
    };
    for (const Case& c : {Case{"update.txt", 7}, Case{"notes.txt", 2}}) {
        SCOPED_TRACE(c.input);
        RunFolder run;
        FailingFileOperations files;
        // Built like RunFolder's own paths so the string matches the one RunNotemend passes to
        // Read.
        files.read_error = (run.folder.Path() / c.input).string();
        EXPECT_EQ(run.Start(files), c.code);
        EXPECT_EQ(run.out.str(), "");
        EXPECT_NE(run.problems.str().find("read error"), std::string::npos) << run.problems.str();
        EXPECT_EQ(ReadWholeFile(run.target), kDescriptions);
        EXPECT_EQ(ReadWholeFile(run.backup), kOlderBackup);
        EXPECT_EQ(run.Files(), kAllThree);
    }
}

TEST(NotemendFailure, TemporaryFileThatCannotBeRemovedIsReported) {
    RunFolder run;
    FailingFileOperations files;
    files.fail_rename_to = run.target;
    files.fail_remove = true;
    EXPECT_EQ(run.Start(files), 4);
    EXPECT_EQ(ReadWholeFile(run.target), kDescriptions);
    std::string left;
    // The leftover is the only name outside the three starting files.
    for (const std::string& name : run.Files()) {
        if (!kAllThree.count(name)) left = (run.folder.Path() / name).string();
    }
    // Without a leftover the search below would look for a message ending in an empty name, which
    // proves nothing, so the test stops here.
    ASSERT_NE(left, "");
    EXPECT_NE(run.problems.str().find("cannot remove the temporary file " + left), std::string::npos)
        << run.problems.str();
}

TEST(ParseUpdateFile, LinesAsATextModeReaderSeesThem) {
    using Records = std::vector<std::array<std::string, 3>>;
    struct Case {
        const char* name;
        std::string bytes;
        Records records;
    };
    // Each record is three lines. In the empty-lines case both the LF and the CRLF empty line come
    // back as a single LF. In the sorted case the file order b, A, a gives A, a, b: A and a
    // compare equal ignoring case and keep their file order. The NUL case passes its length so the
    // embedded NUL is kept instead of ending the string.
    const Case cases[] = {
        {"empty", "", {}},
        {"CRLF line ends", "k\r\nold\r\nnew\r\n", {{"k", "old", "new"}}},
        {"empty lines read as a line feed", "k\n\r\n\n", {{"k", "\n", "\n"}}},
        {"a last line without a line feed", "k\nold\nnew", {{"k", "old", "new"}}},
        {"an incomplete record is dropped", "k\nold\nnew\nj\nold\n", {{"k", "old", "new"}}},
        {"NUL and high bytes are kept",
         std::string("k\0\xFF\nold\nnew\n", 13),
         {{std::string("k\0\xFF", 3), "old", "new"}}},
        {"sorted by key, equal keys in file order",
         "b\n1\n2\nA\n1\n2\na\n3\n4\n",
         {{"A", "1", "2"}, {"a", "3", "4"}, {"b", "1", "2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Records got;
        for (const auto& r : notemend::ParseUpdateFile(c.bytes))
            got.push_back({r.key, r.expected, r.replacement});
        EXPECT_EQ(got, c.records);
    }
}

// Per the expected text, M1@old is rewritten to M1@new, the line without an at sign and the second
// M1 line are not in the output, M10 passes through, and M2, whose expected line is empty, is
// added with a message.
TEST(UpdateDescriptions, WholeRunInMemory) {
    std::ostringstream messages;
    EXPECT_EQ(notemend::UpdateDescriptions("M1\nold\nnew\nM2\n\nadded\n", "M10@x\nnone\nM1@old\nM1@dup\n",
                                           messages),
              "M1@new\nM10@x\nM2@added\n");
    EXPECT_EQ(messages.str(), "Oggetto M2 nuovo\n");
}

TEST(CompareIgnoringCase, FoldsAsciiLettersOnlyAndPutsPrefixesFirst) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // Letters must fold to lower case for "[" to sort before "a", since as upper case 'A' (0x41)
    // would sort before '[' (0x5B). 0xE9 sorting after 'z' shows high bytes compare unsigned and
    // unfolded, and '@' (0x40) sorting after '0' (0x30) gives "M1@" after "M10".
    const Case cases[] = {
        {"M1", "M10", -1}, {"abc", "ABC", 0}, {"a", "B", -1},
        {"Z", "a", 1},     {"[", "a", -1},  // '[' lies between 'Z' and 'a'
        {"\xE9", "z", 1},  {"", "", 0},       {"M1@", "M10", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        int result = notemend::CompareIgnoringCase(c.a, c.b);
        // Only the sign of the result is specified, so it is reduced to -1, 0 or 1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign);
    }
}

}  // namespace
