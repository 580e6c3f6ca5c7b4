/*
 * Builds sat_sat.dat images byte by byte in the fixture's temporary folder, then checks how
 * LoadSaturnMoonSeries and ComputeSaturnMoons read and use them. SeriesFile holds a 160-byte
 * header of forty counts and a body of little-endian terms. SmallSeries fills it as one valid
 * file, and the tests change counts or bytes from there. Each test writes a file, computes
 * body-table slots 12 to 19 around Saturn's record, then inspects SaturnMoonSeries, those records
 * and start.log. The series set keeps a read flag, so any test that wants another read first
 * resets SaturnMoonSeries to an empty set.
 */
#include "solarsystem/saturn_satellites.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/files/data_files.h"
#include "foundation/files/startup_log.h"
#include "platform/files/paths.h"
#include "platform/testing/temp_folder.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/bodies/tests/body_test_support.h"
#include "solarsystem/moon_elements.h"
#include "solarsystem/tests/saturn_folder_fixture.h"

namespace solarsystem {
namespace {

namespace fs = std::filesystem;

// A sat_sat.dat image written field by field.
struct SeriesFile {
    // Indexed [list][satellite] and written row by row, so the count of list k for satellite i
    // sits at header byte 4 * (8k + i); for example, NC of satellite 0 is at byte 64.
    std::array<std::array<int32_t, 8>, 5> counts{};  // NA NB NC ND NE
    std::vector<unsigned char> body;
    double next = 0.001;  // successive distinct values

    // Appends v low byte first; 1 becomes 01 00 00 00, and -1 becomes four 0xFF bytes, because the
    // cast to uint32_t keeps its bits.
    void Int(int32_t v) {
        for (int b = 0; b < 4; ++b) body.push_back(static_cast<unsigned char>(uint32_t(v) >> (8 * b)));
    }
    // Appends the IEEE bit pattern of d low byte first, so the reader gets exactly the value
    // written, a NaN included.
    void Double(double d) {
        const uint64_t v = std::bit_cast<uint64_t>(d);
        for (int b = 0; b < 8; ++b) body.push_back(static_cast<unsigned char>(v >> (8 * b)));
    }
    // A 24-byte term in the order amplitude, phase, frequency, which is how the field checks in
    // the tests read it back.
    void Plain(double a, double p, double f) {
        Double(a);
        Double(p);
        Double(f);
    }
    // A 56-byte term: the 24 bytes of Plain followed by eight 32-bit multipliers, all zero unless
    // given.
    void Coupled(double a, double p, double f, std::array<int32_t, 8> m = {}) {
        Plain(a, p, f);
        for (int32_t x : m) Int(x);
    }
    // Nothing here checks the counts against the body, which lets tests write files whose counts
    // and data disagree.
    std::vector<unsigned char> Bytes() const {
        std::vector<unsigned char> out;
        for (const auto& list : counts)
            for (int32_t c : list)
                for (int b = 0; b < 4; ++b) out.push_back(static_cast<unsigned char>(uint32_t(c) >> (8 * b)));
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }
};

// Every satellite: NA 1, NB 3, NC 2, ND 1, NE 1 (Hyperion NA 1, NC 1, ND 1, NE 1), with small
// amplitudes and realistic secular parts.
SeriesFile SmallSeries() {
    SeriesFile f;
    for (size_t i = 0; i < 8; ++i) {
        f.counts[0][i] = 1;
        // Index 6 is Hyperion, with no long-period list and one mean-longitude term, matching the
        // four Plain records written for it last.
        f.counts[1][i] = i == 6 ? 0 : 3;
        f.counts[2][i] = i == 6 ? 1 : 2;
        f.counts[3][i] = 1;
        f.counts[4][i] = 1;
    }
    for (size_t i = 0; i < 8; ++i) {
        // Hyperion's terms follow those of all seven others, so its turn is skipped here.
        if (i == 6) continue;
        f.Coupled(1e-4, 0.3, 0.5);                // mean motion
        // The first long-period record gets a phase that differs per satellite (i = 3 gives 2435 /
        // 4), so a test can tell whose record landed where.
        f.Plain(0.1 * i, 2435.0 / (i + 1.0), 0);  // secular record
        f.Plain(1e-3, 0.2 + i, 3.0);              // long period
        f.Plain(5e-4, 1.1, 0.7);
        // Multipliers 0 and 6 are 1, so the first mean-longitude term of every satellite carries
        // both.
        f.Coupled(2e-3, 0.4, 2.0, {1, 0, 0, 0, 0, 0, 1, 0});  // mean longitude
        f.Coupled(1e-3, 0.9, 1.0, {0, 0, 0, 0, 0, 0, 0, 0});
        f.Coupled(0.02, 0.1 * i, 0.05);   // eccentricity
        f.Coupled(0.01, 0.2 * i, -0.05);  // inclination
    }
    f.Plain(1e-4, 0.5, 0.3);   // Hyperion mean motion
    f.Plain(1e-2, 0.7, 0.05);  // mean longitude
    f.Plain(0.1, 1.2, 0.01);   // eccentricity
    f.Plain(0.01, 0.4, -0.001);
    return f;
}

class SaturnSatellitesTest : public testing::SaturnFolderTest {
  protected:
    void SetUp() override {
        SaturnFolderTest::SetUp();
        *BodyTable[kSaturn].position = Vector3d(1.3e12, -2e11, 5e11);
        BodyTable[kSaturn].velocity = Vector3d(-3000, 1000, 8000);
        *BodyTable[kSaturn].previousPosition = *BodyTable[kSaturn].position - BodyTable[kSaturn].velocity;
    }
    void Compute(double jd) { ComputeSaturnMoons(jd, BodyTable.Range(12, 19), BodyTable[kSaturn]); }
    // Writes positions that no computation gives, to see that every record is rewritten.
    static void Scribble() {
        // -1 in every component is neither a computed position nor a fall-back one, so any record
        // left unwritten fails the equality checks.
        for (int32_t b = 12; b <= 19; ++b) {
            *BodyTable[b].position = Vector3d(-1, -1, -1);
            *BodyTable[b].previousPosition = Vector3d(-1, -1, -1);
            BodyTable[b].velocity = Vector3d(-1, -1, -1);
        }
    }
};

TEST_F(SaturnSatellitesTest, ReadsTheLayoutFieldByField) {
    const SeriesFile f = SmallSeries();
    const auto bytes = f.Bytes();
    // 160 + per satellite 56 (1 + 2 + 1 + 1) + 24 x 3, Hyperion 24 x 4.
    EXPECT_EQ(bytes.size(), 160u + 7 * (56 * 5 + 24 * 3) + 24 * 4);
    Write(bytes);
    ASSERT_TRUE(LoadSaturnMoonSeries());
    // Index 3 was written with i = 3, so its first long-period phase is 2435 / (3 + 1) and its
    // first eccentricity phase is 0.3.
    const auto& dione = SaturnMoonSeries.moons[3];
    ASSERT_EQ(dione.meanLongitude.size(), 2u);
    EXPECT_EQ(dione.meanLongitude[0].amplitude, 2e-3);
    EXPECT_EQ(dione.meanLongitude[0].frequency, 2.0);
    EXPECT_EQ(dione.meanLongitude[0].multipliers[0], 1);
    EXPECT_EQ(dione.meanLongitude[0].multipliers[6], 1);
    EXPECT_EQ(dione.longPeriod[0].phase, 2435.0 / 4.0);
    EXPECT_EQ(dione.eccentricity[0].phase, 0.1 * 3);
    EXPECT_EQ(SaturnMoonSeries.moons[7].inclination[0].phase, 0.2 * 7);
    EXPECT_EQ(SaturnMoonSeries.hyperion.eccentricity[0].amplitude, 0.1);
    EXPECT_EQ(SaturnMoonSeries.hyperion.inclination[0].frequency, -0.001);
    // A successful load writes nothing to start.log.
    EXPECT_EQ(Log(), "");
}

TEST_F(SaturnSatellitesTest, ASecondCallReadsNothing) {
    Write(SmallSeries().Bytes());
    Compute(2450000.5);
    const Vector3d first = *BodyTable[14].position;
    // A different file after a good load; the unchanged position and the still-set loaded flag
    // show the second Compute reuses what the first one read.
    Write(std::vector<unsigned char>(160, 0));
    Compute(2450000.5);
    EXPECT_EQ(*BodyTable[14].position, first);
    EXPECT_TRUE(SaturnMoonSeries.loaded);
}

TEST_F(SaturnSatellitesTest, LongPeriodListsAndHyperion) {
    SeriesFile f = SmallSeries();
    f.counts[1][2] = 0;  // Tethys: no list at all
    f.counts[1][4] = 1;  // Rhea: the secular record only
    // Rebuild the body with the changed counts.
    SeriesFile g;
    g.counts = f.counts;
    for (size_t i = 0; i < 8; ++i) {
        if (i == 6) continue;
        g.Coupled(1e-4, 0.3, 0.5);
        // The secular record has constant 0.5 and rate 100, so at s = 3 index 4 gets lambda 0.5 +
        // 100 * 3 = 300.5, reduced modulo 2 pi as the check below expects.
        if (f.counts[1][i] >= 1) g.Plain(0.5, 100.0, 0);
        // The remaining long-period terms have amplitude 1e-3 * j and phase 0.2 + i + j; index 4
        // has none, and index 2 has no list at all.
        for (int32_t j = 1; j < f.counts[1][i]; ++j) g.Plain(1e-3 * j, 0.2 + i + j, 3.0);
        // Two zero-amplitude mean-longitude terms, so lambda comes from the long-period list
        // alone.
        g.Coupled(0, 0, 0);
        g.Coupled(0, 0, 0);
        g.Coupled(0.02, 0.1, 0.05);
        g.Coupled(0.01, 0.2, -0.05);
    }
    g.Plain(1e-4, 0.5, 0.3);
    g.Plain(1e-2, 0.7, 0.05);
    g.Plain(0.1, 1.2, 0.01);
    g.Plain(0.01, 0.4, -0.001);
    Write(g.Bytes());
    ASSERT_TRUE(LoadSaturnMoonSeries());
    const double jd = 2444240.0 + 365.25 * 3;  // s = 3
    // Index 2 has no list and only zero terms, so its lambda is 0.
    EXPECT_NEAR(SaturnMoonElementsAt(jd, 2).lambda, 0.0, 1e-15);
    EXPECT_NEAR(SaturnMoonElementsAt(jd, 4).lambda, std::fmod(0.5 + 300.0, 2 * std::numbers::pi), 1e-12);
    // At the epoch s = 0: Mimas's lambda is its constant plus its long-period value at the phases.
    const double l0 = 1e-3 * std::sin(0.2 + 0 + 1) + 2e-3 * std::sin(0.2 + 0 + 2);
    // The secular rate times s = 0 adds nothing, so only its constant 0.5 joins the two sines.
    EXPECT_NEAR(SaturnMoonElementsAt(2444240.0, 0).lambda, std::fmod(l0 + 0.5, 2 * std::numbers::pi), 1e-15);
    // Hyperion at 2451545: its terms are their phases.
    const SaturnMoonElements h = SaturnMoonElementsAt(2451545.0, 6);
    // Each of Hyperion's elements adds its single term to the fixed value written here; p and k
    // take the cosine of the phase, lambda and pIncl the sine.
    EXPECT_DOUBLE_EQ(h.p, -0.001574686065780747 + 1e-4 * std::cos(0.5));
    EXPECT_DOUBLE_EQ(h.lambda, 4.348683610500939 + 1e-2 * std::sin(0.7));
    EXPECT_DOUBLE_EQ(h.k, 0.1 * std::cos(1.2));
    EXPECT_DOUBLE_EQ(h.pIncl, 0.01 * std::sin(0.4));
}

TEST_F(SaturnSatellitesTest, HyperionAndTheOthersDoNotCouple) {
    // Multiplier 6 (Hyperion's L) adds nothing; Hyperion ignores the others' long periods.
    SeriesFile a = SmallSeries();
    Write(a.Bytes());
    ASSERT_TRUE(LoadSaturnMoonSeries());
    const double jd = 2455555.5;
    const SaturnMoonElements withMultiplier = SaturnMoonElementsAt(jd, 1);
    const SaturnMoonElements hyperion = SaturnMoonElementsAt(jd, 6);
    // The loaded series is edited in place. Hyperion's lambda must not move when every long-period
    // amplitude is tripled, and moon 1's lambda must not move once its multiplier 6 is cleared.
    for (auto& t : SaturnMoonSeries.moons[1].meanLongitude) t.multipliers[6] = 0;
    for (size_t i = 0; i < 8; ++i)
        for (auto& t : SaturnMoonSeries.moons[i].longPeriod) t.amplitude *= 3.0;
    EXPECT_EQ(SaturnMoonElementsAt(jd, 6).lambda, hyperion.lambda);
    for (size_t i = 0; i < 8; ++i)
        for (auto& t : SaturnMoonSeries.moons[i].longPeriod) t.amplitude /= 3.0;
    EXPECT_NEAR(SaturnMoonElementsAt(jd, 1).lambda, withMultiplier.lambda, 1e-15);
}

TEST_F(SaturnSatellitesTest, OffsetsIgnoreSaturnAndKeepTheOneSecondRelation) {
    Write(SmallSeries().Bytes());
    const double jd = 2460000.5;
    Compute(jd);
    Vector3d offsets[8];
    for (int32_t i = 0; i < 8; ++i) {
        const BodyRecord& m = BodyTable[12 + i];
        offsets[i] = *m.position - *BodyTable[kSaturn].position;
        testing::ExpectOneSecondApart(*m.position, *m.previousPosition, m.velocity);
        EXPECT_GT(offsets[i].Length(), 1e7);
    }
    *BodyTable[kSaturn].position = Vector3d(0, 0, 0);
    *BodyTable[kSaturn].previousPosition = Vector3d(0, 0, 0);
    BodyTable[kSaturn].velocity = Vector3d(0, 0, 0);
    Compute(jd);
    // With Saturn moved to the origin the positions equal the earlier offsets, so each record is
    // Saturn's position plus an offset that does not depend on Saturn's state.
    for (int32_t i = 0; i < 8; ++i) testing::ExpectVectorNear(*BodyTable[12 + i].position, offsets[i], 1e-9);
}

// Each fault: one log line, no crash, all eight records written (from the mean elements), no
// second attempt.
TEST_F(SaturnSatellitesTest, FaultyFilesFallBackToTheMeanElements) {
    struct Fault {
        const char* what;
        std::vector<unsigned char> bytes;
        bool write;
    };
    auto with = [](auto change) {
        SeriesFile f = SmallSeries();
        change(f);
        return f.Bytes();
    };
    std::vector<Fault> faults = {
        {"missing", {}, false},
        {"empty", {}, true},
        {"short header", std::vector<unsigned char>(100, 0), true},
        {"negative count", with([](SeriesFile& f) { f.counts[2][3] = -1; }), true},
        {"count too large", with([](SeriesFile& f) { f.counts[0][0] = 20001; }), true},
        {"huge count", with([](SeriesFile& f) { f.counts[0][0] = 0x7FFFFFFF; }), true},
        {"short file",
         [] {
             auto b = SmallSeries().Bytes();
             // One byte short of the size the counts imply.
             b.resize(b.size() - 1);
             return b;
         }(),
         true},
        {"long file",
         [] {
             auto b = SmallSeries().Bytes();
             // One trailing byte beyond that size.
             b.push_back(0);
             return b;
         }(),
         true},
        {"count larger than the data", with([](SeriesFile& f) { f.counts[4][7] = 2; }), true},
        {"not finite", with([](SeriesFile& f) {
             const uint64_t nan = std::bit_cast<uint64_t>(std::numeric_limits<double>::quiet_NaN());
             // Overwrites the first body double, the amplitude of satellite 0's first mean-motion
             // term.
             for (int b = 0; b < 8; ++b) f.body[b] = static_cast<unsigned char>(nan >> (8 * b));
         }),
         true},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        // The log is closed, deleted and reopened so each case counts only its own lines; the base
        // folder is set again after the globals are reset.
        foundation::CloseStartupLog();
        foundation::InitDataFileGlobals();
        foundation::DataFolders.base = folder_.Path().string() + "/";
        fs::remove(folder_.Path() / "start.log");
        foundation::OpenStartupLog();
        // A fresh set clears the read flag the previous case left, without which Compute would not
        // try the file at all.
        SaturnMoonSeries = SaturnMoonSeriesSet{};
        // Removed first so the missing case really has no file, and no case sees the previous
        // case's bytes.
        fs::remove(folder_.Path() / "dati" / "sat_sat.dat");
        if (fault.write) Write(fault.bytes);
        Scribble();
        Compute(2451545.0);
        // A failed load leaves read set, loaded clear and the term lists empty.
        EXPECT_TRUE(SaturnMoonSeries.read);
        EXPECT_FALSE(SaturnMoonSeries.loaded);
        EXPECT_TRUE(SaturnMoonSeries.moons[0].meanMotion.empty());
        for (int32_t i = 0; i < 8; ++i) {
            Vector3d v;
            // Slot 12 + i falls back to mean-element row 62 + i, with previousPosition one
            // velocity step back.
            EXPECT_EQ(*BodyTable[12 + i].position, ComputeMoonByIndex(2451545.0, 62 + i, &v));
            EXPECT_EQ(BodyTable[12 + i].velocity, v);
            EXPECT_EQ(*BodyTable[12 + i].previousPosition, *BodyTable[12 + i].position - v);
        }
        // Closed before reading so its line is on disk.
        foundation::CloseStartupLog();
        const std::string log = Log();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find("sat_sat.dat"), std::string::npos) << log;
        // No retry: a good file now changes nothing.
        Write(SmallSeries().Bytes());
        Compute(2451545.0);
        EXPECT_FALSE(SaturnMoonSeries.loaded);
    }
}

// A folder or a FIFO in place of the file: refused at once (a FIFO would otherwise block the
// first frame for ever), one log line, and the mean elements.
TEST_F(SaturnSatellitesTest, OnlyARegularFileIsRead) {
    const fs::path path = folder_.Path() / "dati" / "sat_sat.dat";
    const std::vector<std::pair<const char*, std::function<void()>>> kinds = {
        {"folder", [&] { fs::create_directories(path); }},
        {"fifo", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
    };
    for (const auto& [what, make] : kinds) {
        SCOPED_TRACE(what);
        foundation::CloseStartupLog();
        fs::remove(folder_.Path() / "start.log");
        foundation::OpenStartupLog();
        SaturnMoonSeries = SaturnMoonSeriesSet{};
        fs::create_directories(path.parent_path());
        // Clears whatever the previous kind left at the path before the next one is made.
        fs::remove_all(path);
        make();
        Compute(2451545.0);
        EXPECT_FALSE(SaturnMoonSeries.loaded);
        Vector3d v;
        // Slot 17 is checked against row 67, the same 62 + i pairing as in the fault test.
        EXPECT_EQ(*BodyTable[17].position, ComputeMoonByIndex(2451545.0, 67, &v));
        foundation::CloseStartupLog();
        const std::string log = Log();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find("not a regular file"), std::string::npos) << log;
    }
    fs::remove_all(path);
}

}  // namespace
}  // namespace solarsystem
