/*
 * Runs WriteFileAtomically against real files in a temporary folder, checking the target's bytes
 * afterwards and counting the folder's entries to show no temporary file was left. The failing
 * cases cover a writer returning false, a writer throwing, the operating system refusing writes
 * under a file-size limit, and a read-only folder.
 */
#include "platform/files/atomic_write.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>

#include "platform/testing/temp_folder.h"

namespace fs = std::filesystem;
using testing_support::ReadWholeFile;
using testing_support::TempFolder;

namespace {

// Counts every entry, temporary files included.
size_t EntriesIn(const fs::path& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++n;
    return n;
}

// Exits 0 when the write reported its failure.
[[noreturn]] void WriteUnderSizeLimit(const fs::path& target) {
    // Ignoring SIGXFSZ turns a write past the limit into an EFBIG error instead of killing the
    // process.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    // 64 bytes against 100000 to write, so the failure comes part way through the contents.
    limit.rlim_cur = limit.rlim_max = 64;
    setrlimit(RLIMIT_FSIZE, &limit);
    bool ok = platform::WriteFileAtomically(target, std::string(100000, 'n'));
    std::exit(ok ? 1 : 0);
}

// 24 bytes with an embedded NUL, so a comparison shows the old bytes survived exactly, not only up
// to the NUL.
const std::string kOld = std::string("old contents\0with a NUL\n", 24);

}  // namespace

// Mode 0640 differs from the 0644 a fresh file gets under umask 022, so seeing it afterwards shows
// the old mode was copied.
TEST(AtomicWrite, ReplacesTheFileAndKeepsItsMode) {
    TempFolder folder;
    fs::path target = folder.Write("table.dat", kOld);
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(platform::WriteFileAtomically(target, std::string_view("new")));
    EXPECT_EQ(ReadWholeFile(target), "new");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // One entry: the temporary file was renamed, not left beside the target.
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);
}

// An empty view holds a null pointer: the file becomes empty, and the sanitizers stay quiet.
TEST(AtomicWrite, EmptyContentsEmptyTheFile) {
    TempFolder folder;
    fs::path target = folder.Write("table.dat", kOld);
    ASSERT_TRUE(platform::WriteFileAtomically(target, std::string_view()));
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(fs::file_size(target), 0u);
}

// Neither file exists beforehand, so this also covers the mode taken from the umask.
TEST(AtomicWrite, CreatesAMissingFileThroughEitherKindOfWriter) {
    TempFolder folder;
    ASSERT_TRUE(platform::WriteFileAtomically(
        folder.Path() / "a.txt", [](std::FILE* f) { return std::fputs("from FILE\n", f) >= 0; }));
    ASSERT_TRUE(platform::WriteFileAtomically(folder.Path() / "b.txt", [](std::ostream& out) {
        out << "from stream " << 42 << '\n';
        return true;
    }));
    EXPECT_EQ(ReadWholeFile(folder.Path() / "a.txt"), "from FILE\n");
    EXPECT_EQ(ReadWholeFile(folder.Path() / "b.txt"), "from stream 42\n");
    EXPECT_EQ(EntriesIn(folder.Path()), 2u);
}

TEST(AtomicWrite, AWriterThatGivesUpHalfWayLeavesTheOldFile) {
    TempFolder folder;
    fs::path target = folder.Write("locations.dat", kOld);
    EXPECT_FALSE(platform::WriteFileAtomically(target, [](std::FILE* f) {
        std::fputs("half of the new", f);
        return false;
    }));
    EXPECT_EQ(ReadWholeFile(target), kOld);
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);
}

// The exception passes out through WriteFileAtomically, and AtomicFile's destructor removes the
// temporary file on the way.
TEST(AtomicWrite, AThrowingWriterLeavesTheOldFile) {
    TempFolder folder;
    fs::path target = folder.Write("locations.dat", kOld);
    EXPECT_THROW(platform::WriteFileAtomically(target,
                                               [](std::ostream& out) -> bool {
                                                   out << "partial";
                                                   throw std::runtime_error("disk on fire");
                                               }),
                 std::runtime_error);
    EXPECT_EQ(ReadWholeFile(target), kOld);
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);
}

// A stream that really fails: the file-size limit makes the operating system refuse writes
// past a few bytes, half way through the new contents.
TEST(AtomicWrite, AStreamThatFailsHalfWayLeavesTheOldFile) {
    TempFolder folder;
    fs::path target = folder.Write("situation.sit", kOld);
    // EXPECT_EXIT runs the writer in a child process, so the file-size limit and the ignored
    // signal never reach the other tests.
    EXPECT_EXIT(WriteUnderSizeLimit(target), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadWholeFile(target), kOld);
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);
}

TEST(AtomicWrite, FailsCleanlyWhenTheFolderIsReadOnly) {
    // Root bypasses directory permissions, so mkostemp would succeed and the case would show
    // nothing.
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    TempFolder folder;
    fs::path target = folder.Write("ro/file.txt", kOld);
    // With only read and search left, the temporary file cannot be created and the target is never
    // touched.
    fs::permissions(folder.Path() / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(platform::WriteFileAtomically(target, std::string_view("new")));
    EXPECT_EQ(ReadWholeFile(target), kOld);
}
