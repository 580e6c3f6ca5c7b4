/*
 * Defines the observer's place and air globals declared in site_values.h. SetSiteStartValues gives
 * each its start value, with the place in radians, west positive, and PressureRatio left 0 until a
 * barometric computation sets it.
 */
#include "observer/location/site_values.h"

namespace observer {

double SiteLatitude;
double SiteLongitude;
double SiteHeight;
int32_t HomeBody;
int32_t AbsoluteSite;
int32_t ObserverMode;
int32_t SiteChanged;
double SeaLevelPressure;
double AirTemperature;
double SitePressure;
double PressureRatio;

void SetSiteStartValues() {
    SiteLatitude = 0.7935963627450106;
    SiteLongitude = -0.16056544304666723;
    SiteHeight = 128.0;
    HomeBody = 3;
    AbsoluteSite = 0;
    ObserverMode = 0;
    SiteChanged = 0;
    SeaLevelPressure = 1013.0;
    AirTemperature = 10.0;
    SitePressure = 1013.0;
    PressureRatio = 0.0;
}

}  // namespace observer
