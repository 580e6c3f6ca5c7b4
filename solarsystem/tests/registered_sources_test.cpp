/*
 * Checks what start-up leaves in the body table and the body sources. First, the series tables and
 * every source callback are installed. Then bodies 0 to 11 are computed at 33 dates between the
 * years -4000 and 4000. At each date, every body's one-second step must match its velocity. The
 * Earth, Moon and barycentre must also agree with the weighted-mean identity and with the Moon's
 * stored geocentric state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "solarsystem/bodies/body_position.h"
#include "solarsystem/bodies/body_sources.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/generated/series_tables.h"
#include "solarsystem/tests/series_test_support.h"

namespace solarsystem {
namespace {

class RegisteredSources : public testing::SeriesTest {};

TEST_F(RegisteredSources, StartUpInstallsTheSeries) {
    EXPECT_EQ(BodyTable[kEarth].source.series, &BarycentreSeries);
    EXPECT_EQ(BodyTable[5].source.series, &JupiterSeries);
    EXPECT_TRUE(TheBodySources.evalPlanetSeries && TheBodySources.computeMoon &&
                TheBodySources.greenwichSiderealTime && TheBodySources.computeEarthMoonBarycentre &&
                TheBodySources.extrapolateOutsideSeriesRange);
}

TEST_F(RegisteredSources, BodiesStepOneSecondAndTheEarthMoonIdentitiesHold) {
    for (double year = -4000; year <= 4000; year += 250) {
        // Dates run every 250 years from -4000 to 4000, which gives 33 dates, all offset by 0.2718
        // day so none falls on a whole day.
        const double jd = 2451545.0 + (year - 2000.0) * 365.25 + 0.2718;
        for (int32_t i = 0; i <= 11; ++i) {
            ComputeBodyPosition(jd, i);
            const BodyRecord& b = BodyTable[i];
            const Vector3d step = *b.position - *b.previousPosition;
            // 1 mm, or a few units of rounding of Pluto's 6e12 m (one unit is about 1 mm there).
            const double tolerance = std::max(1e-3, 4e-16 * b.position->Length());
            EXPECT_LT((step - b.velocity).Length(), tolerance) << "body " << i << " year " << year;
        }
        const Vector3d E = *BodyTable[kEarth].position, M = *BodyTable[kMoon].position;
        const Vector3d B = *BodyTable[kBarycentre].position;
        // The barycentre is the mean of Earth and Moon weighted 81.300585 to 1, so 81.300585 E + M
        // must equal 82.300585 B, within a 1e-12 relative tolerance.
        const Vector3d lhs = 81.300585 * E + M, rhs = 82.300585 * B;
        EXPECT_LT((lhs - rhs).Length(), 1e-12 * rhs.Length()) << year;
        // Moon minus Earth must reproduce the geocentric position left in MoonGeocentricState by
        // the same computation, scaled against the barycentre's distance.
        EXPECT_LT((M - E - MoonGeocentricState.position).Length(), 1e-12 * B.Length()) << year;
    }
}

}  // namespace
}  // namespace solarsystem
