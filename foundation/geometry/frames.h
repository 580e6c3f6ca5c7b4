#pragma once
// Frame matrices of the chart and numeric start values.
//
// The internal frame is the equator and equinox of J2000.0 with y polar (see vector.h). Each
// matrix M takes a J2000 direction v into its frame by the column product M v and back by the
// row product v M. The constants are fixed at build time; the writable globals start with their
// values before main and ResetFrameGlobals gives them those values again.

#include <array>
#include <bit>
#include <cstdint>

#include "foundation/geometry/matrix.h"

inline constexpr Matrix3 IdentityMatrix{1, 0, 0, 0, 1, 0, 0, 0, 1};

// J2000 into the equator and equinox of B1875.0, the frame of the constellation boundaries.
inline constexpr Matrix3 B1875FrameMatrix{
    0.9995358730927847,   -0.012147694509798744,   -0.027936927510758,
    0.012147695532514768, 0.9999261996264662,      -0.00016968742346674742,
    0.02793692706605475,  -0.00016976062254690224, 0.999609673466317};

// J2000 into the equator and equinox of B1950.0.
inline constexpr Matrix3 B1950FrameMatrix{
    0.9999257168635487,    -0.004858716321997242,   -0.01117826599346628,
    0.0048587156872428585, 0.9999881960009726,      -0.00002721380151374532,
    0.011178266269366953,  -0.00002710023635136633, 0.9999375208625729};

// The B1950.0 equator into galactic coordinates (IAU 1958 system, Blaauw et al., MNRAS 121,
// 123, 1960), in our axis order.
inline constexpr Matrix3 B1950ToGalacticRotation{
    -0.06698873941515072, -0.8676008111514348,  0.4927284660753236,
    -0.48353891463218424, 0.46019978478385165,  0.744584633283031,
    -0.8727557658519927,  -0.18837460172292045, -0.45034695801996133};

// J2000 into galactic coordinates.
inline constexpr Matrix3 GalacticFrameMatrix = B1950ToGalacticRotation * B1950FrameMatrix;

// J2000 equator into the J2000 ecliptic: the rotation about x (the equinox) by the obliquity
// 0.40909260143931053 rad (84381.406173 arcsec); columns (1, 0, 0), (0, cos e, sin e),
// (0, -sin e, cos e).
inline constexpr Matrix3 EclipticMatrix{
    1, 0, 0, 0, 0.9174821427316153, 0.39777696988212363, 0, -0.39777696988212363, 0.9174821427316153};

// Marks a number as missing: the quiet NaN with the bit pattern 0x7FFFFFFFFFFFFFFF.
inline constexpr double MissingValue = std::bit_cast<double>(uint64_t{0x7FFFFFFFFFFFFFFF});

// The frame of centring mode 0 (the J2000 equator); written only by loading a situation.
extern Matrix3 J2000FrameMatrix;
// The view's rotation inside the frame of the centring mode; rewritten by the chart pipeline.
extern Matrix3 ViewOrientationMatrix;
// Axis of the telescope connection's fixed tilt; its user normalises it in place.
extern Vector3d TelescopeTiltAxis;
// sin and cos of 0 ... 360 whole degrees, filled by the star database loader.
extern std::array<double, 361> DegreeSineTable;
extern std::array<double, 361> DegreeCosineTable;

// Gives the writable globals above their start values again: identity matrices, the tilt
// axis (0, 0.1, -1) and zeroed degree tables.
void ResetFrameGlobals();

// Other names of the same globals.
inline constexpr const Matrix3& B1950ToJ2000Matrix = B1950FrameMatrix;
inline constexpr const Matrix3& GalacticMatrix = GalacticFrameMatrix;
inline constexpr const Matrix3& EclipticJ2000Matrix = EclipticMatrix;
inline std::array<double, 361>& WholeDegreeSin = DegreeSineTable;
inline std::array<double, 361>& WholeDegreeCos = DegreeCosineTable;
