#pragma once
// Elementary rotations of the series code on the axes of Vector3d (y polar, longitude from x
// towards z), as column-product matrices.

#include <cmath>

#include "foundation/geometry/matrix.h"

namespace solarsystem {

// Rows (cos a, 0, -sin a), (0, 1, 0), (sin a, 0, cos a): raises the longitude of a vector by a.
inline Matrix3 RotationY(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return Matrix3(c, 0, s, 0, 1, 0, -s, 0, c);
}
// Rows (1, 0, 0), (0, cos a, sin a), (0, -sin a, cos a): tilts +z towards +y by a.
inline Matrix3 RotationX(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return Matrix3(1, 0, 0, 0, c, -s, 0, s, c);
}
// Element-wise derivatives with respect to a.
inline Matrix3 RotationYDerivative(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return Matrix3(-s, 0, c, 0, 0, 0, -c, 0, -s);
}
inline Matrix3 RotationXDerivative(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return Matrix3(0, 0, 0, 0, -s, -c, 0, c, -s);
}

}  // namespace solarsystem
