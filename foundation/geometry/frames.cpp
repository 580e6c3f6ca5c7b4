/*
 * Defines the writable frame globals with constant-initialised start values, and ResetFrameGlobals
 * assigns exactly those values again, so a start value changed here must be changed in both
 * places.
 */
#include "foundation/geometry/frames.h"

constinit Matrix3 J2000FrameMatrix = IdentityMatrix;
constinit Matrix3 ViewOrientationMatrix = IdentityMatrix;
constinit Vector3d TelescopeTiltAxis{0.0, 0.1, -1.0};
constinit std::array<double, 361> DegreeSineTable{};
constinit std::array<double, 361> DegreeCosineTable{};

void ResetFrameGlobals() {
    J2000FrameMatrix = IdentityMatrix;
    ViewOrientationMatrix = IdentityMatrix;
    TelescopeTiltAxis = Vector3d{0.0, 0.1, -1.0};
    DegreeSineTable.fill(0.0);
    DegreeCosineTable.fill(0.0);
}
