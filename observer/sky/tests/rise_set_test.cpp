/*
 * Checks the rise, transit and set intervals against a fake body table. Every fake body has the
 * identity orientation and turns 360 degrees a day, except kTiltedBody, whose pole is J2000 x, and
 * kStillBody, which does not rotate. The default site stands at latitude 60° on body 3, with
 * EquatorOfDateMatrix set to identity, so its pole is J2000 y and an hour angle of pi/2 means a
 * quarter day. The tests cover each return code and check that the time is left alone whenever
 * nothing is computed.
 */
#include "observer/sky/rise_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "foundation/geometry/frames.h"
#include "foundation/globals/testing/program_globals_testing.h"
#include "observer/projection/view_frame.h"
#include "observer/sky/body_access.h"

namespace observer {
namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
// Elements 1, 4 and 7 of its matrix are (1, 0, 0), the column that Prepare takes as the pole.
constexpr int32_t kTiltedBody = 5;  // pole along J2000 x
constexpr int32_t kStillBody = 6;   // no rotation model

class FakeBodies : public BodyTableAccess {
  public:
    Vector3d Position(int32_t) const override { return {0, 0, 0}; }
    int32_t CentreBody(int32_t) const override { return 0; }
    bool ShownOnItsOwn(int32_t) const override { return true; }
    Matrix3 Orientation(int32_t body) const override {
        // Rows (0, -1, 0), (1, 0, 0), (0, 0, 1): the body's y axis is J2000 x.
        if (body == kTiltedBody) return Matrix3{0, 1, 0, -1, 0, 0, 0, 0, 1};
        return IdentityMatrix;
    }
    // One rotation a day, so an angle of pi/2 comes out as 0.25 days.
    double RotationRate(int32_t body) const override { return body == kStillBody ? 0.0 : 360.0; }
    std::span<const std::byte> RecordBytes(int32_t) const override { return {}; }
};

class RiseSetTest : public foundation::globals_testing::ProgramGlobalsTest {
  protected:
    void SetUp() override {
        ProgramGlobalsTest::SetUp();
        EquatorOfDateMatrix = IdentityMatrix;
        SetBodyTableAccess(&bodies_);
    }
    FakeBodies bodies_;
    // Mode 0, body 3, latitude 60° north, longitude 0.
    ObserverSite site_{0, 3, 60 * kDeg, 0.0};
};

TEST_F(RiseSetTest, InvalidSites) {
    // Mode 1 and home body 11 are both refused by Prepare, in both functions.
    for (const ObserverSite& site : {ObserverSite{1, 3, 0.5, 0}, ObserverSite{0, 11, 0.5, 0}}) {
        double time = 100.0;
        EXPECT_EQ(BodyRiseSetTime(site, kRiseEvent, {1, 0, 0}, time), -2);
        EXPECT_EQ(BodyRiseSetTimeAtAltitude(site, 1, {1, 0, 0}, time, 0.0), -2);
        EXPECT_EQ(time, 100.0);
    }
}

TEST_F(RiseSetTest, CircumpolarAndNeverRising) {
    double time = 10.0;
    // s = 0.6 and sin 60° ≈ 0.866 give 0.36 + 0.75 >= 1 with equal signs, so the direction never
    // sets.
    EXPECT_EQ(BodyRiseSetTime(site_, kRiseEvent, {0.8f, 0.6f, 0}, time), 1);
    EXPECT_EQ(BodyRiseSetTime(site_, kSetEvent, {0.8f, 0.6f, 0}, time), 1);
    EXPECT_EQ(time, 10.0);
    // Transit is still computed for a circumpolar direction: the hour angle is atan2(0.8, 0) =
    // pi/2, adding a quarter day to 10.
    EXPECT_EQ(BodyRiseSetTime(site_, kTransitEvent, {0, 0.6f, 0.8f}, time), 0);
    EXPECT_NEAR(time, 10.25, 1e-6);
    // s = -0.6 passes the same test with opposite signs: the direction never rises.
    EXPECT_EQ(BodyRiseSetTime(site_, kRiseEvent, {0.8f, -0.6f, 0}, time), -1);
    EXPECT_EQ(BodyRiseSetTime(site_, kSetEvent, {0.8f, -0.6f, 0}, time), -1);
    EXPECT_EQ(BodyRiseSetTimeAtAltitude(site_, 1, {0.8f, 0.6f, 0}, time, 0.0), 1);
    EXPECT_EQ(BodyRiseSetTimeAtAltitude(site_, 1, {0.8f, -0.6f, 0}, time, 0.0), -1);
}

TEST_F(RiseSetTest, DirectionOnThePolarAxis) {
    double time = 0.0;
    // x and z are both zero, so 2 is returned even for a transit.
    EXPECT_EQ(BodyRiseSetTime(site_, kTransitEvent, {0, 1, 0}, time), 2);
    const ObserverSite tilted{0, kTiltedBody, 60 * kDeg, 0.0};
    // The axis test reads J2000 x and z, so the tilted body, whose pole is x, still returns 2 for
    // y. The altitude version gets past its own tests (s = 0, f = 0) and returns -2 at the same
    // check.
    EXPECT_EQ(BodyRiseSetTime(tilted, kRiseEvent, {0, 1, 0}, time), 2);
    EXPECT_EQ(BodyRiseSetTimeAtAltitude(tilted, 1, {0, 1, 0}, time, 0.0), -2);
    EXPECT_EQ(time, 0.0);
}

TEST_F(RiseSetTest, IntervalsWithinHalfARotation) {
    double time = 0.0;
    // Hour angle pi/2 at transit: a quarter of a day.
    EXPECT_EQ(BodyRiseSetTime(site_, kTransitEvent, {0, 0, 1}, time), 0);
    EXPECT_NEAR(time, 0.25, 1e-7);
    // A transit just past gives a negative interval.
    time = 0.0;
    // An hour angle of -0.01 rad means the transit lies 0.01 / 2pi days in the past.
    EXPECT_EQ(BodyRiseSetTime(site_, kTransitEvent, {std::cos(-0.01f), 0, std::sin(-0.01f)}, time), 0);
    EXPECT_NEAR(time, -0.01 / (2 * std::numbers::pi), 1e-7);
    // On the equator at +60: H = pi/2; rise from hour angle pi is pi/2, set wraps to -pi/2.
    time = 0.0;
    EXPECT_EQ(BodyRiseSetTime(site_, kRiseEvent, {-1, 0, 0}, time), 0);
    EXPECT_NEAR(time, 0.25, 1e-6);
    time = 0.0;
    EXPECT_EQ(BodyRiseSetTime(site_, kSetEvent, {-1, 0, 0}, time), 0);
    EXPECT_NEAR(time, -0.25, 1e-6);
    time = 0.0;
    // With h = 0 the altitude version gets f = 0, so H = pi/2, and event 1 gives the same rising
    // interval.
    EXPECT_EQ(BodyRiseSetTimeAtAltitude(site_, 1, {-1, 0, 0}, time, 0.0), 0);
    EXPECT_NEAR(time, 0.25, 1e-6);
    // The site's longitude is added to the hour angle.
    time = 0.0;
    const ObserverSite west{0, 3, 60 * kDeg, 0.5 * std::numbers::pi};
    // Direction x has hour angle 0; the longitude pi/2 raises it to pi/2, a quarter day.
    EXPECT_EQ(BodyRiseSetTime(west, kTransitEvent, {1, 0, 0}, time), 0);
    EXPECT_NEAR(time, 0.25, 1e-6);
}

TEST_F(RiseSetTest, UnknownEventAndStillBodyLeaveTheTime) {
    double time = 7.0;
    // Events 3 and -1 lie outside 0..2 and return 0 without adding anything.
    EXPECT_EQ(BodyRiseSetTime(site_, 3, {1, 0, 0}, time), 0);
    EXPECT_EQ(BodyRiseSetTime(site_, -1, {1, 0, 0}, time), 0);
    const ObserverSite still{0, kStillBody, 0.3, 0};
    // A rate of 0 gives 0 from BodyRiseSetTime but -2 from the altitude version.
    EXPECT_EQ(BodyRiseSetTime(still, kRiseEvent, {1, 0, 0}, time), 0);
    EXPECT_EQ(BodyRiseSetTimeAtAltitude(still, 1, {1, 0, 0}, time, 0.0), -2);
    EXPECT_EQ(time, 7.0);
}

TEST_F(RiseSetTest, ObserverAtThePoleNeverDividesByZero) {
    const ObserverSite pole{0, 3, 90 * kDeg, 0};
    double time = 1.0;
    // At latitude 90° cosLat is nearly zero, so the altitude version decides on sinLat s against
    // sin h alone. Here s = 0.3 / 0.854 ≈ 0.351, above sin 0.2 ≈ 0.199 (result 1) and below sin
    // 0.5 ≈ 0.479 (result -1).
    EXPECT_EQ(BodyRiseSetTimeAtAltitude(pole, 1, {0.8f, 0.3f, 0}, time, 0.2), 1);
    EXPECT_EQ(BodyRiseSetTimeAtAltitude(pole, 2, {0.8f, 0.3f, 0}, time, 0.5), -1);
    // At the pole s² + 1 >= 1 holds for any direction, so rise and set return ±1 by the sign of s.
    EXPECT_EQ(BodyRiseSetTime(pole, kRiseEvent, {0.8f, 0.3f, 0}, time), 1);
    EXPECT_EQ(BodyRiseSetTime(pole, kSetEvent, {0.8f, -0.3f, 0}, time), -1);
    EXPECT_EQ(time, 1.0);
    // A transit needs no acos, so even the pole gives a finite time.
    EXPECT_EQ(BodyRiseSetTime(pole, kTransitEvent, {0.8f, 0.3f, 0.1f}, time), 0);
    EXPECT_FALSE(std::isnan(time));
}

TEST_F(RiseSetTest, NoBodyTableIsAnInvalidSite) {
    // Without a body table Prepare fails before anything else: -2.
    SetBodyTableAccess(nullptr);
    double time = 2.0;
    EXPECT_EQ(BodyRiseSetTime(site_, kRiseEvent, {1, 0, 0}, time), -2);
    EXPECT_EQ(time, 2.0);
}

}  // namespace
}  // namespace observer
