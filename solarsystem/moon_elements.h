#pragma once
// Satellites placed from rows of mean orbital elements on precessing Keplerian ellipses, and
// the start-up step that gives the minor satellites their physical data from their rows.
//
// Reference: the mean-element model of the JPL Solar System Dynamics group's "Planetary
// Satellite Mean Elements" (apsides and nodes precessing linearly about a reference plane).

#include <array>
#include <cstdint>
#include <span>

#include "foundation/geometry/matrix.h"
#include "foundation/geometry/vector.h"

namespace solarsystem {

struct BodyRecord;

// One row. Angles in degrees, rates per day; periods in years (0: the angle is fixed).
struct MoonElementRow {
    const char* name;
    int32_t parent;     // body index of the planet
    int32_t frameKind;  // 0 Laplace plane (alphaL, deltaL), 1 J2000 ecliptic, 2 parent's
                        // equator of date, 3 internal frame, 4 parent's equator, pole reversed
    double epoch;       // Julian day
    double a;           // km
    double e;
    double omega0, meanAnomaly0, inclination, node0;
    double meanMotion;  // degrees per day
    double periodOmega, periodNode;  // years, signed
    double laplaceRa, laplaceDec;
    // Rotation elements (alpha0 = -1: none), GM (m^3/s^2), V(1,0), radii (m).
    double poleRa, poleRaRate, poleDec, poleDecRate, meridian, meridianRate;
    double gm;
    double absoluteMagnitude;
    double radius1, radius2, radius3;
};

inline constexpr int32_t kMoonElementRows = 169;
extern const std::array<MoonElementRow, kMoonElementRows> MoonElements;

// Offsets (m, internal frame, from the parent) evaluated directly from the source entries by
// the generator, for the tests.
struct MoonElementCheck {
    int32_t row;
    double jd;
    Vector3d offset;
};
extern const std::span<const MoonElementCheck> MoonElementChecks;

// The row's reference frame: T v gives a J2000 vector's coordinates in the plane's frame (y its
// pole, x the origin of node longitudes). Kinds 2 and 4 take the parent's pole at `jd` (Julian
// day, TT).
Matrix3 ReferencePlaneMatrix(const MoonElementRow& row, double jd);

// The satellite at jd (Julian day, TT): position (m, from the Sun, internal frame) from the
// parent's position in its record, which must hold the same instant; with `velocity` not null,
// the velocity (m/s, the parent's added) goes there. The velocity is that of the fixed ellipse.
Vector3d ComputeMoonFromElements(double jd, const MoonElementRow& row, Vector3d* velocity);
// The same for row `index` (0 to 168).
Vector3d ComputeMoonByIndex(double jd, int32_t index, Vector3d* velocity);

// Start-up: bodies 38 to 186 receive radii, V(1,0), rotation elements, system planet, orbit
// radius and GM from their rows.
void CopySatelliteElementsToBodies();

// The rough orbit radius (m) the visibility test uses: a, and for Jupiter's and Saturn's
// satellites 0.6 a with a beyond 2e9 m first brought to max(0.6 a, 2e9 m).
double SatelliteOrbitRadius(const MoonElementRow& row);

// Triton (32) and Nereid (33) from rows 150 and 151: position, previousPosition, velocity.
void ComputeTritonNereid(double jd, BodyRecord& triton, BodyRecord& nereid);

}  // namespace solarsystem
