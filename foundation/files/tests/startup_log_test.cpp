/*
 * Tests the start-up log written to start.log in the current folder. Each status line is preceded
 * by a UTC time-of-day stamp taken from a clock the test replaces, and each open-result text is
 * written once per run. Logging calls made while the log is closed write nothing. Before each test
 * the fixture resets the data-file globals and moves into a temporary folder, and after it
 * restores both, so the file lands in that folder and no state carries from one test to the next.
 */
#include "foundation/files/startup_log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "foundation/files/data_files.h"
#include "platform/testing/read_only_folder.h"
#include "platform/testing/temp_folder.h"

namespace foundation {
namespace {

using testing_support::ReadOnlyFolder;
using testing_support::ReadWholeFile;
using testing_support::TempFolder;
namespace fs = std::filesystem;
using namespace std::chrono;

// 2026-12-14 12:34:56.789 UTC plus `extra`.
system_clock::time_point At(microseconds extra = {}) {
    return sys_days{year{2026} / December / 14} + hours{12} + minutes{34} + seconds{56} + milliseconds{789} +
           extra;
}

class StartupLogFile : public ::testing::Test {
  protected:
    void SetUp() override {
        InitDataFileGlobals();
        previous_folder_ = fs::current_path();
        fs::current_path(folder_.Path());
        // Fixes every stamp to the same instant, so the expected texts can be spelled out exactly;
        // a test may install another clock after this.
        SetStartupLogClock([] { return At(); });
    }
    void TearDown() override {
        InitDataFileGlobals();
        fs::current_path(previous_folder_);
    }
    std::string Log() const { return ReadWholeFile(folder_.Path() / "start.log"); }

    TempFolder folder_;
    fs::path previous_folder_;
};

TEST_F(StartupLogFile, StatusLineIsStampedWithTheUtcTime) {
    OpenStartupLog();
    LogStartupStatus("Create main window");
    EXPECT_EQ(Log(), "12:34:56.789\nCreate main window\n");
    // With StartDebug set, closing the log adds the heap check line after the last status.
    StartDebug = true;
    LogStartupStatus("Load stars");
    CloseStartupLog();
    EXPECT_EQ(Log(), "12:34:56.789\nCreate main window\n12:34:56.789\nLoad stars\nheap check result: 0\n");
}

TEST_F(StartupLogFile, LinesWithinOneMillisecondShareTheStamp) {
    int calls = 0;
    // The first call is 100 µs past the whole millisecond and the second 900 µs past it. Both
    // stamps read .789, so the stamp drops the sub-millisecond part instead of rounding 789.9 up
    // to 790.
    SetStartupLogClock([&calls] { return At(microseconds{++calls == 1 ? 100 : 900}); });
    OpenStartupLog();
    LogStartupStatus("a");
    LogStartupStatus("b");
    CloseStartupLog();
    EXPECT_EQ(Log(), "12:34:56.789\na\n12:34:56.789\nb\n");
}

TEST_F(StartupLogFile, StampIsTheTimeOfDayOfAnyDate) {
    // An instant before the clock's epoch, where the count since the epoch is negative, still
    // yields its plain time of day.
    SetStartupLogClock(
        [] { return sys_days{year{1969} / July / 20} + hours{20} + minutes{17} + milliseconds{40}; });
    OpenStartupLog();
    LogStartupStatus("x");
    CloseStartupLog();
    EXPECT_EQ(Log(), "20:17:00.040\nx\n");
}

TEST_F(StartupLogFile, LongStatusIsWrittenWhole) {
    // Ten thousand characters, so a stamp or line built in a fixed-size buffer would show up as a
    // cut text.
    const std::string text(10000, 's');
    OpenStartupLog();
    LogStartupStatus(text);
    CloseStartupLog();
    EXPECT_EQ(Log(), "12:34:56.789\n" + text + "\n");
}

TEST_F(StartupLogFile, NothingIsWrittenWhileClosedAndEachTextOnlyOnce) {
    LogStartupStatus("before");
    LogOpenResult("File [a] failed opening");
    OpenStartupLog();
    // Neither call made before opening left anything in the new file.
    EXPECT_EQ(Log(), "");
    // A text that came while the log was closed was not written, so it is written now.
    LogOpenResult("File [a] failed opening");
    LogOpenResult("File [b] failed opening");
    LogOpenResult("File [a] failed opening");
    CloseStartupLog();
    // Each entry carries the prefix and a trailing space, and the repeated [a] is dropped.
    EXPECT_EQ(Log(), "[open result] File [a] failed opening \n[open result] File [b] failed opening \n");

    // A second log of the same run (truncated) never repeats a text.
    OpenStartupLog();
    LogOpenResult("File [b] failed opening");
    LogOpenResult("File [c] failed opening");
    CloseStartupLog();
    EXPECT_EQ(Log(), "[open result] File [c] failed opening \n");
}

TEST_F(StartupLogFile, UnwritableFolderLeavesTheLogClosed) {
    ReadOnlyFolder read_only(folder_.Path());
    ASSERT_TRUE(read_only.Effective());
    OpenStartupLog();
    // Opening fails quietly: the global handle stays empty, and the later calls must neither crash
    // nor create the file.
    EXPECT_FALSE(StartupLog);
    LogStartupStatus("still fine");
    LogOpenResult("File [a] failed opening");
    EXPECT_FALSE(fs::exists(folder_.Path() / "start.log"));
}

}  // namespace
}  // namespace foundation
