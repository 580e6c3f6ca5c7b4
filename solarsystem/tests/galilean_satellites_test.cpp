/*
 * Tests the Galilean-satellite computation: the per-date values from GalileanValuesAt, the term
 * tables, and ComputeJupiterMoons, which writes satellite records 26 to 29 around a Jupiter
 * record. The fixture places Jupiter at a fixed position and velocity, with previousPosition one
 * velocity step back. It also points the chart inputs' ecliptic-of-date matrix at a member that
 * the tests can replace. Each Compute call then reads that state through TheChartInputs and
 * BodyTable.
 */
#include "solarsystem/galilean_satellites.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/geometry/frames.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/bodies/chart_inputs.h"
#include "solarsystem/bodies/tests/body_test_support.h"

namespace solarsystem {
namespace {

class GalileanSatellitesTest : public testing::BodyTest {
  protected:
    void SetUp() override {
        BodyTest::SetUp();
        // TheChartInputs keeps a pointer to ecliptic_, so a test that assigns ecliptic_ before
        // Compute changes the frame that ComputeJupiterMoons uses.
        TheChartInputs.eclipticOfDateMatrix = &ecliptic_;
        *BodyTable[kJupiter].position = Vector3d(-6e11, 2e11, 4e11);
        BodyTable[kJupiter].velocity = Vector3d(-8000, 6000, 9000);
        *BodyTable[kJupiter].previousPosition = *BodyTable[kJupiter].position - BodyTable[kJupiter].velocity;
    }
    // last = 30 passes one record beyond the four satellites, for the test that only those four
    // are written.
    void Compute(double jd, int32_t last = 29) {
        ComputeJupiterMoons(jd, BodyTable.Range(26, last), BodyTable[kJupiter]);
    }
    Matrix3 ecliptic_ = EclipticMatrix;
};

TEST(GalileanValues, AtTheEpoch) {
    // At JD 2443000.5 the mean longitudes are compared exactly with their constants, and t1 and
    // the precession to seven decimals.
    const GalileanValues v = GalileanValuesAt(2443000.5);
    EXPECT_EQ(v.meanLongitude[0], 106.07947);
    EXPECT_EQ(v.meanLongitude[1], 175.72938);
    EXPECT_EQ(v.meanLongitude[2], 120.55434);
    EXPECT_EQ(v.meanLongitude[3], 84.44868);
    EXPECT_NEAR(v.t1, 0.2660664, 5e-8);
    EXPECT_NEAR(v.precession, 0.3716269, 5e-8);
}

TEST(GalileanTerms, CountsAndPrincipalTerms) {
    EXPECT_EQ(GalileanLongitudeTerms1[0].coefficient, 0.47259);
    EXPECT_EQ(GalileanLongitudeTerms1[0].multipliers[0], 2);
    EXPECT_EQ(GalileanLongitudeTerms1[0].multipliers[1], -2);
    EXPECT_EQ(GalileanLongitudeTerms2[0].coefficient, 1.06476);
    EXPECT_EQ(GalileanLongitudeTerms3[0].coefficient, 0.16477);
    EXPECT_EQ(GalileanLongitudeTerms4[0].coefficient, 0.84109);
    EXPECT_EQ(GalileanLatitudeTerms1[0].coefficient, 0.0006502);
    EXPECT_EQ(GalileanLatitudeTerms1[0].trueLongitude, 1);
    EXPECT_EQ(GalileanLatitudeTerms1[0].multipliers[8], -1);
    EXPECT_EQ(GalileanLatitudeTerms4[0].coefficient, -0.0076579);
    EXPECT_EQ(GalileanRadiusTerms1[0].coefficient, -0.0041339);
    EXPECT_EQ(GalileanRadiusTerms4[0].coefficient, -0.0073391);
    // 5G' - 2G + 52.225 deg in Sigma2.
    bool found = false;
    for (const GalileanTerm& t : GalileanLongitudeTerms2)
        if (t.phase == 52.225) {
            found = true;
            EXPECT_EQ(t.multipliers[14], -2);
            EXPECT_EQ(t.multipliers[15], 5);
        }
    EXPECT_TRUE(found);
    EXPECT_EQ(GalileanLatitudeTerms1[5].sigmaFactor, -1.9927);
    EXPECT_EQ(GalileanLatitudeTerms3[9].sigmaFactor, 4.03);
}

TEST_F(GalileanSatellitesTest, DistancesVelocitiesAndTheEarlierPosition) {
    const double sizes[4] = {17337, 13743, 10880, 8204};
    for (int k = 0; k < 50; ++k) {
        const double jd = 2290000.5 + k * 7654.321;
        Compute(jd);
        const GalileanValues v = GalileanValuesAt(jd);
        for (int i = 0; i < 4; ++i) {
            const BodyRecord& m = BodyTable[26 + i];
            const Vector3d r = *m.position - *BodyTable[kJupiter].position;
            const Vector3d w = m.velocity - BodyTable[kJupiter].velocity;
            // The offset from Jupiter has exactly the theory's radius and lies perpendicular to
            // the relative velocity.
            EXPECT_NEAR(r.Length() / v.radius[i], 1.0, 1e-12);
            EXPECT_NEAR(Dot(r, w) / (r.Length() * w.Length()), 0.0, 1e-10);
            const double cb = 1.0 / std::sqrt(1.0 + v.tanLatitude[i] * v.tanLatitude[i]);
            // Speed = radius · mean motion · cos(latitude) / 86400, because the mean motion is per
            // day and the velocity per second; the cosine comes from the tangent as 1/sqrt(1 +
            // tan²).
            EXPECT_NEAR(w.Length(), v.radius[i] * v.meanMotion[i] * cb / 86400.0, 1e-6);
            // sizes are the expected orbital speeds in m/s, to 1 %.
            EXPECT_NEAR(w.Length(), sizes[i], 0.01 * sizes[i]);
            const Vector3d lhs = *m.previousPosition - *m.position;
            // The earlier satellite position is Jupiter's earlier position minus one second of
            // relative velocity.
            const Vector3d rhs =
                (*BodyTable[kJupiter].previousPosition - *BodyTable[kJupiter].position) - w;
            testing::ExpectVectorNear(lhs, rhs, 1e-3);
        }
    }
}

TEST_F(GalileanSatellitesTest, WritesExactlyFourRecords) {
    // Record 30 lies just past the satellites; Compute(…, 30) puts it in the range, and its
    // position must stay untouched.
    const Vector3d phobos = *BodyTable[30].position;
    Compute(2455000.5, 30);
    EXPECT_EQ(*BodyTable[30].position, phobos);
}

TEST_F(GalileanSatellitesTest, OffsetsLieNearTheEclipticOfDate) {
    // With the identity matrix the internal frame is the ecliptic of date with y towards its pole,
    // so asin(r.y / |r|) is each satellite's ecliptic latitude, which must stay under 4 degrees.
    ecliptic_ = IdentityMatrix;
    for (double jd : {2300000.5, 2451545.0, 2470000.5}) {
        Compute(jd);
        for (int i = 0; i < 4; ++i) {
            const Vector3d r = *BodyTable[26 + i].position - *BodyTable[kJupiter].position;
            EXPECT_LT(std::fabs(std::asin(r.y / r.Length())) / kDegree, 4.0);
        }
    }
}

}  // namespace
}  // namespace solarsystem
