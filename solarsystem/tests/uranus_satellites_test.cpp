#include "solarsystem/uranus_satellites.h"

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(UranusSatellites, AtTheEpochEveryArgumentIsItsPhase) {
    const UranusArguments a = UranusFundamentalArguments(2444239.5);
    const double n[5] = {-0.238051, 3.098046, 2.285402, 0.856359, -0.915592};
    const double e[5] = {0.611392, 2.408974, 2.067774, 0.735131, 0.426767};
    const double i[5] = {5.702313, 0.395757, 0.589326, 1.746237, 4.206896};
    for (int j = 0; j < 5; ++j) {
        EXPECT_EQ(a.n[j], n[j]) << j;
        EXPECT_EQ(a.e[j], e[j]) << j;
        EXPECT_EQ(a.i[j], i[j]) << j;
    }
}

TEST(UranusSatellites, BeforeTheEpochTheRemainderGivesTheUnreducedPositions) {
    // The remainder keeps the sign of a negative angle, so no sine or cosine changes. The
    // arguments must really have been cut (30 years back Miranda's N1 is some -7700 turns).
    // Much further back the raw angles themselves carry more than 1e-6 km of rounding
    // (one ulp of 1e5 rad is 1.5e-11 rad, over 1e5 km), so the comparison stops at 30 years.
    double largestCut = 0.0;
    for (double jd :
         {2444239.5 - 0.37, 2444239.5 - 3.25, 2444239.5 - 400.5, 2444239.5 - 3652.5, 2444239.5 - 10957.75}) {
        const UranusArguments raw = UranusFundamentalArguments(jd, AngleReduction::None);
        const UranusArguments cut = UranusFundamentalArguments(jd);
        for (int j = 0; j < 5; ++j) {
            EXPECT_EQ(std::signbit(cut.n[j]), std::signbit(raw.n[j]));
            EXPECT_LT(std::fabs(cut.n[j]), 2.0 * M_PI);
            largestCut = std::max(largestCut, std::fabs(raw.n[j] - cut.n[j]));
        }
        for (int32_t i = 0; i < 5; ++i) {
            const SatelliteOffset r = UranusMoonOffset(jd, i);
            const SatelliteOffset u = UranusMoonOffset(jd, i, AngleReduction::None);
            EXPECT_LT((r.position - u.position).Length(), 1e-6) << jd << " " << i;
            EXPECT_LT((r.velocity - u.velocity).Length(), 1e-10) << jd << " " << i;
        }
    }
    EXPECT_GT(largestCut, 4e4);
}

TEST(UranusSatellites, BeforeTheEpochMovesContinuously) {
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
    struct Placement {
        Vector3d position, velocity;
    };
    const Placement placements[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{1e12, 2e12, -3e12}, {1000, -2000, 500}},
        {{-2.7e12, 1.3e11, 7.1e11}, {-6543.21, 12.5, 3210.987}},
    };
    for (double jd : {2305447.5, 2444239.5 - 1234.5, 2460123.4}) {
        Vector3d r[5], w[5];
        for (int32_t i = 0; i < 5; ++i) {
            const SatelliteOffset o = UranusMoonOffset(jd, i);
            r[i] = 1000.0 * o.position;
            w[i] = 1000.0 * o.velocity;
        }
        for (const Placement& u : placements) {
            PlaceUranus(u.position, u.velocity);
            Compute(jd);
            const BodyRecord& uranus = BodyTable[kUranus];
            for (int32_t i = 0; i < 5; ++i) {
                const BodyRecord& m = BodyTable[20 + i];
                // The same offsets are added, bit for bit, wherever Uranus is.
                EXPECT_EQ(*m.position, *uranus.position + r[i]);
                EXPECT_EQ(*m.previousPosition, *uranus.previousPosition + (r[i] - w[i]));
                EXPECT_EQ(m.velocity, uranus.velocity + w[i]);
                testing::ExpectOneSecondApart(*m.position, *m.previousPosition, m.velocity);
            }
        }
    }
}

}  // namespace
}  // namespace solarsystem
