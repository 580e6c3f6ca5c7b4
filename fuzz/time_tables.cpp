// The time tables: "dati/utc.dat" and "dati/deltat.dat" (the two parts of the input, split at
// the first NUL byte) loaded over the built-in tables, then used for the time scales across
// the dates they cover and beyond.

#include <cstddef>
#include <cstdint>

#include "fuzz/support/fuzz_support.h"
#include "observer/time/calendar.h"
#include "observer/time/deltat_tables.h"
#include "observer/time/time_scales.h"
#include "observer/time/time_state.h"

namespace {

observer::CalendarDateTime DateOf(int32_t year, int32_t month, int32_t day) {
    observer::CalendarDateTime date;
    date.year = year;
    date.month = static_cast<uint16_t>(month);
    date.day = static_cast<uint16_t>(day);
    date.hour = 12;
    return date;
}

void UseAt(const observer::CalendarDateTime& utc) {
    observer::CalendarDateTime tt, back;
    (void)observer::TaiMinusUtcSeconds(utc);
    observer::UtcToTerrestrialTime(tt, utc);
    observer::TerrestrialTimeToUtc(back, tt);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto parts = fuzz_support::Split({data, size}, std::string_view("\0", 1), 2);
    fuzz_support::WriteProgramFile("dati/utc.dat", parts[0]);
    fuzz_support::WriteProgramFile("dati/deltat.dat", parts[1]);
    observer::InitTimeGlobals();
    observer::LoadTimeTables();

    for (const observer::UtcRecord& record : observer::UtcTable) {
        if (record.year == 0) break;
        UseAt(DateOf(record.year, record.month, record.day));
        UseAt(DateOf(record.year, record.month, record.day - 1));
    }
    for (int32_t year : {-4000, 1500, 1961, 1972, 2000, 2017, 2100, 3000}) UseAt(DateOf(year, 6, 30));
    for (const observer::DeltaTEntry& entry : observer::DeltaTTable) {
        (void)observer::DeltaTSeconds(entry.year);
        (void)observer::DeltaTSeconds(entry.year + 0.5);
    }
    for (double year : {-1e4, -500.0, 1000.0, 2000.0, 2100.0, 1e4}) (void)observer::DeltaTSeconds(year);
    observer::InitTimeGlobals();
    return 0;
}
