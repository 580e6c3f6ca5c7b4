// The shipped dwarf-planet series: their form, telling values, the body table's use of them and a
// differential check against libnova's two-body orbits near the element epochs.

#include <gtest/gtest.h>
#include <libnova/elliptic_motion.h>

#include <cmath>

#include "solarsystem/bodies/body_position.h"
#include "solarsystem/bodies/body_sources.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/dwarf_planet_series.h"
#include "solarsystem/generated/dwarf_planet_streams.h"
#include "solarsystem/tests/series_test_support.h"

namespace solarsystem {
namespace {

struct Shipped {
    int32_t body;
    const char* name;
    PoissonSeriesSet* set;
    const DwarfPlanetStreams* streams;
    void (*eval)(double, Vector3d&, Vector3d&);
    double distanceAtJ2000;  // AU
    double firstFrequency;   // radians per unit of x
};

const Shipped kShipped[] = {
    {34, "Haumea", &HaumeaSeries, &kHaumeaStreams, &EvalHaumeaSeries, 51.40, 79.73790439495481},
    {35, "Makemake", &MakemakeSeries, &kMakemakeStreams, &EvalMakemakeSeries, 51.49, 73.53075924479793},
    {36, "Eris", &ErisSeries, &kErisStreams, &EvalErisSeries, 97.17, 40.38393868135865},
    {37, "Ceres", &CeresSeries, &kCeresStreams, &EvalCeresSeries, 2.55, 4897.5131742591875},
};

class ShippedDwarfPlanets : public testing::SeriesTest {
  protected:
    void SetUp() override {
        SeriesTest::SetUp();
        // The streams are committed: empty ones are a broken checkout or generator, never a reason
        // to pass.
        for (const Shipped& s : kShipped)
            ASSERT_FALSE(s.streams->counts.empty() || s.streams->frequencies.empty())
                << s.name
                << ": the committed dwarf-planet streams are empty (datagen/dwarf_planets/README.md)";
    }
};

TEST_F(ShippedDwarfPlanets, BuildWithTheRightDistancesAndOrbitalFrequencies) {
    for (const Shipped& s : kShipped) {
        const DwarfPlanetStreams& d = *s.streams;
        EXPECT_NO_THROW(InitPoissonSeriesSet(442682.5, 10.0, 262144, d.frequencies, d.counts, d.x, d.y, d.z))
            << s.name;
        Vector3d p, v;
        s.eval(2451545.0, p, v);
        EXPECT_NEAR(p.Length(), s.distanceAtJ2000, 0.01) << s.name;
        bool found = false;
        for (double f : s.set->frequencies) found |= std::fabs(f / s.firstFrequency - 1.0) < 1e-3;
        EXPECT_TRUE(found) << s.name;
    }
}

TEST_F(ShippedDwarfPlanets, BodyPositionStepsOneSecondOnTheSeries) {
    ASSERT_TRUE(TheBodySources.evalDwarfPlanetSeries);
    for (const Shipped& s : kShipped) {
        for (int k = 0; k < 20; ++k) {
            const double jd = 442700.0 + k * (3064100.0 - 442700.0) / 19.0;
            ComputeBodyPosition(jd, s.body);
            const BodyRecord& b = BodyTable[s.body];
            const Vector3d step = *b.position - *b.previousPosition;
            // The difference of two positions of up to 1.5e13 m carries their rounding (about 2e-3 m),
            // more than 1e-9 of a velocity of a few km/s.
            EXPECT_NEAR((step - b.velocity).Length(), 0.0,
                        1e-9 * b.velocity.Length() + 1e-15 * b.position->Length())
                << s.name << " " << jd;
            Vector3d p, v;
            s.eval(jd, p, v);
            EXPECT_EQ(b.position->y, p.z * kAstronomicalUnit) << s.name;
        }
    }
}

TEST_F(ShippedDwarfPlanets, AgreeWithLibnovaTwoBodyOrbitsNearTheElementEpochs) {
    constexpr double kDegree = M_PI / 180.0;
    // libnova's heliocentric rectangular position is on the J2000 equator (its routine rotates
    // the orbit by the J2000 obliquity), z to the pole, AU.
    for (const Shipped& s : kShipped) {
        const OsculatingElements& e = s.streams->elements;
        ln_ell_orbit orbit{};
        orbit.a = e.semiMajorAxis;
        orbit.e = e.eccentricity;
        orbit.i = e.inclination;
        orbit.w = e.argumentOfPerihelion;
        orbit.omega = e.ascendingNode;
        orbit.n = ln_get_ell_mean_motion(e.semiMajorAxis);
        orbit.JD = e.epoch - e.meanAnomaly / orbit.n;
        for (double dt = -30.0; dt <= 30.0; dt += 5.0) {
            ln_rect_posn libnova{};
            ln_get_ell_helio_rect_posn(&orbit, e.epoch + dt, &libnova);
            Vector3d p, v;
            s.eval(e.epoch + dt, p, v);
            const Vector3d q(libnova.X, libnova.Y, libnova.Z);
            const double arcsec = std::atan2(Cross(p, q).Length(), Dot(p, q)) / kDegree * 3600.0;
            EXPECT_LT(arcsec, 3.0) << s.name << " " << dt;
        }
    }
}

TEST_F(ShippedDwarfPlanets, OutsideTheSpanFollowTheTwoBodyOrbitFromTheNearerEnd) {
    const double gm = BodyTable[0].gm * 86400.0 * 86400.0 / std::pow(kAstronomicalUnit, 3);
    for (const Shipped& s : kShipped) {
        for (double edge : {442677.5, 3064117.5}) {
            const double sign = edge < 2e6 ? -1.0 : 1.0;
            Vector3d end, endV, near, nearV, far, farV, want, wantV;
            s.eval(edge, end, endV);
            s.eval(edge + sign * 1e-6, near, nearV);
            // Ceres moves 1.5 km in that time: a jump shows against the end state's own motion.
            const Vector3d moved = end + (sign * 1e-6) * endV;
            EXPECT_LT((near - moved).Length() * kAstronomicalUnit, 1000.0) << s.name;
            EXPECT_LT((nearV - endV).Length(), 1e-6 * endV.Length()) << s.name;
            s.eval(edge + sign * 365250.0, far, farV);
            PropagateTwoBody(gm, end, endV, sign * 365250.0, want, wantV);
            ASSERT_TRUE(std::isfinite(far.x) && std::isfinite(far.y) && std::isfinite(far.z)) << s.name;
            EXPECT_NEAR((far - want).Length(), 0.0, 1e-6 * want.Length()) << s.name;
        }
    }
}

}  // namespace
}  // namespace solarsystem
