#pragma once
// The TASS 1.7 table of figures (tass17_terms.txt: SAT, S0, SERIES, MULTI and T records, see its
// header) and its conversion into the binary series file "dati/sat_sat.dat" that
// solarsystem::ParseSaturnMoonSeries reads.
//
// Reference: A. Vienne and L. Duriez, "TASS1.7: an analytical theory of the motion of the eight
// major satellites of Saturn", Astron. Astrophys. 297 (1995) 588.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace datagen::tass {

// One term: argument = phase + frequency T + sum of multiplier_i lon_i, with T in days from
// Julian day 2444240 and frequency in rad/day.
struct TableTerm {
    double amplitude = 0;
    double phase = 0;      // rad
    double frequency = 0;  // rad/day
};

struct TableMulti {
    std::array<int32_t, 8> multipliers{};  // the table's satellite order (6 Iapetus, 7 Hyperion)
    std::vector<TableTerm> terms;
};

struct TableSatellite {
    bool present = false;
    std::string name;
    double mu = 0;  // the compilation's gravitational factor (not used by the program)
    double n = 0;   // mean motion, rad/day
    bool hasConstants = false;
    std::array<double, 6> constants{};  // P, lambda (rad), k, h, q, p
    // Series 0 mean motion, 1 mean longitude, 2 eccentricity, 3 inclination.
    std::array<std::vector<TableMulti>, 4> series;
    std::array<bool, 4> hasSeries{};
};

struct TassTable {
    std::array<double, 9> matrix{};  // Saturn's equator to the J2000 ecliptic, by rows
    bool hasMatrix = false;
    std::array<TableSatellite, 8> satellites;  // the table's order
};

// Parses the table. On a fault returns false with "line N: reason" in `error`: an unknown
// record word, a wrong number of fields, a number that does not parse or is not finite, a
// multiplier outside -20..20, a count that does not match the records that follow, a record out
// of place, or a satellite, constant record or series that is missing.
bool ParseTassTable(std::string_view text, TassTable& table, std::string& error);

// The elements of one satellite, referred to Saturn's equator: P, lambda (rad), k, h, q, p.
struct TableElements {
    double p = 0, lambda = 0, k = 0, h = 0, q = 0, pIncl = 0;
};

// The table evaluated by the formulas of its header, for program satellite `index` (0 Mimas ..
// 5 Titan, 6 Hyperion, 7 Iapetus) at Julian day `jd` (TDB). Lambda is not reduced.
TableElements EvaluateTable(const TassTable& table, int32_t index, double jd);

// Converts the table into the bytes of the series file. Checks Hyperion's constants against
// the program's fixed ones and the frame matrix against Saturn's equator as the program takes
// it; false with the reason in `error` when they differ.
bool ConvertTassTable(const TassTable& table, std::vector<uint8_t>& bytes, std::string& error);

struct SelfCheckResult {
    bool passed = false;
    double lambdaError = 0;  // largest difference of lambda modulo 2 pi, rad
    double otherError = 0;   // largest difference of P, k, h, q, p
    std::string report;      // one line per failure, or a summary
};

// Loads `bytes` with the program's reader and compares its elements with EvaluateTable at 20
// instants 1600-2400: lambda within 1e-9 rad, the others within 1e-10.
SelfCheckResult SelfCheck(const TassTable& table, std::span<const uint8_t> bytes);

// The whole conversion: reads the table at `table`, converts and checks it, and only when every
// step passed replaces `output` (atomically). Returns the exit status (0 written, 1 not) and
// appends the self-check's summary or the reason to `report`.
int ConvertTassFile(const std::filesystem::path& table, const std::filesystem::path& output,
                    std::string& report);

}  // namespace datagen::tass
