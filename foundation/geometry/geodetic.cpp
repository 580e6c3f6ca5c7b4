/*
 * Converts a geodetic place into Earth-centred Cartesian metres, computing in double precision
 * from the float arguments and narrowing to float only when storing the results.
 */
#include "foundation/geometry/geodetic.h"

#include <cmath>

namespace {

constexpr double kEquatorialRadius = 6378137.0;    // metres
// Squaring this ratio gives ratio2 = 1 - e^2, which scales the polar Z term below.
constexpr double kAxisRatio = 0.9966471893352525;  // b / a

}  // namespace

void GeodeticToCartesian(float latitude, float longitude, float height, float& x, float& y, float& z) {
    const double cosLat = std::cos(double(latitude)), sinLat = std::sin(double(latitude));
    const double ratio2 = kAxisRatio * kAxisRatio;
    const double q = std::sqrt(cosLat * cosLat + ratio2 * sinLat * sinLat);
    // n is the prime-vertical radius: at the equator q = 1, so n = a; at a pole q = b/a, so n =
    // a^2/b.
    const double n = kEquatorialRadius / q;
    const double h = height;
    x = static_cast<float>((n + h) * cosLat * std::cos(double(longitude)));
    y = static_cast<float>((n + h) * cosLat * std::sin(double(longitude)));
    z = static_cast<float>((n * ratio2 + h) * sinLat);
}
