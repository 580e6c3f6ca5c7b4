/*
 * Checks reading and writing of the per-language location file and the Tsite values it holds. Each
 * test writes raw bytes through the fixture's RecordBytes and CountBytes. It then calls
 * LoadLocationList to fill the global LocationList and inspects that list, or the bytes
 * SaveLocationList writes back. Entry 0 is always the "User defined" place, so the stored count is
 * one more than the records that follow it. Malformed and misplaced records show which entries
 * survive a load, and failed saves are checked for keeping the old file and showing one message
 * box.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "observer/location/location_list.h"
#include "observer/location/location_record.h"
#include "observer/location/site_values.h"
#include "observer/location/tests/location_test_support.h"
#include "platform/testing/read_only_folder.h"

namespace observer {
namespace {

using location_testing::CountBytes;
using location_testing::LocationTest;
using location_testing::RecordBytes;

// Collects the names in list order, so a whole sorted list can be compared in one expectation.
std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const Tsite& site : LocationList) names.push_back(site.name);
    return names;
}

TEST(Tsite, ConstructorsCopyAndAssignment) {
    // A default Tsite has an empty name and zero body and zone; the one-name constructor sets
    // homeBody 3 and leaves the other fields zero.
    const Tsite empty;
    EXPECT_EQ(empty.name, "");
    EXPECT_EQ(empty.homeBody, 0);
    EXPECT_EQ(empty.zone, 0);
    const Tsite named("Somewhere");
    EXPECT_EQ(named.name, "Somewhere");
    EXPECT_EQ(named.homeBody, 3);
    EXPECT_EQ(named.latitude, 0.0);
    EXPECT_EQ(named.zone, 0);
    EXPECT_EQ(named.absolute, 0);
    EXPECT_EQ(named.reserved, 0);

    Tsite a("A");
    a.reserved = 7;
    Tsite b = a;
    EXPECT_EQ(b, a);
    // Changing the copy's name must leave a's unchanged, so a copy holds its own name.
    b.name[0] = 'B';
    EXPECT_EQ(a.name, "A");
    // Self-assignment must keep the name intact.
    b = b;
    EXPECT_EQ(b.name, "B");
    b = a;
    EXPECT_EQ(b, a);
}

TEST_F(LocationTest, LoadSortsCaseInsensitivelyAndSaveWritesTheExactLayout) {
    // The records are out of order, mix letter case and use 127, the largest signed byte, for body
    // and zone, so the sort and the byte round trip are both tested.
    const std::string gamma = RecordBytes("gamma", 0.1, -0.2, 10.0, 3, 4, 0, 0);
    const std::string beta = RecordBytes("Beta", 0.3, 0.4, 20.0, 4, -20, 1, 0);
    const std::string alpha = RecordBytes("alpha", -0.5, 0.6, 30.0, 127, 127, 0, 9);
    // Count 4 covers the three records plus entry 0.
    WriteUserFile(CountBytes(4) + gamma + beta + alpha);

    LoadLocationList();
    // Entry 0 stays first whatever its name. The rest sort ignoring case, so "Beta" falls between
    // "alpha" and "gamma".
    EXPECT_EQ(Names(), (std::vector<std::string>{"User defined", "alpha", "Beta", "gamma"}));
    EXPECT_EQ(LocationList[0], Tsite("User defined"));
    EXPECT_EQ(LocationList[0].zone, 0);
    EXPECT_EQ(LocationList[0].homeBody, 3);
    // Index 1 is now "alpha", whose body and zone of 127 and reserved byte of 9 must load
    // unchanged.
    EXPECT_EQ(LocationList[1].homeBody, 127);
    EXPECT_EQ(LocationList[1].zone, 127);
    EXPECT_EQ(LocationList[1].reserved, 9);

    ASSERT_TRUE(SaveLocationList());
    // The records are saved in sorted order rather than file order, each byte for byte as it was
    // read. Entry 0 is counted but not written.
    EXPECT_EQ(testing_support::ReadWholeFile(UserFile()), CountBytes(4) + alpha + beta + gamma);
    // A successful save shows no message box.
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(LocationTest, EqualNamesKeepTheirFileOrder) {
    // "Same" and "SAME" are equal when case is ignored, and "Same" staying ahead of "SAME" shows
    // that the sort keeps equal names in file order.
    WriteUserFile(CountBytes(4) + RecordBytes("Same", 1, 0, 0) + RecordBytes("b", 0, 0, 0) +
                  RecordBytes("SAME", 1.5, 0, 0));
    LoadLocationList();
    ASSERT_EQ(Names(), (std::vector<std::string>{"User defined", "b", "Same", "SAME"}));
}

TEST_F(LocationTest, CountOneGivesOnlyTheUserDefinedEntry) {
    // A count of 1 means no records, only entry 0.
    WriteUserFile(CountBytes(1));
    LoadLocationList();
    EXPECT_EQ(Names(), std::vector<std::string>{"User defined"});
}

TEST_F(LocationTest, MissingFileGivesOnlyTheUserDefinedEntry) {
    // The stale entry shows that loading clears the list even when there is no file, and a missing
    // file is not reported to the user.
    LocationList.emplace_back("left over");
    LoadLocationList();
    EXPECT_EQ(Names(), std::vector<std::string>{"User defined"});
    EXPECT_TRUE(boxes_.Shown().empty());
}

// One input record, and whether loading must replace its position.
struct RepairCase {
    const char* label;
    const char* name;
    double lat, lon, height;
    int8_t body, zone;
    bool repaired;
};

TEST_F(LocationTest, RepairOfTheMisplacedRecord) {
    const double lat = 0.97616265;
    const double lon = -0.66182885;
    // Only the first case matches every field. Each other case changes one field: letter case, a
    // latitude or longitude equal to a bound, a tiny height, the body or the zone. All of those
    // must load unchanged, which shows that a value on a bound does not count as a match.
    const RepairCase cases[] = {
        {"matching", "[Russia] Kaliningrad", lat, lon, 0.0, 3, 12, true},
        {"letter case", "[Russia] kaliningrad", lat, lon, 0.0, 3, 12, false},
        {"latitude at lower bound", "[Russia] Kaliningrad", 0.9761574146526725, lon, 0.0, 3, 12, false},
        {"latitude at upper bound", "[Russia] Kaliningrad", 0.9761678866281845, lon, 0.0, 3, 12, false},
        {"longitude at lower bound", "[Russia] Kaliningrad", lat, -0.6618340883440058, 0.0, 3, 12, false},
        {"longitude at upper bound", "[Russia] Kaliningrad", lat, -0.6618236163684937, 0.0, 3, 12, false},
        {"height", "[Russia] Kaliningrad", lat, lon, 1e-9, 3, 12, false},
        {"body", "[Russia] Kaliningrad", lat, lon, 0.0, 4, 12, false},
        {"zone", "[Russia] Kaliningrad", lat, lon, 0.0, 3, 11, false},
    };
    for (const RepairCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Count 2 means one record after entry 0.
        WriteUserFile(CountBytes(2) + RecordBytes(c.name, c.lat, c.lon, c.height, c.body, c.zone));
        LoadLocationList();
        ASSERT_EQ(LocationList.size(), 2u);
        const Tsite& site = LocationList[1];
        if (c.repaired) {
            // A repaired record gets a new latitude and longitude, while its height and zone stay
            // as they were.
            EXPECT_EQ(site.latitude, 0.9550441666912971);
            EXPECT_EQ(site.longitude, -0.3544763710800483);
            EXPECT_EQ(site.height, 0.0);
            EXPECT_EQ(site.zone, 12);
        } else {
            EXPECT_EQ(site.latitude, c.lat);
            EXPECT_EQ(site.longitude, c.lon);
            EXPECT_EQ(site.height, c.height);
            EXPECT_EQ(site.zone, c.zone);
        }
    }
}

struct MalformedCase {
    const char* label;
    std::string bytes;
    std::vector<std::string> names;
};

TEST_F(LocationTest, MalformedFilesKeepTheCompleteRecordsBeforeTheFault) {
    const std::string one = RecordBytes("One", 0.1, 0.2, 3.0);
    const std::string two = RecordBytes("Two, with a name long enough", 0.4, 0.5, 6.0);
    const std::vector<std::string> only_entry0{"User defined"};
    const std::vector<std::string> first{"User defined", "One"};
    // Zero, negative or huge counts reject the whole file. Count 5 asks for four records, but one
    // (32 bytes) and two (57 bytes) make only 89 bytes, fewer than four of the smallest 29-byte
    // records. Count 3 over a single 69-byte record asks for two records, which 69 bytes could
    // hold, so the one record present is kept. In the other cases loading stops at the first cut
    // or bad record and keeps the complete records before it.
    const MalformedCase cases[] = {
        {"empty file", "", only_entry0},
        {"count cut", std::string("\x03\x00", 2), only_entry0},
        {"count 0", CountBytes(0) + one, only_entry0},
        {"count -5", CountBytes(-5) + one, only_entry0},
        {"count 2^31 - 1", CountBytes(0x7FFFFFFF) + one + two, only_entry0},
        {"count beyond what the data can hold", CountBytes(5) + one + two, only_entry0},
        {"count larger than the records present",
         CountBytes(3) + RecordBytes(std::string(40, 'L'), 0, 0, 0),
         {"User defined", std::string(40, 'L')}},
        {"last record one byte short", CountBytes(3) + one + RecordBytes("", 0, 0, 0).substr(0, 28), first},
        {"name without its NUL at the end", CountBytes(3) + one + std::string(40, 'x'), first},
        {"name over 4096 bytes", CountBytes(3) + one + std::string(5000, 'y') + '\0' + std::string(28, '\0'),
         first},
        {"record cut inside its floats", CountBytes(3) + one + two.substr(0, two.size() - 10), first},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.label);
        WriteUserFile(c.bytes);
        LoadLocationList();
        EXPECT_EQ(Names(), c.names);
    }
}

TEST(LocationCodec, BoundsAreCheckedBeforeAnythingIsReserved) {
    // A huge count over a small buffer must not reserve for it: the result holds nothing, and the
    // capacity shows no reservation was made.
    std::string bytes = CountBytes(0x7FFFFFFF) + RecordBytes("a", 0, 0, 0);
    // DecodeLocationFile works on a byte span, with no file system or global list involved.
    // complete is false when it did not get every counted record.
    const auto decoded = DecodeLocationFile(std::as_bytes(std::span(bytes.data(), bytes.size())));
    EXPECT_TRUE(decoded.records.empty());
    EXPECT_EQ(decoded.records.capacity(), 0u);
    EXPECT_FALSE(decoded.complete);

    // A name of exactly 4096 bytes is still a name.
    bytes = CountBytes(2) + RecordBytes(std::string(4096, 'n'), 1, 2, 3);
    const auto at_limit = DecodeLocationFile(std::as_bytes(std::span(bytes.data(), bytes.size())));
    ASSERT_EQ(at_limit.records.size(), 1u);
    EXPECT_TRUE(at_limit.complete);
    EXPECT_EQ(at_limit.records[0].height, 3.0);
}

TEST_F(LocationTest, FailedSaveKeepsTheOldFileAndTellsTheUser) {
    const std::string old = CountBytes(2) + RecordBytes("Old", 0.1, 0.2, 3.0);
    WriteUserFile(old);
    LoadLocationList();
    // The new entry makes the list differ from the file, so any write that got through would be
    // noticed.
    LocationList.emplace_back("New");
    {
        // The folder is read-only only inside this block, and its rights come back before the
        // folder is listed below.
        testing_support::ReadOnlyFolder read_only(UserFile().parent_path());
        if (!read_only.Effective()) GTEST_SKIP() << "cannot make a folder read-only here";
        EXPECT_FALSE(SaveLocationList());
    }
    // The old bytes remain and the loop finds no other file, so a failed save leaves neither a
    // partial nor a temporary file.
    EXPECT_EQ(testing_support::ReadWholeFile(UserFile()), old);
    for (const auto& entry : std::filesystem::directory_iterator(UserFile().parent_path())) {
        EXPECT_EQ(entry.path().filename(), UserFile().filename()) << "left behind";
    }
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].text, u"Error writing to the file");
}

TEST_F(LocationTest, SaveGoesToTheUserFolderNeverTheInstallation) {
    const std::string installed = CountBytes(2) + RecordBytes("Installed", 0.1, 0.2, 3.0);
    installation_.Write("i18n/location-en-US.dat", installed);
    LoadLocationList();
    // With no user file, loading falls back to the installation's file.
    ASSERT_EQ(Names(), (std::vector<std::string>{"User defined", "Installed"}));
    LocationList.emplace_back("Mine");

    ASSERT_TRUE(SaveLocationList());
    EXPECT_EQ(testing_support::ReadWholeFile(installation_.Path() / "i18n" / "location-en-US.dat"),
              installed);
    // "Installed" keeps body 3 and zone 4 from its file, and "Mine" has the one-name constructor's
    // body 3 and zone 0.
    EXPECT_EQ(
        testing_support::ReadWholeFile(UserFile()),
        CountBytes(3) + RecordBytes("Installed", 0.1, 0.2, 3.0, 3, 4) + RecordBytes("Mine", 0, 0, 0, 3, 0));
    // Reloading now reads the user's file.
    LoadLocationList();
    EXPECT_EQ(Names(), (std::vector<std::string>{"User defined", "Installed", "Mine"}));
}

TEST_F(LocationTest, UnfitLanguageTagReadsAndWritesNoFile) {
    // These tags hold a path separator, a parent step, nothing at all, a space, or 33 characters.
    for (const char16_t* tag : {u"../x", u"a/b", u"", u"en US", u"abcdefghijklmnopqrstuvwxyz0123456"}) {
        // Narrows each UTF-16 unit to a char, which keeps these ASCII tags readable in the trace.
        SCOPED_TRACE(std::string(tag, tag + std::char_traits<char16_t>::length(tag)));
        SetLanguageTag(tag);
        // Decoy files sit where joining the tag into the file name could lead, so a load through
        // such a path would show "Trap".
        folder_.Write("i18n/location-../x.dat", CountBytes(2) + RecordBytes("Trap", 0, 0, 0));
        folder_.Write("x.dat", CountBytes(2) + RecordBytes("Trap", 0, 0, 0));
        EXPECT_FALSE(LocationFileName().has_value());
        LoadLocationList();
        EXPECT_EQ(Names(), std::vector<std::string>{"User defined"});
        const size_t boxes_before = boxes_.Shown().size();
        // Counts every entry under the user folder, to show that the refused save creates nothing.
        const auto count_files = [&] {
            size_t n = 0;
            for ([[maybe_unused]] const auto& e :
                 std::filesystem::recursive_directory_iterator(folder_.Path()))
                ++n;
            return n;
        };
        const size_t files_before = count_files();
        EXPECT_FALSE(SaveLocationList());
        EXPECT_EQ(count_files(), files_before);
        // Each refused save shows exactly one message box.
        EXPECT_EQ(boxes_.Shown().size(), boxes_before + 1);
    }
}

}  // namespace
}  // namespace observer
