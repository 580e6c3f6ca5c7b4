#pragma once
// ERFA's 3x3 matrices (r[i][j], axes X Y Z with Z polar) in our storage and axis order (x = X,
// y = Z, z = Y), for the tests and generators that compare with ERFA.

#include "foundation/geometry/matrix.h"

namespace geometry_testing {

inline Matrix3 FromErfa(const double r[3][3]) {
    constexpr int ours[3] = {0, 2, 1};
    Matrix3 m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m.m[i + 3 * j] = r[ours[i]][ours[j]];
    return m;
}

}  // namespace geometry_testing
