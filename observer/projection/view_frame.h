#pragma once
// Aberration and the change into the view frame: the two steps between a sky direction and a
// projection (projection.h). The sequence every drawing pass follows is rotation into J2000 or
// the object's frame, ApplyAberrationXYZ, RotateIntoViewXYZ, ComputeClipCode, and the
// projection only for codes with the in-front bit. The way back from the screen is the
// inverse projection, the transposed rotation, then RemoveAberrationXYZ.

#include <cstdint>

#include "foundation/geometry/matrix.h"
#include "foundation/geometry/vector.h"

namespace observer {

// The observer and view record. The chart pipeline owns it; it lives here because the
// projection and pointing code, in a lower library, reads and turns it.
struct ViewStateRecord {
    Vector3d observer;  // observer position (the frame and unit of the body positions)
    Vector3d right;     // right x up = forward, orthonormal
    Vector3d up;
    Vector3d forward;  // towards the chart centre
};
extern ViewStateRecord ViewState;

// Frames of centring modes 1 and 2: the column product takes a J2000 direction into the frame
// of the equator of date and into the local horizontal frame. Rebuilt by the frame update
// before each frame; all zeros before the first (they live here for the same reason).
extern Matrix3 EquatorOfDateMatrix;
extern Matrix3 HorizontalFrameMatrix;

// The observer's velocity over the speed of light; zero when aberration is off.
extern Vector3d AberrationVector;

// Start values: a zeroed view, zero frame matrices, zero aberration.
void SetViewFrameStartValues();

// v := v + beta |v| (first order: the length changes by at most |beta|, so no normalisation is
// needed before projecting). x, y, z in any frame aligned with J2000.
// Reference: Explanatory Supplement to the Astronomical Almanac (1992), 3.252, first order.
void ApplyAberrationXYZ(double& x, double& y, double& z);
// v := v - beta |v|: a direction taken from the screen back to the sky.
void RemoveAberrationXYZ(double& x, double& y, double& z);
// v := (v + beta) / |v + beta| for a unit vector (the form that becomes a view axis).
void ApplyAberrationToUnit(Vector3d& v);
// The same in float32 components, the length taken with SqrtF.
void ApplyAberrationToUnitF(Vector3f& v);

// The view-frame components of (x, y, z): dot products with the right, up and forward axes of
// ViewState.
void RotateIntoViewXYZ(double x, double y, double z, double& vx, double& vy, double& vz);

// float32 square root, computed in float64 and rounded.
float SqrtF(float value);

// The low 32 bits of the processor's cycle counter (elsewhere than x86-64 the low 32 bits of a
// nanosecond monotonic clock). Subtract two readings in uint32_t: the counter wraps at 2^32.
uint32_t ReadCycleCounter();

}  // namespace observer
