#pragma once
// The observer's current place and air values, read by every computation that depends on where
// the observer stands. The location database (location_list.h) and its dialog change them.

#include <cstdint>

namespace observer {

// Latitude, radians, north positive (the ecliptic latitude for an absolute position).
extern double SiteLatitude;
// Longitude, radians, west positive and east negative (2 pi minus the ecliptic longitude for an
// absolute position).
extern double SiteLongitude;
// Metres above the home body's reference ellipsoid (the distance from its centre for an
// absolute position).
extern double SiteHeight;
// Body-table index of the body the observer stands on (3 the Earth, 11 the Earth-Moon
// barycentre, which no observer can stand on).
extern int32_t HomeBody;
// 1 when the place is a fixed point in the ecliptic frame about the home body's centre.
extern int32_t AbsoluteSite;
// 0: on the surface at the place; 1: at the centre of the home body.
extern int32_t ObserverMode;
// Set whenever the place or the mode changes; the per-frame update clears it.
extern int32_t SiteChanged;
// Air pressure at the home body's reference level, hPa.
extern double SeaLevelPressure;
// Air temperature at the observer, degrees Celsius.
extern double AirTemperature;
// Air pressure at the observer, hPa (0 at a body's centre or at an absolute position).
extern double SitePressure;
// SitePressure / SeaLevelPressure of the last barometric computation.
extern double PressureRatio;

// Other names of the same value.
inline double& AirPressure = SitePressure;
inline double& ObserverPressure = SitePressure;

// Start values: the default place (45.469722 N, 9.199722 E, 128 m on the Earth), not absolute,
// ObserverMode 0, SiteChanged 0, SeaLevelPressure 1013, AirTemperature 10, SitePressure 1013,
// PressureRatio 0.
void SetSiteStartValues();

}  // namespace observer
