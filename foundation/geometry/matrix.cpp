/*
 * Holds the out-of-line Matrix3 operations and the rotation between two directions. RotationFromTo
 * converts both vectors into the exchanged-axis frame, builds a row-by-row Matrix3Z there with
 * RotationFromToZ, and maps it back through FromMatrix3Z.
 */
#include "foundation/geometry/matrix.h"

#include <cmath>

void Matrix3::Invert() {
    const double d = Matrix3Determinant(*this);
    // The copy is needed because m is overwritten while the old elements are still being read.
    const Matrix3 o = *this;
    const double* a = o.m;
    m[0] = a[4] * a[8] - a[5] * a[7];
    m[1] = a[5] * a[6] - a[3] * a[8];
    m[2] = a[3] * a[7] - a[4] * a[6];
    m[3] = a[2] * a[7] - a[1] * a[8];
    m[4] = a[0] * a[8] - a[2] * a[6];
    m[5] = a[1] * a[6] - a[0] * a[7];
    m[6] = a[1] * a[5] - a[2] * a[4];
    m[7] = a[2] * a[3] - a[0] * a[5];
    m[8] = a[0] * a[4] - a[1] * a[3];
    // For a rotation, the cofactor matrix equals the matrix itself, so skipping the division when
    // d is exactly 1 leaves it bit-for-bit unchanged.
    if (d != 1.0) {
        const double inverse = 1.0 / d;
        for (double& e : m) e *= inverse;
    }
}

void Matrix3::SetAxisRotation(const Vector3d& axis, double angle) {
    const double x = axis.x, y = axis.y, z = axis.z;
    const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    m[0] = x * x + (1.0 - x * x) * c;
    m[1] = x * y * t + z * s;
    m[2] = x * z * t - y * s;
    m[3] = x * y * t - z * s;
    m[4] = y * y + (1.0 - y * y) * c;
    m[5] = y * z * t + x * s;
    m[6] = x * z * t + y * s;
    m[7] = y * z * t - x * s;
    m[8] = z * z + (1.0 - z * z) * c;
}

namespace {

// The coordinate axis along the smallest absolute component of f; the first of x, y, z wins
// a tie.
Vector3dZ AuxiliaryAxis(const Vector3dZ& f) {
    const double ax = std::fabs(f.x), ay = std::fabs(f.y), az = std::fabs(f.z);
    if (ax <= ay && ax <= az) return {1.0, 0.0, 0.0};
    if (ay <= az) return {0.0, 1.0, 0.0};
    return {0.0, 0.0, 1.0};
}

}  // namespace

Matrix3Z RotationFromToZ(const Vector3dZ& f, const Vector3dZ& t) {
    const double c = Dot(f, t);
    Matrix3Z R;
    double* r = R.s;
    // Near parallel or opposite vectors make 1 - c*c tiny, and the axis-angle form below would
    // divide by almost zero; two reflections built from an auxiliary axis avoid that.
    if (std::fabs(c) > 0.99) {
        const Vector3dZ a = AuxiliaryAxis(f);
        const Vector3dZ u = a - f;
        const Vector3dZ v = a - t;
        const double uu = Dot(u, u), vv = Dot(v, v);
        const double c1 = 2.0 / uu;
        const double c2 = 2.0 / vv;
        const double c3 = 4.0 * Dot(u, v) / (uu * vv);
        const double uc[3] = {u.x, u.y, u.z};
        const double vc[3] = {v.x, v.y, v.z};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                r[3 * i + j] =
                    (i == j ? 1.0 : 0.0) - c1 * uc[i] * uc[j] - c2 * vc[i] * vc[j] + c3 * vc[i] * uc[j];
            }
        }
        return R;
    }
    const Vector3dZ w = Cross(f, t);
    // h = 1/(1 + c); for example, f = x and t = y give c = 0, h = 1 and w = z, so r[1] = -1 and
    // r[3] = 1, and column 0 becomes t.
    const double h = (1.0 - c) / (1.0 - c * c);
    r[0] = c + h * w.x * w.x;
    r[1] = h * w.x * w.y - w.z;
    r[2] = h * w.x * w.z + w.y;
    r[3] = h * w.x * w.y + w.z;
    r[4] = c + h * w.y * w.y;
    r[5] = h * w.y * w.z - w.x;
    r[6] = h * w.x * w.z - w.y;
    r[7] = h * w.y * w.z + w.x;
    r[8] = c + h * w.z * w.z;
    return R;
}

Matrix3 RotationFromTo(const Vector3d& from, const Vector3d& to) {
    return FromMatrix3Z(RotationFromToZ(ToVector3dZ(from), ToVector3dZ(to)));
}
