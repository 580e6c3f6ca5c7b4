// Readers of the program's files facing what is not a regular file or fails to read, and names
// the user gave that look like embedded-file references.

#include "platform/testing/odd_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/files/data_files.h"
#include "foundation/files/embedded_files.h"
#include "foundation/files/utf8_files.h"
#include "platform/files/paths.h"
#include "platform/testing/temp_folder.h"

namespace foundation {
namespace {

using testing_support::FifoWatchdog;
using testing_support::TempFolder;
namespace fs = std::filesystem;

class OddFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        InitDataFileGlobals();
        previous_ = fs::current_path();
        fs::create_directories(folder_.Path() / "program");
        fs::current_path(folder_.Path() / "program");
        platform::SetInstallationFolder({});
        DataFolders.base = (folder_.Path() / "program").string() + "/";
        SearchOnCd = false;
    }
    void TearDown() override {
        InitDataFileGlobals();
        fs::current_path(previous_);
    }
    fs::path Program(const std::string& name) const { return folder_.Path() / "program" / name; }

    TempFolder folder_;
    fs::path previous_;
};

// Every opener, for reading and for writing, refuses a folder and a FIFO in place of a data file
// at once and leaves it as it was.
TEST_F(OddFiles, FoldersAndFifosNeverOpen) {
    const fs::path fifo = testing_support::MakeFifoAt(Program("dati/fifo.dat"));
    testing_support::MakeFolderAt(Program("dati/folder.dat"));
    FifoWatchdog watchdog(fifo);
    std::ostringstream embedded;
    for (const std::string name : {"dati/fifo.dat", "dati/folder.dat"}) {
        SCOPED_TRACE(name);
        for (const char* mode : {"rb", "rt", "r+b", "wb", "ab"}) {
            SCOPED_TRACE(mode);
            platform::FileReadError error = platform::FileReadError::None;
            EXPECT_FALSE(OpenFileUtf8(name, mode, &error));
            EXPECT_EQ(error, platform::FileReadError::NotRegular);
            EXPECT_FALSE(OpenEmbeddedFile(name + "::4", mode));
            EXPECT_FALSE(OpenDataFile(name, mode));
            EXPECT_FALSE(OpenDataFileInBase(name, mode));
        }
        EXPECT_FALSE(FileExists(name));
        EXPECT_FALSE(PlainFileExists(name));
        EXPECT_FALSE(CopyFileIntoStream(name, embedded));
        EXPECT_FALSE(CopyFileContents(name, "copy.dat", true));
    }
    EXPECT_TRUE(embedded.str().empty());
    EXPECT_FALSE(fs::exists(Program("copy.dat")));
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_directory(Program("dati/folder.dat")));
    EXPECT_FALSE(watchdog.Fired()) << "a reader blocked on the FIFO";
}

// A regular file whose read fails: the line reader says so instead of reporting the end.
TEST_F(OddFiles, ReadErrorIsNoEndOfFile) {
    const fs::path broken = testing_support::MakeReadErrorAt(Program("broken.txt"));
    FileHandle file = OpenFileUtf8("broken.txt", "rt");
    ASSERT_TRUE(file) << "a regular file opens";
    std::string line = "old";
    EXPECT_EQ(ReadTextLineChecked(file.get(), line), LineRead::Error);
    EXPECT_EQ(line, "");
    EXPECT_FALSE(ReadTextLine(file.get(), line));
}

// A stream that gives `text` and then fails.
struct FailingStream {
    std::string text;
    size_t at = 0;
};

ssize_t ReadThenFail(void* cookie, char* buffer, size_t size) {
    auto* stream = static_cast<FailingStream*>(cookie);
    if (stream->at == stream->text.size()) {
        errno = EIO;
        return -1;
    }
    const size_t n = std::min(size, stream->text.size() - stream->at);
    stream->text.copy(buffer, n, stream->at);
    stream->at += n;
    return static_cast<ssize_t>(n);
}

TEST(ReadTextLineChecked, ALineCutByAReadErrorIsNoLine) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"one\n", {"one"}},
        {"one\r\ntw", {"one"}},
        {"one\n\n", {"one", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FailingStream stream{c.text};
        FileHandle file(fopencookie(&stream, "r", {ReadThenFail, nullptr, nullptr, nullptr}));
        ASSERT_TRUE(file);
        std::vector<std::string> lines;
        std::string line;
        LineRead read;
        while ((read = ReadTextLineChecked(file.get(), line)) == LineRead::Line) lines.push_back(line);
        EXPECT_EQ(read, LineRead::Error);
        EXPECT_EQ(lines, c.lines);
    }
}

// Whole texts split into the lines a file of the same bytes reads as.
TEST_F(OddFiles, SplitTextLinesReadsAsTheFileReader) {
    for (const std::string& text : {std::string(""), std::string("a"), std::string("a\n"), std::string("\n"),
                                    std::string("a\r\n\r\nb\r"), std::string("\n\nx\n\n"),
                                    std::string("nul\0inside\n", 11), std::string("\r")}) {
        SCOPED_TRACE(text);
        folder_.Write("program/lines.txt", text);
        FileHandle file = OpenFileUtf8("lines.txt", "rt");
        ASSERT_TRUE(file);
        std::vector<std::string> read;
        std::string line;
        while (ReadTextLine(file.get(), line)) read.push_back(line);
        EXPECT_EQ(SplitTextLines(text), read);
    }
}

// "::" in a name the user gave is part of the name: the plain-path entries never reach into the
// file before it.
TEST_F(OddFiles, PlainPathsTakeTheNameAsItStands) {
    folder_.Write("program/box", "0123456789");
    EXPECT_TRUE(FileExists("box::4")) << "the program's own references still work";
    EXPECT_FALSE(PlainFileExists("box::4"));
    folder_.Write("program/notes::4", "mine");
    EXPECT_TRUE(PlainFileExists("notes::4"));
    FileHandle file = OpenFileUtf8("notes::4", "rb");
    ASSERT_TRUE(file);
    char bytes[8] = {};
    EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, file.get()), 4u);
    EXPECT_EQ(std::string(bytes, 4), "mine");

    // A target named like a reference into an existing file is a new file of its own.
    folder_.Write("program/source.txt", "copied");
    EXPECT_TRUE(CopyFileContents("source.txt", "box::0", false));
    EXPECT_EQ(testing_support::ReadWholeFile(Program("box::0")), "copied");
    EXPECT_EQ(testing_support::ReadWholeFile(Program("box")), "0123456789");
    EXPECT_FALSE(CopyFileContents("source.txt", "box::0", false)) << "now it exists";
    EXPECT_EQ(CopyFileUtf8("source.txt", "box::1", true), 1);
}

}  // namespace
}  // namespace foundation
