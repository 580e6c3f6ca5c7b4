/*
 * Supplies UTC "now" as a SystemTime record. GetSystemTime calls the function stored by
 * SetSystemClock when one is set, and otherwise reads CLOCK_REALTIME through ReadRealSystemClock.
 * SystemTimeToTm turns a record back into a std::tm for the C time functions.
 */
#include "platform/time/system_time.h"

#include <time.h>

#include <utility>

namespace platform {
namespace {

// A function-local static is built on first use, so the clock slot exists before any caller
// reaches it.
std::function<SystemTime()>& Clock() {
    static std::function<SystemTime()> clock;
    return clock;
}

}  // namespace

SystemTime ReadRealSystemClock() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm broken{};
    gmtime_r(&now.tv_sec, &broken);
    SystemTime out;
    out.wYear = static_cast<uint16_t>(broken.tm_year + 1900);
    out.wMonth = static_cast<uint16_t>(broken.tm_mon + 1);
    out.wDayOfWeek = static_cast<uint16_t>(broken.tm_wday);
    out.wDay = static_cast<uint16_t>(broken.tm_mday);
    out.wHour = static_cast<uint16_t>(broken.tm_hour);
    out.wMinute = static_cast<uint16_t>(broken.tm_min);
    // A leap second is not seen here: the system clock repeats or smears it.
    out.wSecond = static_cast<uint16_t>(broken.tm_sec);
    // tv_nsec runs 0 to 999,999,999, so dividing by 1,000,000 gives 0 to 999; for example,
    // 123,456,789 ns gives 123 ms.
    out.wMilliseconds = static_cast<uint16_t>(now.tv_nsec / 1000000);
    return out;
}

SystemTime GetSystemTime() {
    const auto& clock = Clock();
    return clock ? clock() : ReadRealSystemClock();
}

void SetSystemClock(std::function<SystemTime()> clock) { Clock() = std::move(clock); }

// For example, wYear 2026 and wMonth 7 become tm_year 126 and tm_mon 6, because tm counts years
// from 1900 and months from 0; every field not set stays zero.
std::tm SystemTimeToTm(const SystemTime& time) {
    std::tm out{};
    out.tm_year = time.wYear - 1900;
    out.tm_mon = time.wMonth - 1;
    out.tm_mday = time.wDay;
    out.tm_hour = time.wHour;
    out.tm_min = time.wMinute;
    out.tm_sec = time.wSecond;
    return out;
}

}  // namespace platform
