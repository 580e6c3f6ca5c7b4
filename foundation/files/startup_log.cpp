/*
 * Keeps the start-up log: a global file handle that OpenStartupLog and CloseStartupLog open and
 * close, plus writers that do nothing while it is closed. LogStartupStatus stamps each entry with
 * the UTC time of day from a replaceable clock. It adds a heap-check line when StartDebug is on.
 */
#include "foundation/files/startup_log.h"

#include <cstdio>
#include <string>

#include "foundation/common/strtoken.h"
#include "foundation/files/embedded_files.h"

namespace foundation {

FileHandle StartupLog;
bool StartDebug = false;

namespace {

// A function-local static, so SetStartupLogClock works whenever it is called. An empty clock means
// the system clock.
UtcClock& Clock() {
    static UtcClock clock;
    return clock;
}

std::chrono::system_clock::time_point Now() { return Clock() ? Clock()() : std::chrono::system_clock::now(); }

// "hh:mm:ss.mmm\n" of the UTC time of day.
std::string TimeStampLine(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const auto ms = floor<milliseconds>(when);
    // Subtracting the start of the day leaves the time of day; e.g. 13:05:09.042 gives
    // "13:05:09.042\n".
    const hh_mm_ss<milliseconds> time(ms - floor<days>(ms));
    return FormatString("%02d:%02d:%02d.%03d\n", static_cast<int>(time.hours().count()),
                        static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()),
                        static_cast<int>(time.subseconds().count()));
}

}  // namespace

void OpenStartupLog() { StartupLog = OpenEmbeddedFile("start.log", "wt"); }

void CloseStartupLog() { StartupLog.reset(); }

void WriteStartupLogText(std::string_view line) {
    if (!StartupLog) return;
    std::fwrite(line.data(), 1, line.size(), StartupLog.get());
    // Flushed after each write, so the text is in the file even if the program stops right after.
    std::fflush(StartupLog.get());
}

void LogStartupStatus(std::string_view text) {
    // The time is taken and the heap checked before the open test, so both happen even when
    // nothing is logged.
    const auto now = Now();
    const int heap = StartDebug ? CheckHeap() : 0;
    if (!StartupLog) return;
    std::string lines = TimeStampLine(now);
    lines += text;
    lines += '\n';
    if (StartDebug) lines += FormatString("heap check result: %d\n", heap);
    WriteStartupLogText(lines);
}

int CheckHeap() { return 0; }

// An empty clock, as InitDataFileGlobals passes, restores the system clock.
void SetStartupLogClock(UtcClock clock) { Clock() = std::move(clock); }

}  // namespace foundation
