/*
 * Connects the satellite routines to the body computation. RegisterSatelliteTheories stores them
 * in the shared TheBodySources table: the planet-system theories are wrapped in forwarding lambdas
 * and the others are stored by address. LoadSatelliteData runs the one-time data start-up that
 * those theories read.
 */
#include "solarsystem/satellite_sources.h"

#include "solarsystem/bodies/body_sources.h"
#include "solarsystem/galilean_satellites.h"
#include "solarsystem/mars_satellites.h"
#include "solarsystem/moon_elements.h"
#include "solarsystem/satellite_rotation.h"
#include "solarsystem/saturn_satellites.h"
#include "solarsystem/uranus_satellites.h"

namespace solarsystem {

void RegisterSatelliteTheories() {
    BodySources& s = TheBodySources;
    s.computeMarsMoons = [](double jd, std::span<BodyRecord> moons, BodyRecord& mars) {
        ComputeMarsMoons(jd, moons, mars);
    };
    s.computeJupiterMoons = [](double jd, std::span<BodyRecord> moons, BodyRecord& jupiter) {
        ComputeJupiterMoons(jd, moons, jupiter);
    };
    s.computeSaturnMoons = [](double jd, std::span<BodyRecord> moons, BodyRecord& saturn) {
        ComputeSaturnMoons(jd, moons, saturn);
    };
    s.computeUranusMoons = [](double jd, std::span<BodyRecord> moons, BodyRecord& uranus) {
        ComputeUranusMoons(jd, moons, uranus);
    };
    s.computeTritonNereid = &ComputeTritonNereid;
    s.computeCharon = &ComputeCharon;
    s.computeMarsMoonsOrientation = &ComputeMarsMoonsOrientation;
    s.computeJupiterMoonsOrientation = &ComputeJupiterMoonsOrientation;
    s.computeJupiterMoons = [](double jd, std::span<BodyRecord> moons, BodyRecord& jupiter) {
        ComputeJupiterMoons(jd, moons, jupiter);
    };
    s.computeSaturnMoonsOrientation = &ComputeSaturnMoonsOrientation;
    s.computeUranusMoonsOrientation = &ComputeUranusMoonsOrientation;
    s.computeNeptuneMoonsOrientation = &ComputeNeptuneMoonsOrientation;
    // Turns the table's velocity reference into the pointer that ComputeMoonByIndex fills, and
    // returns its position; row picks the mean-element row.
    s.computeMoonFromElements = [](double jd, int32_t row, Vector3d& velocity) {
        return ComputeMoonByIndex(jd, row, &velocity);
    };
}

void LoadSatelliteData() {
    // Copies the mean-element rows into the bodies, then tries the Saturn series once. A failed
    // load is logged and leaves later Saturn computations on rows 62 to 69.
    CopySatelliteElementsToBodies();
    LoadSaturnMoonSeries();
}

}  // namespace solarsystem
