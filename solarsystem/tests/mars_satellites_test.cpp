/*
 * Checks the Mars satellite computation for bodies 30 and 31 against a parent that is away from
 * the origin and moving, so every check works on offsets and velocities relative to Mars. One test
 * compares each body with a stored offset, velocity and distance at one date per body. The other
 * samples sixty dates, keeps each distance between fixed bounds, and passes each body's position,
 * previous position and velocity to ExpectOneSecondApart.
 */
#include "solarsystem/mars_satellites.h"

#include <gtest/gtest.h>

#include "observer/time/time_state.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/bodies/tests/body_test_support.h"

namespace solarsystem {
namespace {

class MarsSatellitesTest : public testing::BodyTest {
  protected:
    void SetUp() override {
        BodyTest::SetUp();
        observer::J2000Jd = 2451545.0;
        *BodyTable[kMars].position = Vector3d(1e11, -2e11, 3e10);
        // Mars's previous position is then set one second of this velocity behind its position,
        // the same relation the second test asks of the satellites.
        BodyTable[kMars].velocity = Vector3d(20000, 5000, -1000);
        *BodyTable[kMars].previousPosition = *BodyTable[kMars].position - BodyTable[kMars].velocity;
    }
    void Compute(double jd) { ComputeMarsMoons(jd, BodyTable.Range(30, 31), BodyTable[kMars]); }
    // Subtracting the parent makes every result independent of where SetUp put Mars.
    static Vector3d Offset(int32_t b) { return *BodyTable[b].position - *BodyTable[kMars].position; }
    static Vector3d RelativeVelocity(int32_t b) { return BodyTable[b].velocity - BodyTable[kMars].velocity; }
};

TEST_F(MarsSatellitesTest, WorkedExamplesAtTheEpochs) {
    struct Case {
        int32_t body;
        double jd;
        Vector3d r, v;
        double length;
    };
    const Case cases[] = {
        {30, 2447558.5, {-3749454.6, 5280771.3, 6596082.0}, {-1744, 312, -1253}, 9244092.9},
        {31, 2443421.5, {18954158.8, -2947448.6, 13513623.6}, {-540, 813, 934}, 23464134.6},
    };
    for (const Case& c : cases) {
        Compute(c.jd);
        const Vector3d r = Offset(c.body), v = RelativeVelocity(c.body);
        EXPECT_NEAR(r.x, c.r.x, 0.1);
        EXPECT_NEAR(r.y, c.r.y, 0.1);
        EXPECT_NEAR(r.z, c.r.z, 0.1);
        EXPECT_NEAR(r.Length(), c.length, 0.1);
        EXPECT_NEAR(v.x, c.v.x, 1.0);
        EXPECT_NEAR(v.y, c.v.y, 1.0);
        EXPECT_NEAR(v.z, c.v.z, 1.0);
    }
}

TEST_F(MarsSatellitesTest, DistancesStayBetweenTheApsidesAndTheVelocityIsADifference) {
    for (int k = 0; k < 60; ++k) {
        // Steps of 1234.567 days spread the sixty samples over about 72,840 days, so the check
        // meets many orbital phases.
        const double jd = 2400000.5 + k * 1234.567;
        Compute(jd);
        const double phobos = Offset(30).Length(), deimos = Offset(31).Length();
        EXPECT_GE(phobos, 9239065.84 - 1e-3);
        EXPECT_LE(phobos, 9519354.16 + 1e-3);
        EXPECT_GE(deimos, 23452794.15 - 1e-3);
        EXPECT_LE(deimos, 23468465.85 + 1e-3);
        for (int32_t b : {30, 31}) testing::ExpectOneSecondApart(*BodyTable[b].position, *BodyTable[b].previousPosition,
                                                                 BodyTable[b].velocity);
    }
}

}  // namespace
}  // namespace solarsystem
