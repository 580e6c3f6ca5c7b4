/*
 * Checks the clock seam. The real clock must agree with time(), and an injected clock is read
 * until an empty function brings back the real one.
 */
#include "platform/time/system_time.h"

#include <gtest/gtest.h>
#include <time.h>

namespace platform {
namespace {

TEST(SystemClock, RealClockIsWithinOneSecondOfTime) {
    const time_t before = time(nullptr);
    const SystemTime now = GetSystemTime();
    const time_t after = time(nullptr);
    tm broken{};
    broken.tm_year = now.wYear - 1900;
    broken.tm_mon = now.wMonth - 1;
    broken.tm_mday = now.wDay;
    broken.tm_hour = now.wHour;
    broken.tm_min = now.wMinute;
    broken.tm_sec = now.wSecond;
    // The two time() reads bracket the clock read, so the record turned back into seconds must lie
    // between them, with a second of slack either way; timegm also fills tm_wday, which is checked
    // against wDayOfWeek.
    const time_t seconds = timegm(&broken);
    EXPECT_GE(seconds, before - 1);
    EXPECT_LE(seconds, after + 1);
    EXPECT_LT(now.wMilliseconds, 1000);
    EXPECT_EQ(now.wDayOfWeek, broken.tm_wday);
}

TEST(SystemClock, InjectedClockIsReadUntilRemoved) {
    SetSystemClock([] {
        SystemTime t;
        t.wYear = 1999;
        t.wMilliseconds = 7;
        return t;
    });
    EXPECT_EQ(GetSystemTime().wYear, 1999);
    EXPECT_EQ(GetSystemTime().wMilliseconds, 7);
    SetSystemClock({});
    // A year above 2000 tells the real clock apart from the injected 1999.
    EXPECT_GT(GetSystemTime().wYear, 2000);
}

}  // namespace
}  // namespace platform
