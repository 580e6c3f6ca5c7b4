/*
 * Tests the time-zone reader at three levels. TimeZoneFromRule maps POSIX rule text to the Windows
 * record for a given year, and TzifFooterRule extracts the rule from TZif bytes, built by
 * BuildTzif or read from the system zoneinfo. ReadSystemTimeZone chooses the rule from TZ, TZDIR
 * and zone files. The SystemZone fixture saves and restores TZ and TZDIR and pins the clock at 1
 * July 2026, so every system-zone result is computed for 2026. Damaged, odd and hostile inputs
 * must end in a fixed zone with a problem text, without blocking or allocating what the bytes
 * claim.
 */
#include "platform/time/system_time_zone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/testing/allocation_count.h"
#include "platform/testing/odd_files.h"
#include "platform/testing/temp_folder.h"

namespace platform {
namespace {

// Expected fields of a yearly rule: week goes to wDay, where 5 means last, and weekday goes to
// wDayOfWeek, where 0 is Sunday.
struct RuleTime {
    int month, week, weekday, hour, minute;
};

// Every rule checked here is in the yearly form with wYear 0 and whole minutes. A zone without
// daylight saving leaves both dates all zero, so a RuleTime of zeros checks that case too.
void ExpectRule(const SystemTime& t, RuleTime want, const std::string& what) {
    EXPECT_EQ(t.wYear, 0) << what;
    EXPECT_EQ(t.wMonth, want.month) << what;
    EXPECT_EQ(t.wDay, want.week) << what;
    EXPECT_EQ(t.wDayOfWeek, want.weekday) << what;
    EXPECT_EQ(t.wHour, want.hour) << what;
    EXPECT_EQ(t.wMinute, want.minute) << what;
    EXPECT_EQ(t.wSecond, 0) << what;
    EXPECT_EQ(t.wMilliseconds, 0) << what;
}

TEST(TimeZoneFromRule, MapsRulesToTheWindowsRecord) {
    struct Case {
        const char* rule;
        int32_t bias, daylightBias;
        RuleTime daylight, standard;
        const char16_t* standardName;
        const char16_t* daylightName;
    };
    // Biases are in minutes, with UTC = local + Bias, so CET-1, one hour east, gives -60. For the
    // +1030 zone, the daylight offset of -660 minus the bias of -630 gives a DaylightBias of -30.
    const Case cases[] = {
        {"CET-1CEST,M3.5.0,M10.5.0/3", -60, -60, {3, 5, 0, 2, 0}, {10, 5, 0, 3, 0}, u"CET", u"CEST"},
        {"EST5EDT,M3.2.0,M11.1.0", 300, -60, {3, 2, 0, 2, 0}, {11, 1, 0, 2, 0}, u"EST", u"EDT"},
        {"EST5EDT", 300, -60, {3, 2, 0, 2, 0}, {11, 1, 0, 2, 0}, u"EST", u"EDT"},
        {"<+0530>-5:30", -330, -60, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, u"+0530", u""},
        {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0",
         -630,
         -30,
         {10, 1, 0, 2, 0},
         {4, 1, 0, 2, 0},
         u"+1030",
         u"+11"},
        // Negative daylight saving: the halves are swapped, so summer is daylight time.
        {"IST-1GMT0,M10.5.0,M3.5.0/1", 0, -60, {3, 5, 0, 1, 0}, {10, 5, 0, 2, 0}, u"GMT", u"IST"},
        // Rules outside 0..24 h are resolved for 2026: Friday 27 March, 02:00.
        {"IST-2IDT,M3.4.4/26,M10.5.0", -120, -60, {3, 4, 5, 2, 0}, {10, 5, 0, 2, 0}, u"IST", u"IDT"},
        {"<-04>4<-03>,M9.1.6/24,M4.1.6/24", 240, -60, {9, 1, 0, 0, 0}, {4, 1, 0, 0, 0}, u"-04", u"-03"},
        {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", 120, -60, {3, 4, 6, 23, 0}, {10, 5, 0, 0, 0}, u"-02", u"-01"},
        // Julian days: J60 is 1 March whatever the year, 59 is 29 February in 2024 but not 2026.
        {"AAA-1BBB,J60/3,59", -60, -60, {3, 1, 0, 3, 0}, {3, 1, 0, 2, 0}, u"AAA", u"BBB"},
        {"NST3:30NDT,M3.2.0,M11.1.0", 210, -60, {3, 2, 0, 2, 0}, {11, 1, 0, 2, 0}, u"NST", u"NDT"},
        {"UTC0", 0, -60, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, u"UTC", u""},
        // Seconds round to the nearest minute; the daylight offset is given.
        {"LMT-0:19:32DDD-1:20", -20, -60, {3, 2, 0, 2, 0}, {11, 1, 0, 2, 0}, u"LMT", u"DDD"},
        // Daylight time all year: a fixed zone at the daylight offset.
        {"EST5EDT,0/0,J365/25", 240, -60, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, u"EDT", u""},
    };
    for (const Case& c : cases) {
        // For the resolved IST rule, 1 March 2026 is a Sunday, so M3.4.4 is Thursday 26 March, and
        // /26 moves it to Friday 27 March 02:00, its fourth week (wDay 4, wDayOfWeek 5). For
        // M3.5.0/-1, the last Sunday, 29 March, less one hour is Saturday 28 March 23:00.
        const auto info = TimeZoneFromRule(c.rule, 2026);
        ASSERT_TRUE(info.has_value()) << c.rule;
        // In EST5EDT,0/0,J365/25, daylight time starts at second 0 and ends 364 days plus 25 hours
        // later. That equals 365 days plus the one-hour gap between the offsets, so the whole year
        // counts as daylight time and Bias is 14400 / 60 = 240.
        EXPECT_EQ(info->Bias, c.bias) << c.rule;
        // TimeZoneFromRule never sets StandardBias, so it keeps its zero default.
        EXPECT_EQ(info->StandardBias, 0) << c.rule;
        EXPECT_EQ(info->DaylightBias, c.daylightBias) << c.rule;
        ExpectRule(info->DaylightDate, c.daylight, std::string(c.rule) + " daylight");
        ExpectRule(info->StandardDate, c.standard, std::string(c.rule) + " standard");
        EXPECT_EQ(std::u16string(info->StandardName), c.standardName) << c.rule;
        EXPECT_EQ(std::u16string(info->DaylightName), c.daylightName) << c.rule;
    }
}

// Day 59, counted from zero, is 29 February in 2024; 1 January 2024 is a Monday, so that day is a
// Thursday in the fifth week, giving {2, 5, 4}.
TEST(TimeZoneFromRule, ResolvedRulesFollowTheYear) {
    // 29 February counts in a leap year for the zero-based form.
    ExpectRule(TimeZoneFromRule("AAA-1BBB,59,J365", 2024)->DaylightDate, {2, 5, 4, 2, 0}, "2024");
    // In 2026 the same day number falls on Sunday 1 March.
    ExpectRule(TimeZoneFromRule("AAA-1BBB,59,J365", 2026)->DaylightDate, {3, 1, 0, 2, 0}, "2026");
}

TEST(TimeZoneFromRule, RefusesMalformedRules) {
    // Each input fails a different check. "CET" has no offset, and "X25", "<>0" and "<ab>0" have
    // names under three characters. "CET-25" and "CET-123" exceed 24 hours, /168 exceeds 167
    // hours, "CET-1:60" has 60 minutes, and J0 and 366 are out of range. A trailing comma or "x"
    // leaves text after the end rule.
    for (const char* bad :
         {"", "CET", "CET-1CEST,M13.5.0,M10.5.0", "CET-1CEST,M3.6.0,M10.5.0", "<+05", "X25", "CET-25",
          "CET-1CEST,M3.5.7,M10.5.0", "CET-1CEST,M3.5.0", "CET-1CEST,M3.5.0,M10.5.0,", "CET-1CEST,J0,J365",
          "CET-1CEST,366,0", "CET-1CEST,M3.5.0/168,M10.5.0", "CET-1:60", "CET-1CEST,M3.5.0,M10.5.0/3x", "<>0",
          "<ab>0", "CET 1", "CET-123"}) {
        EXPECT_FALSE(TimeZoneFromRule(bad, 2026).has_value()) << '"' << bad << '"';
    }
}

TEST(TimeZoneFromRule, CutsLongNamesToThirtyOneUnits) {
    const std::string name(40, 'A');
    // The parser reads all 40 letters as the name; CopyName keeps 31 and writes a zero unit after
    // them, where the u16string stops.
    const auto info = TimeZoneFromRule(name + "0", 2026);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(std::u16string(info->StandardName), std::u16string(31, u'A'));
}

// --- TZif files ---

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PutCount(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value) {
    // Big-endian, the order in which SkipTzifBlock reads counts; for example, 0x12345678 is stored
    // as the bytes 12 34 56 78.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// A TZif file with one transition and one type in each block, and `footer` as its rule.
std::vector<uint8_t> BuildTzif(char version, const std::string& footer) {
    std::vector<uint8_t> bytes;
    // Writes a 44-byte header: the magic, the version byte, 15 reserved bytes left zero, then six
    // 32-bit counts. Only timecnt at offset 32, typecnt at 36 and charcnt at 40 are set, so
    // isutcnt, isstdcnt and leapcnt stay 0.
    const auto header = [&](uint32_t timecnt, uint32_t typecnt, uint32_t charcnt) {
        const std::size_t at = bytes.size();
        bytes.resize(at + 44);
        bytes[at] = 'T';
        bytes[at + 1] = 'Z';
        bytes[at + 2] = 'i';
        bytes[at + 3] = 'f';
        bytes[at + 4] = static_cast<uint8_t>(version);
        PutCount(bytes, at + 32, timecnt);
        PutCount(bytes, at + 36, typecnt);
        PutCount(bytes, at + 40, charcnt);
    };
    header(1, 1, 4);
    // The version-1 data for those counts is one 4-byte time, one type index, one 6-byte type and
    // 4 name bytes, 15 bytes in all, the sum SkipTzifBlock computes with timeSize 4.
    bytes.resize(bytes.size() + 4 + 1 + 6 + 4);
    header(1, 1, 4);
    // The later block uses 8-byte times and so takes 19 bytes; the footer then sits between two
    // newlines.
    bytes.resize(bytes.size() + 8 + 1 + 6 + 4);
    bytes.push_back('\n');
    bytes.insert(bytes.end(), footer.begin(), footer.end());
    bytes.push_back('\n');
    return bytes;
}

TEST(TzifFooterRule, ReadsTheLastLineOfRealZoneFiles) {
    for (const char* zone :
         {"Europe/Berlin", "America/Santiago", "Asia/Jerusalem", "Australia/Adelaide", "UTC"}) {
        const std::vector<uint8_t> bytes = ReadFileBytes(std::string("/usr/share/zoneinfo/") + zone);
        ASSERT_GT(bytes.size(), 2u) << zone;
        // The last byte is the footer's closing newline; dropping it makes the text after the last
        // remaining newline exactly the rule. The test needs zone files under /usr/share/zoneinfo.
        const std::string text(bytes.begin(), bytes.end() - 1);
        const std::string lastLine = text.substr(text.rfind('\n') + 1);
        const auto rule = TzifFooterRule(bytes);
        ASSERT_TRUE(rule.has_value()) << zone;
        EXPECT_EQ(*rule, lastLine) << zone;
    }
}

TEST(TzifFooterRule, RefusesDamagedFiles) {
    EXPECT_EQ(TzifFooterRule(BuildTzif('2', "CET-1CEST,M3.5.0,M10.5.0/3")), "CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_EQ(TzifFooterRule(BuildTzif('3', "UTC0")), "UTC0");
    // A version byte below '2' is refused before any block is read.
    EXPECT_FALSE(TzifFooterRule(BuildTzif('\0', "UTC0")).has_value());  // version 1
    // An empty footer, two newlines in a row, is refused.
    EXPECT_FALSE(TzifFooterRule(BuildTzif('2', "")).has_value());
    std::vector<uint8_t> badMagic = BuildTzif('2', "UTC0");
    badMagic[0] = 'X';
    EXPECT_FALSE(TzifFooterRule(badMagic).has_value());
    // Every truncation, each copied so the sanitizer sees reads past the end.
    const std::vector<uint8_t> good = BuildTzif('2', "UTC0");
    for (std::size_t size = 0; size < good.size(); ++size) {
        const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(TzifFooterRule(cut).has_value()) << size;
    }
    // Counts far larger than the file, in either block.
    for (std::size_t at : {20u, 24u, 28u, 32u, 36u, 40u, 44u + 15u + 20u, 44u + 15u + 40u}) {
        // Offsets 20 to 40 are the six counts of the first header; 44 + 15 skips that header and
        // its 15 data bytes, so the last two offsets are isutcnt and charcnt of the second header.
        std::vector<uint8_t> huge = good;
        // Even 0xFFFFFFFF times a record size stays far below 2^64 in the 64-bit sum, so
        // SkipTzifBlock can compare it with the bytes remaining and refuse it.
        PutCount(huge, at, 0xFFFFFFFFu);
        EXPECT_FALSE(TzifFooterRule(huge).has_value()) << at;
    }
}

// --- the system zone from TZ ---

class SystemZone : public ::testing::Test {
  protected:
    // Restore unsets a variable that was unset here. Pinning the clock makes 2026 the year
    // ReadSystemTimeZone passes to TimeZoneFromRule.
    void SetUp() override {
        Save("TZ", tz_);
        Save("TZDIR", tzdir_);
        SetSystemClock([] {
            SystemTime t;
            t.wYear = 2026;
            t.wMonth = 7;
            t.wDay = 1;
            return t;
        });
    }
    void TearDown() override {
        Restore("TZ", tz_);
        Restore("TZDIR", tzdir_);
        // An empty function brings the real clock back for later tests.
        SetSystemClock({});
    }
    static void Save(const char* name, std::optional<std::string>& into) {
        const char* value = std::getenv(name);
        if (value != nullptr) into = value;
    }
    static void Restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    std::optional<std::string> tz_, tzdir_;
};

TEST_F(SystemZone, TakesTheRuleFromTheFileOrTextThatTzNames) {
    // An empty TZ means UTC without reading any file, and it counts as no problem.
    setenv("TZ", "", 1);
    SystemTimeZone zone = ReadSystemTimeZone();
    EXPECT_EQ(zone.info.Bias, 0);
    EXPECT_EQ(zone.info.StandardDate.wMonth, 0);
    EXPECT_EQ(zone.identifier, "UTC");
    EXPECT_TRUE(zone.problem.empty());

    // A leading colon is stripped, and an absolute path is read as given, without TZDIR. The test
    // expects each of the three to yield October as the end of daylight time.
    for (const char* name : {"Europe/Berlin", ":Europe/Berlin", "/usr/share/zoneinfo/Europe/Berlin"}) {
        setenv("TZ", name, 1);
        zone = ReadSystemTimeZone();
        EXPECT_EQ(zone.info.Bias, -60) << name;
        EXPECT_EQ(zone.info.StandardDate.wMonth, 10) << name;
        EXPECT_TRUE(zone.problem.empty()) << name;
    }
    // The identifier is the TZ text without its colon, so after the loop it is the last, absolute
    // name.
    EXPECT_EQ(zone.identifier, "/usr/share/zoneinfo/Europe/Berlin");

    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    // With TZDIR pointing nowhere the read fails, the content is not TZif, and so the TZ text
    // itself is parsed as the rule and kept as the identifier.
    setenv("TZDIR", "/nonexistent", 1);
    zone = ReadSystemTimeZone();
    EXPECT_EQ(zone.info.Bias, 300);
    EXPECT_EQ(zone.identifier, "EST5EDT,M3.2.0,M11.1.0");
}

TEST_F(SystemZone, ZoneFilesComeFromTzdir) {
    testing_support::TempFolder folder;
    // <+0545>-5:45 is 5 h 45 min east, that is -20700 seconds, so Bias is -345 minutes.
    const std::vector<uint8_t> bytes = BuildTzif('2', "<+0545>-5:45");
    std::ofstream((folder.Path() / "Mine").string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A relative TZ is joined to TZDIR, here the folder that holds Mine.
    setenv("TZDIR", folder.Path().string().c_str(), 1);
    setenv("TZ", "Mine", 1);
    const SystemTimeZone zone = ReadSystemTimeZone();
    EXPECT_EQ(zone.info.Bias, -345);
    EXPECT_EQ(zone.identifier, "Mine");
}

TEST_F(SystemZone, UnusableZonesGiveAFixedZoneAtTheCurrentOffset) {
    testing_support::TempFolder folder;
    const auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
        std::ofstream((folder.Path() / name).string(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    // Empty has a blank footer. Old is version 1, so the name "Old" is parsed as a rule and lacks
    // an offset. Cut stops one byte into the second header.
    write("Empty", BuildTzif('2', ""));
    write("Old", BuildTzif('\0', "UTC0"));
    std::vector<uint8_t> cut = BuildTzif('2', "UTC0");
    cut.resize(60);
    write("Cut", cut);
    setenv("TZDIR", folder.Path().string().c_str(), 1);
    for (const char* hostile :
         {"Empty", "Old", "Cut", "/dev/zero", "/proc/self/mem", "../../../../etc/passwd", "%s%n%s",
          "Nowhere/Zone", "<<<<", "CET-1CEST,M3.5.0,M10.5.0/99999999999999999999"}) {
        // Each name fails differently. A device is not a regular file; a missing or non-TZif file
        // leaves the name to be parsed as a rule, and every name here fails to parse. The last
        // rule's hour field keeps going past three digits.
        setenv("TZ", hostile, 1);
        const SystemTimeZone zone = ReadSystemTimeZone();
        EXPECT_FALSE(zone.problem.empty()) << hostile;
        // A fixed zone carries no dates. Both fallbacks, UTC for a non-regular file and the
        // current offset otherwise, set DaylightBias to -60.
        EXPECT_EQ(zone.info.StandardDate.wMonth, 0) << hostile;
        EXPECT_EQ(zone.info.DaylightBias, -60) << hostile;
    }
    // A 100000-letter name reads as a name but has no offset; the problem text quotes only its
    // first 80 characters.
    setenv("TZ", std::string(100000, 'A').c_str(), 1);
    EXPECT_FALSE(ReadSystemTimeZone().problem.empty());
}

// The table of damaged and odd files every reader of outside bytes is tried with, here as the
// zone file TZ names: only the whole file gives its rule; every other one a fixed zone and the
// reason, without blocking or reading past its bytes.
TEST_F(SystemZone, DamagedAndOddZoneFiles) {
    testing_support::TempFolder folder;
    const std::vector<uint8_t> whole = BuildTzif('2', "<+0545>-5:45");
    std::vector<uint8_t> overflow = whole;
    // The claimed data of the first block then exceeds the bytes remaining, so SkipTzifBlock
    // refuses the file before reading any of it.
    PutCount(overflow, 32, 0x80000000u);  // timecnt * 8 beyond 32 bits
    const auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
        std::ofstream((folder.Path() / name).string(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    write("Empty", {});
    // Short lacks only the newline that closes the footer.
    write("Short", std::vector<uint8_t>(whole.begin(), whole.end() - 1));
    write("Whole", whole);
    write("Overflow", overflow);
    testing_support::MakeFolderAt(folder.Path() / "Folder");
    testing_support::MakeFifoAt(folder.Path() / "Fifo");
    testing_support::MakeReadErrorAt(folder.Path() / "Unreadable");
    // One byte above kMaxZoneFileBytes, so the reader refuses it by size; being sparse, it takes
    // little disk.
    testing_support::MakeSparseFileAt(folder.Path() / "Huge", (1u << 20) + 1);
    testing_support::FifoWatchdog watchdog(folder.Path() / "Fifo");
    setenv("TZDIR", folder.Path().string().c_str(), 1);
    for (const char* name : {"Empty", "Short", "Overflow", "Folder", "Fifo", "Unreadable", "Huge"}) {
        setenv("TZ", name, 1);
        // Reset per file, so each file's largest allocation is measured alone.
        norvane_testing::ResetLargestAllocation();
        const SystemTimeZone zone = ReadSystemTimeZone();
        // Nothing is allocated by what the counts claim, nor for a file that is refused.
        EXPECT_LE(norvane_testing::LargestAllocation(), std::max<size_t>(whole.size(), 4096)) << name;
        EXPECT_FALSE(zone.problem.empty()) << name;
        EXPECT_EQ(zone.info.StandardDate.wMonth, 0) << name;
    }
    // The same folder and TZDIR still give the rule for an intact file, so the failures above come
    // from the damage alone.
    setenv("TZ", "Whole", 1);
    const SystemTimeZone zone = ReadSystemTimeZone();
    EXPECT_TRUE(zone.problem.empty());
    EXPECT_EQ(zone.info.Bias, -345);
    // Checked last, so a block on any file above would have been seen.
    EXPECT_FALSE(watchdog.Fired()) << "the reader blocked on the FIFO";
}

}  // namespace
}  // namespace platform
