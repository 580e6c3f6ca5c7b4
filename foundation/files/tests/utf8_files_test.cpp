/*
 * Tests the path layer of utf8_files against a real temporary folder. Program paths with
 * backslashes and any case resolve to the files on disk, and reads fall back to an installation
 * folder while writes stay in the program folder. The line, existence, rename, delete and copy
 * routines must report their results as their callers expect. The fixture makes the program folder
 * the current folder and points the installation folder at a sibling that each test may fill, then
 * restores both.
 */
#include "foundation/files/utf8_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "foundation/files/embedded_files.h"
#include "platform/files/paths.h"
#include "platform/testing/temp_folder.h"

namespace foundation {
namespace {

using testing_support::ReadWholeFile;
using testing_support::TempFolder;
namespace fs = std::filesystem;

// Runs the test inside a fresh program folder, with an installation folder beside it.
class Utf8Files : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = fs::current_path();
        fs::create_directories(folder_.Path() / "program");
        fs::current_path(folder_.Path() / "program");
        platform::SetInstallationFolder(folder_.Path() / "install");
    }
    void TearDown() override {
        platform::SetInstallationFolder({});
        fs::current_path(previous_);
    }
    // Reads a whole file through OpenFileUtf8, so it follows the same path resolution as the
    // program; "<null>" marks a file that did not open, and no test content equals it.
    std::string Read(const std::string& path) {
        FileHandle file = OpenFileUtf8(path, "rb");
        if (!file) return "<null>";
        std::string out;
        int c;
        while ((c = std::fgetc(file.get())) != EOF) out += static_cast<char>(c);
        return out;
    }

    TempFolder folder_;
    fs::path previous_;
};

TEST_F(Utf8Files, ProgramPathsFindFilesWhateverTheirCase) {
    folder_.Write("program/dati/x.dat", "x");
    folder_.Write("program/dati/incoming/x", "incoming");
    EXPECT_EQ(Read("DATI\\X.DAT"), "x");
    EXPECT_EQ(Read("dati\\X.DAT"), "x");
    EXPECT_EQ(Read("DATI\\incoming\\x"), "incoming");
    // An absolute path whose last parts differ in case still finds the file.
    EXPECT_EQ(Read((folder_.Path() / "program/DATI/X.dat").string()), "x");
    EXPECT_EQ(Read("dati\\missing.dat"), "<null>");
}

TEST_F(Utf8Files, ReadingAlsoFindsTheInstalledFileWritingStaysInTheProgramFolder) {
    folder_.Write("install/dati/deltat.dat", "installed");
    fs::create_directories(folder_.Path() / "program/dati");  // made at start-up
    // No program copy exists yet, so the read falls back to the installation folder.
    EXPECT_EQ(Read("DATI\\deltat.dat"), "installed");
    {
        // A writing mode never resolves to the installed file, so this creates the program copy.
        FileHandle out = OpenFileUtf8("DATI\\deltat.dat", "wb");
        ASSERT_TRUE(out);
        std::fputs("mine", out.get());
    }
    EXPECT_EQ(ReadWholeFile(folder_.Path() / "program/dati/deltat.dat"), "mine");
    EXPECT_EQ(ReadWholeFile(folder_.Path() / "install/dati/deltat.dat"), "installed");
    // Once a program copy exists, reading prefers it over the installed one.
    EXPECT_EQ(Read("dati\\deltat.dat"), "mine");
}

TEST_F(Utf8Files, TextModeReadsCrlfLines) {
    // 16 bytes: a CRLF line, a bare LF, an empty CRLF line and a final line ending in a lone CR.
    folder_.Write("program/lines.txt", std::string("one\r\ntwo\n\r\nlast\r", 16));
    FileHandle file = OpenFileUtf8("lines.txt", "rt");
    ASSERT_TRUE(file);
    std::string line;
    std::vector<std::string> lines;
    while (ReadTextLine(file.get(), line)) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "last"}));
}

TEST_F(Utf8Files, FoldersNeverOpen) {
    fs::create_directories(folder_.Path() / "program/saved");
    EXPECT_FALSE(OpenFileUtf8("saved", "rb"));
    EXPECT_FALSE(OpenFileUtf8("SAVED", "r"));
}

TEST_F(Utf8Files, FileExists) {
    folder_.Write("program/dati/box.sit", "0123456789");
    fs::create_directories(folder_.Path() / "program/script");
    EXPECT_TRUE(FileExists("dati\\box.sit"));
    // An embedded-file reference counts as existing when its container opens, whatever the case of
    // the name.
    EXPECT_TRUE(FileExists("DATI\\BOX.SIT::4"));
    EXPECT_FALSE(FileExists("dati\\missing.sit"));
    EXPECT_FALSE(FileExists("dati\\missing.sit::4"));
    EXPECT_FALSE(FileExists("script"));
    // A negative offset in the reference is refused.
    EXPECT_FALSE(FileExists("dati\\box.sit::-1"));
}

TEST_F(Utf8Files, RenameNeverReplaces) {
    folder_.Write("program/a.txt", "a");
    folder_.Write("program/b.txt", "b");
    // B.TXT resolves to the existing b.txt, so the rename is refused and both files keep their
    // bytes.
    EXPECT_NE(RenameFileUtf8("a.txt", "B.TXT"), 0);
    EXPECT_EQ(ReadWholeFile(folder_.Path() / "program/a.txt"), "a");
    EXPECT_EQ(ReadWholeFile(folder_.Path() / "program/b.txt"), "b");

    EXPECT_EQ(RenameFileUtf8("A.TXT", "c.txt"), 0);
    EXPECT_FALSE(fs::exists(folder_.Path() / "program/a.txt"));
    EXPECT_EQ(ReadWholeFile(folder_.Path() / "program/c.txt"), "a");
    EXPECT_EQ(RenameFileUtf8("missing.txt", "d.txt"), -1);
}

TEST_F(Utf8Files, DeleteReportsAMissingFile) {
    folder_.Write("program/temp/undo001.sit", "x");
    EXPECT_EQ(DeleteFileUtf8("TEMP\\undo001.sit"), 0);
    EXPECT_FALSE(fs::exists(folder_.Path() / "program/temp/undo001.sit"));
    EXPECT_EQ(DeleteFileUtf8("TEMP\\undo001.sit"), -1);
}

TEST_F(Utf8Files, CopyFileUtf8) {
    folder_.Write("program/src.txt", "source");
    folder_.Write("program/dst.txt", "existing");
    errno = 0;
    // An existing target gives 0 with errno EEXIST as the reason, and the target keeps its bytes.
    EXPECT_EQ(CopyFileUtf8("src.txt", "dst.txt", true), 0);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(ReadWholeFile(folder_.Path() / "program/dst.txt"), "existing");

    EXPECT_NE(CopyFileUtf8("src.txt", "dst.txt", false), 0);
    EXPECT_EQ(ReadWholeFile(folder_.Path() / "program/dst.txt"), "source");
    EXPECT_NE(CopyFileUtf8("src.txt", "new.txt", true), 0);
    EXPECT_EQ(ReadWholeFile(folder_.Path() / "program/new.txt"), "source");
    // A missing source returns 0 and creates no target.
    EXPECT_EQ(CopyFileUtf8("missing.txt", "other.txt", false), 0);
    EXPECT_FALSE(fs::exists(folder_.Path() / "program/other.txt"));
}

TEST_F(Utf8Files, CopyFileContents) {
    folder_.Write("program/box.sit", "HEADcontent");
    folder_.Write("program/old.txt", "old");
    EXPECT_FALSE(CopyFileContents("box.sit", "old.txt", false));
    EXPECT_EQ(ReadWholeFile(folder_.Path() / "program/old.txt"), "old");
    // HEAD is four bytes, so offset 4 starts exactly at "content".
    EXPECT_TRUE(CopyFileContents("box.sit::4", "old.txt", true));  // from the content to the end
    EXPECT_EQ(ReadWholeFile(folder_.Path() / "program/old.txt"), "content");
    EXPECT_FALSE(CopyFileContents("missing", "x.txt", true));
    EXPECT_FALSE(fs::exists(folder_.Path() / "program/x.txt"));
}

}  // namespace
}  // namespace foundation
