#pragma once
// The two tables behind the time scales: the history of TAI-UTC (leap seconds and the older
// rate-based offsets) and Delta-T = TT - UT1 by decimal year. Both are built in and replaced by
// "dati\utc.dat" and "dati\deltat.dat" when those load.

#include <cstdint>
#include <string>
#include <vector>

namespace observer {

// One period of constant TAI-UTC rule, from its first day on:
// TAI-UTC = taiMinusUtc + (MJD - referenceMjd) * rate seconds.
struct UtcRecord {
    int32_t year = 0;  // 0 marks the end of the table
    int32_t month = 0;
    int32_t day = 0;
    double taiMinusUtc = 0.0;   // s
    double referenceMjd = 0.0;  // modified Julian day
    double rate = 0.0;          // s per day
};

struct DeltaTEntry {
    float year = 0.0f;     // decimal year
    float seconds = 0.0f;  // TT - UT1
};

// Delta-T = a * y^2 + b * y + c for years after the table.
struct DeltaTExtrapolationRecord {
    double a = 0.003;
    double b = -11.111699;
    double c = 10289.097;
};

// In ascending date order; always at least one record and then the end marker.
extern std::vector<UtcRecord> UtcTable;
// Strictly ascending years; never empty.
extern std::vector<DeltaTEntry> DeltaTTable;
extern DeltaTExtrapolationRecord DeltaTExtrapolation;
// Lower index of the interval found by the previous lookup; -1 for none.
extern int32_t DeltaTHint;
// The time dialog's manual Delta-T; memory only.
extern int32_t UseManualDeltaT;
extern double ManualDeltaTSeconds;

// The tables built into the program: the IERS TAI-UTC history from 1961-01-01 to the leap
// second of 2017-01-01 (with its end marker), and 732 Delta-T rows from -500 to 2001.4167.
std::vector<UtcRecord> BuiltInUtcTable();
std::vector<DeltaTEntry> BuiltInDeltaTTable();

// Replaces UtcTable by the data file `name` (relative to the program folder) when it opens and
// yields at least one record; otherwise the table stays. A file with a value out of range (year
// beyond +-1e6, month outside 1-12, day outside 1-31, a non-finite number, |TAI-UTC| > 1e6 s,
// |reference MJD| > 1e7, |rate| > 0.01 s/day) or a record not after the one before is refused
// as a whole: the table stays and the start-up log names the file and the line.
void LoadUtcTable(const std::string& name);
// "dati\utc.dat", then "dati\deltat.dat" (the same rules: non-finite values, |year| > 1e6,
// |Delta-T| > 1e6 s and years not strictly ascending refuse it), then refits
// DeltaTExtrapolation on whatever DeltaTTable then holds. At start-up and after the updater has
// delivered new files.
void LoadTimeTables();
// Fits DeltaTExtrapolation (fixed curvature 0.003 s/yr^2) to the last 12 rows of DeltaTTable;
// the default coefficients when the table is shorter.
void FitDeltaTExtrapolation();

// Delta-T in seconds for a decimal year: the manual value when set; before the table (or for
// NaN) 44.3 u^2 + 320 u + 1360 with u = (year - 1800) / 100, the long-term parabola of
// F. R. Stephenson and L. V. Morrison, Phil. Trans. R. Soc. London A 313, 47 (1984), taken as
// published: it does not join the table (17435 s against the built-in 16800 s at -500); inside
// the table linear interpolation; after it the fitted quadratic. Updates DeltaTHint, so it is
// not reentrant.
double DeltaTSeconds(double year);

}  // namespace observer
