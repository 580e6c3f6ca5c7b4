/*
 * Computes the offsets of Miranda, Ariel, Umbriel, Titania and Oberon from Uranus with the GUST86
 * series, and places the moons' records around Uranus's. UranusFundamentalArguments turns days
 * since kEpoch into the angles N, E and I. UranusMoonOffset sums the moon's tables over those
 * angles to get the mean motion, mean longitude, k/h and q/p, and derives the semi-major axis from
 * the mean motion. ElementsToState solves Kepler's equation and gives a state in Uranus's equator,
 * which EquatorToB1950 and B1950FrameMatrix rotate out. ComputeUranusMoons scales each offset to
 * metres and adds it to Uranus's position, previous position and velocity.
 */
#include "solarsystem/uranus_satellites.h"

#include <cmath>
#include <iterator>

#include "foundation/geometry/frames.h"
#include "solarsystem/bodies/body_table.h"

namespace solarsystem {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// The zero of t: at jd = kEpoch every fundamental argument equals its phase exactly.
constexpr double kEpoch = 2444239.5;
// Degrees per Julian year into radians per day.
constexpr double kSecularFactor = 4.7784510663773565e-05;
// 86400 squared; it turns the mean motion from rad/day into rad/s inside the semi-major axis
// formula.
constexpr double kSecondsPerDaySquared = 7.46496e9;
constexpr double kSystemGm = 5794554.5;  // km^3/s^2
constexpr double kMoonGm[5] = {4.4, 86.1, 84.0, 230.0, 200.0};
// The five moon masses taken out of the system's: 5794554.5 - 604.5 = 5793950.0 km^3/s^2. Each
// moon's own GM is added back to this in UranusMoonOffset.
constexpr double kUranusGm = kSystemGm - (4.4 + 86.1 + 84.0 + 230.0 + 200.0);
// Pole of Uranus's equator, B1950: 76 deg 36 min 24 s, 15 deg 01 min 56 s.
constexpr double kPoleRa = 1.3370385623111227;
// EquatorToB1950 takes the sines and cosines of both pole angles afresh on every call.
constexpr double kPoleDec = 0.26236177166923647;

// Fundamental arguments: N (rad/day, rad), E and I (deg/Julian year, rad).
struct Argument {
    // Angle = frequency x t + phase, with t in days since kEpoch; for kE and kI the frequency is
    // first scaled by kSecularFactor.
    double frequency, phase;
};
// One entry per moon from Miranda to Oberon; entry j is the N_j that GustTerm::n[j] multiplies.
// Miranda one day after the epoch: 4.44519055 - 0.238051 = 4.20713955 rad.
constexpr Argument kN[5] = {{4.44519055, -0.238051}, {2.492952519, 3.098046}, {1.516148111, 2.285402},
                            {0.721718509, 0.856359}, {0.46669212, -0.915592}};
// Miranda's E rate is 20.082 x 4.78e-5, about 9.60e-4 rad/day.
constexpr Argument kE[5] = {{20.082, 0.611392}, {6.217, 2.408974}, {2.865, 2.067774}, {2.078, 0.735131},
                            {0.386, 0.426767}};
constexpr Argument kI[5] = {{-20.309, 5.702313}, {-6.288, 0.395757}, {-2.836, 0.589326}, {-1.843, 1.746237},
                            {-0.259, 4.206896}};

// c x trig(sum of n_j N_j + e_j E_j).
struct GustTerm {
    double c;
    int8_t n[5];
    int8_t e[5];
};

// Each term adds c cos(angle) to nConstant, giving the mean motion in rad/day.
constexpr GustTerm kMiranda_N[] = {
    {-3.492e-5, {1, -3, 2, 0, 0}, {0, 0, 0, 0, 0}},
    {+8.47e-6, {2, -6, 4, 0, 0}, {0, 0, 0, 0, 0}},
    {+1.31e-6, {3, -9, 6, 0, 0}, {0, 0, 0, 0, 0}},
    {-5.228e-5, {1, -1, 0, 0, 0}, {0, 0, 0, 0, 0}},
    {-0.00013665, {2, -2, 0, 0, 0}, {0, 0, 0, 0, 0}}};
// Each term adds c sin(angle) to the secular mean longitude. {1, -3, 2, 0, 0} stands for N1 - 3 N2
// + 2 N3.
constexpr GustTerm kMiranda_Lambda[] = {
    {+0.02547217, {1, -3, 2, 0, 0}, {0, 0, 0, 0, 0}},
    {-0.00308831, {2, -6, 4, 0, 0}, {0, 0, 0, 0, 0}},
    {-0.0003181, {3, -9, 6, 0, 0}, {0, 0, 0, 0, 0}},
    {-3.749e-5, {4, -12, 8, 0, 0}, {0, 0, 0, 0, 0}},
    {-5.785e-5, {1, -1, 0, 0, 0}, {0, 0, 0, 0, 0}},
    {-6.232e-5, {2, -2, 0, 0, 0}, {0, 0, 0, 0, 0}},
    {-2.795e-5, {3, -3, 0, 0, 0}, {0, 0, 0, 0, 0}}};
// Each term adds c cos(angle) to k and c sin(angle) to h.
constexpr GustTerm kMiranda_KH[] = {
    {0.00131238, {0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}},
    {7.181e-5, {0, 0, 0, 0, 0}, {0, 1, 0, 0, 0}},
    {6.977e-5, {0, 0, 0, 0, 0}, {0, 0, 1, 0, 0}},
    {6.75e-6, {0, 0, 0, 0, 0}, {0, 0, 0, 1, 0}},
    {6.27e-6, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 1}},
    {-0.00012331, {-1, 2, 0, 0, 0}, {0, 0, 0, 0, 0}},
    {3.952e-5, {-2, 3, 0, 0, 0}, {0, 0, 0, 0, 0}},
    {0.0001941, {1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}};
// Amplitude j multiplies cos(I_j) into q and sin(I_j) into p, so the order must follow the moons.
constexpr double kMiranda_QP[5] = {0.03787171, 2.701e-5, 3.076e-5, 1.218e-5, 5.37e-6};
constexpr GustTerm kAriel_N[] = {
    {+2.55e-6, {1, -3, 2, 0, 0}, {0, 0, 0, 0, 0}},
    {-4.216e-5, {0, 1, -1, 0, 0}, {0, 0, 0, 0, 0}},
    {-0.00010256, {0, 2, -2, 0, 0}, {0, 0, 0, 0, 0}}};
constexpr GustTerm kAriel_Lambda[] = {
    {-0.0018605, {1, -3, 2, 0, 0}, {0, 0, 0, 0, 0}},
    {+0.00021999, {2, -6, 4, 0, 0}, {0, 0, 0, 0, 0}},
    {+2.31e-5, {3, -9, 6, 0, 0}, {0, 0, 0, 0, 0}},
    {+4.3e-6, {4, -12, 8, 0, 0}, {0, 0, 0, 0, 0}},
    {-9.011e-5, {0, 1, -1, 0, 0}, {0, 0, 0, 0, 0}},
    {-9.107e-5, {0, 2, -2, 0, 0}, {0, 0, 0, 0, 0}},
    {-4.275e-5, {0, 3, -3, 0, 0}, {0, 0, 0, 0, 0}},
    {-1.649e-5, {0, 2, 0, -2, 0}, {0, 0, 0, 0, 0}}};
constexpr GustTerm kAriel_KH[] = {
    {-3.35e-6, {0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}},
    {0.00118763, {0, 0, 0, 0, 0}, {0, 1, 0, 0, 0}},
    {0.00086159, {0, 0, 0, 0, 0}, {0, 0, 1, 0, 0}},
    {7.15e-5, {0, 0, 0, 0, 0}, {0, 0, 0, 1, 0}},
    {5.559e-5, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 1}},
    {-8.46e-5, {0, -1, 2, 0, 0}, {0, 0, 0, 0, 0}},
    {9.181e-5, {0, -2, 3, 0, 0}, {0, 0, 0, 0, 0}},
    {2.003e-5, {0, -1, 0, 2, 0}, {0, 0, 0, 0, 0}},
    {8.977e-5, {0, 1, 0, 0, 0}, {0, 0, 0, 0, 0}}};
constexpr double kAriel_QP[5] = {-0.00012175, 0.00035825, 0.00029008, 9.778e-5, 3.397e-5};
constexpr GustTerm kUmbriel_N[] = {
    {+9.74e-6, {0, 0, 1, -2, 0}, {0, 0, 1, 0, 0}},
    {-0.000106, {0, 1, -1, 0, 0}, {0, 0, 0, 0, 0}},
    {+5.416e-5, {0, 2, -2, 0, 0}, {0, 0, 0, 0, 0}},
    {-2.359e-5, {0, 0, 1, -1, 0}, {0, 0, 0, 0, 0}},
    {-7.07e-5, {0, 0, 2, -2, 0}, {0, 0, 0, 0, 0}},
    {-3.628e-5, {0, 0, 3, -3, 0}, {0, 0, 0, 0, 0}}};
constexpr GustTerm kUmbriel_Lambda[] = {
    {+0.00066057, {1, -3, 2, 0, 0}, {0, 0, 0, 0, 0}},
    {-7.651e-5, {2, -6, 4, 0, 0}, {0, 0, 0, 0, 0}},
    {-8.96e-6, {3, -9, 6, 0, 0}, {0, 0, 0, 0, 0}},
    {-2.53e-6, {4, -12, 8, 0, 0}, {0, 0, 0, 0, 0}},
    {-5.291e-5, {0, 0, 1, -4, 3}, {0, 0, 0, 0, 0}},
    {-7.34e-6, {0, 0, 1, -2, 0}, {0, 0, 0, 0, 1}},
    {-1.83e-6, {0, 0, 1, -2, 0}, {0, 0, 0, 1, 0}},
    {+0.00014791, {0, 0, 1, -2, 0}, {0, 0, 1, 0, 0}},
    {-7.77e-6, {0, 0, 1, -2, 0}, {0, 1, 0, 0, 0}},
    {+9.776e-5, {0, 1, -1, 0, 0}, {0, 0, 0, 0, 0}},
    {+7.313e-5, {0, 2, -2, 0, 0}, {0, 0, 0, 0, 0}},
    {+3.471e-5, {0, 3, -3, 0, 0}, {0, 0, 0, 0, 0}},
    {+1.889e-5, {0, 4, -4, 0, 0}, {0, 0, 0, 0, 0}},
    {-6.789e-5, {0, 0, 1, -1, 0}, {0, 0, 0, 0, 0}},
    {-8.286e-5, {0, 0, 2, -2, 0}, {0, 0, 0, 0, 0}},
    {-3.381e-5, {0, 0, 3, -3, 0}, {0, 0, 0, 0, 0}},
    {-1.579e-5, {0, 0, 4, -4, 0}, {0, 0, 0, 0, 0}},
    {-1.021e-5, {0, 0, 1, 0, -1}, {0, 0, 0, 0, 0}},
    {-1.708e-5, {0, 0, 2, 0, -2}, {0, 0, 0, 0, 0}}};
constexpr GustTerm kUmbriel_KH[] = {
    {-2.1e-7, {0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}},
    {-0.00022795, {0, 0, 0, 0, 0}, {0, 1, 0, 0, 0}},
    {0.00390469, {0, 0, 0, 0, 0}, {0, 0, 1, 0, 0}},
    {0.00030917, {0, 0, 0, 0, 0}, {0, 0, 0, 1, 0}},
    {0.00022192, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 1}},
    {2.934e-5, {0, 1, 0, 0, 0}, {0, 0, 0, 0, 0}},
    {2.62e-5, {0, 0, 1, 0, 0}, {0, 0, 0, 0, 0}},
    {5.119e-5, {0, -1, 2, 0, 0}, {0, 0, 0, 0, 0}},
    {-0.00010386, {0, -2, 3, 0, 0}, {0, 0, 0, 0, 0}},
    {-2.716e-5, {0, -3, 4, 0, 0}, {0, 0, 0, 0, 0}},
    {-1.622e-5, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 0}},
    {0.00054923, {0, 0, -1, 2, 0}, {0, 0, 0, 0, 0}},
    {3.47e-5, {0, 0, -2, 3, 0}, {0, 0, 0, 0, 0}},
    {1.281e-5, {0, 0, -3, 4, 0}, {0, 0, 0, 0, 0}},
    {2.181e-5, {0, 0, -1, 0, 2}, {0, 0, 0, 0, 0}},
    {4.625e-5, {0, 0, 1, 0, 0}, {0, 0, 0, 0, 0}}};
constexpr double kUmbriel_QP[5] = {-1.086e-5, -8.151e-5, 0.00111336, 0.00035014, 0.0001065};
constexpr GustTerm kTitania_N[] = {
    {-2.64e-6, {0, 0, 1, -2, 0}, {0, 0, 1, 0, 0}},
    {-2.16e-6, {0, 0, 0, 2, -3}, {0, 0, 0, 0, 1}},
    {+6.45e-6, {0, 0, 0, 2, -3}, {0, 0, 0, 1, 0}},
    {-1.11e-6, {0, 0, 0, 2, -3}, {0, 0, 1, 0, 0}},
    {-6.223e-5, {0, 1, 0, -1, 0}, {0, 0, 0, 0, 0}},
    {-5.613e-5, {0, 0, 1, -1, 0}, {0, 0, 0, 0, 0}},
    {-3.994e-5, {0, 0, 0, 1, -1}, {0, 0, 0, 0, 0}},
    {-9.185e-5, {0, 0, 0, 2, -2}, {0, 0, 0, 0, 0}},
    {-5.831e-5, {0, 0, 0, 3, -3}, {0, 0, 0, 0, 0}},
    {-3.86e-5, {0, 0, 0, 4, -4}, {0, 0, 0, 0, 0}},
    {-2.618e-5, {0, 0, 0, 5, -5}, {0, 0, 0, 0, 0}},
    {-1.806e-5, {0, 0, 0, 6, -6}, {0, 0, 0, 0, 0}}};
constexpr GustTerm kTitania_Lambda[] = {
    {+2.061e-5, {0, 0, 1, -4, 3}, {0, 0, 0, 0, 0}},
    {-2.07e-6, {0, 0, 1, -2, 0}, {0, 0, 0, 0, 1}},
    {-2.88e-6, {0, 0, 1, -2, 0}, {0, 0, 0, 1, 0}},
    {-4.079e-5, {0, 0, 1, -2, 0}, {0, 0, 1, 0, 0}},
    {+2.11e-6, {0, 0, 1, -2, 0}, {0, 1, 0, 0, 0}},
    {-5.183e-5, {0, 0, 0, 2, -3}, {0, 0, 0, 0, 1}},
    {+0.00015987, {0, 0, 0, 2, -3}, {0, 0, 0, 1, 0}},
    {-3.505e-5, {0, 0, 0, 2, -3}, {0, 0, 1, 0, 0}},
    {-1.56e-6, {0, 0, 0, 3, -4}, {0, 0, 0, 0, 1}},
    {+4.054e-5, {0, 1, 0, -1, 0}, {0, 0, 0, 0, 0}},
    {+4.617e-5, {0, 0, 1, -1, 0}, {0, 0, 0, 0, 0}},
    {-0.00031776, {0, 0, 0, 1, -1}, {0, 0, 0, 0, 0}},
    {-0.00030559, {0, 0, 0, 2, -2}, {0, 0, 0, 0, 0}},
    {-0.00014836, {0, 0, 0, 3, -3}, {0, 0, 0, 0, 0}},
    {-8.292e-5, {0, 0, 0, 4, -4}, {0, 0, 0, 0, 0}},
    {-4.998e-5, {0, 0, 0, 5, -5}, {0, 0, 0, 0, 0}},
    {-3.156e-5, {0, 0, 0, 6, -6}, {0, 0, 0, 0, 0}},
    {-2.056e-5, {0, 0, 0, 7, -7}, {0, 0, 0, 0, 0}},
    {-1.369e-5, {0, 0, 0, 8, -8}, {0, 0, 0, 0, 0}}};
constexpr GustTerm kTitania_KH[] = {
    {-2e-8, {0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}},
    {-1.29e-6, {0, 0, 0, 0, 0}, {0, 1, 0, 0, 0}},
    {-0.00032451, {0, 0, 0, 0, 0}, {0, 0, 1, 0, 0}},
    {0.00093281, {0, 0, 0, 0, 0}, {0, 0, 0, 1, 0}},
    {0.00112089, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 1}},
    {3.386e-5, {0, 1, 0, 0, 0}, {0, 0, 0, 0, 0}},
    {1.746e-5, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 0}},
    {1.658e-5, {0, -1, 0, 2, 0}, {0, 0, 0, 0, 0}},
    {2.889e-5, {0, 0, 1, 0, 0}, {0, 0, 0, 0, 0}},
    {-3.586e-5, {0, 0, -1, 2, 0}, {0, 0, 0, 0, 0}},
    {-1.786e-5, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 0}},
    {-3.21e-5, {0, 0, 0, 0, 1}, {0, 0, 0, 0, 0}},
    {-0.00017783, {0, 0, 0, -1, 2}, {0, 0, 0, 0, 0}},
    {0.00079343, {0, 0, 0, -2, 3}, {0, 0, 0, 0, 0}},
    {9.948e-5, {0, 0, 0, -3, 4}, {0, 0, 0, 0, 0}},
    {4.483e-5, {0, 0, 0, -4, 5}, {0, 0, 0, 0, 0}},
    {2.513e-5, {0, 0, 0, -5, 6}, {0, 0, 0, 0, 0}},
    {1.543e-5, {0, 0, 0, -6, 7}, {0, 0, 0, 0, 0}}};
constexpr double kTitania_QP[5] = {-1.43e-6, -1.06e-6, -0.00014013, 0.00068572, 0.00037832};
constexpr GustTerm kOberon_N[] = {
    {+2.08e-6, {0, 0, 0, 2, -3}, {0, 0, 0, 0, 1}},
    {-6.22e-6, {0, 0, 0, 2, -3}, {0, 0, 0, 1, 0}},
    {+1.07e-6, {0, 0, 0, 2, -3}, {0, 0, 1, 0, 0}},
    {-4.31e-5, {0, 1, 0, 0, -1}, {0, 0, 0, 0, 0}},
    {-3.894e-5, {0, 0, 1, 0, -1}, {0, 0, 0, 0, 0}},
    {-8.011e-5, {0, 0, 0, 1, -1}, {0, 0, 0, 0, 0}},
    {+5.906e-5, {0, 0, 0, 2, -2}, {0, 0, 0, 0, 0}},
    {+3.749e-5, {0, 0, 0, 3, -3}, {0, 0, 0, 0, 0}},
    {+2.482e-5, {0, 0, 0, 4, -4}, {0, 0, 0, 0, 0}},
    {+1.684e-5, {0, 0, 0, 5, -5}, {0, 0, 0, 0, 0}}};
constexpr GustTerm kOberon_Lambda[] = {
    {-7.82e-6, {0, 0, 1, -4, 3}, {0, 0, 0, 0, 0}},
    {+5.129e-5, {0, 0, 0, 2, -3}, {0, 0, 0, 0, 1}},
    {-0.00015824, {0, 0, 0, 2, -3}, {0, 0, 0, 1, 0}},
    {+3.451e-5, {0, 0, 0, 2, -3}, {0, 0, 1, 0, 0}},
    {+4.751e-5, {0, 1, 0, 0, -1}, {0, 0, 0, 0, 0}},
    {+3.896e-5, {0, 0, 1, 0, -1}, {0, 0, 0, 0, 0}},
    {+0.00035973, {0, 0, 0, 1, -1}, {0, 0, 0, 0, 0}},
    {+0.00028278, {0, 0, 0, 2, -2}, {0, 0, 0, 0, 0}},
    {+0.0001386, {0, 0, 0, 3, -3}, {0, 0, 0, 0, 0}},
    {+7.803e-5, {0, 0, 0, 4, -4}, {0, 0, 0, 0, 0}},
    {+4.729e-5, {0, 0, 0, 5, -5}, {0, 0, 0, 0, 0}},
    {+3e-5, {0, 0, 0, 6, -6}, {0, 0, 0, 0, 0}},
    {+1.962e-5, {0, 0, 0, 7, -7}, {0, 0, 0, 0, 0}},
    {+1.311e-5, {0, 0, 0, 8, -8}, {0, 0, 0, 0, 0}}};
constexpr GustTerm kOberon_KH[] = {
    {-3.5e-7, {0, 0, 0, 0, 0}, {0, 1, 0, 0, 0}},
    {7.453e-5, {0, 0, 0, 0, 0}, {0, 0, 1, 0, 0}},
    {-0.00075868, {0, 0, 0, 0, 0}, {0, 0, 0, 1, 0}},
    {0.00139734, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 1}},
    {3.9e-5, {0, 1, 0, 0, 0}, {0, 0, 0, 0, 0}},
    {1.766e-5, {0, -1, 0, 0, 2}, {0, 0, 0, 0, 0}},
    {3.242e-5, {0, 0, 1, 0, 0}, {0, 0, 0, 0, 0}},
    {7.975e-5, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 0}},
    {7.566e-5, {0, 0, 0, 0, 1}, {0, 0, 0, 0, 0}},
    {0.00013404, {0, 0, 0, -1, 2}, {0, 0, 0, 0, 0}},
    {-0.00098726, {0, 0, 0, -2, 3}, {0, 0, 0, 0, 0}},
    {-0.00012609, {0, 0, 0, -3, 4}, {0, 0, 0, 0, 0}},
    {-5.742e-5, {0, 0, 0, -4, 5}, {0, 0, 0, 0, 0}},
    {-3.241e-5, {0, 0, 0, -5, 6}, {0, 0, 0, 0, 0}},
    {-1.999e-5, {0, 0, 0, -6, 7}, {0, 0, 0, 0, 0}},
    {-1.294e-5, {0, 0, 0, -7, 8}, {0, 0, 0, 0, 0}}};
constexpr double kOberon_QP[5] = {-4.4e-7, -3.1e-7, 3.689e-5, -0.00059633, 0.00045169};


// Pins the row counts, so a row lost or duplicated in any table fails the build.
static_assert(std::size(kMiranda_N) == 5 && std::size(kAriel_N) == 3 && std::size(kUmbriel_N) == 6 &&
              std::size(kTitania_N) == 12 && std::size(kOberon_N) == 10);
static_assert(std::size(kMiranda_Lambda) == 7 && std::size(kAriel_Lambda) == 8 && std::size(kUmbriel_Lambda) == 19 &&
              std::size(kTitania_Lambda) == 19 && std::size(kOberon_Lambda) == 14);
static_assert(std::size(kMiranda_KH) == 8 && std::size(kAriel_KH) == 9 && std::size(kUmbriel_KH) == 16 &&
              std::size(kTitania_KH) == 18 && std::size(kOberon_KH) == 16);

struct SeriesSet {
    // Base of the mean motion in rad/day, before the periodic terms.
    double nConstant;
    // The secular part of lambda is lambdaRate x t + lambdaConstant (rad/day, rad). The periodic
    // sine terms are added to it.
    double lambdaRate, lambdaConstant;
    std::span<const GustTerm> n, lambda, kh;
    // Points at exactly five amplitudes, read as indices 0 to 4.
    const double* qp;
};

// Indexed by the satellite number i; the order must match kMoonGm and the header's
// Miranda-to-Oberon order.
const SeriesSet kSeries[5] = {
    {4.44352267, 4.44519055, -0.23805158, kMiranda_N, kMiranda_Lambda, kMiranda_KH, kMiranda_QP},
    {2.49254257, 2.49295252, 3.09804641, kAriel_N, kAriel_Lambda, kAriel_KH, kAriel_QP},
    {1.5159549, 1.51614811, 2.28540169, kUmbriel_N, kUmbriel_Lambda, kUmbriel_KH, kUmbriel_QP},
    {0.72166316, 0.72171851, 0.85635879, kTitania_N, kTitania_Lambda, kTitania_KH, kTitania_QP},
    {0.46658054, 0.46669212, -0.9155918, kOberon_N, kOberon_Lambda, kOberon_KH, kOberon_QP},
};

double Reduce(double angle, AngleReduction reduction) {
    // fmod keeps the sign of its argument, so the result lies in (-2 pi, 2 pi). For example -7.0
    // gives about -0.7168. Only whole turns are removed, so no sine or cosine changes.
    return reduction == AngleReduction::Remainder ? std::fmod(angle, kTwoPi) : angle;
}

double Angle(const GustTerm& term, const UranusArguments& a) {
    double x = 0.0;
    // Reduced arguments combined this way can leave [-2 pi, 2 pi]; that is harmless, because the
    // sum only feeds sin and cos.
    for (int j = 0; j < 5; ++j) x += term.n[j] * a.n[j] + term.e[j] * a.e[j];
    return x;
}

// Uranus's equator into the B1950 equator, stored in Vector3d's axis order.
Vector3d EquatorToB1950(const double* v) {
    const double sa = std::sin(kPoleRa), ca = std::cos(kPoleRa);
    const double sd = std::sin(kPoleDec), cd = std::cos(kPoleDec);
    // Rows of the rotation from Uranus's equator, with X and Y in the equator and Z to the pole,
    // into the B1950 equator.
    const double x = sa * v[0] + ca * sd * v[1] + ca * cd * v[2];
    const double y = -ca * v[0] + sa * sd * v[1] + sa * cd * v[2];
    const double z = -cd * v[1] + sd * v[2];
    // The y and z components swap places to follow Vector3d's axis order.
    return {x, z, y};
}

}  // namespace

// The state comes out in the units of a and v; passes records how many Newton steps ran.
EquatorialState ElementsToState(double lambda, double k, double h, double q, double p, double a, double v,
                                int32_t passLimit) {
    EquatorialState s{};
    // A starting F taken from lambda; the loop below refines it.
    double f = lambda - k * std::sin(lambda) + h * std::cos(lambda);
    int32_t passes = 0;
    while (passes < passLimit) {
        ++passes;
        // Newton step on g(F) = F - k sin F + h cos F - lambda, using g' = 1 - k cos F - h sin F.
        // With k^2 + h^2 < 1 the denominator stays positive.
        const double d = (lambda - f + k * std::sin(f) - h * std::cos(f)) / (1.0 - k * std::cos(f) - h * std::sin(f));
        f += d;
        // The step is applied before the test, so passes counts the final pass. A passLimit of 0
        // or less runs no pass, leaves F at its start and reports 0.
        if (std::fabs(d) < 1e-14) break;
    }
    s.passes = passes;
    const double cf = std::cos(f), sf = std::sin(f);
    const double c = -k * sf + h * cf;
    const double dd = -k * cf - h * sf;
    // sc is a/r, the inverse of 1 - e cos(eccentric anomaly).
    const double sc = 1.0 / (1.0 + dd);
    const double phi = std::sqrt(1.0 - k * k - h * h);
    const double psi = 1.0 / (1.0 + phi);
    // In-plane coordinates. In the circular case, k = h = 0 gives x = a cos F and y = a sin F.
    // Likewise vx = -v sin F and vy = v cos F, as the test with a = 2 and v = 3 checks.
    const double x1 = a * (cf - k - psi * h * c);
    const double y1 = a * (sf - h + psi * k * c);
    const double vx1 = v * sc * (-sf - psi * h * dd);
    const double vy1 = v * sc * (cf + psi * k * dd);
    // chi is cos(i/2). When q = p = 0 the rotation is the identity and z is 0.
    const double chi = std::sqrt(1.0 - q * q - p * p);
    auto rotate = [&](double x, double y, double* out) {
        out[0] = x * (1.0 - 2.0 * p * p) + y * (2.0 * p * q);
        out[1] = x * (2.0 * p * q) + y * (1.0 - 2.0 * q * q);
        out[2] = 2.0 * chi * (q * y - p * x);
    };
    // Position and velocity get the same rotation, which reads chi, q and p by reference.
    rotate(x1, y1, s.position);
    rotate(vx1, vy1, s.velocity);
    return s;
}

UranusArguments UranusFundamentalArguments(double jd, AngleReduction reduction) {
    // t may be negative; see Reduce for how the sign carries through.
    const double t = jd - kEpoch;
    UranusArguments a;
    // The fifteen angles are reduced independently; Angle only combines them inside sines and
    // cosines.
    for (int j = 0; j < 5; ++j) {
        a.n[j] = Reduce(kN[j].frequency * t + kN[j].phase, reduction);
        a.e[j] = Reduce(kE[j].frequency * kSecularFactor * t + kE[j].phase, reduction);
        a.i[j] = Reduce(kI[j].frequency * kSecularFactor * t + kI[j].phase, reduction);
    }
    return a;
}

// i indexes kSeries and kMoonGm, so it must lie in 0 to 4.
SatelliteOffset UranusMoonOffset(double jd, int32_t i, AngleReduction reduction) {
    const double t = jd - kEpoch;
    const UranusArguments args = UranusFundamentalArguments(jd, reduction);
    const SeriesSet& s = kSeries[i];
    double n = s.nConstant;
    for (const GustTerm& term : s.n) n += term.c * std::cos(Angle(term, args));
    // The periodic terms are added to the unreduced secular longitude; Reduce is applied only
    // once, at the end.
    double lambda = s.lambdaRate * t + s.lambdaConstant;
    for (const GustTerm& term : s.lambda) lambda += term.c * std::sin(Angle(term, args));
    double k = 0.0, h = 0.0;
    for (const GustTerm& term : s.kh) {
        const double x = Angle(term, args);
        k += term.c * std::cos(x);
        h += term.c * std::sin(x);
    }
    double q = 0.0, p = 0.0;
    for (int j = 0; j < 5; ++j) {
        q += s.qp[j] * std::cos(args.i[j]);
        p += s.qp[j] * std::sin(args.i[j]);
    }
    const double mu = kUranusGm + kMoonGm[i];
    // With n converted to rad/s, a^3 = mu / n^2 gives a in km. For Miranda, n = 4.4435 rad/day,
    // that is 5.143e-5 rad/s, so a^3 = 5793954.4 / 2.645e-9, about 2.19e15, and a is about 129,900
    // km.
    const double a = std::cbrt(mu * kSecondsPerDaySquared / (n * n));
    // v = sqrt(mu / a) equals n a in km/s, about 6.68 km/s for Miranda.
    const double v = std::sqrt(mu / a);
    lambda = Reduce(lambda, reduction);
    const EquatorialState state = ElementsToState(lambda, k, h, q, p, a, v);
    // Both vectors pass through EquatorToB1950 and then B1950FrameMatrix; the units stay km and
    // km/s.
    return {EquatorToB1950(state.position) * B1950FrameMatrix, EquatorToB1950(state.velocity) * B1950FrameMatrix,
            state.passes};
}

// moons must hold at least five records, written in Miranda-to-Oberon order.
void ComputeUranusMoons(double jd, std::span<BodyRecord> moons, const BodyRecord& uranus) {
    for (int32_t i = 0; i < 5; ++i) {
        const SatelliteOffset o = UranusMoonOffset(jd, i);
        // km to m and km/s to m/s.
        const Vector3d r = 1000.0 * o.position;
        const Vector3d w = 1000.0 * o.velocity;
        // previousPosition is Uranus's previous position plus r - w, the offset one second earlier
        // to first order. So position - previousPosition equals velocity for each moon whenever it
        // does for Uranus.
        BodyRecord& moon = moons[static_cast<size_t>(i)];
        *moon.position = *uranus.position + r;
        *moon.previousPosition = *uranus.previousPosition + (r - w);
        // The moon's velocity is Uranus's velocity plus the offset rate; no other field of the
        // record is touched.
        moon.velocity = uranus.velocity + w;
    }
}

}  // namespace solarsystem
