#pragma once
// The four azimuthal chart projections: a direction in the view frame (x right, y up, z towards
// the chart centre) to a frame-buffer pixel and back, with clip codes and per-frame limits.
//
// Every chart direction passes through the same sequence: rotation into J2000 or the object's
// frame, ApplyAberrationXYZ, RotateIntoViewXYZ (view_frame.h), ComputeClipCode, and only when
// the code has the in-front bit 0x10, one of the Project... functions. The projections do not
// test the bit themselves.
//
// Free functions on globals with one switch on the kind; nothing here allocates.

#include <array>
#include <cstdint>

#include "foundation/geometry/vector.h"

namespace observer {

enum ProjectionKindValue : int32_t {
    kGnomonic = 0,
    kStereographic = 1,
    kAzimuthalEquidistant = 2,
    kOrthographic = 3,
};

// --- ProjectionState ---

// 0 gnomonic, 1 stereographic, 2 azimuthal equidistant, 3 orthographic.
extern int32_t ProjectionKind;
// When set, the kind follows FieldExtent (ApplyAutomaticProjection, SelectAutomaticProjection).
extern int32_t AutoProjection;
// Half of the longer chart side in projection-plane units (for the gnomonic kind the tangent
// of the half-angle).
extern double FieldExtent;
// Pixel of the chart centre: (width - 1) >> 1, (height - 1) >> 1.
extern int32_t ScreenCentreX, ScreenCentreY;
// Half-width and half-height of the chart in plane units; drawing layers may narrow them for a
// while and restore them.
extern double EdgeLimitX, EdgeLimitY;
extern double PixelsPerUnitX, PixelsPerUnitY;
extern double UnitsPerPixelX, UnitsPerPixelY;
// Unit direction of the top-left pixel, its z, and the visibility cone derived from it.
extern Vector3d CornerDirection;
extern double CornerCos;
extern double ConeLimit;
// Cosines of the angular radii of the sky sectors on the five levels of the sector tree.
inline constexpr std::array<double, 5> SectorRadiusCos{0.77181, 0.92496, 0.97941, 0.99464, 0.99859};
// Per level, the least cosine between the view axis and a sector centre for which the sector
// can still touch the chart.
extern std::array<double, 5> SectorLimits;

// Other names of the same values.
inline double& FieldOfView = FieldExtent;
inline double& ProjectionHalfWidth = EdgeLimitX;
inline double& ProjectionHalfHeight = EdgeLimitY;
inline double& ProjectionPixelScale = PixelsPerUnitX;
inline double& ProjectionUnitsPerPixel = UnitsPerPixelX;
inline double& ScreenCornerCosine = CornerCos;
inline std::array<double, 5>& SectorViewThreshold = SectorLimits;

// Start values: kind 2, automatic choice on, everything else 0.
void SetProjectionStartValues();

// --- The renderer's rules ---

// The screen mapping of a w x h chart (pixels) from FieldExtent: the longer side spans
// 2 FieldExtent plane units.
void SetScreenMapping(int32_t width, int32_t height);
// Before each frame: with AutoProjection set, kind 2 for FieldExtent > 0.25, else 0; without it
// the kind is left alone.
void ApplyAutomaticProjection();
// At a change of the zoom level, and when the automatic choice is switched: kind 2 when
// AutoProjection is set and FieldExtent > 0.25, otherwise 0 (also with AutoProjection off).
void SelectAutomaticProjection();
// Recomputes CornerDirection, CornerCos, ConeLimit and SectorLimits for the current kind and
// screen mapping.
void UpdateProjectionLimits();

// --- Dispatchers on ProjectionKind ---
// (x, y, z): a view-frame direction of any length. Integer pixels are truncated toward zero
// and saturate at the int32 limits.

void ProjectDirection(double x, double y, double z, int32_t& px, int32_t& py);
void ProjectDirectionF(float x, float y, float z, int32_t& px, int32_t& py);
void ProjectDirectionSubpixel(double x, double y, double z, double& px, double& py);
void ProjectDirectionToFloat(double x, double y, double z, float& px, float& py);

// A pixel to a view-frame direction. Unit length except for the gnomonic kind, (X, Y, 1), and
// the azimuthal equidistant kind, whose length is the plane distance.
void UnprojectPixel(int32_t px, int32_t py, double& x, double& y, double& z);
void UnprojectPixelF(int32_t px, int32_t py, float& x, float& y, float& z);
void UnprojectSubpixel(double px, double py, double& x, double& y, double& z);
// The gnomonic member of UnprojectSubpixel, whatever the current kind.
void GnomonicUnprojectSubpixel(double px, double py, double& x, double& y, double& z);

// The factor by which the projection multiplies x and y near (x, y, z): gnomonic 1/z,
// stereographic 2/(r + z) (1 behind), azimuthal equidistant and orthographic 1/r. Multiplied by
// a length at the vector's distance and by PixelsPerUnitX it gives pixels.
double ProjectionScaleAt(double x, double y, double z);

// --- Clip codes ---
// Bits ORed into a word the caller cleared; each means "inside" one boundary.
inline constexpr uint32_t kClipBelowTop = 0x01;
inline constexpr uint32_t kClipAboveBottom = 0x02;
inline constexpr uint32_t kClipLeftOfRight = 0x04;
inline constexpr uint32_t kClipRightOfLeft = 0x08;
inline constexpr uint32_t kClipInFront = 0x10;
inline constexpr uint32_t kClipOnChart = 0x1F;

void ComputeClipCode(double x, double y, double z, uint32_t& code);
void ComputeClipCodeF(float x, float y, float z, uint32_t& code);
void ComputeClipCodeByte(double x, double y, double z, uint8_t& code);
inline bool IsClipCodeInFront(uint32_t code) { return (code & kClipInFront) != 0; }

// float64 to int32 truncated toward zero, saturating at the limits; NaN gives 0.
int32_t TruncateToPixel(double value);

}  // namespace observer
