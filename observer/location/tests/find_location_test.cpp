/*
 * Tests FindLocationByName and LoadLocationData, which make a named LocationList entry the current
 * place and copy its values into the site globals. The fixture fills the list with three entries
 * and gives the Mars one unusual values. It also sets observer settings that a lookup must leave
 * alone, and ExpectUntouchedValues checks them after each lookup.
 */
#include <gtest/gtest.h>

#include "observer/location/location_list.h"
#include "observer/location/site_values.h"
#include "observer/location/tests/location_test_support.h"
#include "observer/time/local_time.h"

namespace observer {
namespace {

using location_testing::LocationTest;

class FindLocationTest : public LocationTest {
  protected:
    void SetUp() override {
        LocationTest::SetUp();
        // Entries follow the order given here; index 2 is the Mars entry.
        LocationList = {Tsite("User defined"), Tsite("[Chile] Paranal"), Tsite("[Mars] Gale")};
        Tsite& gale = LocationList[2];
        gale.latitude = -0.0942;
        gale.longitude = -2.4053;
        gale.height = -4500.0;
        // A negative body and zone 127 show that the lookup copies the entry's values as stored.
        gale.homeBody = static_cast<int8_t>(-7);
        gale.zone = 127;
        gale.absolute = 1;
        gale.reserved = 5;
        // The fixture sets these values to check that a lookup never changes them.
        ObserverMode = 1;
        ObserverTimeZone.Bias = 300;
        AirTemperature = -60.0;
        SitePressure = 6.0;
        SeaLevelPressure = 7.0;
    }

    void ExpectUntouchedValues() {
        EXPECT_EQ(ObserverMode, 1);
        EXPECT_EQ(ObserverTimeZone.Bias, 300);
        EXPECT_EQ(AirTemperature, -60.0);
        EXPECT_EQ(SitePressure, 6.0);
        EXPECT_EQ(SeaLevelPressure, 7.0);
    }
};

TEST_F(FindLocationTest, CaseInsensitiveMatchMakesTheEntryCurrent) {
    // Returns 0 on a match; letter case is ignored when names are compared.
    ASSERT_EQ(FindLocationByName("[MARS] gale"), 0);
    EXPECT_EQ(SiteChanged, 1);
    // SiteChanged and CurrentLocationIndex record which entry was taken.
    EXPECT_EQ(CurrentLocationIndex, 2);
    EXPECT_EQ(SiteLatitude, -0.0942);
    EXPECT_EQ(SiteLongitude, -2.4053);
    EXPECT_EQ(SiteHeight, -4500.0);
    EXPECT_EQ(HomeBody, -7);
    EXPECT_EQ(AbsoluteSite, 1);
    EXPECT_EQ(CurrentLocationName, "[Mars] Gale");
    EXPECT_EQ(CurrentLocation, LocationList[2]);
    ExpectUntouchedValues();
}

TEST_F(FindLocationTest, EntryZeroAndUnknownNamesChangeNothing) {
    // Entry 0 is never matched, even by its own name; a longer name and an empty name are not
    // matched either, and each returns -1.
    for (const char* name : {"User defined", "user DEFINED", "[Mars] Gale crater", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(FindLocationByName(name), -1);
        EXPECT_EQ(SiteChanged, 0);
        EXPECT_EQ(CurrentLocationIndex, 0);
        // These are the start values set by LocationTest, left as they were by every failed
        // lookup.
        EXPECT_EQ(SiteLatitude, 0.7935963627450106);
        EXPECT_EQ(SiteLongitude, -0.16056544304666723);
        EXPECT_EQ(SiteHeight, 128.0);
        EXPECT_EQ(HomeBody, 3);
        EXPECT_EQ(AbsoluteSite, 0);
        EXPECT_EQ(CurrentLocationName, "");
        // CurrentLocation stays a default-constructed Tsite when nothing matches.
        EXPECT_EQ(CurrentLocation, Tsite());
        ExpectUntouchedValues();
    }
}

// Without a location file the list holds only entry 0 and every start value stays.
TEST_F(LocationTest, StartUpKeepsTheStartValuesWithoutADatabase) {
    LoadLocationData();
    EXPECT_EQ(LocationList.size(), 1u);
    EXPECT_EQ(CurrentLocationName, "");
    EXPECT_EQ(SiteChanged, 0);
    EXPECT_EQ(SiteLatitude, 0.7935963627450106);
}

TEST_F(LocationTest, DefaultPlaceIsFoundAfterLoadingTheDatabase) {
    Tsite place(kDefaultLocationName);
    place.latitude = 0.7935963627450106;
    place.longitude = -0.16056544304666723;
    place.height = 128.0;
    place.zone = 4;
    // Writes a one-record user file named kDefaultLocationName, which the load then finds at index
    // 1, after entry 0.
    WriteUserFile(EncodeLocationFile(std::span(&place, 1)));
    LoadLocationData();
    EXPECT_EQ(CurrentLocationIndex, 1);
    EXPECT_EQ(CurrentLocationName, kDefaultLocationName);
    EXPECT_EQ(SiteLatitude, 0.7935963627450106);
    EXPECT_EQ(SiteLongitude, -0.16056544304666723);
    EXPECT_EQ(SiteHeight, 128.0);
    // HomeBody 3 is the default of a new Tsite; the test does not set it.
    EXPECT_EQ(HomeBody, 3);
}

}  // namespace
}  // namespace observer
