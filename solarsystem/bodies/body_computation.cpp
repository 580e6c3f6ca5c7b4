/*
 * Brings the body table to one instant. ComputeAllBodies places the home body first, then each
 * other body with no centre body, plus the Moon, through ComputeBodyPosition. It then runs the
 * system routine of each wanted planet and finally rewrites every shown flag. Each system routine
 * calls the optional theory and orientation callables in TheBodySources, then
 * ComputeMinorSatellites over a fixed index range. ComputeLightTimeStep must follow
 * ComputeAllBodies, because it takes its distances from the positions that pass left.
 */
#include "solarsystem/bodies/body_computation.h"

#include "observer/location/site_values.h"
#include "observer/projection/view_frame.h"
#include "solarsystem/bodies/body_orientation.h"
#include "solarsystem/bodies/body_position.h"
#include "solarsystem/bodies/body_sources.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/bodies/satellite_visibility.h"

namespace solarsystem {

namespace {

// Seconds of light travel per metre, the reciprocal of 299792458 m/s.
constexpr double kLightTimePerMetre = 3.3356409519815204e-09;  // s/m
constexpr double kLightTimeAltitudeLimit = 1e18;               // m

// An unset callable is skipped, so the moons keep whatever positions they held before.
void RunTheory(const BodySources::MoonTheory& theory, double jd, int32_t first, int32_t last,
               int32_t planet) {
    if (theory) theory(jd, BodyTable.Range(first, last), BodyTable[planet]);
}

void RunOrientation(const std::function<void(double)>& routine, double jd) {
    if (routine) routine(jd);
}

// Light time from the observer to body i, in days.
double LightTime(int32_t i, const Vector3d& o) {
    // Distance in metres turned into seconds, then into days. For 1.496e11 m this gives about 499
    // s, or about 0.00578 day.
    return (*BodyTable[i].position - o).Magnitude() * kLightTimePerMetre * kSecondInDays;
}

}  // namespace

// first and last are both included, so (186, 186) computes one body. Orientation is always
// updated. Position, velocity and previousPosition change only when an element routine is set.
void ComputeMinorSatellites(double jd, int32_t first, int32_t last) {
    const auto& elements = TheBodySources.computeMoonFromElements;
    for (int32_t j = first; j <= last; ++j) {
        BodyRecord& body = BodyTable[j];
        // The element routine writes the velocity through its reference argument and returns the
        // position.
        if (elements) *body.position = elements(jd, body.source.elementsRow, body.velocity);
        ComputeBodyOrientation(jd, body);
        // This runs after the new position and velocity are in place, so previousPosition sits one
        // velocity step before the current state.
        if (elements) *body.previousPosition = *body.position - body.velocity;
    }
}

void ComputeMarsSystem(double jd) {
    RunTheory(TheBodySources.computeMarsMoons, jd, 30, 31, kMars);
    RunOrientation(TheBodySources.computeMarsMoonsOrientation, jd);
}

void ComputeJupiterSystem(double jd) {
    RunTheory(TheBodySources.computeJupiterMoons, jd, 26, 29, kJupiter);
    RunOrientation(TheBodySources.computeJupiterMoonsOrientation, jd);
    // Theory moons 26 to 29, then 58 element-driven satellites, 38 to 95.
    ComputeMinorSatellites(jd, 38, 95);
}

void ComputeSaturnSystem(double jd) {
    RunTheory(TheBodySources.computeSaturnMoons, jd, 12, 19, kSaturn);
    RunOrientation(TheBodySources.computeSaturnMoonsOrientation, jd);
    ComputeMinorSatellites(jd, 96, 148);
}

void ComputeUranusSystem(double jd) {
    RunTheory(TheBodySources.computeUranusMoons, jd, 20, 24, kUranus);
    RunOrientation(TheBodySources.computeUranusMoonsOrientation, jd);
    ComputeMinorSatellites(jd, 149, 170);
}

void ComputeNeptuneSystem(double jd) {
    // Neptune's two theory moons, 32 and 33, go to a callable that takes both records rather than
    // a range.
    if (TheBodySources.computeTritonNereid)
        TheBodySources.computeTritonNereid(jd, BodyTable[32], BodyTable[33]);
    RunOrientation(TheBodySources.computeNeptuneMoonsOrientation, jd);
    ComputeMinorSatellites(jd, 171, 181);
}

void ComputePlutoSystem(double jd) {
    // computeCharon runs through the orientation helper, which just calls it with jd when it is
    // set.
    RunOrientation(TheBodySources.computeCharon, jd);
    ComputeMinorSatellites(jd, 182, 183);
}

void ComputeHaumeaSystem(double jd) { ComputeMinorSatellites(jd, 184, 185); }

void ComputeErisSystem(double jd) { ComputeMinorSatellites(jd, 186, 186); }

// Any other index, including the Earth, falls through and computes nothing.
void ComputePlanetSystem(double jd, int32_t planet) {
    switch (planet) {
        case kMars:
            ComputeMarsSystem(jd);
            break;
        case kJupiter:
            ComputeJupiterSystem(jd);
            break;
        case kSaturn:
            ComputeSaturnSystem(jd);
            break;
        case kUranus:
            ComputeUranusSystem(jd);
            break;
        case kNeptune:
            ComputeNeptuneSystem(jd);
            break;
        case kPluto:
            ComputePlutoSystem(jd);
            break;
        case kHaumea:
            ComputeHaumeaSystem(jd);
            break;
        case kEris:
            ComputeErisSystem(jd);
            break;
        default:
            break;
    }
}

void ComputeAllBodies(double jd) {
    // A home body outside the table is no home body: nothing is placed first.
    const int32_t home = IsBodyIndex(observer::HomeBody) ? observer::HomeBody : -1;
    // A satellite that is the home body is not placed early, except the Moon. The barycentre is
    // never placed here.
    if (home >= 0 && ((BodyTable[home].centreBody == 0 && home != kBarycentre) || home == kMoon)) {
        ComputeBodyPosition(jd, home);
    }
    for (int32_t i = 0; i < kBodyCount; ++i) {
        // The home body is skipped because it was already computed above.
        if ((BodyTable[i].centreBody == 0 || i == kMoon) && i != home && i != kBarycentre) {
            ComputeBodyPosition(jd, i);
        }
    }
    // wanted reads the shown flags before the rewrite at the end of this function, so it sees the
    // flags from the previous call.
    auto wanted = [](int32_t planet) {
        return (BodyComputationEnabled(planet) && BodyTable[planet].shown != 0) ||
               ObserverInSystem(planet) != 0;
    };
    if (wanted(kMars)) ComputeMarsSystem(jd);
    if (wanted(kJupiter)) ComputeJupiterSystem(jd);
    if (wanted(kSaturn)) ComputeSaturnSystem(jd);
    if (wanted(kUranus)) ComputeUranusSystem(jd);
    if (wanted(kNeptune)) ComputeNeptuneSystem(jd);
    // Pluto's system runs on every call, whether wanted or not.
    ComputePlutoSystem(jd);
    if (wanted(kHaumea)) ComputeHaumeaSystem(jd);
    if (wanted(kEris)) ComputeErisSystem(jd);
    // Every flag is overwritten, so no shown value from before this call survives it.
    for (int32_t j = 0; j < kBodyCount; ++j) BodyTable[j].shown = IsSatelliteResolvable(j);
}

void ComputeLightTimeStep(double jd) {
    // The negated test also returns for a NaN height, since any comparison with NaN is false.
    if (!(observer::SiteHeight < kLightTimeAltitudeLimit)) return;
    const Vector3d o = observer::ViewState.observer;
    // Each light time uses the position from the previous pass, and the body is then recomputed at
    // the retarded instant. For a body 1 AU away this is jd - 0.00578.
    for (int32_t i = kSun; i <= kMoon; ++i) ComputeBodyPosition(jd - LightTime(i, o), i);
    auto shown = [](int32_t planet) {
        return BodyTable[planet].shown != 0 && BodyComputationEnabled(planet);
    };
    for (int32_t planet = kMars; planet <= kNeptune; ++planet) {
        // For planets in the first loop, the light time here comes from their already-retarded
        // position. ComputePlanetSystem ignores any index in the range that has no system routine.
        if (shown(planet)) ComputePlanetSystem(jd - LightTime(planet, o), planet);
    }
    // Unlike the other planets, Pluto needs only its shown flag, not BodyComputationEnabled.
    if (BodyTable[kPluto].shown != 0) ComputePlutoSystem(jd - LightTime(kPluto, o));
    if (shown(kHaumea)) ComputeHaumeaSystem(jd - LightTime(kHaumea, o));
    if (shown(kEris)) ComputeErisSystem(jd - LightTime(kEris, o));
}

}  // namespace solarsystem
