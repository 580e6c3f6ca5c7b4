#pragma once
// Geodetic places on the WGS-84 ellipsoid as Earth-centred Cartesian points.

// Converts a geodetic place to Earth-centred Cartesian coordinates on WGS-84.
//   latitude   geodetic latitude, radians, north positive
//   longitude  radians, east positive (unlike the observer's west-positive site longitude)
//   height     metres above the ellipsoid
//   x, y, z    metres; X towards latitude 0 longitude 0, Y towards longitude +90 degrees (east),
//              Z towards the north pole. Callers keeping y polar store them as (X, Z, Y).
// Computed in float64 from the float32 arguments: q = sqrt(cos^2 lat + (b/a)^2 sin^2 lat),
// N = a / q, X = (N + h) cos lat cos lon, Y = (N + h) cos lat sin lon, Z = (N (b/a)^2 + h) sin lat,
// with a = 6378137 m and b/a = 1 - 1/298.257223563 (National Imagery and Mapping Agency,
// "Department of Defense World Geodetic System 1984", TR8350.2, 3rd ed., 2000).
void GeodeticToCartesian(float latitude, float longitude, float height, float& x, float& y, float& z);
