/*
 * Tests TLocationDialog against in-memory controls: how it fills and reads the latitude, longitude
 * and height fields, and how it moves between stored places and the user-defined entry 0. It also
 * checks what CmOk, CmAdd and CmRemove change in the site globals, the location file and the
 * DialogServices callbacks. The fixture writes a user file with three places, sets a time zone and
 * a bodySurface callback, and opens the dialog through Open. Open's name prompt replies from
 * answers_ and records each text it is shown in asked_. In the tests, 101 to 105 hold latitude,
 * 106 to 110 longitude, 111 height, 301 the place list, 501 the body list, and 201 to 203 the view
 * choices.
 */
#include "observer/location/location_dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/controls/testing/memory_dialog_controls.h"
#include "observer/dialogs/dialog_services.h"
#include "observer/horizon/horizon_points.h"
#include "observer/location/location_list.h"
#include "observer/location/location_map.h"
#include "observer/location/site_values.h"
#include "observer/location/tests/location_test_support.h"
#include "observer/sky/body_access.h"
#include "observer/time/local_time.h"
#include "observer/time/time_state.h"

namespace observer {
namespace {

using location_testing::CountBytes;
using location_testing::RecordBytes;

// Degrees to radians, used to write the place records and to work out expected values.
constexpr double kRad = 3.14159265358979323846 / 180.0;

// The Earth turned by a fixed angle about its pole; every body has the Earth's shape.
class FakeBodyTable : public BodyTableAccess {
  public:
    // Every body reports this same rotation of 0.7 about the y axis, so converting to absolute and
    // back must undo it.
    FakeBodyTable() { orientation_.SetAxisRotation({0, 1, 0}, 0.7); }
    Vector3d Position(int32_t) const override { return {0, 0, 0}; }
    int32_t CentreBody(int32_t) const override { return 0; }
    bool ShownOnItsOwn(int32_t) const override { return true; }
    Matrix3 Orientation(int32_t) const override { return orientation_; }
    // Every body turns at the same rate.
    double RotationRate(int32_t) const override { return 360.0; }
    std::span<const std::byte> RecordBytes(int32_t) const override { return {}; }

  private:
    Matrix3 orientation_;
};

class LocationDialogTest : public location_testing::LocationTest {
  protected:
    void SetUp() override {
        LocationTest::SetUp();
        // Registers English texts for the keys the dialog looks up, so shown texts can be compared
        // directly.
        for (auto [key, value] : std::initializer_list<std::pair<const char*, const char16_t*>>{
                 {"40326$E", u"E"},
                 {"40327$W", u"W"},
                 {"40306$N", u"N"},
                 {"40306$S", u"S"},
                 {"40306$E", u"E"},
                 {"40306$W", u"W"},
                 {"40303$Invalid name", u"Invalid name"},
                 {"40304$This name is already in the list", u"This name is already in the list"},
                 {"40305$Remove the selected location?", u"Remove the selected location?"},
                 {"40323$Latitude", u"Latitude"},
                 {"40320$Ecl. lat.", u"Ecl. lat."}})
            foundation::TranslationMap[key] = value;
        // 0 selects the full layout with seconds and hundredths; 1 selects the reduced one.
        CompactDialogs = 0;
        // Count 4 covers entry 0 and three places; each record's last argument is its zone.
        WriteUserFile(CountBytes(4) +
                      RecordBytes("[Chile] Paranal", -24.6 * kRad, 70.4 * kRad, 2635, 3, -16) +
                      RecordBytes("[Italy] Milano", 0.7935963627450106, -0.16056544304666723, 128, 3, 4) +
                      RecordBytes("[Italy] Roma", 41.9 * kRad, -12.5 * kRad, 20, 3, 4));
        // A bias of -60 gives zone 4 by -Bias / 15, the zone stored for the Italian places.
        ObserverTimeZone.Bias = -60;
        UseSystemTimeZone = 0;
        // Returns radii, surface pressure and temperature among its values: body 4 and body 0 get
        // their own, every other body gets the Earth's.
        DialogServices.bodySurface = [](int32_t body) {
            BodySurface s{6378137.0, 6356752.314245179, 1013.0, 0.0289644, 15.0};
            if (body == 4) s = {3396190.0, 3376200.0, 6.36, 0.04334, -63.0};
            if (body == 0) s = {695700000.0, 695700000.0, 0.0, 0.0, 5500.0};
            return s;
        };
    }
    // Resets each global the tests replace, so later tests see the defaults again.
    void TearDown() override {
        ResetDialogServices();
        SetBodyTableAccess(nullptr);
        CloseLocationMap();
        LocationMapFactory = nullptr;
        LocationTest::TearDown();
    }
    // Each call builds a new dialog in place of any earlier one; the prompt returns false, as a
    // Cancel would, once answers_ is empty.
    TLocationDialog& Open() {
        dialog_.emplace(controls_, [this](std::string& text) {
            asked_.push_back(text);
            if (answers_.empty()) return false;
            text = answers_.front();
            answers_.erase(answers_.begin());
            return true;
        });
        // Typing must reach the dialog as EvTextChanged, the handler a real window's change notice
        // would call.
        controls_.onTextChanged = [this](int32_t id) { dialog_->EvTextChanged(id); };
        dialog_->SetupWindow();
        return *dialog_;
    }
    // Sets the list selection and then calls the handler a selection change would raise.
    void SelectEntry(int32_t index) {
        controls_.Select(301, index);
        dialog_->EvPlaceSelected();
    }
    void Click(int32_t id, bool checked) {
        controls_.SetChecked(id, checked);
        dialog_->EvCommand(id);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Tsite& s : LocationList) names.push_back(s.name);
        return names;
    }
    foundation::MemoryDialogControls controls_;
    std::optional<TLocationDialog> dialog_;
    std::vector<std::string> asked_;
    std::vector<std::string> answers_;
};

// The start site equals the Milano record, shown as 45° 28' 11.00" N and 9° 11' 59.00" E.
TEST_F(LocationDialogTest, FullLayoutFillsDegreesMinutesSecondsAndHundredths) {
    Open();
    EXPECT_EQ(controls_.Text(101), "045");
    EXPECT_EQ(controls_.Text(102), "28");
    EXPECT_EQ(controls_.Text(103), "11");
    EXPECT_EQ(controls_.Text(104), "00");
    EXPECT_EQ(controls_.Text(105), "N");
    EXPECT_EQ(controls_.Text(106), "09");
    EXPECT_EQ(controls_.Text(107), "11");
    EXPECT_EQ(controls_.Text(108), "59");
    EXPECT_EQ(controls_.Text(109), "00");
    EXPECT_EQ(controls_.Text(110), "E");
    // The height field starts with the number and a space, followed by more text.
    EXPECT_EQ(controls_.Text(111).substr(0, 4), "128 ");
    EXPECT_EQ(controls_.ItemText(301, 0), "User defined");
    // Four items: entry 0 and the three places.
    EXPECT_EQ(controls_.ItemCount(301), 4);
}

TEST_F(LocationDialogTest, TypingSwitchesToUserDefinedAndSurvivesALookElsewhere) {
    // Index 2 is Milano, since places sort by name after entry 0.
    CurrentLocationIndex = 2;
    Open();
    EXPECT_EQ(controls_.Selection(301), 2);
    // 601 is off while a stored place is selected and on once editing moves to entry 0.
    EXPECT_FALSE(controls_.Enabled(601));
    // Typing into any field moves the selection to entry 0 and stores the typed value there.
    controls_.Type(102, "30");
    EXPECT_EQ(controls_.Selection(301), 0);
    EXPECT_TRUE(controls_.Enabled(601));
    // 45° 30' 11" in radians: the new minutes with the degrees and seconds already shown.
    double typed_latitude = (45 + 30 / 60.0 + 11 / 3600.0) * kRad;
    EXPECT_NEAR(LocationList[0].latitude, typed_latitude, 1e-12);
    // Index 3 is Roma, whose 41.9° shows as "041".
    SelectEntry(3);
    EXPECT_EQ(controls_.Text(101), "041");
    // Going back to entry 0 shows the typed values again, because they were kept in
    // LocationList[0].
    SelectEntry(0);
    EXPECT_EQ(controls_.Text(101), "045");
    EXPECT_EQ(controls_.Text(102), "30");
}

TEST_F(LocationDialogTest, TranslatedSideLettersReadBackTheSameSide) {
    // East is translated as "O", and the dialog must still read "O" back as east.
    foundation::TranslationMap["40326$E"] = u"O";
    foundation::TranslationMap["40306$E"] = u"O";
    Open();
    EXPECT_EQ(controls_.Text(110), "O");
    controls_.Type(108, "58");
    double longitude = 0;
    // GetSite fills only the outputs that are not null.
    dialog_->GetSite(nullptr, &longitude, nullptr, nullptr, nullptr, nullptr);
    // East longitudes are negative.
    EXPECT_LT(longitude, 0.0) << "east stays east";
    struct Case {
        const char* letter;
        bool east;
    };
    // The translated east letter and "E", in any case, read as east; "W", and even "x", read as
    // west.
    for (Case c : {Case{"o", true}, Case{"W", false}, Case{"E", true}, Case{"x", false}}) {
        controls_.Type(110, c.letter);
        dialog_->GetSite(nullptr, &longitude, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(longitude < 0, c.east) << c.letter;
    }
    // A lower-case south letter still gives a negative latitude.
    controls_.Type(105, "s");
    double latitude = 0;
    dialog_->GetSite(&latitude, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_LT(latitude, 0.0);
}

TEST_F(LocationDialogTest, ReducedLayoutOkLeavesTheObserverOnTheSurface) {
    // In the reduced layout, OK puts ObserverMode and AbsoluteSite back to 0.
    CompactDialogs = 1;
    ObserverMode = 1;
    AbsoluteSite = 1;
    Open();
    EXPECT_EQ(controls_.Text(101), "045");
    EXPECT_TRUE(dialog_->CmOk());
    EXPECT_EQ(ObserverMode, 0);
    EXPECT_EQ(AbsoluteSite, 0);
}

TEST_F(LocationDialogTest, HeliocentricOk) {
    Open();
    // 202 is the heliocentric choice; it turns off the place list and selects body 0.
    Click(202, true);
    EXPECT_FALSE(controls_.Enabled(301));
    EXPECT_EQ(controls_.Selection(501), 0);
    EXPECT_TRUE(dialog_->CmOk());
    EXPECT_EQ(HomeBody, 0);
    EXPECT_EQ(ObserverMode, 1);
    // A heliocentric place gets no air pressure.
    EXPECT_EQ(SitePressure, 0.0);
}

TEST_F(LocationDialogTest, TimeZoneQuestion) {
    struct Case {
        const char* name;
        int8_t zone;
        int32_t bias;
        int32_t useSystemZone;
        bool asked;
        int32_t newBias;
        int32_t newIndex;
    };
    // Bias follows -zone * 15 when the answer is yes: zone 4 gives -60 and zone 56 gives -840;
    // zone 127 is never asked about.
    const Case cases[] = {
        {"[Italy] Roma", 127, 0, 1, false, 0, 26},      // zone unknown: never asked
        {"[Italy] Roma", 4, -60, 1, false, -60, 26},    // same zone, same country
        {"[Austria] Wien", 4, -60, 0, false, -60, 26},  // same zone, fixed zone in use
        {"[Austria] Wien", 4, -60, 1, true, -60, 26},   // same zone, another country, system zone
        {"[Italy] Roma", 4, 0, 0, true, -60, 26},       // another zone
        {"[Far] Away", 56, 0, 0, true, -840, 24},       // outside the table
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh fixture, so the previous case's file and globals are gone.
        LocationTest::TearDown();
        SetUp();
        WriteUserFile(CountBytes(3) + RecordBytes("[Italy] Milano", 0.79, -0.16, 128, 3, 4) +
                      RecordBytes(c.name, 0.5, -0.2, 10, 3, c.zone));
        CurrentLocationName = "[Italy] Milano";
        ObserverTimeZone.Bias = c.bias;
        UseSystemTimeZone = c.useSystemZone;
        TimeZoneIndex = 26;
        foundation::ScriptedMessageBoxes boxes;
        // Answers yes to the zone question; a reminder box follows it.
        boxes.Answer({foundation::IDYES});
        Open();
        // The two places sort by name, so the new place sits before or after Milano.
        int32_t index = std::string(c.name) < "[Italy] Milano" ? 1 : 2;
        SelectEntry(index);
        ASSERT_TRUE(dialog_->CmOk());
        // The question appears exactly in the cases marked asked.
        EXPECT_EQ(!boxes.Shown().empty(), c.asked) << c.name << " " << int(c.zone);
        if (c.asked) {
            EXPECT_EQ(ObserverTimeZone.Bias, c.newBias) << c.name;
            EXPECT_EQ(TimeZoneIndex, c.newIndex) << c.name;
            EXPECT_EQ(UseSystemTimeZone, 0);
            EXPECT_EQ(boxes.Shown().size(), 2u) << "the reminder follows";
        }
        // The chosen place becomes current whether or not the zone was asked about.
        EXPECT_EQ(CurrentLocationName, c.name);
    }
}

TEST_F(LocationDialogTest, OkWithoutAChangeOfPlaceKeepsTheLandscapeAndTheFlight) {
    bool stopped = false;
    DialogServices.observerFlightActive = [] { return true; };
    DialogServices.stopObserverFlight = [&] { stopped = true; };
    LoadLocationList();
    CurrentLocationIndex = 2;
    CurrentLocation = LocationList[2];
    // Landscape and azimuth labels are on; only the landscape depends on the place.
    HorizonFlags = kHorizonLandscapeShown | kHorizonAzimuthLabels;
    Open();
    // OK on the place already current keeps the landscape and leaves the flight running.
    ASSERT_TRUE(dialog_->CmOk());
    EXPECT_EQ(HorizonFlags, kHorizonLandscapeShown | kHorizonAzimuthLabels);
    EXPECT_FALSE(stopped);
    // Another place drops the landscape and ends the flight.
    Open();
    SelectEntry(3);
    ASSERT_TRUE(dialog_->CmOk());
    EXPECT_EQ(HorizonFlags, kHorizonAzimuthLabels);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(CurrentLocation.name, "[Italy] Roma");
}

TEST_F(LocationDialogTest, OkSideEffectsInOrder) {
    std::vector<std::string> log;
    DialogServices.buildAltAzGridTables = [&] { log.push_back("grid"); };
    DialogServices.buildHorizonProfile = [&](const std::vector<HorizonPoint>&) {
        // SiteChanged is still 0 when the horizon profile is built, so the log reads "horizon".
        log.push_back(SiteChanged ? "horizon after site" : "horizon");
    };
    DialogServices.blendSkyPalettes = [&] { log.push_back("palettes " + std::to_string(HomeBody)); };
    int32_t orientation = 1;
    DialogServices.chartOrientation = [&] { return orientation; };
    DialogServices.setChartOrientation = [&](int32_t value) {
        log.push_back("orientation " + std::to_string(AbsoluteSite));
        orientation = value;
    };
    SeaLevelPressure = 1000.0;
    AirTemperature = 10.0;
    Open();
    // To Mars: pressure scaled by 6.36 / 1013, temperature shifted by -78 but not below -272.
    controls_.Select(501, 5);
    dialog_->EvPlanetSelected();
    ASSERT_EQ(dialog_->HomeBody(), 4);
    // A height of 0 makes the site pressure equal the sea-level pressure, so PressureRatio is 1.
    controls_.Type(111, "0");
    ASSERT_TRUE(dialog_->CmOk());
    // 1000 * 6.36 / 1013 is about 6.278.
    EXPECT_NEAR(SeaLevelPressure, 1000.0 * 6.36 / 1013.0, 1e-9);
    // 10 + (-63) - 15 = -68: the shift is the new body's temperature minus the Earth's.
    EXPECT_DOUBLE_EQ(AirTemperature, 10.0 - 63.0 - 15.0);
    EXPECT_DOUBLE_EQ(PressureRatio, 1.0);
    EXPECT_DOUBLE_EQ(SitePressure, SeaLevelPressure);
    // Grid, horizon, then palettes with the new HomeBody 4; setChartOrientation is never called
    // here.
    EXPECT_EQ(log, (std::vector<std::string>{"grid", "horizon", "palettes 4"}));
    EXPECT_EQ(orientation, 1) << "a surface place keeps the horizon orientation";

    // From -250 the shift to the Moon goes below -272, so the result is held at -272 or above.
    AirTemperature = -250.0;
    DialogServices.bodySurface = [](int32_t body) {
        return body == 10 ? BodySurface{1738100.0, 1736000.0, 0.0, 0.0, -100.0}
                          : BodySurface{6378137.0, 6356752.314245179, 1013.0, 0.0289644, 15.0};
    };
    HomeBody = 3;
    Open();
    controls_.Select(501, 4);  // the Moon: no air, -63 - 15 degrees colder again
    dialog_->EvPlanetSelected();
    ASSERT_TRUE(dialog_->CmOk());
    EXPECT_GE(AirTemperature, -272.0);
}

TEST_F(LocationDialogTest, AbsolutePlaceSwitchesTheChartToTheEquator) {
    FakeBodyTable table;
    // The fake table gives the body orientation that the absolute conversion uses.
    SetBodyTableAccess(&table);
    // Computing the bodies does nothing in this test.
    DialogServices.computeAllBodies = [](double) {};
    int32_t orientation = 1;
    DialogServices.chartOrientation = [&] { return orientation; };
    DialogServices.setChartOrientation = [&](int32_t value) { orientation = value; };
    Open();
    // 203 is the absolute check box.
    Click(203, true);
    ASSERT_TRUE(dialog_->Absolute());
    ASSERT_TRUE(dialog_->CmOk());
    EXPECT_EQ(AbsoluteSite, 1);
    EXPECT_EQ(ObserverMode, 0);
    // OK on an absolute place changes the chart orientation from 1 to 2.
    EXPECT_EQ(orientation, 2);
    EXPECT_EQ(SitePressure, 0.0);
}

TEST_F(LocationDialogTest, RefusedElevationChangesNothing) {
    Open();
    controls_.Type(101, "010");
    // Writing the text directly raises no change event; OK then refuses the height that is not a
    // number.
    controls_.texts[111] = "twelve";
    const double latitude = SiteLatitude;
    // A refused OK leaves the site untouched and shows one box.
    EXPECT_FALSE(dialog_->CmOk());
    EXPECT_EQ(SiteLatitude, latitude);
    EXPECT_EQ(SiteChanged, 0);
    EXPECT_EQ(boxes_.Shown().size(), 1u);
}

TEST_F(LocationDialogTest, NegativeElevationBecomesZero) {
    Open();
    // A negative height is replaced by "0" in the field as soon as it is typed.
    controls_.Type(111, "-5");
    EXPECT_EQ(controls_.Text(111), "0");
    double height = 1;
    dialog_->GetSite(nullptr, nullptr, &height, nullptr, nullptr, nullptr);
    EXPECT_EQ(height, 0.0);
}

TEST_F(LocationDialogTest, MapPlaceStaysInTheDialogUntilOk) {
    Open();
    // 0.1 rad is about 5.7°, shown as "005"; a positive longitude shows as west.
    dialog_->SetSiteFromMap(0.1, 0.2, 0.0, 3, false, false);
    EXPECT_EQ(controls_.Text(101), "005");
    EXPECT_EQ(controls_.Text(110), "W");
    EXPECT_EQ(SiteHeight, 128.0);
    // The map place stays in the dialog until OK, so Cancel leaves the globals as they were.
    dialog_->CmCancel();
    EXPECT_EQ(SiteHeight, 128.0);
    EXPECT_EQ(HomeBody, 3);
    Open();
    dialog_->SetSiteFromMap(0.1, 0.2, 0.0, 3, false, false);
    ASSERT_TRUE(dialog_->CmOk());
    // OK copies the map place into the globals.
    EXPECT_EQ(SiteLatitude, 0.1);
    EXPECT_EQ(SiteHeight, 0.0);
}

// --- Add and Remove ---

TEST_F(LocationDialogTest, AddRefusesBlankAndDuplicateNamesAndAsksAgain) {
    Open();
    // A blank name, a copy that differs only in case, then a valid name.
    answers_ = {"   ", "[italy] MILANO", "[Italy] Bergamo"};
    dialog_->CmAdd();
    ASSERT_EQ(boxes_.Shown().size(), 2u);
    EXPECT_EQ(boxes_.Shown()[0].text, u"Invalid name");
    EXPECT_EQ(boxes_.Shown()[1].text, u"This name is already in the list");
    // The first prompt starts empty; each later prompt shows the text that was just refused.
    EXPECT_EQ(asked_, (std::vector<std::string>{"", "   ", "[italy] MILANO"}));
    // The new place goes into name order at index 2 and is selected.
    EXPECT_EQ(Names(), (std::vector<std::string>{"User defined", "[Chile] Paranal", "[Italy] Bergamo",
                                                 "[Italy] Milano", "[Italy] Roma"}));
    EXPECT_EQ(controls_.Selection(301), 2);
    EXPECT_EQ(controls_.ItemText(301, 2), "[Italy] Bergamo");
    // -(-60) / 15 = 4.
    EXPECT_EQ(LocationList[2].zone, 4) << "from -Bias / 15";
    // Written at once, kept after Cancel.
    dialog_->CmCancel();
    LoadLocationList();
    EXPECT_EQ(LocationList.size(), 5u);
    EXPECT_EQ(LocationList[2].name, "[Italy] Bergamo");
    // The added place takes the values in the fields, Milano's here.
    EXPECT_NEAR(LocationList[2].latitude, 0.7935963627450106, 1e-15);
}

TEST_F(LocationDialogTest, AddCutsTheNameAtACharacterBoundary) {
    Open();
    // The name is cut before the two-byte character rather than inside it, leaving "Z" and the 61
    // letters.
    std::string name = "Z" + std::string(61, 'a') + "\xC3\xA9";  // 64 bytes, the last character two
    answers_ = {name};
    dialog_->CmAdd();
    EXPECT_EQ(LocationList.back().name, name.substr(0, 62));
    answers_.clear();
    // With no answers the prompt returns false and nothing is added.
    dialog_->CmAdd();  // Cancel: nothing
    EXPECT_EQ(LocationList.size(), 5u);
}

TEST_F(LocationDialogTest, RemoveAsksAndSelectsTheNextOrThePrevious) {
    Open();
    SelectEntry(1);
    // Answering no keeps all four entries.
    boxes_.Answer({foundation::IDNO});
    dialog_->CmRemove();
    EXPECT_EQ(LocationList.size(), 4u);
    EXPECT_EQ(boxes_.Shown().back().text, u"Remove the selected location?");
    boxes_.Answer({foundation::IDYES});
    dialog_->CmRemove();
    // Removing Paranal at index 1 selects the next entry, Milano, which then sits at index 1 with
    // its values shown.
    EXPECT_EQ(Names(), (std::vector<std::string>{"User defined", "[Italy] Milano", "[Italy] Roma"}));
    EXPECT_EQ(controls_.Selection(301), 1);
    EXPECT_EQ(dialog_->Selected(), 1);
    EXPECT_EQ(controls_.Text(101), "045");
    // Removing the last entry selects the one before it.
    SelectEntry(2);
    boxes_.Answer({foundation::IDYES});
    dialog_->CmRemove();
    EXPECT_EQ(controls_.Selection(301), 1);
    EXPECT_EQ(dialog_->Selected(), 1);
    // Entry 0 cannot be removed.
    SelectEntry(0);
    // Entry 0 cannot be removed and shows no question.
    size_t shown = boxes_.Shown().size();
    dialog_->CmRemove();
    EXPECT_EQ(boxes_.Shown().size(), shown);
    dialog_->CmCancel();
    // Removals are written at once and kept after Cancel.
    LoadLocationList();
    EXPECT_EQ(Names(), (std::vector<std::string>{"User defined", "[Italy] Milano"}));
}

// --- Absolute position (check box 203) ---

class AbsoluteToggleTest : public LocationDialogTest {
  protected:
    // Logs body computations and frame updates, so the tests can see what a conversion sets off.
    void SetUp() override {
        LocationDialogTest::SetUp();
        SetBodyTableAccess(&table_);
        DialogServices.computeAllBodies = [this](double jd) {
            log_.push_back("bodies " + std::to_string(jd));
        };
        UpdateFrameStateSlot = [this] {
            // Logs "frame afresh" when PreviousDaysSinceJ2000 holds -1e100 at the time of the
            // update.
            log_.push_back(PreviousDaysSinceJ2000 == -1e100 ? "frame afresh" : "frame");
        };
        // The Julian date the conversion must pass to computeAllBodies.
        CurrentJd = 2460000.5;
    }
    void TearDown() override {
        UpdateFrameStateSlot = nullptr;
        LocationDialogTest::TearDown();
    }
    FakeBodyTable table_;
    std::vector<std::string> log_;
};

TEST_F(AbsoluteToggleTest, ConvertsAndBack) {
    // Index 3 is Roma.
    CurrentLocationIndex = 3;
    Open();
    double lat0, lon0, h0;
    dialog_->GetSite(&lat0, &lon0, &h0, nullptr, nullptr, nullptr);
    Click(203, true);
    // Turning absolute on computes the bodies at CurrentJd and then updates the frame afresh.
    EXPECT_EQ(log_, (std::vector<std::string>{"bodies 2460000.500000", "frame afresh"}));
    // The converted place moves to entry 0, which is marked absolute.
    EXPECT_EQ(dialog_->Selected(), 0);
    EXPECT_EQ(controls_.Selection(301), 0);
    EXPECT_EQ(LocationList[0].absolute, 1);
    // The latitude label becomes ecliptic latitude, and the side letter field 110 is hidden.
    EXPECT_EQ(controls_.Text(801), "Ecl. lat.");
    EXPECT_FALSE(controls_.Shown(110));
    double lat1, lon1, h1;
    dialog_->GetSite(&lat1, &lon1, &h1, nullptr, nullptr, nullptr);
    // The height becomes a distance from the body's centre, close to the Earth's radius.
    EXPECT_NEAR(h1, 6378137.0, 30000.0);
    EXPECT_EQ(LocationList[0].height, h1);
    Click(203, false);
    double lat2, lon2, h2;
    dialog_->GetSite(&lat2, &lon2, &h2, nullptr, nullptr, nullptr);
    // Turning absolute off converts back to within the tolerances given.
    EXPECT_NEAR(lat2, lat0, 1e-9);
    EXPECT_NEAR(lon2, lon0, 1e-9);
    EXPECT_NEAR(h2, h0, 1e-3);
    EXPECT_TRUE(controls_.Shown(110));
}

TEST_F(AbsoluteToggleTest, CentreViewsClearAbsoluteWithoutConverting) {
    Open();
    Click(203, true);
    double lat1, lon1, h1;
    dialog_->GetSite(&lat1, &lon1, &h1, nullptr, nullptr, nullptr);
    log_.clear();
    // 201 clears the absolute choice without converting, so the values stay and nothing is logged.
    Click(201, true);
    EXPECT_FALSE(dialog_->Absolute());
    EXPECT_FALSE(controls_.Checked(203));
    double lat2, lon2, h2;
    dialog_->GetSite(&lat2, &lon2, &h2, nullptr, nullptr, nullptr);
    EXPECT_EQ(lat2, lat1);
    EXPECT_EQ(lon2, lon1);
    EXPECT_EQ(h2, h1);
    EXPECT_TRUE(log_.empty());
}

}  // namespace
}  // namespace observer
