/*
 * Shared base for the time tests: a fixture that runs InitTimeGlobals around each test, plus
 * helpers that build a CalendarDateTime and print it for comparison.
 */
#pragma once
// Every time test starts and ends with the start values of the time globals.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "observer/time/calendar.h"
#include "observer/time/time_state.h"

namespace observer {

class TimeGlobals : public ::testing::Test {
  protected:
    void SetUp() override { InitTimeGlobals(); }
    void TearDown() override { InitTimeGlobals(); }
};

// Narrows each field except the year to 16 bits without checks; only the year keeps a sign.
inline CalendarDateTime Date(int32_t year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                             int millisecond = 0) {
    CalendarDateTime d;
    d.year = year;
    d.month = static_cast<uint16_t>(month);
    d.day = static_cast<uint16_t>(day);
    d.hour = static_cast<uint16_t>(hour);
    d.minute = static_cast<uint16_t>(minute);
    d.second = static_cast<uint16_t>(second);
    d.millisecond = static_cast<uint16_t>(millisecond);
    return d;
}

// Prints year-MM-DD hh:mm:ss.mmm with the year signed and unpadded, so dates compare as strings
// and a failed check shows readable values.
inline std::string Text(const CalendarDateTime& d) {
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%d-%02u-%02u %02u:%02u:%02u.%03u", d.year, d.month, d.day, d.hour,
                  d.minute, d.second, d.millisecond);
    return buffer;
}

}  // namespace observer
