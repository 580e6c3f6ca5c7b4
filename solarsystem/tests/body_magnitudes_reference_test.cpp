// Blunder check of the magnitudes against an independent implementation (libnova, test only):
// the phase laws differ slightly, but a wrong phase angle or distance unit shows at once.

#include <gtest/gtest.h>
#include <libnova/libnova.h>

#include "observer/projection/view_frame.h"
#include "solarsystem/bodies/body_magnitudes.h"
#include "solarsystem/bodies/body_position.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/tests/series_test_support.h"

namespace solarsystem {
namespace {

class MagnitudeReference : public testing::SeriesTest {};

TEST_F(MagnitudeReference, VenusMarsAndJupiterFromTheEarthsCentreAgreeWithLibnova) {
    struct Planet {
        int32_t body;
        double (*reference)(double);
    } const planets[] = {{kVenus, ln_get_venus_magnitude},
                         {kMars, ln_get_mars_magnitude},
                         {kJupiter, ln_get_jupiter_magnitude}};
    // 30 dates from 2000 to 2030, spread over the synodic periods.
    for (int k = 0; k < 30; ++k) {
        const double jd = 2451545.0 + k * (30 * 365.25 / 29) + 0.37;
        for (int32_t i = 0; i <= kBarycentre; ++i) ComputeBodyPosition(jd, i);
        observer::ViewState.observer = *BodyTable[kEarth].position;
        for (const auto& p : planets) {
            BodyRecord& body = BodyTable[p.body];
            ComputeBodyAppearance(body);
            EXPECT_NEAR(body.magnitude / 100.0, p.reference(jd), 0.5) << "body " << p.body << " jd " << jd;
        }
    }
}

}  // namespace
}  // namespace solarsystem
