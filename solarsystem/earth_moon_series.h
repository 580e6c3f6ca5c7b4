#pragma once
// The Earth-Moon barycentre, the geocentric Moon and the Moon's orientation with its physical
// libration, from series of the form of planet_series.h with int32 coefficients (units of
// 0.0001 arcsecond) and the fundamental arguments of ComputeMeanArguments.
//
// Reference: S. L. Moshier, DE404 analytical fits of the Earth-Moon barycentre and the Moon
// (1996). The libration series is fitted to the IAU rotation model of the Moon (Archinal et al.,
// Celest. Mech. Dyn. Astr. 109, 101 (2011)), see datagen/libration.

#include <cstdint>

#include "foundation/geometry/matrix.h"
#include "foundation/geometry/vector.h"
#include "solarsystem/planet_series.h"

namespace solarsystem {

// The barycentre at jd (TT): heliocentric ecliptic position (AU) and velocity (AU per second) on
// the J2000 ecliptic; the longitude is mean argument n plus the series. LastSeriesCoordinates is
// not touched. Returns 0.
int32_t EvalBarycentreSeries(double jd, const PlanetSeriesTable& table, Vector3d& position, int32_t n,
                             Vector3d* velocity = nullptr);
// Lunar longitude and radius sums (values[0], values[2], arcseconds) and their rates (arcseconds
// per second); values[1] and rates[1] are left as they are. Returns 0.
int32_t EvalLunarLongitudeRadius(double jd, const PlanetSeriesTable& table, double (&values)[3],
                                 double (*rates)[3] = nullptr);
// Lunar latitude sum (arcseconds); its rate (arcseconds per second) into *rate when given.
double EvalLunarLatitude(double jd, const PlanetSeriesTable& table, double* rate = nullptr);
// The three libration sums (arcseconds) and their rates (arcseconds per second). Returns 0.
int32_t EvalLibrationSeries(double jd, const PlanetSeriesTable& table, double (&values)[3],
                            double (*rates)[3] = nullptr);

// Geocentric Moon at jd: position (AU) and velocity (AU per second) on the mean ecliptic and
// equinox of date. Sets LastSeriesCoordinates (longitude wrapped into (-651000, 645000]
// arcseconds, in radians). Returns 0.
int32_t ComputeMoonGeocentric(double jd, Vector3d& position, Vector3d* velocity = nullptr);
// The Moon's orientation (internal frame -> body frame, column product; x at the prime meridian,
// y at the north pole) and its rate (per second), from the Euler angles of the mean ecliptic
// and equinox of date (EclipticOfDateMatrix of the chart, held constant for the rate).
void ComputeMoonOrientation(double jd, Matrix3& orientation, Matrix3& rate);
// The barycentre into body 11 (m, m/s, internal frame), with its fallback; records
// BarycentreDayValue.
void ComputeEarthMoonBarycentre(double jd);
// The geocentric Moon into MoonGeocentricState (m, m/s, internal frame, through the chart's
// EclipticOfDateMatrix) and its series coordinates into body 10, with its fallback; the Moon's
// orientation too when withOrientation is not 0. Records MoonDayValue.
void ComputeMoon(double jd, int32_t withOrientation);

// Reduces an Euler angle (radians) into (-2 pi, pi]: less 2 pi times its quotient by 2 pi taken
// toward zero, then less 2 pi above pi.
double ReduceEulerAngle(double a);

// Wraps arcseconds into (-651000, 645000]: one turn up below -645000, then one down above 645000.
double WrapLunarArcseconds(double x);

}  // namespace solarsystem
