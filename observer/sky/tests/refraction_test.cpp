#include "observer/sky/refraction.h"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "foundation/globals/testing/program_globals_testing.h"
#include "observer/location/site_values.h"

namespace observer {
namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
constexpr double kArcsec = kDeg / 3600.0;

class RefractionTest : public foundation::globals_testing::ProgramGlobalsTest {
  protected:
    void SetUp() override {
        ProgramGlobalsTest::SetUp();
        BuildRefractionTables();
    }
};

TEST_F(RefractionTest, HorizonAndFortyFiveDegrees) {
    // The Supplement's low-altitude formula at a = 0: 0.1594 x 1013 / 283 degrees = 34.2'
    // (Explanatory Supplement to the Astronomical Almanac, 1992, eq. 3.283-2), taken off an
    // apparent altitude; a true altitude of 0 is seen 28.7' higher.
    EXPECT_NEAR((0.0 - ApparentToTrueAltitude(0.0)) / kDeg * 60, 34.2, 0.05);
    EXPECT_NEAR(TrueToApparentAltitude(0.0) / kDeg * 60, 28.7, 0.05);
    // 0.00452 degrees x 1013 / 283 x tan 45 = 58.25" (the same source, eq. 3.283-1).
    EXPECT_NEAR((45 * kDeg - ApparentToTrueAltitude(45 * kDeg)) / kArcsec, 58.25, 0.01);
    EXPECT_NEAR((TrueToApparentAltitude(45 * kDeg) - 45 * kDeg) / kArcsec, 58.25, 0.05);
}

// Near the horizon the correction depends on which altitude the formula takes: at 1013.25 hPa
// and 10 C it must be the refraction of the apparent altitude. Bennett's formula for the
// apparent altitude (G. G. Bennett, J. Navigation 35, 255, 1982; J. Meeus, Astronomical
// Algorithms, 2nd ed., eq. 16.4) gives 34.5', 28.8' and 24.3' at 0, 0.5 and 1 degree; the
// Supplement's 34.2', 28.5' and 24.2'. Taking the true altitude instead gives 47', 35.5' and
// 28.6' there.
TEST_F(RefractionTest, LowAltitudesTakeTheApparentAltitude) {
    SitePressure = 1013.25;
    AirTemperature = 10.0;
    struct Case {
        double apparentDegrees, lowArcmin, highArcmin;
    };
    for (const Case& c : {Case{0.0, 34.0, 35.0}, Case{0.5, 28.0, 29.5}, Case{1.0, 24.0, 25.0}}) {
        const double apparent = c.apparentDegrees * kDeg;
        const double trueAltitude = ApparentToTrueAltitude(apparent);
        const double correction = (apparent - trueAltitude) / kDeg * 60;
        EXPECT_GE(correction, c.lowArcmin) << c.apparentDegrees;
        EXPECT_LE(correction, c.highArcmin) << c.apparentDegrees;
        EXPECT_NEAR(TrueToApparentAltitude(trueAltitude), apparent, 1 * kArcsec) << c.apparentDegrees;
    }
}

TEST_F(RefractionTest, NoAirNoRefraction) {
    SitePressure = 0.0;
    for (double h : {-0.5, 0.0, 0.01, 1.0}) {
        EXPECT_EQ(TrueToApparentAltitude(h), h);
        EXPECT_EQ(ApparentToTrueAltitude(h), h);
    }
}

TEST_F(RefractionTest, EndsOfTheTable) {
    const auto& t1 = RefractionTables.trueToApparent;
    const auto& t2 = RefractionTables.apparentToTrue;
    const double half = std::numbers::pi / 2;
    EXPECT_EQ(TrueToApparentAltitude(half), half + t1[10800]);
    EXPECT_EQ(TrueToApparentAltitude(half + 0.3), half + 0.3 + t1[10800]);
    EXPECT_EQ(TrueToApparentAltitude(-half), -half + t1[0]);
    EXPECT_EQ(ApparentToTrueAltitude(-half - 1.0), -half - 1.0 + t2[0]);
    EXPECT_EQ(ApparentToTrueAltitude(half), half + t2[10800]);
    EXPECT_TRUE(std::isnan(TrueToApparentAltitude(std::nan(""))));
    EXPECT_TRUE(std::isnan(ApparentToTrueAltitude(std::nan(""))));
}

TEST_F(RefractionTest, RoundTripNearTheHorizon) {
    // The table step's interpolation error: about 1e-6 rad, largest just below the horizon.
    for (double h = -2 * kDeg; h <= 10 * kDeg; h += 0.07 * kDeg) {
        EXPECT_NEAR(ApparentToTrueAltitude(TrueToApparentAltitude(h)), h, h < -1 * kDeg ? 1.5e-6 : 1e-6)
            << h / kDeg;
        EXPECT_NEAR(TrueToApparentAltitude(ApparentToTrueAltitude(h)), h, 1 * kArcsec) << h / kDeg;
    }
}

TEST_F(RefractionTest, ScaledByPressureAndTemperature) {
    const double standard = TrueToApparentAltitude(0.1) - 0.1;
    SitePressure = 506.5;
    AirTemperature = 10.0;
    EXPECT_NEAR(TrueToApparentAltitude(0.1) - 0.1, standard / 2, 1e-15);
    SitePressure = 1013.0;
    AirTemperature = -131.5;  // half the absolute temperature doubles it
    EXPECT_NEAR(TrueToApparentAltitude(0.1) - 0.1, standard * 2, 1e-14);
}

TEST_F(RefractionTest, SmallStepAtNineteenDegreesIsKept) {
    const double edge = 0.33161255787892263;
    const double low = StandardRefraction(std::nextafter(edge, 0.0)) / kDeg * 60;
    const double high = StandardRefraction(edge) / kDeg * 60;
    EXPECT_NEAR(low, 2.817, 0.002);
    EXPECT_NEAR(high, 2.819, 0.002);
    EXPECT_GT(high, low);
}

// ERFA's A tan z + B tan^3 z for the same air, as a function of the observed zenith distance.
TEST_F(RefractionTest, AgreesWithErfa) {
    double a, b;
    eraRefco(1013.0, 10.0, 0.0, 0.55, &a, &b);
    struct Case {
        double altitude, tolerance;
    };
    for (const Case& c : {Case{45 * kDeg, 1 * kArcsec}, Case{19 * kDeg, 5 * kArcsec}}) {
        const double tz = std::tan(std::numbers::pi / 2 - c.altitude);
        const double erfa = a * tz + b * tz * tz * tz;
        EXPECT_NEAR(c.altitude - ApparentToTrueAltitude(c.altitude), erfa, c.tolerance) << c.altitude;
    }
}

TEST_F(RefractionTest, RebuildGivesTheSameTables) {
    const auto before = RefractionTables.apparentToTrue;
    BuildRefractionTables();
    EXPECT_EQ(RefractionTables.apparentToTrue, before);
    EXPECT_EQ(before.size(), 10801u);
}

}  // namespace
}  // namespace observer
