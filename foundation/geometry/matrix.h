#pragma once
// 3x3 float64 matrices: every frame change of the program (equator of date, ecliptic,
// horizontal frame, the view, body orientations, orbits, calibrated images).
//
// Matrix3 is stored column by column: the element of row i and column j is m[i + 3j]. A frame
// rotation R takes a direction into its frame by the column product R v and back by the row
// product v R = R^T v. Matrix3Z is stored row by row (s[3i + j]) and belongs to the frame with
// the second and third axes exchanged (Vector3dZ).

#include <type_traits>

#include "foundation/geometry/vector.h"

struct Matrix3 {
    double m[9];

    // Leaves the elements unset, as plain storage.
    Matrix3() = default;
    // The nine values in storage order (column by column).
    constexpr Matrix3(double m0, double m1, double m2, double m3, double m4, double m5, double m6, double m7,
                      double m8)
        : m{m0, m1, m2, m3, m4, m5, m6, m7, m8} {}

    constexpr Matrix3 Transposed() const { return {m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]}; }
    constexpr void Transpose() { *this = Transposed(); }

    // Replaces the matrix by its cofactor matrix over the determinant, which is the transpose of
    // the inverse: a rotation stays as it is, and callers that need the inverse of a general
    // matrix transpose before or after. The determinant is not checked; callers pass regular
    // matrices. The division is skipped when the determinant is exactly 1.
    void Invert();

    // Sets the matrix to the rotation by `angle` (radians) about the unit `axis`: the column
    // product turns a vector by +angle in the right-handed sense, the row product by -angle.
    // The axis is not normalised. (Rodrigues' rotation formula in matrix form.)
    void SetAxisRotation(const Vector3d& axis, double angle);
};

struct Matrix3Z {
    double s[9];

    Matrix3Z() = default;
    // The nine values in storage order (row by row).
    constexpr Matrix3Z(double s0, double s1, double s2, double s3, double s4, double s5, double s6, double s7,
                       double s8)
        : s{s0, s1, s2, s3, s4, s5, s6, s7, s8} {}
};

static_assert(sizeof(Matrix3) == 72 && sizeof(Matrix3Z) == 72);
static_assert(std::is_trivially_copyable_v<Matrix3> && std::is_standard_layout_v<Matrix3>);
static_assert(std::is_trivially_default_constructible_v<Matrix3>);
static_assert(std::is_trivially_copyable_v<Matrix3Z> && std::is_standard_layout_v<Matrix3Z>);

// --- Products with vectors ---

// Column product M v.
constexpr Vector3d operator*(const Matrix3& M, const Vector3d& v) {
    const double* m = M.m;
    return {m[0] * v.x + m[3] * v.y + m[6] * v.z, m[1] * v.x + m[4] * v.y + m[7] * v.z,
            m[2] * v.x + m[5] * v.y + m[8] * v.z};
}
// Row product v M = M^T v.
constexpr Vector3d operator*(const Vector3d& v, const Matrix3& M) {
    const double* m = M.m;
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
            m[6] * v.x + m[7] * v.y + m[8] * v.z};
}
constexpr Vector3d& operator*=(Vector3d& v, const Matrix3& M) { return v = v * M; }

// The same on Vector3f: formed in float64, stored as float32.
inline Vector3f operator*(const Matrix3& M, const Vector3f& v) { return ToVector3f(M * Vector3d(v)); }
inline Vector3f operator*(const Vector3f& v, const Matrix3& M) { return ToVector3f(Vector3d(v) * M); }
inline Vector3f& operator*=(Vector3f& v, const Matrix3& M) { return v = v * M; }

// --- Matrix arithmetic ---

// Element [i + 3j] = sum over k of A[i + 3k] B[k + 3j], so that (A B) v = A (B v).
constexpr Matrix3 operator*(const Matrix3& A, const Matrix3& B) {
    Matrix3 C{0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            C.m[i + 3 * j] = A.m[i] * B.m[3 * j] + A.m[i + 3] * B.m[1 + 3 * j] + A.m[i + 6] * B.m[2 + 3 * j];
        }
    }
    return C;
}

constexpr Matrix3 operator+(const Matrix3& A, const Matrix3& B) {
    Matrix3 C{0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 9; ++k) C.m[k] = A.m[k] + B.m[k];
    return C;
}
constexpr Matrix3 operator-(const Matrix3& A, const Matrix3& B) {
    Matrix3 C{0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 9; ++k) C.m[k] = A.m[k] - B.m[k];
    return C;
}
constexpr Matrix3 operator*(double s, const Matrix3& A) {
    Matrix3 C{0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 9; ++k) C.m[k] = s * A.m[k];
    return C;
}
constexpr Matrix3 operator*(const Matrix3& A, double s) { return s * A; }
constexpr Matrix3 operator-(const Matrix3& A) { return -1.0 * A; }

// m0 (m4 m8 - m5 m7) + m1 (m5 m6 - m3 m8) + m2 (m3 m7 - m4 m6).
constexpr double Matrix3Determinant(const Matrix3& M) {
    const double* m = M.m;
    return m[0] * (m[4] * m[8] - m[5] * m[7]) + m[1] * (m[5] * m[6] - m[3] * m[8]) +
           m[2] * (m[3] * m[7] - m[4] * m[6]);
}

// --- Rotation between two directions ---

// The rotation R (row by row) with R f = t, for unit vectors f and t in the exchanged-axis
// frame. Method of T. Moller and J. F. Hughes, "Efficiently building a matrix to rotate one
// vector to another", Journal of Graphics Tools 4(4), 1999: a reflection pair when the two are
// within |cos| > 0.99 of parallel or opposite, the axis-angle form otherwise. The vectors are
// not normalised here.
Matrix3Z RotationFromToZ(const Vector3dZ& f, const Vector3dZ& t);

// The Matrix3 of a Matrix3Z: the same map expressed in our axis order.
constexpr Matrix3 FromMatrix3Z(const Matrix3Z& S) {
    const double* s = S.s;
    return {s[0], s[6], s[3], s[2], s[8], s[5], s[1], s[7], s[4]};
}

// The rotation M with M from = to (column product), for unit vectors; computed in the
// exchanged-axis frame, so the axis of a half turn follows that frame's auxiliary-axis rule.
Matrix3 RotationFromTo(const Vector3d& from, const Vector3d& to);
