#pragma once
// The system clock in UTC, in the broken-down record the program stores in its files (the member
// order of the Windows SYSTEMTIME record). The clock can be replaced, so tests can fix "now".

#include <cstdint>
#include <ctime>
#include <functional>

namespace platform {

struct SystemTime {
    uint16_t wYear = 0;
    uint16_t wMonth = 0;
    uint16_t wDayOfWeek = 0;
    uint16_t wDay = 0;
    uint16_t wHour = 0;
    uint16_t wMinute = 0;
    uint16_t wSecond = 0;
    uint16_t wMilliseconds = 0;
};
static_assert(sizeof(SystemTime) == 16);

// The current UTC time to the millisecond, from the clock set by SetSystemClock.
SystemTime GetSystemTime();

// Replaces the clock GetSystemTime reads; an empty function restores the real one.
void SetSystemClock(std::function<SystemTime()> clock);

// The broken-down time of a record; tm_wday, tm_yday and tm_isdst carry no meaning.
std::tm SystemTimeToTm(const SystemTime& time);

// The real clock: CLOCK_REALTIME broken down in UTC.
SystemTime ReadRealSystemClock();

}  // namespace platform
