// The series against independent theories: libnova's VSOP87, Pluto and ELP 2000-82B, and ERFA's
// Earth (VSOP2000-fitted epv00), ecliptic of date and sidereal time. The tolerances follow the
// accuracy of the coarser theory of each pair.

#include <erfa.h>
#include <gtest/gtest.h>
#include <libnova/libnova.h>

#include <cmath>

#include "foundation/geometry/frames.h"
#include "foundation/geometry/testing/erfa_matrix.h"
#include "observer/time/time_state.h"
#include "solarsystem/bodies/body_position.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/earth_moon_series.h"
#include "solarsystem/generated/series_tables.h"
#include "solarsystem/planet_series.h"
#include "solarsystem/sidereal_time.h"
#include "solarsystem/tests/series_test_support.h"

namespace solarsystem {
namespace {

constexpr double kAu = 149597870660.0;
constexpr double kArcsecPerRad = 206264.80624709636;
constexpr double kDeg = 0.017453292519943295;

// 40 dates 1900-2100 (TT), not on whole days.
double DateAt(int k) { return 2415020.5 + k * (73049.0 / 39.0) + 0.3141; }

using geometry_testing::FromErfa;

double AngleBetween(const Vector3d& a, const Vector3d& b) {
    const Vector3d c(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    return std::atan2(c.Length(), a.x * b.x + a.y * b.y + a.z * b.z);
}

class ReferenceComparison : public testing::SeriesTest {};

TEST_F(ReferenceComparison, PlanetsAgainstVsop87) {
    using Helio = void (*)(double, ln_helio_posn*);
    struct Planet {
        const char* name;
        const PlanetSeriesTable* table;
        Helio reference;
        double arcseconds;
    };
    // libnova carries the abridged VSOP87 of Meeus (Astronomical Algorithms, appendix III); its
    // Neptune drops terms worth a few arcseconds, so Neptune gets 5" where the others get 3".
    const Planet planets[] = {
        {"Mercury", &MercurySeries, ln_get_mercury_helio_coords, 3.0},
        {"Venus", &VenusSeries, ln_get_venus_helio_coords, 3.0},
        {"Mars", &MarsSeries, ln_get_mars_helio_coords, 3.0},
        {"Jupiter", &JupiterSeries, ln_get_jupiter_helio_coords, 3.0},
        {"Saturn", &SaturnSeries, ln_get_saturn_helio_coords, 3.0},
        {"Uranus", &UranusSeries, ln_get_uranus_helio_coords, 3.0},
        {"Neptune", &NeptuneSeries, ln_get_neptune_helio_coords, 5.0},
    };
    for (const Planet& p : planets) {
        for (int k = 0; k < 40; ++k) {
            const double jd = DateAt(k);
            ln_helio_posn h;
            p.reference(jd, &h);
            Vector3d position;
            EvalPlanetSeries(jd, *p.table, position);
            const double L = std::remainder(LastSeriesCoordinates.longitude - h.L * kDeg, 2 * M_PI);
            EXPECT_LT(std::fabs(L) * kArcsecPerRad, p.arcseconds) << p.name << " " << jd;
            EXPECT_LT(std::fabs(LastSeriesCoordinates.latitude - h.B * kDeg) * kArcsecPerRad, p.arcseconds)
                << p.name;
            EXPECT_LT(std::fabs(LastSeriesCoordinates.distance / h.R - 1.0), 1e-5) << p.name << " " << jd;
        }
    }
}

TEST_F(ReferenceComparison, PlutoAgainstMeeus) {
    for (int k = 0; k < 40; ++k) {
        const double jd = 2415020.5 + k * (69398.0 / 39.0) + 0.3141;  // 1900-2090
        ln_helio_posn h;
        ln_get_pluto_helio_coords(jd, &h);
        Vector3d position;
        EvalPlanetSeries(jd, PlutoSeries, position);
        const double L = std::remainder(LastSeriesCoordinates.longitude - h.L * kDeg, 2 * M_PI);
        EXPECT_LT(std::fabs(L) * kArcsecPerRad, 5.0) << jd;
        EXPECT_LT(std::fabs(LastSeriesCoordinates.latitude - h.B * kDeg) * kArcsecPerRad, 5.0) << jd;
    }
}

TEST_F(ReferenceComparison, EarthAgainstErfa) {
    for (int k = 0; k < 40; ++k) {
        const double jd = DateAt(k);
        ComputeEarthMoonBarycentre(jd);
        ComputeMoon(jd, 0);
        ComputeBodyPosition(jd, kEarth);
        const Vector3d earth = *BodyTable[kEarth].position;
        double pvh[2][3], pvb[2][3];
        eraEpv00(jd, 0.0, pvh, pvb);
        const Vector3d reference = kAu * Vector3d(pvh[0][0], pvh[0][2], pvh[0][1]);
        EXPECT_LT(AngleBetween(earth, reference) * kArcsecPerRad, 0.5) << jd;
        EXPECT_LT(std::fabs(earth.Length() - reference.Length()), 150e3) << jd;
    }
}

TEST_F(ReferenceComparison, MoonAgainstElp2000) {
    for (int k = 0; k < 40; ++k) {
        const double jd = DateAt(k);
        double rm[3][3];
        eraEcm06(jd, 0.0, rm);
        eclipticOfDate = FromErfa(rm);
        ComputeEarthMoonBarycentre(jd);
        ComputeMoon(jd, 0);
        ComputeBodyPosition(jd, kEarth);
        ComputeBodyPosition(jd, kMoon);
        const Vector3d moon = *BodyTable[kMoon].position - *BodyTable[kEarth].position;
        ln_rect_posn m;
        ln_get_lunar_geo_posn(jd, &m, 0.0);
        const Vector3d reference = (1000.0 * Vector3d(m.X, m.Z, m.Y)) * EclipticMatrix;
        EXPECT_LT(AngleBetween(moon, reference) * kArcsecPerRad, 2.0) << jd;
        EXPECT_LT(std::fabs(moon.Length() - reference.Length()), 1000.0) << jd;
    }
}

TEST_F(ReferenceComparison, SiderealTimeAgainstErfa) {
    for (int k = 0; k < 40; ++k) {
        const double ut = DateAt(k);
        const double gmst = eraGmst82(ut, 0.0);
        const double ours = GreenwichSiderealTime(ut, 0.0, 1.0);
        EXPECT_LT(std::fabs(std::remainder(ours - gmst, 2 * M_PI)) * 86400.0 / (2 * M_PI), 0.05) << ut;
        double dpsi, deps;
        eraNut80(ut, 0.0, &dpsi, &deps);
        const double eps = eraObl80(ut, 0.0);
        const double apparent = GreenwichSiderealTime(ut, dpsi, std::cos(eps));
        const double equinoxes = dpsi * std::cos(eps);
        EXPECT_NEAR(std::remainder(apparent - (gmst + equinoxes), 2 * M_PI),
                    std::remainder(ours - gmst, 2 * M_PI), 1e-9)
            << ut;
    }
}

}  // namespace
}  // namespace solarsystem
