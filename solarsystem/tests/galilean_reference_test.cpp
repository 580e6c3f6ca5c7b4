// The Galilean satellites against an independent implementation of another theory: Lieske's E5
// in astronomia's e5 (datagen/galilean/astronomia_reference.js), jovicentric, ecliptic and
// equinox of date, geometric, at the same TT instant.

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/geometry/frames.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/bodies/chart_inputs.h"
#include "solarsystem/bodies/tests/body_test_support.h"
#include "solarsystem/galilean_satellites.h"

namespace solarsystem {
namespace {

struct ReferencePosition {
    double jd;
    int satellite;
    double x, y, z;  // Jupiter radii, ecliptic of date, z towards the north ecliptic pole
};

constexpr ReferencePosition kReference[] = {
#include "solarsystem/tests/galilean_reference.inc"
};
static_assert(std::size(kReference) == 80);

// The reference's unit: its perspective term counts 2095 Jupiter radii to the AU.
constexpr double kJupiterRadius = 149597870700.0 / 2095.0;  // m

// E2x3 and E5 differ by a few thousandths of a Jupiter radius over 1900-2100 (Callisto's
// eccentricity term and the rates of the mean longitudes); a wrong argument, sign or rotation
// moves a satellite by a large part of its orbit.
constexpr double kTolerance = 0.02;  // Jupiter radii

class GalileanReference : public testing::BodyTest {
  protected:
    void SetUp() override {
        BodyTest::SetUp();
        TheChartInputs.eclipticOfDateMatrix = &identity_;
        *BodyTable[kJupiter].position = Vector3d(0, 0, 0);
        *BodyTable[kJupiter].previousPosition = Vector3d(0, 0, 0);
        BodyTable[kJupiter].velocity = Vector3d(0, 0, 0);
    }
    Matrix3 identity_ = IdentityMatrix;
};

TEST_F(GalileanReference, AgreesWithTheIndependentTheoryWithinTwoHundredthsOfAJupiterRadius) {
    double worst = 0.0;
    for (const ReferencePosition& ref : kReference) {
        ComputeJupiterMoons(ref.jd, BodyTable.Range(26, 29), BodyTable[kJupiter]);
        // Internal frame with the identity matrix: the ecliptic of date with y towards its pole.
        const Vector3d p = *BodyTable[26 + ref.satellite].position * (1.0 / kJupiterRadius);
        const double dx = p.x - ref.x, dy = p.z - ref.y, dz = p.y - ref.z;
        const double miss = std::sqrt(dx * dx + dy * dy + dz * dz);
        worst = std::fmax(worst, miss);
        EXPECT_LT(miss, kTolerance) << "satellite " << ref.satellite << " at JD " << ref.jd << ": (" << p.x
                                    << ", " << p.z << ", " << p.y << ") against (" << ref.x << ", " << ref.y
                                    << ", " << ref.z << ")";
    }
    RecordProperty("worst_jupiter_radii", std::to_string(worst));
}

// The table is what it claims to be: four satellites at each of 20 instants spread over
// 1900-2100, so that a short or truncated table cannot pass the comparison above.
TEST(GalileanReferenceTable, CoversTwoCenturiesAndEverySatellite) {
    EXPECT_LE(kReference[0].jd, 2415021.0);   // 1900 January 1
    EXPECT_GE(kReference[79].jd, 2480000.0);  // 2078
    EXPECT_LE(kReference[79].jd, 2488070.0);  // 2100 January 1
    for (size_t k = 0; k < std::size(kReference); ++k) {
        EXPECT_EQ(kReference[k].satellite, static_cast<int>(k % 4));
        EXPECT_EQ(kReference[k].jd, kReference[k - k % 4].jd);
    }
}

}  // namespace
}  // namespace solarsystem
