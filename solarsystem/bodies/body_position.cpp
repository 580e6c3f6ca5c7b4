/*
 * Places one body record for an instant, picking a path by index: the barycentre source, the
 * dwarf-planet series, the Earth and Moon from the barycentre and the shared geocentric Moon, a
 * satellite through its planet's system, or the planet series with a rotation model. Each path
 * writes position, the position one second earlier and velocity through the record's pointers. The
 * Earth and Moon paths rerun the barycentre and lunar sources only when the recorded day values
 * differ from jd. SetBodyPositionStartValues must set that shared state before the first
 * placement. Jupiter's three system matrices hold the values of its last orientation.
 */
#include "solarsystem/bodies/body_position.h"

#include <cmath>

#include "foundation/geometry/frames.h"
#include "observer/projection/view_frame.h"
#include "observer/time/time_scales.h"
#include "observer/time/time_state.h"
#include "solarsystem/bodies/body_computation.h"
#include "solarsystem/bodies/body_orientation.h"
#include "solarsystem/bodies/body_sources.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/bodies/satellite_visibility.h"

namespace solarsystem {

MoonGeocentricStateRecord MoonGeocentricState;
double BarycentreDayValue;
double MoonDayValue;
Matrix3 JupiterSystemIMatrix;
Matrix3 JupiterSystemIIMatrix;
Matrix3 JupiterSystemIIIMatrix;

void SetBodyPositionStartValues() {
    const Vector3d zero(0.0, 0.0, 0.0);
    MoonGeocentricState = {zero, zero, zero};
    // -1e100 equals no real Julian day, so the first Earth or Moon request runs both computations.
    BarycentreDayValue = -1e100;
    MoonDayValue = -1e100;
    const Matrix3 zeros(0, 0, 0, 0, 0, 0, 0, 0, 0);
    JupiterSystemIMatrix = zeros;
    JupiterSystemIIMatrix = zeros;
    JupiterSystemIIIMatrix = zeros;
}

namespace {

constexpr double kAuPerDayInMetresPerSecond = 1731456.8363425925;  // 149597870660 / 86400
// The Moon's share of the Earth-Moon mass.
constexpr double kMoonShare = 1.0 / (1.0 + EarthMoonMassRatio);

// A turn about the polar y axis, used to apply sidereal time to the Earth.
Matrix3 RotationAboutPole(double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return Matrix3(c, 0, -s, 0, 1, 0, s, 0, c);  // My(angle)
}

// Brings the barycentre and the geocentric Moon to jd when their day values differ (an
// unordered comparison counts as different).
void UpdateEarthMoonState(double jd) {
    const BodySources& s = TheBodySources;
    // Each source records its jd in the day value itself; with an empty source the day value keeps
    // its old value and the test fails again next call.
    if (!(BarycentreDayValue == jd) && s.computeEarthMoonBarycentre) s.computeEarthMoonBarycentre(jd);
    if (!(MoonDayValue == jd) && s.computeMoon) s.computeMoon(jd, 1);
}

// The Earth lies opposite the Moon about the barycentre, offset by the Moon's share (1/82.300585)
// of the geocentric Moon. Example: a Moon 384400 km away puts the Earth about 4671 km from the
// barycentre.
void ComputeEarth(double jd, BodyRecord& earth) {
    UpdateEarthMoonState(jd);
    const BodyRecord& b = BodyTable[kBarycentre];
    const MoonGeocentricStateRecord& g = MoonGeocentricState;
    *earth.position = *b.position - kMoonShare * g.position;
    *earth.previousPosition = *b.previousPosition - kMoonShare * g.previousPosition;
    earth.velocity = b.velocity - kMoonShare * g.velocity;
    // Without a sidereal-time source the Earth's orientation matrices keep their previous
    // contents.
    if (const auto& gst = TheBodySources.greenwichSiderealTime) {
        // Sidereal time is evaluated at the UT of the TT instant, and the earlier orientation
        // steps back one second in UT.
        const double ut = observer::TerrestrialToUniversalJd(jd);
        *earth.orientation = RotationAboutPole(gst(ut)) * observer::EquatorOfDateMatrix;
        *earth.previousOrientation =
            RotationAboutPole(gst(ut - kSecondInDays)) * observer::EquatorOfDateMatrix;
    }
}

void ComputeMoonBody(double jd, BodyRecord& moon) {
    UpdateEarthMoonState(jd);
    const BodyRecord& b = BodyTable[kBarycentre];
    const MoonGeocentricStateRecord& g = MoonGeocentricState;
    *moon.position = *b.position + (1.0 - kMoonShare) * g.position;
    *moon.previousPosition = *b.previousPosition + (1.0 - kMoonShare) * g.previousPosition;
    // 1 - kMoonShare is the Earth's share, so the Moon minus the Earth equals the full geocentric
    // Moon vector.
    moon.velocity = b.velocity + (1.0 - kMoonShare) * g.velocity;
}

void ComputeDwarfPlanet(double jd, int32_t i, BodyRecord& body) {
    // With no dwarf-planet source the position is left as it was, but the orientation is still
    // computed.
    if (const auto& eval = TheBodySources.evalDwarfPlanetSeries) {
        Vector3d p, v;
        eval(i, jd, p, v);
        // The series give the pole as the third component.
        *body.position = kAstronomicalUnit * Vector3d(p.x, p.z, p.y);
        *body.previousPosition =
            kAstronomicalUnit * Vector3d(p.x - v.x / 86400.0, p.z - v.z / 86400.0, p.y - v.y / 86400.0);
        body.velocity = kAuPerDayInMetresPerSecond * Vector3d(v.x, v.z, v.y);
    }
    ComputeBodyOrientation(jd, body);
}

void ComputePlanetFromSeries(double jd, BodyRecord& body) {
    const auto& eval = TheBodySources.evalPlanetSeries;
    // A planet with no installed series, or no evaluator, keeps its previous position and
    // velocity.
    if (body.source.series == nullptr || !eval) return;
    Vector3d position, velocity;
    SeriesCoordinates lbr{};
    eval(jd, *body.source.series, position, velocity, lbr);
    // The velocity is in AU per second, so one second earlier is simply position minus velocity.
    Vector3d previous = position - velocity;
    // The coordinates are stored before the unit change, so they stay in radians and AU.
    body.seriesLongitude = lbr.longitude;
    body.seriesLatitude = lbr.latitude;
    body.seriesDistance = lbr.distance;
    position *= kAstronomicalUnit;
    previous *= kAstronomicalUnit;
    velocity *= kAstronomicalUnit;
    // Ecliptic J2000 into the internal frame, by the row product.
    *body.position = position * EclipticMatrix;
    *body.previousPosition = previous * EclipticMatrix;
    body.velocity = velocity * EclipticMatrix;
}

struct RotationAngles {
    double ra, dec, w;  // radians
};

// Neptune alone adds a periodic term with argument N on top of the linear elements.
RotationAngles LinearRotation(const BodyRecord& b, int32_t i, double d, double t) {
    RotationAngles a{(b.poleRaRate * t + b.poleRa) * kDegree, (b.poleDecRate * t + b.poleDec) * kDegree,
                     (b.meridianRate * d + b.meridian) * kDegree};
    if (i == kNeptune) {
        // Example at J2000 (t = 0): N = 357.85 degrees, sin N about -0.0375, so ra shifts by about
        // -0.026 degrees and dec by about -0.51 degrees.
        const double n = (52.316 * t + 357.85) * kDegree;
        a.ra += 0.7 * kDegree * std::sin(n);
        a.dec -= 0.51 * kDegree * std::cos(n);
        a.w -= 0.48 * kDegree * std::sin(n);
    }
    return a;
}

// The Sun and the planets other than the Earth.
void OrientFromRotationModel(double jd, int32_t i, BodyRecord& body) {
    const double d = jd - observer::J2000Jd;
    const double t = d / 36525.0;
    const RotationAngles now = LinearRotation(body, i, d, t);
    *body.orientation = OrientationMatrix(now.ra, now.dec, now.w);
    if (i == kJupiter) {
        JupiterSystemIIMatrix = *body.orientation;
        JupiterSystemIMatrix = OrientationMatrix(now.ra, now.dec, (877.9 * d + 157.1) * kDegree);
        JupiterSystemIIIMatrix = OrientationMatrix(now.ra, now.dec, (870.536 * d + 374.95) * kDegree);
    }
    // The earlier orientation reevaluates the whole model one second back, Neptune's periodic term
    // included.
    const RotationAngles before = LinearRotation(body, i, d - kSecondInDays, t - kSecondInCenturies);
    *body.previousOrientation = OrientationMatrix(before.ra, before.dec, before.w);
}

// A satellite has no source of its own: its planet, then the planet's system, which places it.
void ComputeSatelliteThroughSystem(double jd, const BodyRecord& satellite) {
    // The planet is placed first so that the system routine receives the planet's record at jd.
    const int32_t planet = satellite.centreBody;
    ComputeBodyPosition(jd, planet);
    ComputePlanetSystem(jd, planet);
}

}  // namespace

void ComputeBodyPosition(double jd, int32_t i) {
    if (!IsBodyIndex(i)) return;
    BodyRecord& body = BodyTable[i];
    // The flag is refreshed before any path, including those that return early.
    body.shown = IsSatelliteResolvable(i);
    // The barycentre record is written by its source alone and gets no orientation here.
    if (i == kBarycentre) {
        if (TheBodySources.computeEarthMoonBarycentre) TheBodySources.computeEarthMoonBarycentre(jd);
        return;
    }
    // The dwarf planets take their series position and then the record's linear rotation model.
    if (i >= kHaumea && i <= kCeres) {
        ComputeDwarfPlanet(jd, i, body);
        return;
    }
    if (i == kEarth) {
        ComputeEarth(jd, body);
        return;
    }
    if (i == kMoon) {
        ComputeMoonBody(jd, body);
        return;
    }
    if (IsSatelliteBody(i)) {
        ComputeSatelliteThroughSystem(jd, body);
        return;
    }
    // The Sun has no series, so it keeps its position and is only oriented.
    if (i != kSun) ComputePlanetFromSeries(jd, body);
    OrientFromRotationModel(jd, i, body);
    // The fallback runs after the series for the Sun and every planet on this path, so it can
    // replace what the series wrote.
    if (const auto& fallback = TheBodySources.extrapolateOutsideSeriesRange) {
        fallback(jd, i, *body.position, *body.previousPosition, body.velocity);
    }
}

}  // namespace solarsystem
