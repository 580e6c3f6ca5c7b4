#pragma once
// The start-up log "start.log": while the start-up window exists, every loading step is written
// there with a UTC time stamp, together with the data files that could not be opened.

#include <chrono>
#include <functional>
#include <string_view>

#include "foundation/files/utf8_files.h"

namespace foundation {

// The open log, or empty. Opened by the start-up window's constructor and closed by its
// destructor; nothing is written while it is empty.
extern FileHandle StartupLog;

// The "StartDebug" setting (the settings loader sets it; it lives here because the log reads it):
// when on, every status line is followed by the result of the heap check.
extern bool StartDebug;

// Opens "start.log" in the working directory (the program folder), truncated. When it cannot be
// opened the log stays closed and nothing is logged; the start-up goes on the same.
void OpenStartupLog();
void CloseStartupLog();

// Writes the lines of one start-up status: the UTC time stamp "hh:mm:ss.mmm", the text, and
// with StartDebug on "heap check result: %d". The clock is read and the heap checked even when
// the log is closed, as the status shown on screen does.
void LogStartupStatus(std::string_view text);

// Writes `line` as it stands into the open log and flushes it, so a crash during start-up
// leaves the steps before it on disk. Nothing while the log is closed.
void WriteStartupLogText(std::string_view line);

// The heap consistency check of the run-time library. glibc has none, so the result is always
// 0; heap faults are what the sanitizer build of the tests looks for.
int CheckHeap();

// The clock of the time stamps; tests fix it. An empty function restores the system clock.
using UtcClock = std::function<std::chrono::system_clock::time_point()>;
void SetStartupLogClock(UtcClock clock);

}  // namespace foundation
