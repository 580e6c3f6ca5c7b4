/*
 * Holds the view globals and the arithmetic that moves a sky direction into the view. The first
 * step is first-order aberration by AberrationVector; the second is dot products with ViewState's
 * axes. Both globals are read on every call, so callers set them before a drawing pass.
 * SetViewFrameStartValues zeroes them along with the frame matrices.
 */
#include "observer/projection/view_frame.h"

#include <chrono>
#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace observer {

ViewStateRecord ViewState;
Matrix3 EquatorOfDateMatrix;
Matrix3 HorizontalFrameMatrix;
Vector3d AberrationVector;

void SetViewFrameStartValues() {
    const Vector3d zero{0.0, 0.0, 0.0};
    ViewState = {zero, zero, zero, zero};
    EquatorOfDateMatrix = Matrix3{0, 0, 0, 0, 0, 0, 0, 0, 0};
    HorizontalFrameMatrix = EquatorOfDateMatrix;
    AberrationVector = zero;
}

void ApplyAberrationXYZ(double& x, double& y, double& z) {
    // The length is taken before any component changes, so all three components scale by the same
    // |v|.
    const double length = std::sqrt(x * x + y * y + z * z);
    x += AberrationVector.x * length;
    y += AberrationVector.y * length;
    z += AberrationVector.z * length;
}

void RemoveAberrationXYZ(double& x, double& y, double& z) {
    // The length here is that of the aberrated vector, not the original, so this undoes
    // ApplyAberrationXYZ only to second order in beta.
    const double length = std::sqrt(x * x + y * y + z * z);
    x -= AberrationVector.x * length;
    y -= AberrationVector.y * length;
    z -= AberrationVector.z * length;
}

void ApplyAberrationToUnit(Vector3d& v) {
    v += AberrationVector;
    v.NormalizeInPlace();
}

float SqrtF(float value) { return static_cast<float>(std::sqrt(double(value))); }

void ApplyAberrationToUnitF(Vector3f& v) {
    const float x = v.x + static_cast<float>(AberrationVector.x);
    const float y = v.y + static_cast<float>(AberrationVector.y);
    const float z = v.z + static_cast<float>(AberrationVector.z);
    const float length = SqrtF(x * x + y * y + z * z);
    // A zero sum, as when v equals -beta, leaves v unchanged rather than dividing by zero.
    if (length == 0.0f) return;
    v = {x / length, y / length, z / length};
}

void RotateIntoViewXYZ(double x, double y, double z, double& vx, double& vy, double& vz) {
    const ViewStateRecord& s = ViewState;
    vx = x * s.right.x + y * s.right.y + z * s.right.z;
    vy = x * s.up.x + y * s.up.y + z * s.up.z;
    vz = x * s.forward.x + y * s.forward.y + z * s.forward.z;
}

uint32_t ReadCycleCounter() {
#if defined(__x86_64__) || defined(__i386__)
    // Only the low 32 bits of the counter are kept, so differences wrap at 2^32.
    return static_cast<uint32_t>(__rdtsc());
#else
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
#endif
}

}  // namespace observer
