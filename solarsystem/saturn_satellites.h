#pragma once
// Mimas, Enceladus, Tethys, Dione, Rhea, Titan, Hyperion and Iapetus by the analytical theory
// TASS 1.7, whose series are read once from "dati/sat_sat.dat".
//
// Reference: Vienne and Duriez, "TASS1.7: an analytical theory of the motion of the eight major
// satellites of Saturn", Astron. Astrophys. 297 (1995) 588; Duriez and Vienne, A&A 324 (1997)
// 366.
//
// File layout (little-endian, no padding): NA[8], NB[8], NC[8], ND[8], NE[8] as int32; then for
// satellites 0-5 and 7: NA CoupledTerm (mean motion), NB PlainTerm (long-period list, record 0
// the secular part), NC CoupledTerm (mean longitude), ND CoupledTerm (eccentricity), NE
// CoupledTerm (inclination); then Hyperion (6): NA, NC, ND, NE PlainTerm.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace solarsystem {

struct BodyRecord;

// 56 bytes on disk: amplitude, phase (rad), frequency (rad per Julian year), then the
// multipliers of the long-period values L_0..L_7.
struct CoupledTerm {
    double amplitude;
    double phase;
    double frequency;
    int32_t multipliers[8];
};
// 24 bytes on disk: amplitude, phase (rad), frequency (rad per Julian year; rad per day in
// Hyperion's series). Record 0 of a long-period list: constant (rad), rate (rad per year), unused.
struct PlainTerm {
    double amplitude;
    double phase;
    double frequency;
};
inline constexpr size_t kCoupledTermBytes = 56;
inline constexpr size_t kPlainTermBytes = 24;
inline constexpr size_t kSaturnHeaderBytes = 160;
// The reader refuses larger counts, and files longer than all lists at that count.
inline constexpr int32_t kSaturnSeriesCountLimit = 20000;
inline constexpr size_t kSaturnSeriesMaxBytes =
    kSaturnHeaderBytes + size_t(kSaturnSeriesCountLimit) * 5 * 8 * kCoupledTermBytes;

struct SaturnMoonSeriesSet {
    struct Coupled {
        std::vector<CoupledTerm> meanMotion, meanLongitude, eccentricity, inclination;
        std::vector<PlainTerm> longPeriod;
    };
    struct Plain {
        std::vector<PlainTerm> meanMotion, meanLongitude, eccentricity, inclination;
    };
    Coupled moons[8];  // entry 6 unused
    Plain hyperion;
    bool read = false;    // a read was attempted; never retried
    bool loaded = false;  // the series are in memory
};

// The series in memory, filled by LoadSaturnMoonSeries (at start-up) or at the first
// computation, kept for the life of the program. GUI thread only.
extern SaturnMoonSeriesSet SaturnMoonSeries;

// Theory constants, entries Mimas..Iapetus then the Sun: mean motions N0 x 365.25 (rad per
// Julian year) and masses in units of Saturn's; and Saturn's GM, AU^3/year^2.
extern std::array<double, 9> SaturnMoonMeanMotions;
extern std::array<double, 9> SaturnMoonMasses;
extern double SaturnGravityFactor;
// Their start values.
void SetSaturnTheoryStartValues();

inline constexpr const char* kSaturnSeriesFile = "dati\\sat_sat.dat";

// The length of a file with these counts (NA, NB, NC, ND, NE, each in satellite order):
// 160 + the sum over i other than 6 of 56 (NA + NC + ND + NE) + 24 NB, + 24 (NA + NC + ND + NE)
// of Hyperion. Negative counts count as 0.
size_t SaturnSeriesFileLength(const std::array<std::array<int32_t, 8>, 5>& counts);

// Parses a whole file image into `out`. Empty result on success, else the reason. Checks the
// counts (0 to kSaturnSeriesCountLimit), the exact length and that every float64 is finite.
std::string ParseSaturnMoonSeries(std::span<const unsigned char> bytes, SaturnMoonSeriesSet& out);

// Reads "dati/sat_sat.dat" once (later calls do nothing), without any prompt. On failure writes
// one line naming the file and the reason into the start-up log and leaves the series empty;
// ComputeSaturnMoons then uses the mean elements. True when the series are in memory.
bool LoadSaturnMoonSeries();

// Theory elements of satellite i (0 to 7) at jd, referred to Saturn's equator.
struct SaturnMoonElements {
    double p, lambda, k, h, q, pIncl;
};
SaturnMoonElements SaturnMoonElementsAt(double jd, int32_t i);

// Bodies 12 to 19 at jd (Julian day, TT): `moons` in satellite order, `saturn` holding Saturn's
// position, previous position and velocity for jd. Writes each moon's position,
// previousPosition (m) and velocity (m/s) at every call: from the series when loaded, else from
// mean-element rows 62 to 69.
void ComputeSaturnMoons(double jd, std::span<BodyRecord> moons, const BodyRecord& saturn);

}  // namespace solarsystem
