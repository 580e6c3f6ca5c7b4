/*
 * Tests IsSatelliteResolvable, which returns 1 when a body is shown and 0 when it is not, and
 * ObserverInSystem. The fixture places planets 1 to 9 on the x axis with the Earth as home body
 * and the start field of view. SatelliteSeenFromAfar then moves the Earth to the origin and
 * Jupiter to 6.3e11 m. Each test then varies the field, the home body and the observer settings.
 */
#include "solarsystem/bodies/satellite_visibility.h"

#include <gtest/gtest.h>

#include <limits>

#include "observer/location/site_values.h"
#include "observer/projection/projection.h"
#include "observer/projection/view_frame.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/bodies/tests/body_test_support.h"

namespace solarsystem {
namespace {

// Field extent set in SetUp, at which every planet is expected to be shown from the Earth.
constexpr double kStartFieldOfView = 1.1686;

class SatelliteVisibilityTest : public testing::BodyTest {
  protected:
    void SetUp() override {
        BodyTest::SetUp();
        // The planets on the x axis at their orbit radii; the observer on the Earth.
        for (int32_t i = 1; i <= 9; ++i) *BodyTable[i].position = Vector3d(BodyTable[i].orbitRadius, 0, 0);
        observer::HomeBody = 3;
        observer::FieldExtent = kStartFieldOfView;
    }
    // Body `i` orbiting at 2e9 m about Jupiter, which stands 6.3e11 m from the reference point.
    void SatelliteSeenFromAfar(int32_t i) {
        *BodyTable[3].position = Vector3d(0, 0, 0);
        *BodyTable[5].position = Vector3d(0, 6.3e11, 0);
        // Makes body `i` a satellite of body 5, so visibility depends on its 2e9 m orbit seen
        // across 6.3e11 m, a ratio of about 0.003175.
        BodyTable[i].systemPlanet = 5;
        BodyTable[i].orbitRadius = 2e9;
    }
};

TEST_F(SatelliteVisibilityTest, EveryPlanetIsShownFromTheEarthAtTheStartView) {
    for (int32_t i = 1; i <= 9; ++i) EXPECT_EQ(IsSatelliteResolvable(i), 1) << i;
}

TEST_F(SatelliteVisibilityTest, ThresholdsOfMinorAndMajorSatellites) {
    struct Case {
        int32_t body;
        double field;
        int32_t shown;
    };
    // Each pair brackets the field at which a body stops being shown: about 10 times 0.003175 for
    // body 40 and about 50 times for body 26.
    for (const Case& c :
         {Case{40, 0.0317, 1}, Case{40, 0.0318, 0}, Case{26, 0.1587, 1}, Case{26, 0.1588, 0}}) {
        SatelliteSeenFromAfar(c.body);
        observer::FieldExtent = c.field;
        EXPECT_EQ(IsSatelliteResolvable(c.body), c.shown) << c.body << " at " << c.field;
    }
}

TEST_F(SatelliteVisibilityTest, AlwaysShownBodies) {
    SatelliteSeenFromAfar(26);
    observer::FieldExtent = 100.0;
    // A field of 100 hides body 26 from the Earth; the lines after show which home bodies and
    // indices are shown regardless of field.
    EXPECT_EQ(IsSatelliteResolvable(26), 0);
    observer::HomeBody = 26;
    EXPECT_EQ(IsSatelliteResolvable(26), 1);
    EXPECT_EQ(IsSatelliteResolvable(0), 1);
    EXPECT_EQ(IsSatelliteResolvable(11), 1);
    EXPECT_EQ(IsSatelliteResolvable(100), 1);  // a minor satellite without elements: orbitRadius 0
    // A NaN field fails every numeric comparison, yet body 26 is expected shown; indices -1 and
    // 187 lie outside the table range and are not shown.
    observer::FieldExtent = std::numeric_limits<double>::quiet_NaN();
    observer::HomeBody = 3;
    EXPECT_EQ(IsSatelliteResolvable(26), 1);
    EXPECT_EQ(IsSatelliteResolvable(-1), 0);
    EXPECT_EQ(IsSatelliteResolvable(187), 0);
}

TEST_F(SatelliteVisibilityTest, MeasuredFromTheObserverWhenFreeOrHighOrWithoutHomeBody) {
    SatelliteSeenFromAfar(40);
    observer::FieldExtent = 0.0317;
    // The observer itself close to Jupiter: the satellite is shown from there but not from the
    // Earth.
    observer::ViewState.observer = Vector3d(0, 6.3e11 - 1e10, 0);
    // From the observer the ratio is 2e9 / 1e10 = 0.2, far above the Earth's 0.003175, so only a
    // measurement from the observer shows the satellite at the wider fields used below.
    ASSERT_EQ(IsSatelliteResolvable(40), 1);
    observer::FieldExtent = 0.1;
    EXPECT_EQ(IsSatelliteResolvable(40), 0);
    // At field 0.1 the satellite is hidden from the Earth, so each case expecting 1 below shows
    // that the distance was measured from the observer position instead.
    observer::AbsoluteSite = 1;
    EXPECT_EQ(IsSatelliteResolvable(40), 1);
    observer::AbsoluteSite = 0;
    observer::SiteHeight = 1e9;
    EXPECT_EQ(IsSatelliteResolvable(40), 1);
    observer::SiteHeight = 128;
    for (int32_t home : {-1, 187}) {
        observer::HomeBody = home;
        EXPECT_EQ(IsSatelliteResolvable(40), 1) << home;
    }
}

TEST_F(SatelliteVisibilityTest, SatelliteHomeBodyMeasuresFromItsPlanet) {
    SatelliteSeenFromAfar(40);
    observer::HomeBody = 27;  // Europa: P is Jupiter itself, r = 0
    observer::FieldExtent = 1.0;
    EXPECT_EQ(IsSatelliteResolvable(40), 1);
    observer::HomeBody = 10;  // the Moon measures from the barycentre
    *BodyTable[11].position = Vector3d(0, 0, 0);
    // With the barycentre (body 11) at the origin, the Moon's distance to Jupiter is again 6.3e11
    // m, so at field 1.0 the satellite is hidden.
    EXPECT_EQ(IsSatelliteResolvable(40), 0);
}

TEST_F(SatelliteVisibilityTest, ObserverInSystem) {
    struct Case {
        int32_t home, planet, expected;
    };
    // Each case is home body, planet, expected result; a planet as its own home (3 in 3), the
    // barycentre, a mismatched planet and out-of-range home bodies all give 0.
    for (const Case& c : {Case{26, 5, 1}, Case{40, 5, 0}, Case{10, 3, 1}, Case{3, 3, 0}, Case{12, 6, 1},
                          Case{19, 6, 1}, Case{20, 7, 1}, Case{24, 7, 1}, Case{25, 9, 1}, Case{29, 5, 1},
                          Case{30, 4, 1}, Case{31, 4, 1}, Case{32, 8, 1}, Case{33, 8, 1}, Case{11, 3, 0},
                          Case{26, 6, 0}, Case{184, 34, 0}, Case{-1, 5, 0}, Case{187, 5, 0}}) {
        observer::HomeBody = c.home;
        EXPECT_EQ(ObserverInSystem(c.planet), c.expected) << c.home << " in " << c.planet;
    }
}

}  // namespace
}  // namespace solarsystem
