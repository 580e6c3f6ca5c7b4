/*
 * Decides whether each body is drawn on its own or folded into its system planet, and whether the
 * home body lies in a given planet's satellite system. Both functions read the observer globals
 * and BodyTable. The visibility test measures distance from the point that ReferencePoint picks.
 */
#include "solarsystem/bodies/satellite_visibility.h"

#include "observer/location/site_values.h"
#include "observer/projection/projection.h"
#include "observer/projection/view_frame.h"
#include "solarsystem/bodies/body_table.h"

namespace solarsystem {

namespace {

constexpr double kMajorFactor = 50.0;
constexpr double kMinorFactor = 10.0;
// Above this site height, distances are measured from the observer's own position rather than from
// the home body.
constexpr double kReferenceAltitudeLimit = 1e9;  // m

Vector3d ReferencePoint(int32_t home) {
    if (IsBodyIndex(home) && observer::AbsoluteSite == 0 && observer::SiteHeight < kReferenceAltitudeLimit) {
        const BodyRecord& h = BodyTable[home];
        return h.centreBody == 0 ? *h.position : *BodyTable[h.centreBody].position;
    }
    return observer::ViewState.observer;
}

// The planet of each major satellite system, by home body; 0 for none.
int32_t SystemOfHomeBody(int32_t home) {
    if (home == 10) return 3;
    if (home >= 12 && home <= 19) return 6;
    if (home >= 20 && home <= 24) return 7;
    if (home == 25) return 9;
    if (home >= 26 && home <= 29) return 5;
    if (home == 30 || home == 31) return 4;
    if (home == 32 || home == 33) return 8;
    return 0;
}

}  // namespace

int32_t IsSatelliteResolvable(int32_t i) {
    if (!IsBodyIndex(i)) return 0;
    if (i == kSun) return 1;
    const int32_t home = observer::HomeBody;
    const BodyRecord& body = BodyTable[i];
    if (body.orbitRadius == 0.0 || i == home) return 1;
    const Vector3d p = ReferencePoint(home);
    const double r = (p - *BodyTable[body.systemPlanet].position).Magnitude();
    const double f = IsMinorSatelliteBody(i) ? kMinorFactor : kMajorFactor;
    // Equality hides the body. For example, r = 1.5e11 m and FieldExtent 1.1686 give about
    // 1.75e11, so a major satellite (factor 50) is shown only while its orbitRadius exceeds about
    // 3.5e9 m.
    return r * observer::FieldExtent >= f * body.orbitRadius ? 0 : 1;
}

int32_t ObserverInSystem(int32_t planet) {
    const int32_t system = SystemOfHomeBody(observer::HomeBody);
    // A planet of 0 never matches, since a home body with no system also yields 0.
    return system != 0 && system == planet ? 1 : 0;
}

}  // namespace solarsystem
