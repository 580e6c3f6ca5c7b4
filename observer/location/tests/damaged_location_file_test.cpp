/*
 * Tests how the location list loader and saver deal with a user location file that holds
 * impossible values, is cut short, cannot be read, or comes from the installation rather than the
 * user's folder. Each test builds bytes with CountBytes and RecordBytes, writes them where the
 * loader looks, then runs LoadLocationList followed by SaveLocationList. It then checks the names
 * left in LocationList, the ".bak" file beside the user file and the message boxes shown. The
 * tests depend on a damaged load being remembered until the next save, which then keeps the old
 * file as the backup and reports it in one box.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "foundation/text/utf_conversion.h"
#include "observer/location/location_list.h"
#include "observer/location/location_record.h"
#include "observer/location/tests/location_test_support.h"

namespace observer {
namespace {

namespace fs = std::filesystem;
using location_testing::CountBytes;
using location_testing::LocationTest;
using location_testing::RecordBytes;

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The latitude limit: values one step beyond it must be refused while the limit itself is
// accepted.
constexpr double kHalfPi = std::numbers::pi / 2;

// Adds helpers that read back the list names, the backup path and the texts of the message boxes
// shown so far.
class DamagedLocationTest : public LocationTest {
  protected:
    void SetUp() override {
        LocationTest::SetUp();
        // Registers the English text of the save warning so a test can search for it inside the
        // box text.
        foundation::TranslationMap["40218$Error reading from the file"] = u"Error reading from the file";
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        // Names come in list order, so entry 0, "User defined", is always first in the expected
        // vectors.
        for (const Tsite& site : LocationList) names.push_back(site.name);
        return names;
    }
    // The backup path appends ".bak" to the full user file name rather than replacing its
    // extension.
    fs::path Backup() const { return fs::path(UserFile().string() + ".bak"); }
    std::vector<std::u16string> Boxes() const {
        std::vector<std::u16string> texts;
        // boxes_ comes from LocationTest and holds every box shown since SetUp.
        for (const auto& box : boxes_.Shown()) texts.push_back(box.text);
        return texts;
    }
};

TEST_F(DamagedLocationTest, PlacesNoSiteCanHaveAreLeftOutAndTheRestKept) {
    const std::string before = RecordBytes("Before", 0.1, 0.2, 3.0);
    const std::string after = RecordBytes("After", -0.1, -0.2, 4.0);
    const struct {
        const char* label;
        double lat, lon, height;
        // Home body number; the cases show that bodies below zero are refused while 0 and 127 are
        // kept.
        int8_t body;
        bool kept;
    } cases[] = {
        {"NaN latitude", kNan, 0, 0, 3, false},
        {"infinite longitude", 0, kInf, 0, 3, false},
        {"minus infinite height", 0, 0, -kInf, 3, false},
        {"NaN height", 0, 0, kNan, 3, false},
        {"latitude just past the north pole", std::nextafter(kHalfPi, 4.0), 0, 0, 3, false},
        {"latitude just past the south pole", std::nextafter(-kHalfPi, -4.0), 0, 0, 3, false},
        {"latitude 2", 2.0, 0, 0, 3, false},
        {"body -1", 0, 0, 0, -1, false},
        {"body -128", 0, 0, 0, -128, false},
        // Places at the limits, far away or on any body of the table stay.
        {"the north pole", kHalfPi, 0, 0, 3, true},
        {"the south pole", -kHalfPi, 0, 0, 3, true},
        {"longitude beyond a turn", 0, 100.0, 0, 3, true},
        {"a height of 1e30 m", 0, 0, 1e30, 3, true},
        {"the Sun", 0, 0, 0, 0, true},
        {"body 127", 0, 0, 0, 127, true},
    };
    // Each case writes a fresh file: Before, then a Middle record carrying the case's values, then
    // After.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string file =
            CountBytes(4) + before + RecordBytes("Middle", c.lat, c.lon, c.height, c.body) + after;
        WriteUserFile(file);
        LoadLocationList();
        if (c.kept) {
            // Entries after entry 0 come back sorted by name, whatever their order in the file.
            EXPECT_EQ(Names(), (std::vector<std::string>{"User defined", "After", "Before", "Middle"}));
        } else {
            EXPECT_EQ(Names(), (std::vector<std::string>{"User defined", "After", "Before"}));
        }
        // A file with a place left out is not saved over without keeping it.
        fs::remove(Backup());
        ASSERT_TRUE(SaveLocationList());
        // A backup appears only when a record was left out, and it then holds exactly the bytes
        // that were loaded.
        EXPECT_EQ(fs::exists(Backup()), !c.kept);
        if (!c.kept) {
            EXPECT_EQ(testing_support::ReadWholeFile(Backup()), file);
        }
    }
}

TEST(LocationCodec, ValuesAreTakenAsStoredForTheMigrationTool) {
    // The migration tool carries every place as it is; only the program's loader leaves some out.
    const std::string bytes = CountBytes(2) + RecordBytes("Odd", kNan, 0, 0, -5);
    const DecodedLocationFile decoded =
        DecodeLocationFile(std::as_bytes(std::span(bytes.data(), bytes.size())));
    ASSERT_EQ(decoded.records.size(), 1u);
    // complete is true because the bytes end exactly after the counted records.
    EXPECT_TRUE(decoded.complete);
    EXPECT_TRUE(std::isnan(decoded.records[0].latitude));
    EXPECT_EQ(decoded.records[0].homeBody, -5);
    // Encoding the decoded records gives back the input byte for byte, including the NaN.
    EXPECT_EQ(EncodeLocationFile(decoded.records), bytes);
    // LocationRecordIsSound is the check that turns this record away, even though decoding kept
    // it.
    EXPECT_FALSE(LocationRecordIsSound(decoded.records[0]));
}

TEST_F(DamagedLocationTest, SavingAfterADamagedLoadKeepsTheOriginalOnceAndTellsTheUserOnce) {
    const std::string one = RecordBytes("One", 0.1, 0.2, 3.0);
    const std::string two = RecordBytes("Two", 0.4, 0.5, 6.0);
    // Long enough for the count to be believed, cut inside its values.
    const std::string cut = RecordBytes("Three", 0.7, 0.8, 9.0).substr(0, 30);
    const std::string original = CountBytes(4) + one + two + cut;
    WriteUserFile(original);

    LoadLocationList();
    ASSERT_EQ(Names(), (std::vector<std::string>{"User defined", "One", "Two"}));
    // The damage is reported when the list is saved, not while it is loaded.
    EXPECT_TRUE(Boxes().empty()) << "loading reports nothing";
    // Adding a place makes the saved list differ from what was loaded.
    LocationList.emplace_back("New");
    ASSERT_TRUE(SaveLocationList());

    EXPECT_EQ(testing_support::ReadWholeFile(Backup()), original);
    EXPECT_EQ(testing_support::ReadWholeFile(UserFile()),
              CountBytes(4) + one + two + RecordBytes("New", 0, 0, 0, 3, 0));
    // That single box names the read error, the user file and the backup path.
    ASSERT_EQ(Boxes().size(), 1u);
    const std::string told = foundation::WideToUtf8(Boxes()[0]);
    EXPECT_NE(told.find("Error reading from the file"), std::string::npos) << told;
    EXPECT_NE(told.find(UserFile().string()), std::string::npos) << told;
    EXPECT_NE(told.find(Backup().string()), std::string::npos) << told;

    // The next save of the same list is an ordinary one: the backup stays the original.
    LocationList.pop_back();
    ASSERT_TRUE(SaveLocationList());
    // Still one box, so the second save reported nothing.
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(testing_support::ReadWholeFile(Backup()), original);
    // Count 3 is entry 0 plus One and Two; the backup was not replaced by this save.
    EXPECT_EQ(testing_support::ReadWholeFile(UserFile()), CountBytes(3) + one + two);

    // And so is everything after a load of the complete file.
    LoadLocationList();
    ASSERT_TRUE(SaveLocationList());
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(DamagedLocationTest, AFileThatWouldNotReadIsKeptAsWell) {
    fs::create_directories(UserFile().parent_path());
    // A regular file whose first read fails.
    fs::create_symlink("/proc/self/mem", UserFile());
    LoadLocationList();
    ASSERT_EQ(Names(), std::vector<std::string>{"User defined"});
    ASSERT_TRUE(SaveLocationList());
    // The backup is the link, still pointing at the same target.
    EXPECT_TRUE(fs::is_symlink(Backup()));
    EXPECT_EQ(fs::read_symlink(Backup()), "/proc/self/mem");
    // With no place read, the new file holds only the count 1 for entry 0.
    EXPECT_EQ(testing_support::ReadWholeFile(UserFile()), CountBytes(1));
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(DamagedLocationTest, WhenTheOriginalCannotBeKeptNothingIsWritten) {
    const std::string original = CountBytes(3) + RecordBytes("One", 0.1, 0.2, 3.0);
    WriteUserFile(original);
    // A folder that is not empty stands where the backup would go.
    fs::create_directories(Backup() / "inside");
    LoadLocationList();
    // Save reports failure when the backup cannot be made, and the user file keeps its original
    // bytes.
    EXPECT_FALSE(SaveLocationList());
    EXPECT_EQ(testing_support::ReadWholeFile(UserFile()), original);
    // The only box shown is the write error.
    EXPECT_EQ(Boxes(), std::vector<std::u16string>{u"Error writing to the file"});
}

TEST_F(DamagedLocationTest, ADamagedInstalledFileIsNeverTouched) {
    const std::string installed =
        CountBytes(3) + RecordBytes("Installed", 0.1, 0.2, 3.0) + RecordBytes("Cut", 0, 0, 0).substr(0, 30);
    // A damaged list is written into the installation tree, not the user's folder.
    const fs::path installed_path = installation_.Write("i18n/location-en-US.dat", installed);
    LoadLocationList();
    // The installed list loads into memory with its cut record dropped.
    ASSERT_EQ(Names(), (std::vector<std::string>{"User defined", "Installed"}));
    ASSERT_TRUE(SaveLocationList());
    EXPECT_EQ(testing_support::ReadWholeFile(installed_path), installed);
    // The installed file stays byte for byte as written, and no ".bak" is made beside it.
    EXPECT_FALSE(fs::exists(installed_path.string() + ".bak"));
    EXPECT_FALSE(fs::exists(Backup())) << "the user's folder had no file to keep";
    EXPECT_EQ(testing_support::ReadWholeFile(UserFile()),
              CountBytes(2) + RecordBytes("Installed", 0.1, 0.2, 3.0, 3, 4));
    ASSERT_EQ(Boxes().size(), 1u);
    // The box names the installed file as the damaged source.
    EXPECT_NE(foundation::WideToUtf8(Boxes()[0]).find(installed_path.string()), std::string::npos);
}

}  // namespace
}  // namespace observer
