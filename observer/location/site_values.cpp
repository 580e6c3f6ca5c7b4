#include "observer/location/site_values.h"

namespace observer {

int32_t HomeBody;
int32_t ObserverMode;
double AirTemperature;
double SitePressure;

void SetSiteStartValues() {
    HomeBody = 3;
    ObserverMode = 0;
    AirTemperature = 10.0;
    SitePressure = 1013.0;
}

}  // namespace observer
