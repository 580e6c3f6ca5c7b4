/*
 * Computes satellite states from rows of mean elements. A reference-plane matrix is chosen by
 * frameKind, node and periapsis turn at rates from their periods, Kepler's equation is solved, and
 * the parent's state from BodyTable is added. Parents must therefore already be computed for jd.
 * CopySatelliteElementsToBodies fills each minor satellite's physical data from its row, with a
 * reduced orbit radius for moons of Jupiter and Saturn. ComputeTritonNereid uses rows 150 and 151
 * directly.
 */
#include "solarsystem/moon_elements.h"

#include <cassert>
#include <cmath>

#include "foundation/geometry/frames.h"
#include "foundation/geometry/kepler.h"
#include "observer/time/time_state.h"
#include "solarsystem/bodies/body_orientation.h"
#include "solarsystem/bodies/body_table.h"

namespace solarsystem {

namespace {

// Radians per second from degrees per day: pi / (180 x 86400).
constexpr double kDegreesPerDayToRadiansPerSecond = 2.0200570046230665e-7;
constexpr double kOrbitRadiusCap = 2e9;  // m

// Converts a period in years to degrees per day. A zero period keeps the angle fixed; a one-year
// period gives 360 / 365.25 ≈ 0.98563.
double RatePerDay(double periodYears) { return periodYears != 0.0 ? 360.0 / (365.25 * periodYears) : 0.0; }

}  // namespace

Matrix3 ReferencePlaneMatrix(const MoonElementRow& row, double jd) {
    // Kind 0 uses the row's fixed pole, 1 the ecliptic and 3 the identity. Kind 2 uses the
    // parent's pole drifting per Julian century from J2000. Any other kind uses the opposite pole
    // (ra + 180, -dec) with -90°.
    switch (row.frameKind) {
    case 0: return OrientationMatrix(row.laplaceRa * kDegree, row.laplaceDec * kDegree, 90.0 * kDegree);
    case 1: return EclipticMatrix;
    case 3: return IdentityMatrix;
    default: {
        const BodyRecord& parent = BodyTable[row.parent];
        const double tc = (jd - observer::J2000Jd) / 36525.0;
        const double ra = parent.poleRa + parent.poleRaRate * tc;
        const double dec = parent.poleDec + parent.poleDecRate * tc;
        if (row.frameKind == 2) return OrientationMatrix(ra * kDegree, dec * kDegree, 90.0 * kDegree);
        return OrientationMatrix((ra + 180.0) * kDegree, -dec * kDegree, -90.0 * kDegree);
    }
    }
}

Vector3d ComputeMoonFromElements(double jd, const MoonElementRow& row, Vector3d* velocity) {
    const BodyRecord& parent = BodyTable[row.parent];
    const Vector3d pp = *parent.position;
    const Vector3d vp = parent.velocity;
    const Matrix3 t = ReferencePlaneMatrix(row, jd);
    const double dt = jd - row.epoch;
    const double am = row.a * 1000.0;
    const double omegaRate = RatePerDay(row.periodOmega);
    const double nodeRate = RatePerDay(row.periodNode);
    const double w = (row.omega0 + omegaRate * dt) * kDegree;
    const double node = (row.node0 + nodeRate * dt) * kDegree;
    // m advances at meanMotion less both rates, so node + omega + m grows at meanMotion.
    const double m = (row.meanAnomaly0 + (row.meanMotion - nodeRate - omegaRate) * dt) * kDegree;
    const double i = row.inclination * kDegree;
    const Matrix3 rw(std::cos(w), 0, std::sin(w), 0, 1, 0, -std::sin(w), 0, std::cos(w));
    const Matrix3 ri(1, 0, 0, 0, std::cos(i), -std::sin(i), 0, std::sin(i), std::cos(i));
    const Matrix3 rn(std::cos(node), 0, std::sin(node), 0, 1, 0, -std::sin(node), 0, std::cos(node));
    // Takes the orbit-plane vector through periapsis, inclination and node, then back out of the
    // reference plane by its transpose.
    const Matrix3 c = ((t.Transposed() * rn) * ri) * rw;
    const double e = row.e;
    const double ea = EccentricAnomaly(m, e);
    const double root = std::sqrt(1.0 - e * e);
    const Vector3d q(am * (std::cos(ea) - e), 0.0, am * root * std::sin(ea));
    if (velocity != nullptr) {
        // dE/dt = n / (1 - e cos E), in radians per second. am is in metres because a is in km ×
        // 1000. The slow drift of node and periapsis is left out of the velocity.
        const double rate = row.meanMotion * kDegreesPerDayToRadiansPerSecond / (1.0 - e * std::cos(ea));
        const Vector3d v(-am * std::sin(ea) * rate, 0.0, am * root * std::cos(ea) * rate);
        *velocity = vp + c * v;
    }
    return pp + c * q;
}

Vector3d ComputeMoonByIndex(double jd, int32_t index, Vector3d* velocity) {
    assert(index >= 0 && index < kMoonElementRows);
    return ComputeMoonFromElements(jd, MoonElements[static_cast<size_t>(index)], velocity);
}

double SatelliteOrbitRadius(const MoonElementRow& r) {
    // For Jupiter and Saturn: a = 5e6 km gives 5e9 m, then 3e9 after the first scaling, and 1.8e9
    // after the second. For a = 2.5e6 km, the first scaling gives 1.5e9, which is raised to 2e9
    // and then scaled to 1.2e9. Radii at or below the cap are scaled once.
    double radius = r.a * 1000.0;
    if (r.parent == kJupiter || r.parent == kSaturn) {
        if (radius > kOrbitRadiusCap) {
            radius *= 0.6;
            if (radius < kOrbitRadiusCap) radius = kOrbitRadiusCap;
        }
        radius *= 0.6;
    }
    return radius;
}

void CopySatelliteElementsToBodies() {
    // Each body finds its row through source.elementsRow, so every body from kFirstMinorSatellite
    // onward needs a valid index.
    for (int32_t b = kFirstMinorSatellite; b < kBodyCount; ++b) {
        BodyRecord& body = BodyTable[b];
        const MoonElementRow& r = MoonElements[static_cast<size_t>(body.source.elementsRow)];
        body.radiusX = r.radius1;
        body.radiusY = r.radius2;
        body.radiusZ = r.radius3;
        body.absoluteMagnitude = r.absoluteMagnitude;
        body.poleRa = r.poleRa;
        body.poleRaRate = r.poleRaRate;
        body.poleDec = r.poleDec;
        body.poleDecRate = r.poleDecRate;
        body.meridian = r.meridian;
        body.meridianRate = r.meridianRate;
        body.systemPlanet = r.parent;
        body.orbitRadius = SatelliteOrbitRadius(r);
        body.gm = r.gm;
    }
}

// Rows 150 and 151 are fixed, and ComputeMoonByIndex asserts that they are in range.
// previousPosition is the position less one second of velocity.
void ComputeTritonNereid(double jd, BodyRecord& triton, BodyRecord& nereid) {
    *triton.position = ComputeMoonByIndex(jd, 150, &triton.velocity);
    *nereid.position = ComputeMoonByIndex(jd, 151, &nereid.velocity);
    *triton.previousPosition = *triton.position - triton.velocity;
    *nereid.previousPosition = *nereid.position - nereid.velocity;
}

}  // namespace solarsystem
