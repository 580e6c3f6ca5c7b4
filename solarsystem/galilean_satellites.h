#pragma once
// Io, Europa, Ganymede and Callisto by Lieske's theory E2x3 in its abridged form: series in
// longitude, tangent of latitude and radius vector, precessed to the equinox of date and turned
// from Jupiter's equator to the ecliptic of date, then into the internal frame.
//
// Reference: Lieske, "Theory of motion of Jupiter's Galilean satellites", Astron. Astrophys. 56
// (1977) 333; the abridged series as in Meeus, "Astronomical Algorithms" (1998), ch. 44.

#include <array>
#include <cstdint>
#include <span>

namespace solarsystem {

struct BodyRecord;

// One periodic term: coefficient x sin or cos of (multipliers . (l1..l4, pi1..pi4, w1..w4, psi,
// Pi, G, G', Phi) + trueLongitude x L_i + sigmaFactor x Sigma_i + phase). Phase in degrees.
struct GalileanTerm {
    double coefficient;
    int8_t multipliers[17];
    int8_t trueLongitude;
    double sigmaFactor;
    double phase;
};
// Sigma_i (degrees, sines), tan B_i (sines), R_i (cosines), i = 1..4; generated.
extern const std::array<GalileanTerm, 23> GalileanLongitudeTerms1;
extern const std::array<GalileanTerm, 41> GalileanLongitudeTerms2;
extern const std::array<GalileanTerm, 43> GalileanLongitudeTerms3;
extern const std::array<GalileanTerm, 50> GalileanLongitudeTerms4;
extern const std::array<GalileanTerm, 7> GalileanLatitudeTerms1;
extern const std::array<GalileanTerm, 9> GalileanLatitudeTerms2;
extern const std::array<GalileanTerm, 11> GalileanLatitudeTerms3;
extern const std::array<GalileanTerm, 8> GalileanLatitudeTerms4;
extern const std::array<GalileanTerm, 8> GalileanRadiusTerms1;
extern const std::array<GalileanTerm, 11> GalileanRadiusTerms2;
extern const std::array<GalileanTerm, 10> GalileanRadiusTerms3;
extern const std::array<GalileanTerm, 16> GalileanRadiusTerms4;

// The theory's intermediate values at jd, for the tests.
struct GalileanValues {
    double meanLongitude[4];  // degrees, l1..l4
    double t1;                // Julian centuries from 1950.0
    double precession;        // degrees
    double radius[4];         // m, a_i (1 + R_i)
    double tanLatitude[4];
    double meanMotion[4];     // rad/day
};
GalileanValues GalileanValuesAt(double jd);

// The four satellites at jd (Julian day, TT): `moons` holds Io to Callisto (only the first four
// entries are touched), `jupiter` Jupiter's position, previous position and velocity for jd.
// Writes position (Jupiter's + offset), previousPosition (Jupiter's previous + offset - relative
// velocity x 1 s) and velocity. The last rotation uses the chart's EclipticOfDateMatrix, also
// when jd is another instant.
void ComputeJupiterMoons(double jd, std::span<BodyRecord> moons, const BodyRecord& jupiter);

}  // namespace solarsystem
