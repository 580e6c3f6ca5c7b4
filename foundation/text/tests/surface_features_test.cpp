/*
 * Tests loading surface feature names from a per-language data file into SurfaceFeatureTable,
 * which holds one list per body index with each feature placed on that body's ellipsoid. The file
 * is a sequence of "body,count" header lines, each followed by count "id,latitude,longitude,name"
 * records. The radii lookup passed to LoadSurfaceNames decides which bodies a header may name. The
 * fixture points the user data folder at a temp folder and sets the "Langid---" tag that picks the
 * file name. LoadSurfaceNames returns 0 after a complete read and 1 when the file is missing,
 * unreadable, cut short or not allowed.
 */
#include "foundation/text/surface_features.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "foundation/files/data_files.h"
#include "foundation/text/translation.h"
#include "platform/files/paths.h"
#include "platform/testing/odd_files.h"
#include "platform/testing/temp_folder.h"

namespace foundation {
namespace {

using testing_support::TempFolder;
namespace fs = std::filesystem;

// The Moon's radii, deliberately unequal so that a mixed-up axis shows.
constexpr BodyRadii kMoon{1738100.0, 1736000.0, 1737400.0};
constexpr BodyRadii kMars{3396190.0, 3376200.0, 3396190.0};

// Only bodies 10, 3 and 4 get radii; a header naming any other body is skipped, as body 12 is
// below.
std::optional<BodyRadii> FakeRadii(int32_t body) {
    if (body == 10) return kMoon;
    if (body == 4 || body == 3) return kMars;
    return std::nullopt;
}

// The data files come from a user folder and an (empty) installation folder; the translation
// gives the language tag.
class SurfaceNames : public ::testing::Test {
  protected:
    void SetUp() override {
        // The globals are reset before DataFolders.base is assigned, so the later assignment is
        // the one that holds.
        InitDataFileGlobals();
        // Each test starts from an empty table, because the lists are program-wide and would
        // otherwise carry over from the previous test.
        FreeSurfaceNames();
        fs::create_directories(folder_.Path() / "user");
        fs::create_directories(folder_.Path() / "install");
        platform::SetInstallationFolder(folder_.Path() / "install");
        DataFolders.base = (folder_.Path() / "user").string() + "/";
        previous_map_ = TranslationMap;
        previous_loaded_ = TranslationLoaded;
        // The surface file name is built from this tag, and WriteSurfaceFile defaults to the same
        // "en-US".
        SetTag(u"en-US");
        TranslationLoaded = true;
    }
    void TearDown() override {
        FreeSurfaceNames();
        InitDataFileGlobals();
        TranslationMap = previous_map_;
        TranslationLoaded = previous_loaded_;
        platform::SetInstallationFolder({});
    }
    // Replaces the whole translation map, leaving only the tag entry.
    void SetTag(const std::u16string& tag) { TranslationMap = {{"Langid---", tag}}; }
    void WriteSurfaceFile(const std::string& contents, const std::string& tag = "en-US") {
        folder_.Write("user/i18n/surface-" + tag + ".dat", contents);
    }
    static const std::vector<SurfaceFeature>& Body(int32_t index) {
        // The index is the body number used in the file's header lines.
        return SurfaceFeatureTable[static_cast<size_t>(index)];
    }
    static std::vector<std::string> Names(int32_t index) {
        std::vector<std::string> names;
        for (const SurfaceFeature& f : Body(index)) names.push_back(f.name);
        return names;
    }
    static size_t TotalCount() {
        size_t total = 0;
        for (const auto& list : SurfaceFeatureTable) total += list.size();
        return total;
    }

    TempFolder folder_;
    TranslationPairs previous_map_;
    bool previous_loaded_ = false;
};

void ExpectNear(const Vector3f& v, double x, double y, double z) {
    // float32 rounding of values near 2e6 m
    EXPECT_NEAR(v.x, x, 0.25);
    EXPECT_NEAR(v.y, y, 0.25);
    EXPECT_NEAR(v.z, z, 0.25);
}

TEST_F(SurfaceNames, ReadsRecordsOntoTheBodyEllipsoid) {
    // Latitude 0, longitude 0 lands on the first equatorial radius along x, and latitude 90 lands
    // on the polar radius, which is the y axis here.
    WriteSurfaceFile("10,2\n1,0,0,Crater A\n2,90,0,Pole\n");
    EXPECT_EQ(LoadSurfaceNames(FakeRadii), 0);
    ASSERT_EQ(Body(10).size(), 2u);
    const SurfaceFeature& crater = Body(10)[0];
    const SurfaceFeature& pole = Body(10)[1];
    EXPECT_EQ(crater.identifier, 1);
    EXPECT_EQ(pole.identifier, 2);
    EXPECT_EQ(crater.body_index, 10);
    EXPECT_EQ(pole.body_index, 10);
    EXPECT_EQ(crater.name, "Crater A");
    EXPECT_EQ(pole.name, "Pole");
    ExpectNear(crater.position, kMoon.first_equatorial, 0, 0);
    ExpectNear(pole.position, 0, kMoon.polar, 0);
    EXPECT_EQ(TotalCount(), 2u);
}

TEST_F(SurfaceNames, LongitudeRunsTowardsMinusZ) {
    // Longitude 90 lands on -z at the second equatorial radius. For latitude -30 and longitude 180
    // the code expects x = -a·cos(-30°), y = polar·sin(-30°) = -polar·0.5, and z near 0.
    WriteSurfaceFile("10,2\n1,0,90,East\n2,-30,180,South west\n");
    EXPECT_EQ(LoadSurfaceNames(FakeRadii), 0);
    ASSERT_EQ(Body(10).size(), 2u);
    ExpectNear(Body(10)[0].position, 0, 0, -kMoon.second_equatorial);
    const double c = std::cos(-30 * M_PI / 180);
    ExpectNear(Body(10)[1].position, -kMoon.first_equatorial * c, -kMoon.polar * 0.5, 0);
}

TEST_F(SurfaceNames, HeadersOutOfRangeAreSkippedAndTheNextLineIsAHeader) {
    WriteSurfaceFile(
        "\xEF\xBB\xBF"
        "70,5\n3,0\n12,1\n4,2\n1,10,20,Olympus Mons, the highest\n2,-5,5,Gale\n"
        "4,4096\n4,1\n3,0,0,Replaced\n");
    // The file is read line by line as follows. "70,5" names no known body, so "3,0" is taken as
    // the next header and gives body 3 an empty list. "12,1" is skipped the same way, and "4,2"
    // fills body 4 with two names. "4,4096" is refused as a count, so "4,1" is the next header and
    // replaces body 4's list with "Replaced".
    EXPECT_EQ(LoadSurfaceNames(FakeRadii), 0);
    // Body 12 is unknown to the radii lookup, so "4,2" is the next header.
    EXPECT_TRUE(Body(12).empty());
    EXPECT_TRUE(Body(3).empty());
    EXPECT_EQ(Names(4), std::vector<std::string>{"Replaced"});
}

TEST_F(SurfaceNames, NameWithCommasIsKeptWhole) {
    WriteSurfaceFile(
        "\xEF\xBB\xBF"
        "4,1\n1,10,20,Olympus Mons, the highest, of all\r\n");
    // Everything after the third comma is the name, and the CRLF line end is not part of it.
    EXPECT_EQ(LoadSurfaceNames(FakeRadii), 0);
    EXPECT_EQ(Names(4), std::vector<std::string>{"Olympus Mons, the highest, of all"});
}

TEST_F(SurfaceNames, LaterHeaderOfABodyReplacesItsList) {
    WriteSurfaceFile("10,2\n1,0,0,Old A\n2,0,0,Old B\n4,1\n1,0,0,Mars\n10,1\n3,0,0,New\n");
    // The second header for body 10 discards "Old A" and "Old B", and the list for body 4 in
    // between is untouched.
    EXPECT_EQ(LoadSurfaceNames(FakeRadii), 0);
    EXPECT_EQ(Names(10), std::vector<std::string>{"New"});
    EXPECT_EQ(Names(4), std::vector<std::string>{"Mars"});
}

TEST_F(SurfaceNames, FileEndingInsideAListKeepsWhatWasRead) {
    WriteSurfaceFile("10,3\n1,0,0,One\n2,0,0,Two\n");
    // The header promised 3 records but only 2 follow. The result is 1, and the 2 records that
    // were read are kept.
    EXPECT_EQ(LoadSurfaceNames(FakeRadii), 1);
    EXPECT_EQ(Names(10), (std::vector<std::string>{"One", "Two"}));
}

TEST_F(SurfaceNames, LastLineWithoutLineEndIsRead) {
    WriteSurfaceFile("10,2\n1,0,0,One\n2,0,0,Two");
    EXPECT_EQ(LoadSurfaceNames(FakeRadii), 0);
    EXPECT_EQ(Names(10), (std::vector<std::string>{"One", "Two"}));
}

TEST_F(SurfaceNames, MalformedItemLinesAreSkippedButCount) {
    WriteSurfaceFile(
        "10,7\n1,0,0,Good\n2,0,0\n3,x,0,Bad latitude\n4,1,5,0,Comma decimal\n5,0,0,\n6,nan,0,NaN\n"
        "7,0,0,Also good\n4,1\n8,0,0,Mars\n");
    // Records with no name, a bad or NaN latitude, or an empty name are skipped. They still count
    // toward the header's 7, so the eighth line, "4,1", is read as the next header.
    EXPECT_EQ(LoadSurfaceNames(FakeRadii), 0);
    // "4,1,5,0,Comma decimal" reads as latitude 1, longitude 5 and the name "0,Comma decimal".
    EXPECT_EQ(Names(10), (std::vector<std::string>{"Good", "0,Comma decimal", "Also good"}));
    EXPECT_EQ(Names(4), std::vector<std::string>{"Mars"});
}

TEST_F(SurfaceNames, OverlongLineIsOneLine) {
    const std::string name(6000, 'n');
    // The 6000-byte name line carries record-like text after it. It must be read as a single line,
    // so ",1,0,0,Not a record" stays in the name and "Two" becomes the second record.
    WriteSurfaceFile("10,2\n1,0,0," + name + ",1,0,0,Not a record\n2,0,0,Two\n");
    EXPECT_EQ(LoadSurfaceNames(FakeRadii), 0);
    ASSERT_EQ(Body(10).size(), 2u);
    EXPECT_EQ(Body(10)[0].name, name + ",1,0,0,Not a record");
    EXPECT_EQ(Body(10)[1].name, "Two");
}

TEST_F(SurfaceNames, HeaderWithoutCountEndsTheFile) {
    // The blank line where a header should be stops the read with result 0, so the Mars header
    // after it is never reached.
    WriteSurfaceFile("10,1\n1,0,0,One\n\n4,1\n1,0,0,Mars\n");
    EXPECT_EQ(LoadSurfaceNames(FakeRadii), 0);
    EXPECT_EQ(Names(10), std::vector<std::string>{"One"});
    EXPECT_TRUE(Body(4).empty());
}

TEST_F(SurfaceNames, MissingFileLeavesTheTableUnchanged) {
    WriteSurfaceFile("10,1\n1,0,0,One\n");
    ASSERT_EQ(LoadSurfaceNames(FakeRadii), 0);
    fs::remove(folder_.Path() / "user" / "i18n" / "surface-en-US.dat");
    // With the file gone the result is 1, and the table from the earlier load is left as it was.
    EXPECT_EQ(LoadSurfaceNames(FakeRadii), 1);
    EXPECT_EQ(Names(10), std::vector<std::string>{"One"});
}

TEST_F(SurfaceNames, UnreadableFileIsNotReadWhole) {
    WriteSurfaceFile("10,1\n1,0,0,One\n");
    ASSERT_EQ(LoadSurfaceNames(FakeRadii), 0);
    const fs::path path = folder_.Path() / "user" / "i18n" / "surface-en-US.dat";
    fs::remove(path);
    // Neither a file that fails on read nor a FIFO may be read: both must return 1 without
    // blocking. The watchdog records whether the reader hung on the FIFO.
    testing_support::MakeReadErrorAt(path);
    EXPECT_EQ(LoadSurfaceNames(FakeRadii), 1);
    fs::remove(path);
    testing_support::MakeFifoAt(path);
    testing_support::FifoWatchdog watchdog(path);
    EXPECT_EQ(LoadSurfaceNames(FakeRadii), 1);
    EXPECT_FALSE(watchdog.Fired()) << "the reader blocked on the FIFO";
    EXPECT_EQ(Names(10), std::vector<std::string>{"One"});
}

TEST_F(SurfaceNames, FreeEmptiesEveryList) {
    WriteSurfaceFile("10,1\n1,0,0,One\n4,1\n1,0,0,Mars\n");
    ASSERT_EQ(LoadSurfaceNames(FakeRadii), 0);
    FreeSurfaceNames();
    EXPECT_EQ(TotalCount(), 0u);
}

TEST_F(SurfaceNames, FileIsNamedByTheValidatedLanguageTag) {
    // The user folder's it-IT file is chosen over an en-US file in the installation folder,
    // because the tag decides the file name.
    WriteSurfaceFile("10,1\n1,0,0,Cratere\n", "it-IT");
    folder_.Write("install/i18n/surface-en-US.dat", "10,1\n1,0,0,Crater\n");
    SetTag(u"it-IT");
    EXPECT_EQ(LoadSurfaceNames(FakeRadii), 0);
    EXPECT_EQ(Names(10), std::vector<std::string>{"Cratere"});

    FreeSurfaceNames();
    // Unchecked, "../../x" would name i18n/x.dat.
    folder_.Write("user/x.dat", "10,1\n1,0,0,Escaped\n");
    folder_.Write("user/i18n/x.dat", "10,1\n1,0,0,Escaped\n");
    // Each of these tags is refused, so nothing loads and the table stays empty. This holds even
    // though the x.dat files exist where "../x" and "../../x" would lead.
    for (const char16_t* bad : {u"../x", u"../../x", u"", u"en US"}) {
        SetTag(bad);
        EXPECT_EQ(LoadSurfaceNames(FakeRadii), 1);
        EXPECT_EQ(TotalCount(), 0u);
    }
}

}  // namespace
}  // namespace foundation
