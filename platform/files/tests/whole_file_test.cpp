/*
 * Tests the error ReadWholeFile gives for each kind of path under a limit of 100 bytes. It checks
 * that OpenRegularFile refuses folders and FIFOs in every mode without altering them, while it
 * opens, truncates and creates regular files. A failed read must leave no bytes and no reserved
 * capacity.
 */
#include "platform/files/whole_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/testing/read_only_folder.h"
#include "platform/testing/temp_folder.h"

namespace fs = std::filesystem;
using platform::FileReadError;
using testing_support::TempFolder;

namespace {

TEST(ReadWholeFile, OutcomesByKindOfFile) {
    TempFolder folder;
    const fs::path empty = folder.Write("empty", "");
    const fs::path small = folder.Write("small", std::string("ab\0c", 4));
    const fs::path limit = folder.Write("limit", std::string(100, 'x'));
    const fs::path over = folder.Write("over", std::string(101, 'x'));
    const fs::path fifo = folder.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    struct Case {
        const char* what;
        fs::path path;
        FileReadError error;
        size_t size;
    };
    // 100 bytes equal the limit and pass, while 101 exceed it; a path below a regular file fails
    // with ENOTDIR, which counts as missing.
    const Case cases[] = {
        {"empty", empty, FileReadError::None, 0},
        {"with a NUL", small, FileReadError::None, 4},
        {"exactly the limit", limit, FileReadError::None, 100},
        {"one byte over the limit", over, FileReadError::TooLarge, 0},
        {"missing", folder.Path() / "none", FileReadError::Missing, 0},
        {"below a file", small / "x", FileReadError::Missing, 0},
        {"a folder", folder.Path(), FileReadError::NotRegular, 0},
        // Blocks for ever when opened for reading in the usual way.
        {"a FIFO", fifo, FileReadError::NotRegular, 0},
        {"a device", "/dev/zero", FileReadError::NotRegular, 0},
        // A regular file whose read fails: the reader must not take it for the end.
        {"a read error", "/proc/self/mem", FileReadError::ReadError, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::WholeFile file = platform::ReadWholeFile(c.path, 100);
        EXPECT_EQ(file.error, c.error) << platform::DescribeFileReadError(file.error);
        EXPECT_EQ(file.bytes.size(), c.size);
        // The buffer never holds more than the expected size: a failure releases it, and a success
        // reserves no more than the file's size.
        EXPECT_LE(file.bytes.capacity(), std::max<size_t>(c.size, 0));
    }
}

TEST(ReadWholeFile, UnreadableFile) {
    TempFolder folder;
    const fs::path secret = folder.Write("locked/secret", "text");
    // With no access rights the open itself fails, which is reported as CannotOpen; lowering the
    // rights may not take effect for every user, hence the check.
    fs::permissions(secret, fs::perms::none);
    testing_support::ReadOnlyFolder readOnly(folder.Path() / "locked");
    if (!readOnly.Effective()) GTEST_SKIP() << "the access rights cannot be lowered here";
    const platform::WholeFile file = platform::ReadWholeFile(secret, 100);
    EXPECT_EQ(file.error, FileReadError::CannotOpen);
    EXPECT_TRUE(file.bytes.empty());
}

TEST(OpenRegularFile, RefusesWhatIsNotARegularFileInEveryMode) {
    TempFolder folder;
    const fs::path fifo = folder.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opens with write access fail in open itself, EISDIR for the folder and ENXIO for the FIFO
    // with no reader; the rest open and are refused on their type, all as NotRegular.
    for (const char* mode : {"rb", "r+b", "wb", "ab"}) {
        SCOPED_TRACE(mode);
        for (const fs::path& path : {fifo, folder.Path()}) {
            FileReadError error = FileReadError::None;
            EXPECT_EQ(platform::OpenRegularFile(path, mode, &error), nullptr);
            EXPECT_EQ(error, FileReadError::NotRegular);
        }
    }
    // Truncation waited for the type check, so the FIFO is still there and untouched.
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST(OpenRegularFile, OpensAndCreatesRegularFiles) {
    TempFolder folder;
    const fs::path path = folder.Write("a.txt", "old");
    {
        platform::UniqueFile file = platform::OpenRegularFile(path, "rb");
        ASSERT_NE(file, nullptr);
        char buffer[8] = {};
        EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, file.get()), 3u);
        // The stream blocks again once open: the descriptor lost O_NONBLOCK.
        EXPECT_EQ(::fcntl(::fileno(file.get()), F_GETFL) & O_NONBLOCK, 0);
    }
    {
        // wb truncates only after the type check; leaving the block closes the stream, so 'new' is
        // flushed before it is read back.
        platform::UniqueFile file = platform::OpenRegularFile(path, "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("new", file.get());
    }
    EXPECT_EQ(testing_support::ReadWholeFile(path), "new");
    FileReadError error = FileReadError::None;
    // ab creates the missing file through O_CREAT.
    EXPECT_NE(platform::OpenRegularFile(folder.Path() / "created", "ab", &error), nullptr);
    EXPECT_EQ(error, FileReadError::None);
    EXPECT_TRUE(fs::is_regular_file(folder.Path() / "created"));
}

}  // namespace
