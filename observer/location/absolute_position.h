#pragma once
// A place on the home body's surface and the same point in space as a fixed position about the
// body's centre in the ecliptic frame of J2000, converted both ways at one instant.

#include <numbers>

#include "foundation/geometry/matrix.h"

namespace observer {

struct SitePlace {
    // Radians: geodetic latitude, or ecliptic latitude when absolute.
    double latitude;
    // Radians: geodetic longitude west positive in (-pi, pi], or 2 pi - ecliptic longitude in
    // (0, 2 pi] when absolute.
    double longitude;
    // Metres: above the ellipsoid, or from the centre when absolute.
    double height;
};

// The body and frames of the conversion.
struct SiteFrame {
    // Equatorial and polar radius of the home body, metres; 0 for a point mass.
    double equatorialRadius;
    double polarRadius;
    // Column product takes a J2000 direction into the body-fixed frame (pole along +y).
    Matrix3 orientation;
    // Column product takes a J2000 direction into the J2000 ecliptic (EclipticMatrix).
    Matrix3 ecliptic;
};

// Geodetic place to absolute position: the surface point of the oblate ellipsoid plus the height
// along the geodetic normal, rotated out of the body frame into the ecliptic. The longitude
// comes back in [0, 2 pi); a distance below 1 micrometre is 0.
SitePlace ConvertSiteToAbsolute(const SitePlace& place, const SiteFrame& frame);

// Absolute position to geodetic place: the nearest point of the meridian ellipse by 100 steps of
// the normal-line iteration, then latitude from its normal, height the distance to it. The
// longitude comes back in (-pi, pi]. With a radius of 0 the result is spherical about the
// centre; the centre itself gives 0, 0, 0. Never NaN for finite input.
//
// Both follow the classical ellipsoid geometry (e.g. Explanatory Supplement to the
// Astronomical Almanac, 3rd ed., section 7.1.1).
SitePlace ConvertSiteFromAbsolute(const SitePlace& place, const SiteFrame& frame);

// The stored longitude of an absolute position from the ecliptic longitude typed in degrees
// (0 to 360): 2 pi - L, so 0 degrees stores 2 pi.
constexpr double AbsoluteLongitudeFromDegrees(double degrees) {
    return 2.0 * std::numbers::pi - degrees * (std::numbers::pi / 180.0);
}
// The ecliptic longitude in degrees that the field shows for a stored longitude.
constexpr double AbsoluteLongitudeDegrees(double longitude) {
    return (2.0 * std::numbers::pi - longitude) * (180.0 / std::numbers::pi);
}

}  // namespace observer
