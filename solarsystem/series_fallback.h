#pragma once
// Positions outside the range of the planetary and lunar series: over 1000 days the series'
// result is blended into a Keplerian orbit from fixed mean elements.

#include <array>
#include <cstdint>

#include "foundation/geometry/vector.h"

namespace solarsystem {

// First Julian day (TT) of the series of a body 0 to 10: 1209707.5 (-1400 January 1.0) for 0 to
// 4 and 10, 625307.5 (-3000 January 1.0) for 5 to 9.
double SeriesRangeStart(int32_t body);
// Last Julian day of every series: 2816787.5 (3000 January 1.0).
inline constexpr double SeriesRangeEnd = 2816787.5;

// One body's mean elements: mean anomaly at JD 2415020.0 (rad), mean motion (rad per Julian
// century), semi-major axis (m), eccentricity, inclination to the J2000 ecliptic, node and
// argument of the pericentre (rad; for the Moon the node and pericentre at JD 0).
struct FallbackElements {
    double meanAnomaly, meanMotion, semiMajorAxis, eccentricity, inclination, node, pericentre;
};
struct SeriesFallbackElementsTables {
    std::array<FallbackElements, 11> after;   // dates after the range
    std::array<FallbackElements, 11> before;  // dates before the range
};
extern const SeriesFallbackElementsTables SeriesFallbackElements;

// Inclination of the ecliptic of date to the J2000 ecliptic, radians, as a polynomial in Julian
// millennia from J2000, highest power first (Laskar, Astron. Astrophys. 157, 59 (1986)).
inline constexpr std::array<double, 11> EclipticInclinationPolynomial = {
    1.2147e-16, 7.3759e-17,  -8.26287e-14,  2.50341e-13, 2.4650839e-11, -5.4000441e-11, 1.32115526e-9,
    -6.012e-7,  -1.62442e-5, 0.00227850649, 0.0};

// Outside the series range of `body` (0 to 10) blends position (m), earlier (m, one second
// before) and velocity (m/s), internal frame (body 10 geocentric, body 3 the Earth-Moon
// barycentre, the others heliocentric), into the fallback orbit: weight (distance from the range
// in days) / 1000, at most 1. Inside the range, and for any other body, the vectors are left
// as they are. The Earth's orbit follows the ecliptic of date within 10 millennia of J2000.
void ExtrapolateOutsideSeriesRange(double jd, int32_t body, Vector3d& position, Vector3d& earlier,
                                   Vector3d& velocity);

}  // namespace solarsystem
