#pragma once
// Miranda, Ariel, Umbriel, Titania and Oberon by the analytical theory GUST86, and the
// conversion of equinoctial elements to a state that the Saturn theory shares.
//
// Reference: Laskar and Jacobson, "GUST86: an analytical ephemeris of the Uranian satellites",
// Astron. Astrophys. 188 (1987) 212.

#include <cstdint>
#include <span>

#include "foundation/geometry/vector.h"

namespace solarsystem {

struct BodyRecord;

// Position and velocity relative to the planet, in the frame of its equator (X, Y in the
// equator, Z to its pole: the usual right-handed order, not Vector3d's).
struct EquatorialState {
    double position[3];
    double velocity[3];
    int32_t passes;  // Kepler passes used
};

// The Kepler iteration never runs longer than this.
inline constexpr int32_t kKeplerPassLimit = 201;

// State from equinoctial elements: lambda mean longitude (rad), k = e cos(varpi), h = e sin(varpi),
// q = sin(i/2) cos(node), p = sin(i/2) sin(node), a semi-major axis, v = n a velocity scale.
// Position in the unit of a, velocity in that of v. The eccentric longitude F of
// F - k sin F + h cos F = lambda is iterated until the step is below 1e-14 or `passLimit`
// passes ran. Requires k^2 + h^2 < 1 and q^2 + p^2 <= 1.
EquatorialState ElementsToState(double lambda, double k, double h, double q, double p, double a, double v,
                                int32_t passLimit = kKeplerPassLimit);

// Bodies 20 to 24 at jd (Julian day, TT): `moons` in the order Miranda to Oberon; `uranus`
// holds Uranus's position, previous position and velocity for jd. Writes each moon's
// position, previousPosition (m) and velocity (m/s), internal frame; nothing else.
void ComputeUranusMoons(double jd, std::span<BodyRecord> moons, const BodyRecord& uranus);

// Whether the fundamental arguments and the mean longitude are cut by the floating remainder
// of division by 2 pi (sign kept) before use, as the theory is computed; `None` keeps the raw
// angles, for comparison only.
enum class AngleReduction { Remainder, None };

// The fundamental arguments N, E and I (rad) of Miranda to Oberon at jd (Julian day, TT):
// phase + frequency x (jd - 2444239.5).
struct UranusArguments {
    double n[5], e[5], i[5];
};
UranusArguments UranusFundamentalArguments(double jd, AngleReduction reduction = AngleReduction::Remainder);

// The offsets from Uranus (km, km/s; Vector3d axes, J2000 equator) of satellite i (0 to 4).
struct SatelliteOffset {
    Vector3d position;
    Vector3d velocity;
    int32_t passes;  // Kepler passes used
};
SatelliteOffset UranusMoonOffset(double jd, int32_t i, AngleReduction reduction = AngleReduction::Remainder);

}  // namespace solarsystem
