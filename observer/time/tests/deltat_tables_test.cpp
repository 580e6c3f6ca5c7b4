/*
 * Checks the loading of the UTC table from utc.dat and the Delta-T table from deltat.dat, the
 * refusal of damaged files, the built-in tables, and the Delta-T lookup with its interpolation,
 * extrapolation and index hint. The fixture points the data-file base at $NORVANE_HOME and gives
 * each test an empty dati folder for Put to fill. LoadTimeTables reads both files and LoadUtcTable
 * reads one. StartupLogInFolder captures the start-up log, where each refused file leaves one line
 * that the tests compare. InitTimeGlobals is called before loads that must start from the built-in
 * tables.
 */
#include "observer/time/deltat_tables.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <tuple>

#include "foundation/files/data_files.h"
#include "foundation/files/startup_log.h"
#include "observer/time/tests/time_fixture.h"
#include "observer/time/time_scales.h"
#include "platform/testing/odd_files.h"
#include "platform/testing/temp_folder.h"

namespace observer {
namespace {

namespace fs = std::filesystem;

// Time files go into the program folder ($NORVANE_HOME), which is the data-file base.
class TimeTables : public TimeGlobals {
  protected:
    // NORVANE_HOME must be set. dati is removed and created again so that no file from an earlier
    // test reaches this one.
    void SetUp() override {
        TimeGlobals::SetUp();
        foundation::InitDataFileGlobals();
        home_ = fs::path(getenv("NORVANE_HOME"));
        fs::remove_all(home_ / "dati");
        fs::create_directories(home_ / "dati");
        foundation::DataFolders.base = home_.string() + "/";
    }
    // Removing dati and resetting the data-file globals keeps later tests from seeing these files
    // or this base.
    void TearDown() override {
        fs::remove_all(home_ / "dati");
        foundation::InitDataFileGlobals();
        TimeGlobals::TearDown();
    }
    // Binary mode keeps "\r\n" and a missing last line end exactly as the case gives them.
    void Put(const char* name, const std::string& contents) {
        std::ofstream(home_ / "dati" / name, std::ios::binary) << contents;
    }
    fs::path home_;
};

// Years are joined with a trailing space, the form the expected strings use, with the end marker
// included.
std::string YearsOf(const std::vector<UtcRecord>& table) {
    std::string out;
    for (const UtcRecord& r : table) out += std::to_string(r.year) + " ";
    return out;
}

// A line of six zeros, a comment or an empty line ends the file, and everything after it is
// ignored. A line with fewer than six fields, or with a field that is not a number, is only
// skipped. Commas also separate fields. The loaded table ends with an added year-0 marker.
TEST_F(TimeTables, UtcFileEndsAtZerosOrAtAYearThatIsNoNumber) {
    struct Case {
        const char* what;
        const char* file;
        const char* years;  // of the loaded table, end marker included
    };
    const Case cases[] = {
        {"line of zeros", "1972 1 1 10 0 0\n1999,1,1,32,0,0\n0 0 0 0 0 0\n2006 1 1 33 0 0\n", "1972 1999 0 "},
        {"comment", "1972 1 1 10 0 0\n# more\n2006 1 1 33 0 0\n", "1972 0 "},
        {"empty line", "1972 1 1 10 0 0\n\n2006 1 1 33 0 0\n", "1972 0 "},
        {"short line skipped", "1972 1 1 10 0\n1999 1 1 32 0 0\n", "1999 0 "},
        {"bad field skipped", "1972 1 x 10 0 0\n1999 1 1 32 0 0\n", "1999 0 "},
        {"last line without line end", "1972 1 1 10 0 0\r\n1999 1 1 32 0 0", "1972 1999 0 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InitTimeGlobals();
        Put("utc.dat", c.file);
        LoadUtcTable("dati\\utc.dat");
        EXPECT_EQ(YearsOf(UtcTable), c.years);
    }
    // The last case read 1972 and 1999, so index 1 holds the 1999 record.
    EXPECT_EQ(UtcTable[1].taiMinusUtc, 32.0);
}

// Under a locale with a decimal comma, "4.2131700" and "39126." must still read with the point.
// The locale is restored before the assertions so a failure cannot leave it set, and the skip
// comes only after the checks.
TEST_F(TimeTables, UtcFieldsAreReadInTheCLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    const bool comma_locale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    Put("utc.dat", "1968 2 1 4.2131700 39126. 0.002592\n0 0 0 0 0 0\n");
    LoadUtcTable("dati\\utc.dat");
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_EQ(UtcTable.size(), 2u);
    EXPECT_EQ(UtcTable[0].taiMinusUtc, 4.21317);
    EXPECT_EQ(UtcTable[0].referenceMjd, 39126.0);
    EXPECT_EQ(UtcTable[0].rate, 0.002592);
    if (!comma_locale) GTEST_SKIP() << "no de_DE.UTF-8 locale";
}

// The 1999 record sits after 1000 spaces on the 1972 line, so it counts as extra fields of that
// line and never appears.
TEST_F(TimeTables, OverLongLinesStayWhole) {
    Put("utc.dat", "1972 1 1 10 0 0" + std::string(1000, ' ') + "1999 1 1 32 0 0\n2006 1 1 33 0 0\n");
    LoadUtcTable("dati\\utc.dat");
    EXPECT_EQ(YearsOf(UtcTable), "1972 2006 0 ");
}

// No pair yields a record, whether through comments, headers, a first UTC line of zeros, a short
// line or a Delta-T row without seconds. Both sizes stay, and stay again when the files are
// missing.
TEST_F(TimeTables, FilesWithoutRecordsKeepThePreviousTables) {
    const auto utc = UtcTable;
    const auto deltat = DeltaTTable;
    const std::pair<const char*, const char*> empty_files[] = {{"", ""},
                                                               {"# nothing\n", "Year Seconds\n# nothing\n"},
                                                               {"0 0 0 0 0 0\n", "2000\n"},
                                                               {"1972 1 1\n", "\n\n"}};
    for (const auto& [utc_file, deltat_file] : empty_files) {
        const std::string empty = std::string(utc_file) + "|" + deltat_file;
        Put("utc.dat", utc_file);
        Put("deltat.dat", deltat_file);
        LoadTimeTables();
        EXPECT_EQ(UtcTable.size(), utc.size()) << empty;
        EXPECT_EQ(DeltaTTable.size(), deltat.size()) << empty;
    }
    fs::remove_all(home_ / "dati");
    LoadTimeTables();
    EXPECT_EQ(UtcTable.size(), utc.size());
    EXPECT_EQ(DeltaTTable.size(), deltat.size());
}

// The start-up log, written in a folder of the test's own.
class StartupLogInFolder {
  public:
    // Moving into the temporary folder before OpenStartupLog puts start.log there; the destructor
    // closes the log and returns to the previous folder before folder_ goes.
    StartupLogInFolder() : previous_(fs::current_path()) {
        fs::current_path(folder_.Path());
        foundation::OpenStartupLog();
    }
    ~StartupLogInFolder() {
        foundation::CloseStartupLog();
        fs::current_path(previous_);
    }
    std::string Text() const { return testing_support::ReadWholeFile(folder_.Path() / "start.log"); }

  private:
    testing_support::TempFolder folder_;
    fs::path previous_;
};

using UtcFields = std::tuple<int32_t, int32_t, int32_t, double, double, double>;
// Tuples compare all six fields at once and print them on failure.
std::vector<UtcFields> Fields(const std::vector<UtcRecord>& table) {
    std::vector<UtcFields> out;
    for (const UtcRecord& r : table)
        out.emplace_back(r.year, r.month, r.day, r.taiMinusUtc, r.referenceMjd, r.rate);
    return out;
}

struct DamagedFile {
    const char* what;
    const char* file;
    const char* log;  // the start of the log line
};

// A damaged file is refused whole, even the good records of the line-3 case. The built-in table
// stays, and one log line names the file, the line and the reason. Together with
// ValuesAtTheLimitsAreKept the cases show month 1 to 12, day 1 to 31, year and TAI-UTC within
// ±1000000, rate within ±0.01, finite values, and dates that strictly increase. A TAI-UTC too
// large for a double is logged as "number out of range".
TEST_F(TimeTables, DamagedUtcFileKeepsThePreviousTable) {
    const DamagedFile cases[] = {
        {"month 13", "1972 13 1 10 0 0\n", "line 1: month out of range"},
        {"month 0", "1972 0 1 10 0 0\n", "line 1: month out of range"},
        {"day 32", "1972 1 32 10 0 0\n", "line 1: day out of range"},
        {"day 0", "1972 1 0 10 0 0\n", "line 1: day out of range"},
        {"year beyond the program's range", "1000001 1 1 10 0 0\n", "line 1: year out of range"},
        {"year beyond int32", "99999999999 1 1 10 0 0\n", "line 1: year out of range"},
        {"TAI-UTC not a number", "1972 1 1 nan 0 0\n", "line 1: TAI-UTC out of range"},
        {"TAI-UTC infinite", "1972 1 1 -inf 0 0\n", "line 1: TAI-UTC out of range"},
        {"TAI-UTC too large", "1972 1 1 1000001 0 0\n", "line 1: TAI-UTC out of range"},
        {"TAI-UTC beyond a double", "1972 1 1 1e400 0 0\n", "line 1: number out of range"},
        {"reference day infinite", "1972 1 1 10 inf 0\n", "line 1: reference day out of range"},
        {"rate too large", "1972 1 1 10 0 0.02\n", "line 1: rate out of range"},
        {"rate that zeroes the divisor", "1972 1 1 10 0 -86400\n", "line 1: rate out of range"},
        {"rate not a number", "1972 1 1 10 0 nan\n", "line 1: rate out of range"},
        {"records out of order", "1999 1 1 32 0 0\n1972 1 1 10 0 0\n",
         "line 2: not after the previous record"},
        {"the same day twice", "1972 1 1 10 0 0\n1972 1 1 11 0 0\n", "line 2: not after the previous record"},
        {"bad record after good ones", "1972 1 1 10 0 0\n1973 1 1 12 0 0\n1974 1 1 13 0 1e9\n",
         "line 3: rate out of range"},
        {"no record", "# nothing\n", "line 1: no records"},
    };
    const std::vector<UtcRecord> built_in = BuiltInUtcTable();
    for (const DamagedFile& c : cases) {
        SCOPED_TRACE(c.what);
        InitTimeGlobals();
        StartupLogInFolder log;
        Put("utc.dat", c.file);
        LoadUtcTable("dati\\utc.dat");
        EXPECT_EQ(Fields(UtcTable), Fields(built_in));
        EXPECT_EQ(log.Text(),
                  std::string("File [dati\\utc.dat] refused, ") + c.log + "; the previous table stays\n");
        // 69.184 s is the built-in TAI-UTC of 37 s plus the 32.184 s of TT-TAI.
        CalendarDateTime tt;
        UtcToTerrestrialTime(tt, Date(2020, 1, 1));
        EXPECT_EQ(Text(tt), "2020-01-01 00:01:09.184");
    }
}

// Rows need a finite year and seconds, both within ±1000000, with years strictly increasing as
// floats: 2000.00001 and 2000.00002 round to the same float. The built-in 732 rows then stay,
// ending at 24017/12, that is 2001 + 5/12.
TEST_F(TimeTables, DamagedDeltaTFileKeepsThePreviousTable) {
    const DamagedFile cases[] = {
        {"infinite year last", "2000 63\ninf 64\n", "line 2: year out of range"},
        {"year not a number", "2000 63\nnan 1\n", "line 2: year out of range"},
        {"year beyond the program's range", "2000 63\n1e7 64\n", "line 2: year out of range"},
        {"year beyond a double", "2000 63\n1e400 64\n", "line 2: year out of range"},
        {"seconds not a number", "2000 nan\n", "line 1: Delta-T out of range"},
        {"seconds infinite", "2000 63\n2001 -inf\n", "line 2: Delta-T out of range"},
        {"seconds too large", "2000 1000001\n", "line 1: Delta-T out of range"},
        {"seconds beyond a double", "2000 -1e400\n", "line 1: Delta-T out of range"},
        {"years out of order", "2000 63\n1999 62\n", "line 2: year not after the previous row"},
        {"the same year twice", "2000 63\n2000 63\n", "line 2: year not after the previous row"},
        {"years equal in single precision", "2000.00001 63\n2000.00002 63\n",
         "line 2: year not after the previous row"},
        {"no row", "Year Seconds\n", "line 1: no rows"},
    };
    for (const DamagedFile& c : cases) {
        SCOPED_TRACE(c.what);
        InitTimeGlobals();
        StartupLogInFolder log;
        Put("deltat.dat", c.file);
        LoadTimeTables();
        ASSERT_EQ(DeltaTTable.size(), 732u);
        EXPECT_EQ(DeltaTTable.back().year, static_cast<float>(24017 / 12.0L));
        EXPECT_EQ(log.Text(),
                  std::string("File [dati\\deltat.dat] refused, ") + c.log + "; the previous table stays\n");
        EXPECT_NEAR(DeltaTSeconds(2000.0), 63.8285, 1e-4);
        EXPECT_NEAR(DeltaTSeconds(2010.0), 66.71, 0.005);
    }
}

// A read error part-way is no end of the file: a cut table is never taken for the whole.
TEST_F(TimeTables, ReadErrorKeepsThePreviousTables) {
    InitTimeGlobals();
    StartupLogInFolder log;
    Put("utc.dat", "");
    Put("deltat.dat", "");
    const fs::path dati = home_ / "dati";
    for (const char* name : {"utc.dat", "deltat.dat"}) {
        fs::remove(dati / name);
        testing_support::MakeReadErrorAt(dati / name);
    }
    const std::vector<UtcRecord> built_in = BuiltInUtcTable();
    LoadTimeTables();
    EXPECT_EQ(Fields(UtcTable), Fields(built_in));
    EXPECT_EQ(DeltaTTable.size(), 732u);
    EXPECT_EQ(log.Text(),
              "File [dati\\utc.dat] refused, line 1: read error; the previous table stays\n"
              "File [dati\\deltat.dat] refused, line 1: read error; the previous table stays\n");
}

// Every bound is inclusive and logs nothing. The UTC table gains its year-0 marker and the Delta-T
// table does not, hence 3 years against 2 rows.
TEST_F(TimeTables, ValuesAtTheLimitsAreKept) {
    StartupLogInFolder log;
    Put("utc.dat", "-1000000 12 31 -1000000 -1e7 -0.01\n1000000 1 1 1000000 1e7 0.01\n");
    Put("deltat.dat", "-1000000 -1000000\n1000000 1000000\n");
    LoadTimeTables();
    EXPECT_EQ(YearsOf(UtcTable), "-1000000 1000000 0 ");
    EXPECT_EQ(DeltaTTable.size(), 2u);
    EXPECT_EQ(log.Text(), "");
}

// Unlike in utc.dat, a header, comment or blank line is skipped rather than ending the file. A row
// without seconds is skipped, and fields after the second are ignored, leaving four rows.
TEST_F(TimeTables, DeltaTFileCountsOnlyNumberLines) {
    Put("deltat.dat",
        "Year DeltaT\n"
        "# from somewhere\n"
        "\n"
        "0 10600\n"
        "0.5\n"  // no seconds: skipped
        "1900.5 -2.5 extra\r\n"
        "2000 63.8285\n"
        "2001.4167 64.2094");  // no line end
    LoadTimeTables();
    ASSERT_EQ(DeltaTTable.size(), 4u);
    EXPECT_EQ(DeltaTTable[0].year, 0.0f);
    EXPECT_EQ(DeltaTTable[0].seconds, 10600.0f);
    EXPECT_EQ(DeltaTTable[1].seconds, -2.5f);
    EXPECT_EQ(DeltaTTable[3].year, 2001.4167f);
    // Fewer than 12 rows: the default extrapolation.
    EXPECT_EQ(DeltaTExtrapolation.b, -11.111699);
}

TEST_F(TimeTables, DeltaTFileNotAscendingIsRefused) {
    const size_t built_in = DeltaTTable.size();
    for (const char* file : {"2000 63\n1999 62\n", "2000 63\n2000 63\n", "2000 63\nnan 1\n"}) {
        Put("deltat.dat", file);
        LoadTimeTables();
        EXPECT_EQ(DeltaTTable.size(), built_in) << file;
    }
}

// Twenty-four rows are enough for the fit, so b and c come back as the parabola's linear and
// constant terms. At 2030: 12362.7 - 24360 + 12000 = 2.7, and at 2100: 13230 - 25200 + 12000 = 30.
// The new TAI-UTC of 99 s from 2030 puts 2031 UTC midnight 131.184 s behind TT.
TEST_F(TimeTables, ReloadReplacesBothTablesAndRefits) {
    LoadTimeTables();
    const double before = DeltaTSeconds(2030.0);
    // Rows on the parabola 0.003 y^2 - 12 y + 12000, whose curvature is the fit's own: the fit
    // must give that parabola back.
    std::string deltat;
    for (int y = 2000; y < 2024; ++y)
        deltat += std::to_string(y) + " " + std::to_string(0.003 * y * y - 12.0 * y + 12000.0) + "\n";
    Put("deltat.dat", deltat);
    Put("utc.dat", "1972 1 1 10 0 0\n2017 1 1 37 0 0\n2030 1 1 99 0 0\n0 0 0 0 0 0\n");
    LoadTimeTables();
    EXPECT_EQ(DeltaTTable.size(), 24u);
    EXPECT_EQ(UtcTable.size(), 4u);
    EXPECT_NEAR(DeltaTExtrapolation.b, -12.0, 1e-6);
    EXPECT_NEAR(DeltaTExtrapolation.c, 12000.0, 1e-2);
    EXPECT_NEAR(DeltaTSeconds(2030.0), 2.7, 1e-4);
    EXPECT_NEAR(DeltaTSeconds(2100.0), 30.0, 1e-3);
    EXPECT_NE(DeltaTSeconds(2030.0), before);
    CalendarDateTime tt;
    UtcToTerrestrialTime(tt, Date(2031, 1, 1));
    EXPECT_EQ(Text(tt), "2031-01-01 00:02:11.184");
}

// Published values: the monthly Delta-T of the USNO (Earth Orientation Department, file
// deltat.data; the same values as the Astronomical Almanac's table of Delta-T) from 1973 on,
// and the Almanac's annual values before. The extrapolation beyond 2001.4167 stays within a
// second of the later published values.
TEST_F(TimeTables, BuiltInDeltaTIsThePublishedOne) {
    // Monthly rows match the table to 1e-4, while 2010 and 2020 lie past the last row at 2001.4167
    // and take the extrapolation.
    LoadTimeTables();
    struct Case {
        double year, seconds, tolerance;
    };
    const Case cases[] = {
        {1950.0, 29.15, 0.01},   {1960.0, 33.15, 0.01},
        {1970.0, 40.18, 0.01},   {1973.0 + 1.0 / 12, 43.4724, 1e-4},
        {1980.0, 50.5387, 1e-4}, {1990.0, 56.8553, 1e-4},
        {1995.0, 60.7853, 1e-4}, {2000.0, 63.8285, 1e-4},
        {2010.0, 66.0699, 1.0},  {2020.0, 69.3612, 1.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(DeltaTSeconds(c.year), c.seconds, c.tolerance) << c.year;
}

// The first row, -500, comes back exactly, and an earlier year follows another rule that gives
// 17451.88 at -501. The last row's float also comes back exactly, and NaN passes through. With
// UseManualDeltaT set, every year gets ManualDeltaTSeconds.
TEST_F(TimeTables, DeltaTWithoutFiles) {
    LoadTimeTables();
    EXPECT_NEAR(DeltaTSeconds(2000.0), 63.8285, 1e-4);
    EXPECT_EQ(DeltaTSeconds(-500.0), 16800.0);
    EXPECT_NEAR(DeltaTSeconds(-501.0), 17451.88, 0.005);
    EXPECT_NEAR(DeltaTExtrapolation.b, -11.7416, 5e-4);
    EXPECT_NEAR(DeltaTExtrapolation.c, 11547.05, 0.05);
    EXPECT_NEAR(DeltaTSeconds(2010.0), 66.71, 0.005);
    EXPECT_EQ(DeltaTSeconds(DeltaTTable.back().year), 64.2094f);
    EXPECT_TRUE(std::isnan(DeltaTSeconds(std::numeric_limits<double>::quiet_NaN())));
    UseManualDeltaT = 1;
    ManualDeltaTSeconds = 12.5;
    EXPECT_EQ(DeltaTSeconds(2000.0), 12.5);
    EXPECT_EQ(DeltaTSeconds(-3000.0), 12.5);
}

// Two rows are too few for a fit, so 2000 takes the default extrapolation. Inside the table values
// are linear: 1992.5 is halfway, and (56.9 + 60.8)/2 = 58.85.
TEST_F(TimeTables, ShortTableUsesTheDefaultExtrapolation) {
    DeltaTTable = {{1990.0f, 56.9f}, {1995.0f, 60.8f}};
    FitDeltaTExtrapolation();
    EXPECT_NEAR(DeltaTSeconds(2000.0), 65.7, 0.05);
    EXPECT_NEAR(DeltaTSeconds(1992.5), 58.85, 1e-4);
    EXPECT_EQ(DeltaTSeconds(1995.0), 60.8f);
}

// The spacing gives 43 rows every 50 years to 1600, 4 every 10 years to 1640, 331 yearly to 1971
// and 354 monthly to 2001 + 5/12, 732 in all. Monthly years are k/12 worked out in long double,
// then rounded to float.
TEST_F(TimeTables, BuiltInDeltaTRows) {
    const auto& t = DeltaTTable;
    ASSERT_EQ(t.size(), 732u);
    for (size_t i = 1; i < t.size(); ++i) ASSERT_LT(t[i - 1].year, t[i].year) << i;
    const std::pair<float, float> named[] = {{-500.0f, 16800.0f},
                                             {-450.0f, 16000.0f},
                                             {0.0f, 10600.0f},
                                             {1550.0f, 140.0f},
                                             {1600.0f, 98.0f},
                                             {1610.0f, 88.0f},
                                             {1640.0f, 62.0f},
                                             {1641.0f, 60.0f},
                                             {1972.0f, 42.2272f},
                                             {2000.0f, 63.8285f},
                                             {static_cast<float>(24017 / 12.0L), 64.2094f}};
    for (const auto& [year, seconds] : named) {
        const auto it =
            std::find_if(t.begin(), t.end(), [&](const DeltaTEntry& e) { return e.year == year; });
        ASSERT_NE(it, t.end()) << year;
        EXPECT_EQ(it->seconds, seconds) << year;
    }
    EXPECT_EQ(t.back().year, static_cast<float>(24017 / 12.0L));
    // Every 50 years to 1600, every 10 to 1640, every year to 1971, then every month.
    size_t i = 0;
    for (int y = -500; y <= 1600; y += 50) ASSERT_EQ(t[i++].year, float(y));
    for (int y = 1610; y <= 1640; y += 10) ASSERT_EQ(t[i++].year, float(y));
    for (int y = 1641; y <= 1971; ++y) ASSERT_EQ(t[i++].year, float(y));
    for (int k = 1972 * 12; k <= 2001 * 12 + 5; ++k)
        ASSERT_EQ(t[i++].year, static_cast<float>(k / 12.0L)) << k;
    EXPECT_EQ(i, t.size());
}

// The cached index DeltaTHint must not change a result: the same years, looked up sorted and then
// shuffled after setting the hint to -1, must match bit for bit. The years include both ends of
// the table and years before its start.
TEST_F(TimeTables, LookupOrderDoesNotChangeTheResult) {
    LoadTimeTables();
    std::mt19937 random(10000);
    std::uniform_real_distribution<double> years(-600.0, 2010.0);
    std::vector<double> shuffled(10000);
    for (double& y : shuffled) y = years(random);
    shuffled[0] = DeltaTTable.back().year;
    shuffled[1] = DeltaTTable.front().year;
    std::vector<double> ascending = shuffled;
    std::sort(ascending.begin(), ascending.end());
    std::vector<std::pair<double, double>> in_order, at_random;
    for (double y : ascending) in_order.emplace_back(y, DeltaTSeconds(y));
    DeltaTHint = -1;
    for (double y : shuffled) at_random.emplace_back(y, DeltaTSeconds(y));
    std::sort(at_random.begin(), at_random.end());
    ASSERT_EQ(in_order.size(), at_random.size());
    for (size_t i = 0; i < in_order.size(); ++i) {
        ASSERT_EQ(std::memcmp(&in_order[i].second, &at_random[i].second, sizeof(double)), 0)
            << in_order[i].first;
    }
}

// The hint left above 700 is past the end of the three-row table, yet lookups stay inside and
// leave the hint at 0, the lower row of 1900 to 1950. 1925 is halfway, so (-2.7 + 29.1)/2 = 13.2,
// and 1975 gives (29.1 + 63.8)/2 = 46.45.
TEST_F(TimeTables, StaleHintAfterAShorterTableStaysInside) {
    LoadTimeTables();
    DeltaTSeconds(2001.0);
    ASSERT_GT(DeltaTHint, 700);
    Put("deltat.dat", "1900 -2.7\n1950 29.1\n2000 63.8\n");
    LoadTimeTables();
    EXPECT_NEAR(DeltaTSeconds(1925.0), 13.2, 1e-4);
    EXPECT_EQ(DeltaTHint, 0);
    DeltaTHint = 2;  // the last index: the hunt must not read past it
    EXPECT_NEAR(DeltaTSeconds(1975.0), 46.45, 1e-4);
    DeltaTHint = 1;
    // Starting from hint 1, a lookup at the first row's year moves back to row 0.
    EXPECT_NEAR(DeltaTSeconds(1900.0), -2.7, 1e-5);
    EXPECT_EQ(DeltaTHint, 0);
}

}  // namespace
}  // namespace observer
