// Date patterns and macros as the user writes them in labels and settings, applied to any
// instant (the first eight bytes, as a Julian day), in every time scale.

#include "observer/time/date_format.h"

#include <cstddef>
#include <cstdint>

#include "foundation/text/translation.h"
#include "fuzz/support/fuzz_support.h"
#include "observer/time/calendar.h"
#include "observer/time/local_time.h"
#include "observer/time/time_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        // Month and weekday names show as their keys; the values do not matter here.
        foundation::TranslationLoaded = true;
        return true;
    }();
    (void)ready;
    fuzz_support::Bytes input{data, size};
    const double julian_day = fuzz_support::TakeDouble(input);
    const uint8_t choice = fuzz_support::TakeUint8(input);
    const std::string_view pattern = fuzz_support::AsText(input);

    observer::InitTimeGlobals();
    observer::InitLocalTimeGlobals();
    observer::DateFormat = choice % 3;
    observer::CurrentJd = julian_day;
    (void)observer::FormatDateTime(julian_day, pattern, (choice >> 2) % 5);
    (void)observer::ExpandDateMacros(pattern);

    observer::CalendarDateTime date;
    observer::JulianDayToCalendar(date, julian_day);
    (void)observer::FormatCalendarDateTime(date, choice & 0x40, 0, 6, choice & 0x80);
    (void)observer::FormatJulianDayLocal(julian_day, choice & 0x40, 6, 0, true);
    int value = 0;
    (void)observer::ParseDigitRun(pattern, choice, &value);
    observer::InitTimeGlobals();
    return 0;
}
