#include "solarsystem/uranus_satellites.h"

#include <gtest/gtest.h>

#include <cmath>

#include "solarsystem/bodies/body_table.h"
#include "solarsystem/bodies/tests/body_test_support.h"

namespace solarsystem {
namespace {

class UranusSatellitesTest : public testing::BodyTest {
  protected:
    void PlaceUranus(const Vector3d& position, const Vector3d& velocity) {
        *BodyTable[kUranus].position = position;
        *BodyTable[kUranus].previousPosition = position - velocity;
        BodyTable[kUranus].velocity = velocity;
    }
    void Compute(double jd) { ComputeUranusMoons(jd, BodyTable.Range(20, 24), BodyTable[kUranus]); }
};

TEST(UranusSatellites, WorkedExampleAtJ2000) {
    struct Case {
        int32_t i;
        Vector3d r, v;
    };
    const Case cases[] = {
        {0, {-104308.305, -68906.932, 34832.011}, {-3.875492, 5.358279, -0.973642}},
        {4, {-560630.542, -72526.945, 144982.347}, {-0.574071, 3.017332, -0.702561}},
    };
    for (const Case& c : cases) {
        const SatelliteOffset o = UranusMoonOffset(2451545.0, c.i);
        EXPECT_NEAR(o.position.x, c.r.x, 6e-4);
        EXPECT_NEAR(o.position.y, c.r.y, 6e-4);
        EXPECT_NEAR(o.position.z, c.r.z, 6e-4);
        EXPECT_NEAR(o.velocity.x, c.v.x, 6e-7);
        EXPECT_NEAR(o.velocity.y, c.v.y, 6e-7);
        EXPECT_NEAR(o.velocity.z, c.v.z, 6e-7);
    }
}

TEST(UranusSatellites, ElementsToStateConvergesQuicklyForAllFive) {
    for (int d = 0; d < 100; ++d) {
        const double jd = 2305000.0 + d * 3650.25;
        for (int32_t i = 0; i < 5; ++i) EXPECT_LT(UranusMoonOffset(jd, i).passes, 10);
    }
}

TEST(UranusSatellites, ElementsToStateHonoursThePassLimit) {
    // A hopeless eccentricity runs to the limit and still returns.
    EXPECT_EQ(ElementsToState(1.0, 0.999999, 0.0, 0.0, 0.0, 1.0, 1.0, 5).passes, 5);
    const EquatorialState circular = ElementsToState(0.5, 0.0, 0.0, 0.0, 0.0, 2.0, 3.0);
    EXPECT_NEAR(circular.position[0], 2.0 * std::cos(0.5), 1e-15);
    EXPECT_NEAR(circular.position[1], 2.0 * std::sin(0.5), 1e-15);
    EXPECT_NEAR(circular.velocity[0], -3.0 * std::sin(0.5), 1e-15);
}

TEST(UranusSatellites, BeforeTheEpochMatchesUnreducedAngles) {
    // The remainder keeps the sign: a day before the epoch and one period of reduction later
    // give a continuous motion (finite differences of the offsets stay near the velocity).
    for (double jd : {2444239.5 - 1e5, 2444239.5 - 3.25}) {
        for (int32_t i = 0; i < 5; ++i) {
            const SatelliteOffset a = UranusMoonOffset(jd, i);
            const SatelliteOffset b = UranusMoonOffset(jd + 1.0 / 86400.0, i);
            const Vector3d step = b.position - a.position;
            EXPECT_NEAR(step.x, a.velocity.x, 1e-3);
            EXPECT_NEAR(step.y, a.velocity.y, 1e-3);
            EXPECT_NEAR(step.z, a.velocity.z, 1e-3);
        }
    }
}

TEST_F(UranusSatellitesTest, OffsetsDoNotDependOnUranusAndKeepTheOneSecondRelation) {
    const double jd = 2460123.4;
    PlaceUranus(Vector3d(1e12, 2e12, -3e12), Vector3d(1000, -2000, 500));
    Compute(jd);
    Vector3d first[5];
    for (int32_t i = 0; i < 5; ++i) {
        const BodyRecord& m = BodyTable[20 + i];
        first[i] = *m.position - *BodyTable[kUranus].position;
        testing::ExpectOneSecondApart(*m.position, *m.previousPosition, m.velocity);
    }
    PlaceUranus(Vector3d(0, 0, 0), Vector3d(0, 0, 0));
    Compute(jd);
    for (int32_t i = 0; i < 5; ++i) {
        const SatelliteOffset o = UranusMoonOffset(jd, i);
        EXPECT_EQ(*BodyTable[20 + i].position, 1000.0 * o.position);
        testing::ExpectVectorNear(first[i], 1000.0 * o.position, 1e-9);
    }
}

}  // namespace
}  // namespace solarsystem
