#pragma once
// Atmospheric refraction by table lookup: one value per arc-minute of altitude from -90 to +90
// degrees, built once for standard conditions (1013 hPa, 10 °C) and scaled at lookup by the
// site's pressure and temperature (site_values.h).

#include <cstdint>
#include <vector>

namespace observer {

inline constexpr int32_t kRefractionTableSize = 10801;

// Entry i belongs to the altitude (i - 5400) arc-minutes.
struct RefractionTableSet {
    std::vector<double> trueToApparent;  // R0(h) of a true altitude
    std::vector<double> apparentToTrue;  // true minus apparent, for an apparent altitude
};
extern RefractionTableSet RefractionTables;

// Whether objects are drawn at their apparent altitude; the callers test it.
extern int32_t RefractionOn;
inline int32_t& RefractionEnabled = RefractionOn;

// Start values: RefractionOn 1, no tables yet.
void SetRefractionStartValues();

// Refraction of a true altitude h (radians) under standard conditions, radians:
// 3.579505300353357 (= 1013 / 283) times the two formulas of the Explanatory Supplement to the
// Astronomical Almanac (1992), 3.283: 7.888888e-5 / tan h from 19 degrees up, the rational
// formula in degrees below. The two meet with a small step at 19 degrees.
double StandardRefraction(double h);

// Allocates the tables on the first call and computes both. An allocation failure shows
// "Memoria insufficiente (rifrazione 1)" or "(rifrazione 2)" and ends the program with exit
// code 1.
void BuildRefractionTables();

// True altitude to apparent and back (radians), interpolated in the tables and scaled by
// SitePressure / (273 + AirTemperature) relative to standard conditions. Beyond +-90 degrees
// the end entries hold; NaN gives NaN. The tables are built on first use if need be.
double TrueToApparentAltitude(double h);
double ApparentToTrueAltitude(double h);

}  // namespace observer
