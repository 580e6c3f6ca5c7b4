#pragma once
// The observer's site values that the sky computations read. The location database, its
// dialog and the other place values join them here.

#include <cstdint>

namespace observer {

// Body-table index of the body the observer stands on (3 the Earth, 11 the Earth-Moon
// barycentre, which no observer can stand on).
extern int32_t HomeBody;
// 0: on the surface at the place; 1: at the centre of the home body.
extern int32_t ObserverMode;
// Air temperature at the observer, degrees Celsius.
extern double AirTemperature;
// Air pressure at the observer, hPa (0 at a body's centre or at an absolute position).
extern double SitePressure;

// Other names of the same value.
inline double& AirPressure = SitePressure;
inline double& ObserverPressure = SitePressure;

// Start values: HomeBody 3, ObserverMode 0, AirTemperature 10, SitePressure 1013.
void SetSiteStartValues();

}  // namespace observer
