#pragma once
// Trigonometric series of the planets (Moshier's fits to JPL DE404) and the term-stream walker
// that every series of the solar system shares: the Earth-Moon barycentre, the lunar and the
// libration series (earth_moon_series.h) walk the same streams with integer coefficients.
//
// Term stream (int8): per term k, the number of argument pairs; k = 0 is a polynomial in T
// followed by its highest power p; k > 0 is followed by k pairs (harmonic j, argument number m,
// 1-based) and the power p. A negative k ends the stream. Each variable's coefficients are read
// in step: p + 1 values for a polynomial (T^p first), p + 1 (cosine, sine) pairs for a periodic
// term (T^p pair first).
//
// Reference: S. L. Moshier, DE404 analytical fits (1996); mean longitudes of the planets from
// J. L. Simon et al., Astron. Astrophys. 282, 663 (1994).

#include <array>
#include <cstdint>
#include <span>

#include "foundation/geometry/vector.h"

namespace solarsystem {

// Arguments a series can use: 1 to 8 the planets' mean longitudes, 9 Pluto's (planet tables
// only), 10 D, 11 F, 12 l', 13 l, 14 L, 15 to 19 further lunar arguments.
inline constexpr int32_t kSeriesArgumentCount = 19;
// Multiples kept per argument: the largest maximum harmonic of any table (the libration's).
inline constexpr int32_t kMultipleAngleWidth = 39;

// One variable's coefficients: float64 arcseconds (planet tables) or int32 units of the
// coefficient scale (the Earth-Moon tables). Both null for a variable the table does not use.
struct SeriesVariable {
    const double* real = nullptr;
    const int32_t* integer = nullptr;
    int32_t count = 0;
};

struct PlanetSeriesTable {
    int8_t argumentCount;
    std::array<int8_t, kSeriesArgumentCount> maximumHarmonic;  // per argument number - 1
    int8_t highestPower;                                       // descriptive only
    std::span<const int8_t> arguments;                         // term stream, closing -1 included
    std::array<SeriesVariable, 3> variables;                   // longitude, latitude, radius
    double distance;                                           // AU
    double timeScale;                                          // days per unit of T
    double coefficientScale;                                   // 1.0 (real) or 0.0001 (integer)
};

// True when every maximum harmonic fits the rows of MultipleAngleTables and none lies beyond the
// argument count: the generated tables assert it at compile time.
constexpr bool FitsMultipleAngleRows(const PlanetSeriesTable& t) {
    for (int32_t i = 0; i < kSeriesArgumentCount; ++i) {
        const int32_t h = t.maximumHarmonic[static_cast<size_t>(i)];
        if (h < 0 || h > kMultipleAngleWidth) return false;
        if (i >= t.argumentCount && h != 0) return false;
    }
    return t.argumentCount >= 0 && t.argumentCount <= kSeriesArgumentCount;
}

// sin(k a) and cos(k a) of each argument, row i for argument number i (row 0 unused).
struct MultipleAngleTablesRecord {
    double S[kSeriesArgumentCount + 1][kMultipleAngleWidth];
    double C[kSeriesArgumentCount + 1][kMultipleAngleWidth];
};
extern MultipleAngleTablesRecord MultipleAngleTables;

// The fundamental arguments of one Julian day.
struct MeanArgumentsRecord {
    double angle[kSeriesArgumentCount + 1];  // radians, by argument number (index 0 unused)
    double rate[kSeriesArgumentCount + 1];   // radians per Julian century
    double moonLongitude;                    // L (argument 14), arcseconds
    double moonLongitudeRate;                // arcseconds per Julian century
    double argumentF;                        // F (argument 11), arcseconds
    double argumentFRate;                    // arcseconds per Julian century
    double day;                              // Julian day of the last computation; -1e30 at start
};
extern MeanArgumentsRecord MeanArguments;

// Ecliptic longitude (radians, not reduced to one turn), latitude (radians) and distance (AU) of
// the last planet or lunar series evaluation.
struct LastSeriesCoordinatesRecord {
    double longitude, latitude, distance;
};
extern LastSeriesCoordinatesRecord LastSeriesCoordinates;

// Number of full computations ComputeMeanArguments has made; lets tests see the day cache work.
extern int64_t MeanArgumentsComputations;

// Start values: zero tables and coordinates, MeanArguments zero with its day -1e30.
void SetPlanetSeriesStartValues();

// Fills row i (argument number 1 to 19) of MultipleAngleTables with sin and cos of k a,
// k = 1 to max(2, n), by the addition recurrence (one sine and one cosine). a in radians.
int32_t FillMultipleAngles(int32_t i, double a, int32_t n);

// The 19 fundamental arguments for jd (Julian day, TT) into MeanArguments; nothing when jd equals
// the day of the previous computation (a NaN is never equal, so it always computes).
// References: Simon et al. (1994) for the planets; Chapront-Touze and Chapront, ELP 2000-85, with
// Moshier's DE404 adjustments, for the lunar arguments.
void ComputeMeanArguments(double jd);

// Heliocentric position (AU) and, when `velocity` is given, velocity (AU per second) of a planet
// at jd (Julian day, TT; T counted from observer::J2000Jd) from its table, on the mean ecliptic and equinox of J2000 (x to the
// equinox, y to the north ecliptic pole, z to longitude 90 degrees). Sets LastSeriesCoordinates.
// Returns 0.
int32_t EvalPlanetSeries(double jd, const PlanetSeriesTable& table, Vector3d& position,
                         Vector3d* velocity = nullptr);

// --- The walker, shared with the Earth-Moon series ---

// Sums of one stream walk: value and derivative (per unit of T) of each variable.
struct SeriesSums {
    double value[3];
    double derivative[3];
};

// Walks the stream of `table` at time T (units of the table's time scale) with the multiples
// already in MultipleAngleTables; `argumentRate[m]` is d(angle m)/dT. Only the variables the
// table fills are summed. With `reduceFirstPolynomial` the polynomial term of variable 1 is
// reduced to whole turns of 1296000 (the planets' longitude).
SeriesSums WalkSeriesTerms(const PlanetSeriesTable& table, double T,
                           const double (&argumentRate)[kSeriesArgumentCount + 1],
                           bool reduceFirstPolynomial);

// (R cos B cos L, R sin B, R cos B sin L) and its time derivative from the rates of L, B, R.
Vector3d SphericalToVector(double L, double B, double R);
Vector3d SphericalRateToVelocity(double L, double B, double R, double Ldot, double Bdot, double Rdot);

// x - 1296000 floor(x / 1296000): arcseconds reduced to one turn.
double ReduceArcseconds(double x);

}  // namespace solarsystem
