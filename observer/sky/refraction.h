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
    std::vector<double> trueToApparent;  // apparent minus true, for a true altitude
    std::vector<double> apparentToTrue;  // -R0(h) of an apparent altitude
};
extern RefractionTableSet RefractionTables;

// Whether objects are drawn at their apparent altitude; the callers test it.
extern int32_t RefractionOn;
inline int32_t& RefractionEnabled = RefractionOn;

// Start values: RefractionOn 1, no tables yet.
void SetRefractionStartValues();

// Refraction R0 (radians) under standard conditions of an apparent (observed) altitude h
// (radians): 3.579505300353357 (= 1013 / 283) times the two formulas of the Explanatory
// Supplement to the Astronomical Almanac (1992), 3.283, whose argument is the observed
// altitude: 7.888888e-5 / tan h from 19 degrees up, the rational formula in degrees below. The
// two meet with a small step at 19 degrees. R0(0) is about 34.2'.
double StandardRefraction(double h);

// Allocates the tables on the first call and computes both. An allocation failure shows
// "Memoria insufficiente (rifrazione 1)" or "(rifrazione 2)" and ends the program with exit
// code 1.
void BuildRefractionTables();

// True altitude to apparent and back (radians), interpolated in the tables and scaled by
// SitePressure / (273 + AirTemperature) relative to standard conditions. ApparentToTrueAltitude
// subtracts R0 of its argument (34.2' at the apparent horizon); TrueToApparentAltitude adds the
// R0 of the apparent altitude it finds (28.7' for a true altitude of 0). Beyond +-90 degrees
// the end entries hold; NaN gives NaN. The tables are built on first use if need be.
double TrueToApparentAltitude(double h);
double ApparentToTrueAltitude(double h);

}  // namespace observer
