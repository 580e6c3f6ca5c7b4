#pragma once
// The dwarf planets' series streams, made by datagen/dwarf_planets (see its README).
//
// Layout, per body: the frequency stream holds one value per block, -1 for the polynomial block
// and the frequency (radians per unit of normalised time) of each Poisson block; the count stream
// holds 1, K for the polynomial block and H, m_1 .. m_H for a Poisson block; the X, Y, Z streams
// are read in step: K values each for the polynomial block, sine then cosine coefficient for each
// Poisson term (harmonic 1 .. H, power 0 .. m_h - 1). AU, J2000 equator, pole third.

#include <cstdint>
#include <span>

namespace solarsystem {

// Osculating elements the fit started from: heliocentric, J2000 ecliptic; AU, degrees, Julian
// day (TT).
struct OsculatingElements {
    double semiMajorAxis, eccentricity, inclination, ascendingNode, argumentOfPerihelion, meanAnomaly, epoch;
};

struct DwarfPlanetStreams {
    std::span<const double> frequencies;
    std::span<const int32_t> counts;
    std::span<const double> x, y, z;
    OsculatingElements elements;
};

extern const DwarfPlanetStreams kHaumeaStreams;
extern const DwarfPlanetStreams kMakemakeStreams;
extern const DwarfPlanetStreams kErisStreams;
extern const DwarfPlanetStreams kCeresStreams;

}  // namespace solarsystem
