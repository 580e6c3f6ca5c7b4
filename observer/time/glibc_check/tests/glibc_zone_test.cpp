// Local time from the zone record of each zone against glibc's own conversion. A program of its
// own, because it changes TZ for the whole process.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "observer/time/local_time.h"
#include "observer/time/time_state.h"
#include "platform/time/system_time.h"

namespace observer {
namespace {

// The table below fills in these two flags for each zone; CompareYear and ExpectSameLocalTime read
// them.
struct Zone {
    const char* name;
    bool exactEveryYear;  // only "Mm.w.d" rules within 0..24 h
    bool negativeDst;     // glibc flags winter as daylight time; the record swaps the halves
};

class GlibcZones : public ::testing::Test {
  protected:
    // TZ is saved here so TearDown can put it back, since the test changes it for the whole
    // process.
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        if (tz != nullptr) savedTz_ = tz;
        InitTimeGlobals();
        InitLocalTimeGlobals();
    }
    void TearDown() override {
        if (savedTz_) {
            setenv("TZ", savedTz_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // tzset makes libc read TZ again before the globals are reset for any following test.
        tzset();
        InitLocalTimeGlobals();
        InitTimeGlobals();
    }
    std::optional<std::string> savedTz_;
};

// With a zeroed tm (month 0, hour 0) and timegm, this gives midnight UTC on 1 January of `year`.
std::time_t StartOfYear(int year) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mday = 1;
    return timegm(&t);
}

// Compares one instant; returns whether glibc's daylight flag was set.
bool ExpectSameLocalTime(std::time_t instant, const Zone& zone) {
    std::tm utcTm{}, localTm{};
    gmtime_r(&instant, &utcTm);
    // localtime_r uses the zone that setenv and tzset installed in the test body.
    localtime_r(&instant, &localTm);
    const CalendarDateTime utc = DateTimeFromTm(utcTm);
    CalendarDateTime local;
    int32_t daylight = -1;
    UtcToLocalTime(local, utc, &daylight);
    const CalendarDateTime expected = DateTimeFromTm(localTm);
    // Example: for Europe/Dublin in winter glibc sets tm_isdst 1 and negativeDst is true, so our
    // record is expected to report standard time.
    const bool expectedDaylight = (localTm.tm_isdst > 0) != zone.negativeDst;
    EXPECT_TRUE(local.year == expected.year && local.month == expected.month && local.day == expected.day &&
                local.hour == expected.hour && local.minute == expected.minute &&
                local.second == expected.second && (daylight != 0) == expectedDaylight)
        << zone.name << " at " << instant << " UTC " << utc.year << "-" << utc.month << "-" << utc.day << " "
        << utc.hour << ":" << utc.minute << ": ours " << local.day << " " << local.hour << ":" << local.minute
        << " dst " << daylight << ", glibc " << expected.day << " " << expected.hour << ":" << expected.minute
        << " isdst " << localTm.tm_isdst;
    // The raw glibc flag is returned. Inverting it would not change where it flips, and that is
    // all CompareYear uses.
    return localTm.tm_isdst > 0;
}

void CompareYear(const Zone& zone, int year) {
    const std::time_t begin = StartOfYear(year);
    const std::time_t end = StartOfYear(year + 1);
    std::optional<bool> previous;
    int transitions = 0;
    // One check per hour for the whole year; the loop stops at the first failure so that one error
    // does not produce thousands of messages.
    for (std::time_t t = begin; t < end && !::testing::Test::HasFailure(); t += 3600) {
        const bool daylight = ExpectSameLocalTime(t, zone);
        // When the flag changes between two hourly samples, the 1440 minutes from 12 h before to
        // 12 h after that hour are all compared.
        if (previous && *previous != daylight) {
            ++transitions;
            // Every minute of the day around the change.
            for (std::time_t m = t - 12 * 3600; m < t + 12 * 3600 && !::testing::Test::HasFailure(); m += 60)
                ExpectSameLocalTime(m, zone);
        }
        previous = daylight;
    }
    // Each listed zone must change at least once in the year, so a zone without daylight time
    // would fail here.
    EXPECT_GE(transitions, 1) << zone.name << " " << year;
}

TEST_F(GlibcZones, RecordGivesGlibcsLocalTime) {
    // The current year is used because LoadSystemTimeZone gives the rules of the current year.
    const int year = platform::GetSystemTime().wYear;
    const Zone zones[] = {
        {"Europe/Berlin", true, false},    {"America/Chicago", true, false},
        {"America/St_Johns", true, false}, {"Australia/Adelaide", true, false},
        {"Pacific/Chatham", true, false},  {"Europe/Dublin", true, true},
        {"Asia/Jerusalem", false, false},  {"America/Santiago", false, false},
    };
    for (const Zone& zone : zones) {
        setenv("TZ", zone.name, 1);
        tzset();
        // The test expects the system-zone reader to report the TZ name that was just set.
        const std::string identifier = LoadSystemTimeZone();
        EXPECT_EQ(identifier, zone.name);
        // Rule mode, so IsDaylightSaving follows the loaded record instead of
        // DaylightSavingInForce.
        UseSystemTimeZone = 1;
        CompareYear(zone, year);
        // Only zones whose rules follow the weekday pattern every year are checked in the next
        // year as well.
        if (zone.exactEveryYear) CompareYear(zone, year + 1);
    }
}

}  // namespace
}  // namespace observer
