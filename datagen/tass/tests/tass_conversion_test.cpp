/*
 * Tests the TASS table conversion end to end. A small table in the real format is parsed,
 * converted and read back with the program's reader, and the counts, the values and the self-check
 * are tested. The test then damages single bytes so that the self-check fails. It breaks table
 * lines one at a time to check that each error names its line and reason, and alters kept
 * constants so that conversion refuses. It also checks that the output file is replaced only after
 * success, and, when the real table is present, that the conversion is repeatable and equals the
 * committed file.
 */
#include "datagen/tass/tass_conversion.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/files/whole_file.h"
#include "platform/testing/temp_folder.h"
#include "solarsystem/saturn_satellites.h"

namespace datagen::tass {
namespace {

namespace fs = std::filesystem;

// Used to reduce Hyperion's shifted phase to 0..2 pi, as the file's phase is compared modulo a
// full turn.
constexpr double kTwoPi = 2 * std::numbers::pi;

// A small table in the form of the real one: table order, Iapetus at 6 and Hyperion at 7.
std::vector<std::string> SmallTable() {
    // The conversion compares the frame matrix with Saturn's equator as the program takes it, so
    // these two angles must give that same frame or ConvertTassTable refuses the table.
    const double node = 2.9588409729427188, incl = 0.4895857991354334;
    const double co = std::cos(node), so = std::sin(node), ci = std::cos(incl), si = std::sin(incl);
    char line[512];
    std::vector<std::string> t = {"# a small TASS table", ""};
    // Rows of the rotation built from node and inclination, written with %.17g so the parsed
    // doubles are bit-identical to the computed ones.
    std::snprintf(line, sizeof line, "MATRIX %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g", co,
                  -so * ci, so * si, so, co * ci, -co * si, 0.0, si, ci);
    t.push_back(line);
    const char* names[8] = {"Mimas", "Enceladus", "Tethys", "Dione", "Rhea", "Titan", "Iapetus", "Hyperion"};
    // The mean motions must equal the ones the program keeps; changing one by 1e-9 makes
    // ConvertTassTable fail.
    const double n[8] = {6.667061728782, 4.585536751534, 3.328306445055,   2.295717646433,
                         1.390853715957, 0.394042567691, 0.07920197763193, 0.2953088138695055};
    int terms = 0;
    for (int s = 0; s < 8; ++s) {
        // Fields: table index, name, the unused gravitational factor, then the mean motion in
        // rad/day.
        std::snprintf(line, sizeof line, "SAT %d %s 8.4575e-08 %.17g", s, names[s], n[s]);
        t.push_back(line);
        // Table index 7 is Hyperion: its S0 carries P and lambda that must match the program's
        // fixed constants, zero k and h, and every MULTI has all-zero multipliers because
        // Hyperion's terms may take none.
        if (s == 7) {
            t.push_back("S0 -1.574686065780747E-03 2.250358656361423E+00 0 0 -4.9e-03 -3.9e-04");
            t.insert(t.end(), {"SERIES 0 1", "MULTI 0 0 0 0 0 0 0 0 1", "T 5e-3 5.5 0.0098", "SERIES 1 1",
                               "MULTI 0 0 0 0 0 0 0 0 2", "T 0.159 5.53 0.0098", "T -0.004 0.19 0.0089",
                               "SERIES 2 1", "MULTI 0 0 0 0 0 0 0 0 1", "T 0.1 1.2 0.01", "SERIES 3 1",
                               "MULTI 0 0 0 0 0 0 0 0 1", "T 0.01 0.4 -0.001"});
            // One T record in series 0, two in series 1 and one each in series 2 and 3.
            terms += 5;
            continue;
        }
        // The other satellites get P = -0.001 (s + 1) and lambda = 0.5 + s, so each one's
        // constants differ; for Mimas this gives P = -0.001 and lambda = 0.5.
        std::snprintf(line, sizeof line, "S0 %.17g %.17g 0.01 0.02 -0.003 0.001", -0.001 * (s + 1), 0.5 + s);
        t.push_back(line);
        // SERIES gives the series number and its MULTI count; MULTI gives eight multipliers and
        // its T count. The second mean-longitude MULTI couples table satellites 0, 2 and 6.
        t.insert(t.end(),
                 {"SERIES 0 1", "MULTI 0 0 0 0 0 0 0 0 1", "T 1e-4 0.3 0.01", "SERIES 1 2",
                  "MULTI 0 0 0 0 0 0 0 0 2", "T 0.01 0.5 1e-4", "T 0.002 1.0 3e-4",
                  "MULTI 2 0 -2 0 0 0 1 0 1", "T -1e-3 0.2 0.05", "SERIES 2 1", "MULTI 0 1 0 0 0 0 0 0 1",
                  "T 0.001 0.4 0.02", "SERIES 3 1", "MULTI 0 0 0 0 0 0 0 0 1", "T 0.002 0.7 -0.001"});
        // 1 + 2 + 1 + 1 + 1 T records; with Hyperion's 5 the END count is 7 × 6 + 5 = 47.
        terms += 6;
    }
    // END must state the total number of T records or parsing fails.
    t.push_back("END " + std::to_string(terms));
    return t;
}

// Every line ends in a newline, so a vector index plus one is the line number the parser reports.
std::string Join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

// 1-based number of the first line starting with `prefix` at or after line `from`.
size_t Find(const std::vector<std::string>& lines, const std::string& prefix, size_t from = 1) {
    // rfind with position 0 tests for a prefix. On a miss the test is marked failed and 0 is
    // returned.
    for (size_t i = from - 1; i < lines.size(); ++i)
        if (lines[i].rfind(prefix, 0) == 0) return i + 1;
    ADD_FAILURE() << prefix;
    return 0;
}

// Reads a little-endian double byte by byte, so the result does not depend on the host's byte
// order.
double DoubleAt(const std::vector<uint8_t>& b, size_t at) {
    uint64_t v = 0;
    for (size_t k = 0; k < 8; ++k) v |= uint64_t(b[at + k]) << (8 * k);
    return std::bit_cast<double>(v);
}
// Same little-endian reassembly for a 32-bit signed integer.
int32_t IntAt(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v = 0;
    for (size_t k = 0; k < 4; ++k) v |= uint32_t(b[at + k]) << (8 * k);
    return static_cast<int32_t>(v);
}

TEST(TassConversion, SmallTableConvertsInTheFileLayout) {
    TassTable table;
    std::string error;
    ASSERT_TRUE(ParseTassTable(Join(SmallTable()), table, error)) << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ConvertTassTable(table, bytes, error)) << error;
    std::array<std::array<int32_t, 8>, 5> counts{};
    // The file opens with 40 int32 counts, one per list and program moon: counts[list][moon].
    for (size_t k = 0; k < 40; ++k) counts[k / 8][k % 8] = IntAt(bytes, 4 * k);
    // The length the counts imply must match the bytes exactly, with nothing left over or missing.
    EXPECT_EQ(bytes.size(), solarsystem::SaturnSeriesFileLength(counts));
    // Mimas: P constant + 1 term; the secular record + 2 long-period terms; 1 coupled term; the
    // (k, h) pair + 1; the (q, p) pair + 1. Hyperion: its constants P and lambda dropped.
    EXPECT_EQ(counts[0][0], 2);
    // For Hyperion, at program index 6, list 1 is empty and list 2 holds the two T records of its
    // series 1.
    EXPECT_EQ(counts[1][0], 3);
    EXPECT_EQ(counts[2][0], 1);
    EXPECT_EQ(counts[3][0], 2);
    EXPECT_EQ(counts[4][0], 2);
    EXPECT_EQ(counts[0][6], 1);
    EXPECT_EQ(counts[1][6], 0);
    EXPECT_EQ(counts[2][6], 2);
    EXPECT_EQ(counts[3][6], 1);  // its (k, h) constants are 0

    solarsystem::SaturnMoonSeriesSet set;
    ASSERT_EQ(solarsystem::ParseSaturnMoonSeries(bytes, set), "");
    const auto& mimas = set.moons[0];
    // P = -0.001 is stored as amplitude 0.001 with phase pi, since cos(pi) = -1 restores the sign.
    EXPECT_EQ(mimas.meanMotion[0].amplitude, 0.001);
    EXPECT_EQ(mimas.meanMotion[0].phase, std::numbers::pi);
    EXPECT_EQ(mimas.meanMotion[0].frequency, 0.0);
    // Frequencies are scaled from rad/day by 365.25, so 0.01 rad/day becomes 3.6525 rad per Julian
    // year.
    EXPECT_EQ(mimas.meanMotion[1].frequency, 0.01 * 365.25);
    // The secular record stores lambda at the epoch as amplitude and the mean motion per year in
    // the phase field: 6.667061728782 × 365.25.
    EXPECT_EQ(mimas.longPeriod[0].amplitude, 0.5);
    EXPECT_EQ(mimas.longPeriod[0].phase, 6.667061728782 * 365.25);
    EXPECT_EQ(mimas.longPeriod[2].frequency, 3e-4 * 365.25);
    // The (k, h) constants become one term in polar form, amplitude hypot(0.01, 0.02) ≈ 0.02236
    // and phase atan2(0.02, 0.01).
    EXPECT_DOUBLE_EQ(mimas.eccentricity[0].amplitude, std::hypot(0.01, 0.02));
    EXPECT_DOUBLE_EQ(mimas.eccentricity[0].phase, std::atan2(0.02, 0.01));
    // The table's multiplier 6 (Iapetus) is the program's 7.
    const auto& coupled = mimas.meanLongitude[0];
    // Multipliers for table satellites 0 to 5 keep their places; only 6 and 7 swap.
    EXPECT_EQ(coupled.multipliers[0], 2);
    EXPECT_EQ(coupled.multipliers[2], -2);
    EXPECT_EQ(coupled.multipliers[6], 0);
    EXPECT_EQ(coupled.multipliers[7], 1);
    // Program moon 7 is the table's Iapetus, so its rate comes from n[6].
    EXPECT_EQ(set.moons[7].longPeriod[0].phase, 0.07920197763193 * 365.25);
    // Hyperion in rad/day from 2451545.
    const auto& h = set.hyperion;
    EXPECT_EQ(h.meanMotion[0].frequency, 0.0098);
    // From Julian day 2444240 to 2451545 is 7305 days, so the phase moves by 0.0098 × 7305 rad
    // before reduction.
    EXPECT_NEAR(h.meanMotion[0].phase, std::fmod(5.5 + 0.0098 * 7305, kTwoPi), 1e-12);
    // A negative amplitude here is kept as written, unlike the P constant folded into a phase of
    // pi.
    EXPECT_EQ(h.meanLongitude[1].amplitude, -0.004);
    // Hyperion's inclination term is built from the S0 q and p values, -4.9e-3 and -3.9e-4.
    EXPECT_DOUBLE_EQ(h.inclination[0].amplitude, std::hypot(-4.9e-3, -3.9e-4));

    const SelfCheckResult check = SelfCheck(table, bytes);
    EXPECT_TRUE(check.passed) << check.report;
    EXPECT_LT(check.lambdaError, 1e-9);
}

// The self-check compares with the table, not with the file: a damaged term is found.
TEST(TassConversion, SelfCheckFindsAWrongTerm) {
    TassTable table;
    std::string error;
    ASSERT_TRUE(ParseTassTable(Join(SmallTable()), table, error)) << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ConvertTassTable(table, bytes, error));
    struct Change {
        const char* what;
        size_t offset;
        std::function<void(std::vector<uint8_t>&, size_t)> apply;
    };
    auto setDouble = [](double x) {
        return [x](std::vector<uint8_t>& b, size_t at) {
            const uint64_t v = std::bit_cast<uint64_t>(x);
            for (size_t k = 0; k < 8; ++k) b[at + k] = static_cast<uint8_t>(v >> (8 * k));
        };
    };
    // Mimas: NA 2 coupled terms at 160, then its long-period list of 3 plain terms.
    const size_t longPeriod = 160 + 2 * 56;
    const size_t meanLongitude = longPeriod + 3 * 24;
    // The amplitude change alters Mimas's second mean-motion record from 1e-4. The rate change is
    // relative 1e-12 on about 2435 rad a year, which grows past 1e-9 rad at instants years from
    // the epoch. The multiplier change clears multiplier 7 of the coupled mean-longitude term from
    // 1 to 0.
    const Change changes[] = {
        {"amplitude", 160 + 56, setDouble(1.0001e-4)},
        {"secular rate", longPeriod + 8, setDouble(6.667061728782 * 365.25 * (1 + 1e-12))},
        {"multiplier", meanLongitude + 24 + 4 * 7, [](std::vector<uint8_t>& b, size_t at) { b[at] = 0; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> damaged = bytes;
        c.apply(damaged, c.offset);
        // Guards that each change really altered the bytes, so a passing self-check could not hide
        // a no-op.
        ASSERT_NE(damaged, bytes);
        EXPECT_FALSE(SelfCheck(table, damaged).passed);
    }
    // Confirms the offset arithmetic: longPeriod lands on Mimas's secular amplitude, lambda 0.5.
    EXPECT_DOUBLE_EQ(DoubleAt(bytes, longPeriod), 0.5);
}

TEST(TassConversion, BadTablesStopWithTheLineAndTheReason) {
    struct Bad {
        const char* what;
        std::function<size_t(std::vector<std::string>&)> change;  // returns the line named
        const char* reason;
    };
    const Bad bads[] = {
        {"unknown word",
         [](auto& t) {
             const size_t at = Find(t, "SERIES 2", Find(t, "SAT 3"));
             t.insert(t.begin() + at - 1, "TERM 1 2 3");
             // The inserted line takes number `at`, pushing SERIES 2 down.
             return at;
         },
         "unknown record \"TERM\""},
        {"too few terms",
         [](auto& t) {
             const size_t multi = Find(t, "MULTI", Find(t, "SAT 2"));
             t[multi - 1] = "MULTI 0 0 0 0 0 0 0 0 2";
             // The MULTI now wants two T records, but the next SERIES comes after one, so that
             // SERIES line is named.
             return multi + 2;
         },
         "announces 1 more T records"},
        {"too many terms",
         [](auto& t) {
             const size_t multi = Find(t, "MULTI", Find(t, "SAT 2"));
             t.insert(t.begin() + multi, "T 1 2 3");
             return multi + 2;
         },
         "more T records than the MULTI"},
        {"too few MULTIs",
         [](auto& t) {
             const size_t series = Find(t, "SERIES 3", Find(t, "SAT 4"));
             t[series - 1] = "SERIES 3 2";
             // SERIES 3 of satellite 4 now wants two MULTIs; after one MULTI and its T comes SAT
             // 5, three lines on.
             return series + 3;
         },
         "more MULTI records than follow"},
        {"not a number",
         [](auto& t) {
             const size_t at = Find(t, "T ", Find(t, "SAT 5"));
             t[at - 1] = "T 1e-4 0.3x 0.01";
             return at;
         },
         "\"0.3x\" is not a finite number"},
        {"NaN",
         [](auto& t) {
             const size_t at = Find(t, "T ", Find(t, "SAT 5"));
             t[at - 1] = "T nan 0.3 0.01";
             return at;
         },
         "\"nan\" is not a finite number"},
        {"overflow",
         [](auto& t) {
             const size_t at = Find(t, "S0", Find(t, "SAT 1"));
             // 1e999 overflows a double and is rejected like an infinity.
             t[at - 1] = "S0 1e999 0 0 0 0 0";
             return at;
         },
         "not a finite number"},
        {"infinite",
         [](auto& t) {
             const size_t at = Find(t, "MATRIX");
             t[at - 1] = "MATRIX inf 0 0 0 0 0 0 0 0";
             return at;
         },
         "not a finite number"},
        {"multiplier too large",
         [](auto& t) {
             const size_t at = Find(t, "MULTI 2 0 -2", Find(t, "SAT 1"));
             t[at - 1] = "MULTI 21 0 -2 0 0 0 1 0 1";
             return at;
         },
         "multiplier 21 outside -20..20"},
        {"missing satellite",
         [](auto& t) {
             const size_t from = Find(t, "SAT 5"), to = Find(t, "SAT 6");
             t.erase(t.begin() + from - 1, t.begin() + to - 1);
             // A missing satellite is found only at the END record, the last line.
             return t.size();
         },
         "satellite 5 is missing"},
        {"missing series",
         [](auto& t) {
             const size_t from = Find(t, "SERIES 3", Find(t, "SAT 6")), to = Find(t, "SAT 7");
             t.erase(t.begin() + from - 1, t.begin() + to - 1);
             // After the erase, `from` is the SAT 7 line, where the missing series of table
             // satellite 6 is detected.
             return from;
         },
         "has no series 3"},
        {"wrong field count",
         [](auto& t) {
             const size_t at = Find(t, "T ", Find(t, "SAT 7"));
             t[at - 1] = "T 1 2";
             return at;
         },
         "\"T\" record with 2 values, expected 3"},
        {"no END",
         [](auto& t) {
             t.pop_back();
             // One past the last line: the text ended without END.
             return t.size() + 1;
         },
         "without its END record"},
        {"END count",
         [](auto& t) {
             t.back() = "END 3";
             return t.size();
         },
         "END announces 3 terms"},
        {"coupled Hyperion",
         [](auto& t) {
             const size_t at = Find(t, "MULTI", Find(t, "SAT 7"));
             t[at - 1] = "MULTI 1 0 0 0 0 0 0 0 1";
             // Multipliers on Hyperion are reported at the END line, not at the MULTI that holds
             // them.
             return Find(t, "END");
         },
         "Hyperion's terms take no multipliers"},
    };
    for (const Bad& bad : bads) {
        SCOPED_TRACE(bad.what);
        std::vector<std::string> lines = SmallTable();
        const size_t line = bad.change(lines);
        TassTable table;
        std::string error;
        EXPECT_FALSE(ParseTassTable(Join(lines), table, error));
        // The error must begin exactly with "line N: ".
        EXPECT_EQ(error.rfind("line " + std::to_string(line) + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(bad.reason), std::string::npos) << error;
    }
}

TEST(TassConversion, ConstantsTheProgramKeepsMustMatch) {
    struct Bad {
        const char* what;
        std::function<void(TassTable&)> change;
    };
    const Bad bads[] = {
        {"Hyperion's P", [](TassTable& t) { t.satellites[7].constants[0] *= 1 + 1e-15; }},
        {"Hyperion's lambda", [](TassTable& t) { t.satellites[7].constants[1] += 1e-10; }},
        {"a mean motion", [](TassTable& t) { t.satellites[3].n += 1e-9; }},
        {"the frame", [](TassTable& t) { t.matrix[4] += 1e-9; }},
    };
    for (const Bad& bad : bads) {
        SCOPED_TRACE(bad.what);
        TassTable table;
        std::string error;
        ASSERT_TRUE(ParseTassTable(Join(SmallTable()), table, error));
        bad.change(table);
        std::vector<uint8_t> bytes;
        EXPECT_FALSE(ConvertTassTable(table, bytes, error));
        EXPECT_FALSE(error.empty());
    }
}

// The output changes only after a conversion that passed every check.
TEST(TassConversion, AFailedConversionWritesNothing) {
    testing_support::TempFolder folder;
    const fs::path table = folder.Path() / "table.txt";
    const fs::path output = folder.Path() / "sat_sat.dat";
    std::vector<std::string> lines = SmallTable();
    // An infinite amplitude in satellite 4's first T record makes parsing fail.
    lines[Find(lines, "T ", Find(lines, "SAT 4")) - 1] = "T inf 0 0";
    std::ofstream(table) << Join(lines);
    std::string report;
    EXPECT_EQ(ConvertTassFile(table, output, report), 1);
    // A failed conversion creates no output where none existed.
    EXPECT_FALSE(fs::exists(output));
    std::ofstream(output) << "previous";
    EXPECT_EQ(ConvertTassFile(table, output, report), 1);
    EXPECT_EQ(platform::ReadWholeFile(output, 100).Text(), "previous");
    // An unreadable table also leaves the existing output unchanged.
    EXPECT_EQ(ConvertTassFile(folder.Path() / "missing.txt", output, report), 1);
    EXPECT_EQ(platform::ReadWholeFile(output, 100).Text(), "previous");
    // Only table.txt and sat_sat.dat remain, so failed runs leave no temporary files in the
    // folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 2);

    std::ofstream(table) << Join(SmallTable());
    EXPECT_EQ(ConvertTassFile(table, output, report), 0) << report;
    EXPECT_NE(platform::ReadWholeFile(output, 1 << 20).Text(), "previous");
}

// The real table, where the checkout has it beside it: the conversion passes its self-check,
// is the same twice, and is the committed file.
TEST(TassConversion, RealTableGivesTheCommittedFile) {
    // Skips when the source folder variable is unset; TASS17_TERMS, when set, overrides the
    // default table path.
    const char* source = std::getenv("NORVANE_SOURCE_DIR");
    if (source == nullptr) GTEST_SKIP() << "run through ctest, which names the source folder";
    const char* named = std::getenv("TASS17_TERMS");
    const fs::path table =
        named ? fs::path(named) : fs::path(source) / ".." / "shared" / "data" / "tass17" / "tass17_terms.txt";
    if (!fs::exists(table)) GTEST_SKIP() << "no TASS 1.7 table at " << table;
    testing_support::TempFolder folder;
    std::string report;
    ASSERT_EQ(ConvertTassFile(table, folder.Path() / "a.dat", report), 0) << report;
    // Converting twice into separate files shows the output depends only on the table.
    ASSERT_EQ(ConvertTassFile(table, folder.Path() / "b.dat", report), 0) << report;
    const auto a = platform::ReadWholeFile(folder.Path() / "a.dat", 1 << 20);
    const auto b = platform::ReadWholeFile(folder.Path() / "b.dat", 1 << 20);
    const auto committed =
        platform::ReadWholeFile(fs::path(source) / "solarsystem" / "data" / "sat_sat.dat", 1 << 20);
    EXPECT_EQ(a.bytes, b.bytes);
    EXPECT_EQ(a.bytes, committed.bytes);
}

}  // namespace
}  // namespace datagen::tass
