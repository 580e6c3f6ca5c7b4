/*
 * Exercises small text helpers: zero-terminated strings on C++ streams and on C files, a bounded
 * history list kept in a text file, the duration parser, and the check for whether a path exists.
 * Each file-based case works in its own TempFolder, so files written by one test are never seen by
 * another. HistoryList writes its file when it is destroyed, so a test that reads the saved file
 * first closes the list's scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/text/duration.h"
#include "foundation/text/history_list.h"
#include "foundation/text/path_exists.h"
#include "foundation/text/stream_strings.h"
#include "platform/testing/temp_folder.h"

namespace foundation {
namespace {

using namespace std::string_literals;
using testing_support::ReadWholeFile;
using testing_support::TempFolder;
using Entries = std::vector<std::string>;

TEST(StreamStrings, WriteAndReadNulTerminated) {
    std::ostringstream out;
    WriteStreamString("abc", out);
    // The std::string literal keeps the embedded zero. Only "x" and one terminator reach the
    // stream, so the writer stops at the first zero byte.
    WriteStreamString("x\0ignored"s, out);
    WriteStreamString("", out);
    EXPECT_EQ(out.str(), "abc\0x\0\0"s);

    std::istringstream in("abc\0def\0cut"s);
    EXPECT_EQ(ReadStreamString(in), "abc");
    EXPECT_EQ(in.tellg(), 4);  // stopped just after the zero
    EXPECT_EQ(ReadStreamString(in), "def");
    EXPECT_EQ(ReadStreamString(in), "cut");  // cut by the end: as read, no error
    EXPECT_EQ(ReadStreamString(in), "");
}

TEST(StreamStrings, FilePairBehavesTheSame) {
    TempFolder folder;
    const std::filesystem::path path = folder.Path() / "strings.bin";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    // The test expects a return of 1 for each call, including the empty string, which writes only
    // its terminator.
    EXPECT_EQ(WriteFileString("abc", out), 1u);
    EXPECT_EQ(WriteFileString("", out), 1u);
    // These trailing bytes have no terminator, so the read that reaches them stops at end of file.
    std::fputs("cut", out);
    std::fclose(out);
    EXPECT_EQ(ReadWholeFile(path), "abc\0\0cut"s);

    std::FILE* in = std::fopen(path.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(ReadFileString(in), "abc");
    EXPECT_EQ(std::ftell(in), 4);
    EXPECT_EQ(ReadFileString(in), "");
    EXPECT_EQ(ReadFileString(in), "cut");
    EXPECT_EQ(ReadFileString(in), "");
    std::fclose(in);
}

TEST(HistoryList, AddMovesRepeatsToTheEndAndDropsTheOldest) {
    TempFolder folder;
    const std::string path = (folder.Path() / "gotohist.txt").string();
    {
        HistoryList list(3, path);
        EXPECT_TRUE(list.Entries().empty());
        // Re-adding "a" moves it to the end, the empty string is not stored, and with capacity 3
        // adding "d" drops the oldest entry: a, then a b, then b a, then b a c, then a c d.
        for (const char* s : {"a", "b", "a", "c", "", "d"}) list.Add(s);
        EXPECT_EQ(list.Entries(), (Entries{"a", "c", "d"}));
    }
    EXPECT_EQ(ReadWholeFile(path), "a\nc\nd\n");  // saved on destruction, oldest first
    HistoryList reloaded(3, path);
    EXPECT_EQ(reloaded.Entries(), (Entries{"a", "c", "d"}));
}

TEST(HistoryList, LoadSkipsEmptyLinesMergesDuplicatesAndReadsCrlf) {
    TempFolder folder;
    // The LF, CRLF and no-final-newline files hold the same lines, so all three loads must yield
    // the same list.
    const std::string lf = folder.Write("lf.txt", "M31\n\nM42\nM31\nNGC 7000\nM13\n").string();
    const std::string crlf =
        folder.Write("crlf.txt", "M31\r\n\r\nM42\r\nM31\r\nNGC 7000\r\nM13\r\n").string();
    const std::string no_end = folder.Write("noend.txt", "M42\nM31\nNGC 7000\nM13").string();
    HistoryList list(3, folder.Write("start.txt", "old\n").string());
    ASSERT_TRUE(list.Load(lf));
    // The six lines reduce as a run of Add calls would. The blank line is skipped, the second M31
    // moves to the end, and with capacity 3 the oldest entries drop, leaving M31, NGC 7000, M13.
    EXPECT_EQ(list.Entries(), (Entries{"M31", "NGC 7000", "M13"}));
    ASSERT_TRUE(list.Load(crlf));
    EXPECT_EQ(list.Entries(), (Entries{"M31", "NGC 7000", "M13"}));
    ASSERT_TRUE(list.Load(no_end));
    EXPECT_EQ(list.Entries(), (Entries{"M31", "NGC 7000", "M13"}));

    // A failed load returns false and leaves the entries as they were.
    EXPECT_FALSE(list.Load((folder.Path() / "missing.txt").string()));
    EXPECT_EQ(list.Entries(), (Entries{"M31", "NGC 7000", "M13"}));  // kept

    const std::string saved = (folder.Path() / "saved.txt").string();
    ASSERT_TRUE(list.Save(saved));
    EXPECT_EQ(ReadWholeFile(saved), "M31\nNGC 7000\nM13\n");
}

TEST(HistoryList, LongLinesAreKeptWhole) {
    TempFolder folder;
    // This 10000-character line must come back as a single entry, not split into pieces.
    const std::string long_entry(10000, 'x');
    HistoryList list(5, folder.Write("h.txt", long_entry + "\nshort\n").string());
    EXPECT_EQ(list.Entries(), (Entries{long_entry, "short"}));
}

TEST(HistoryList, StringsWithPrefixIsCaseSensitiveInListOrder) {
    TempFolder folder;
    HistoryList list(10, (folder.Path() / "h.txt").string());
    for (const char* s : {"M31", "m33", "M3", "NGC 224"}) list.Add(s);
    // Matching is case sensitive, so "m33" is left out, and the results keep the list's order.
    EXPECT_EQ(StringsWithPrefix(list, "M3"), (Entries{"M31", "M3"}));
    EXPECT_EQ(StringsWithPrefix(list, ""), (Entries{"M31", "m33", "M3", "NGC 224"}));
    EXPECT_TRUE(StringsWithPrefix(list, "M311").empty());
}

TEST(ParseDuration, ThePartsTable) {
    struct Case {
        const char* text;
        double seconds;
    };
    // The year is 31557600 s, so "1y" equals 365.25 days, and "g" and "a" scale like days and
    // years ("2g" is 172800, "2a" is 63115200). A comma works as a decimal point, an unknown
    // suffix leaves plain seconds ("7x" is 7), and "abc", the empty string and a second part as in
    // "5m 3s" all give 0.
    const std::vector<Case> cases = {
        {"90", 90},       {"1.5h", 5400},  {"1,5 h", 5400}, {"-2d", -172800},  {"250ms", 0.25},
        {"5m", 300},      {"5 min", 300},  {"5mn", 300},    {"3us", 3e-6},     {"2ns", 2e-9},
        {"1y", 31557600}, {"2g", 172800},  {"abc", 0},      {"5m 3s", 0},      {"1.2.3", 1.23},
        {"7x", 7},        {"", 0},         {" +4 s", 4},    {"2a", 63115200},  {"3ps", 3e-12},
        {"4fs", 4e-15},   {"10 H", 36000}, {"-1.5m", -90},  {"1.5d3", 129600},
    };
    for (const Case& c : cases) {
        const double got = ParseDuration(c.text);
        // The tolerance is relative, so for the cases that expect 0 the bound is 0 and the result
        // must match exactly.
        EXPECT_NEAR(got, c.seconds, std::abs(c.seconds) * 1e-12) << "«" << c.text << "»";
    }
}

TEST(PathExists, FilesAndFolders) {
    TempFolder folder;
    folder.Write("Sub/file.dat", "x");
    EXPECT_TRUE(PathExists((folder.Path() / "Sub/file.dat").string()));
    EXPECT_TRUE(PathExists((folder.Path() / "Sub").string()));
    // Upper case and a backslash still find Sub/file.dat, so the check ignores case and accepts
    // either separator.
    EXPECT_TRUE(PathExists((folder.Path() / "SUB\\FILE.DAT").string()));
    EXPECT_FALSE(PathExists((folder.Path() / "Sub/other.dat").string()));
}

}  // namespace
}  // namespace foundation
