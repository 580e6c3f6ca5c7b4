/*
 * Tests Matrix3 from its element layout up. Storage is column by column. m * v is the column
 * product, and v * m the row product, which applies the transpose. Rotations are right-handed,
 * Invert yields the transposed inverse, and RotationFromTo turns one unit vector onto another in
 * both axis frames. Random inputs come from a fixed-seed engine, so every run sees the same
 * matrices.
 */
#include "foundation/geometry/matrix.h"

#include <gtest/gtest.h>

#include <numbers>
#include <random>

namespace {

constexpr double kPi = std::numbers::pi;

void ExpectNear(const Vector3d& v, const Vector3d& w, double tolerance) {
    EXPECT_NEAR(v.x, w.x, tolerance);
    EXPECT_NEAR(v.y, w.y, tolerance);
    EXPECT_NEAR(v.z, w.z, tolerance);
}

void ExpectNear(const Matrix3& a, const Matrix3& b, double tolerance) {
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(a.m[k], b.m[k], tolerance) << "element " << k;
}

constexpr Matrix3 kIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1};

// Draws test inputs; AnyMatrix and AnyVector take each element uniformly from [-2, 2).
class RandomSource {
  public:
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(engine_); }
    Matrix3 AnyMatrix() {
        Matrix3 m;
        for (double& e : m.m) e = Uniform(-2, 2);
        return m;
    }
    Vector3d AnyVector() { return {Uniform(-2, 2), Uniform(-2, 2), Uniform(-2, 2)}; }
    // Draws again whenever Normalize refuses (length not above 0), so every returned vector has
    // been scaled to unit length.
    Vector3d UnitVector() {
        for (;;) {
            Vector3d v = AnyVector();
            if (v.Normalize()) return v;
        }
    }

  private:
    // The seed is fixed, so a failure repeats on every run.
    std::mt19937_64 engine_{20261214};
};

TEST(Matrix, StorageIsColumnByColumn) {
    const Matrix3 m{0, 1, 2, 3, 4, 5, 6, 7, 8};
    // Element (row 0, column 1) is m3: the column product picks it for the y component.
    EXPECT_EQ((m * Vector3d{0, 1, 0}).x, 3.0);
    EXPECT_EQ((Vector3d{1, 0, 0} * m).y, 3.0);
    const Matrix3 t = m.Transposed();
    EXPECT_EQ(t.m[1], 3.0);
    EXPECT_EQ(t.m[3], 1.0);
    Matrix3 u = m;
    u.Transpose();
    ExpectNear(u, t, 0);
}

TEST(Matrix, AxisRotationAboutY) {
    Matrix3 r;
    r.SetAxisRotation({0, 1, 0}, kPi / 2);
    ExpectNear(r * Vector3d{1, 0, 0}, {0, 0, -1}, 1e-15);
    // The row product applies the transpose, a quarter turn the other way; *= on a vector does the
    // same.
    ExpectNear(Vector3d{1, 0, 0} * r, {0, 0, 1}, 1e-15);
    Vector3d v{1, 0, 0};
    v *= r;
    ExpectNear(v, {0, 0, 1}, 1e-15);
    // Right-handed about z: x turns towards y.
    r.SetAxisRotation({0, 0, 1}, kPi / 2);
    ExpectNear(r * Vector3d{1, 0, 0}, {0, 1, 0}, 1e-15);
}

TEST(Matrix, ProductComposesColumnProducts) {
    RandomSource random;
    for (int n = 0; n < 100; ++n) {
        const Matrix3 a = random.AnyMatrix(), b = random.AnyMatrix();
        const Vector3d v = random.AnyVector();
        // Checking both associations ties matrix multiplication to the storage order that the two
        // vector products use.
        ExpectNear((a * b) * v, a * (b * v), 1e-12);
        ExpectNear(v * (a * b), (v * a) * b, 1e-12);
    }
}

TEST(Matrix, ElementWiseArithmetic) {
    const Matrix3 a{1, 2, 3, 4, 5, 6, 7, 8, 9}, b{9, 8, 7, 6, 5, 4, 3, 2, 1};
    ExpectNear(a + b, {10, 10, 10, 10, 10, 10, 10, 10, 10}, 0);
    ExpectNear(a - b, {-8, -6, -4, -2, 0, 2, 4, 6, 8}, 0);
    ExpectNear(2.0 * a, {2, 4, 6, 8, 10, 12, 14, 16, 18}, 0);
    ExpectNear(a * 2.0, 2.0 * a, 0);
    ExpectNear(-a, {-1, -2, -3, -4, -5, -6, -7, -8, -9}, 0);
    // The diagonal gives 2 * 3 * 4 = 24; exchanging the first two axes flips orientation, giving
    // -1.
    EXPECT_EQ(Matrix3Determinant(Matrix3{2, 0, 0, 0, 3, 0, 0, 0, 4}), 24.0);
    EXPECT_EQ(Matrix3Determinant(Matrix3{0, 1, 0, 1, 0, 0, 0, 0, 1}), -1.0);
}

TEST(Matrix, Vector3fProductsAreFormedInFloat64) {
    // 4097 * 4097 - 4095 * 4097 is 8194; float32 products would give 8193.
    const Matrix3 m{4097, 0, 0, -4095, 1, 0, 0, 0, 1};
    const Vector3f v{4097, 4097, 0};
    EXPECT_EQ((m * v).x, 8194.0f);
    // v * m^T is the same column product as m * v, so it must also give 8194, and so must *=.
    EXPECT_EQ((v * m.Transposed()).x, 8194.0f);
    Vector3f w = v;
    w *= m.Transposed();
    EXPECT_EQ(w.x, 8194.0f);
}

TEST(Matrix, InvertLeavesRotationsAndGivesTheTransposedInverse) {
    RandomSource random;
    for (int n = 0; n < 20; ++n) {
        Matrix3 r;
        r.SetAxisRotation(random.UnitVector(), random.Uniform(-kPi, kPi));
        Matrix3 inverted = r;
        inverted.Invert();
        // A rotation's inverse is its transpose, so its transposed inverse is the rotation itself.
        ExpectNear(inverted, r, 1e-15);
    }
    const Matrix3 a{2, 1, 0.5, -1, 3, 0.25, 0.75, -0.5, 4};  // regular, not orthogonal
    Matrix3 x = a;
    x.Invert();
    // Transposing after Invert gives the true inverse, checked from both sides.
    x.Transpose();
    ExpectNear(a * x, kIdentity, 1e-12);
    ExpectNear(x * a, kIdentity, 1e-12);
    Matrix3 y = a;
    y.Transpose();
    // Transposing first also works: the transposed inverse of a^T is a^-1.
    y.Invert();
    ExpectNear(a * y, kIdentity, 1e-12);
    // Without the transpose it is not the inverse.
    Matrix3 z = a;
    z.Invert();
    // Element 1 is row 1, column 0 of the product, which a true inverse would make 0.
    EXPECT_GT(std::fabs((a * z).m[1]), 0.01);
}

TEST(Matrix, InvertSkipsTheDivisionForDeterminantOne) {
    // Shear with determinant exactly 1: the cofactors come out unscaled.
    Matrix3 s{1, 0, 0, 3, 1, 0, 0, 0, 1};
    s.Invert();
    // The inverse of the shear has -3 at row 0, column 1; the expected -3 sits at m[1], row 1,
    // column 0, because the result is its transpose.
    ExpectNear(s, {1, -3, 0, 0, 1, 0, 0, 0, 1}, 0);
    Matrix3 d{2, 0, 0, 0, 4, 0, 0, 0, 8};
    d.Invert();
    // The determinant is 64, and cofactors 32, 16 and 8 divided by it give 0.5, 0.25 and 0.125,
    // all exact in binary, so tolerance 0 holds.
    ExpectNear(d, {0.5, 0, 0, 0, 0.25, 0, 0, 0, 0.125}, 0);
}

// The unit vector at angle `angle` from `from` (unit), in a random direction around it.
Vector3d AtAngle(const Vector3d& from, double angle, RandomSource& random) {
    // The cross product with a random unit vector is perpendicular to from; normalised, it and
    // from span the plane the result turns in.
    Vector3d side = Cross(from, random.UnitVector());
    side.Normalize();
    return std::cos(angle) * from + std::sin(angle) * side;
}

TEST(RotationFromTo, TurnsFromOntoTo) {
    RandomSource random;
    // Dot products near +1 and -1 probe nearly equal and nearly opposite vectors; 0.9999999 is an
    // angle of about 4.5e-4 radians.
    for (double dot : {0.995, 0.98, -0.995, -0.98, 0.9999999}) {
        for (int n = 0; n < 20; ++n) {
            const Vector3d from = random.UnitVector();
            const Vector3d to = AtAngle(from, std::acos(dot), random);
            ASSERT_NEAR(Dot(from, to), dot, 1e-12);
            const Matrix3 m = RotationFromTo(from, to);
            ExpectNear(m * from, to, 1e-12);
            // A determinant of 1 rules out a reflection that also maps from onto to.
            EXPECT_NEAR(Matrix3Determinant(m), 1.0, 1e-12);
        }
    }
    for (int n = 0; n < 200; ++n) {
        const Vector3d from = random.UnitVector(), to = random.UnitVector();
        const Matrix3 m = RotationFromTo(from, to);
        ExpectNear(m * from, to, 1e-12);
        ExpectNear(m * m.Transposed(), kIdentity, 1e-12);
    }
}

TEST(RotationFromTo, SameAndOppositeVectors) {
    RandomSource random;
    const Vector3d v = random.UnitVector();
    ExpectNear(RotationFromTo(v, v), kIdentity, 1e-15);
    // The auxiliary axis in the exchanged frame is its (0, 1, 0), our z: the half turn is
    // about our y.
    ExpectNear(RotationFromTo({1, 0, 0}, {-1, 0, 0}), {-1, 0, 0, 0, 1, 0, 0, 0, -1}, 1e-15);
}

TEST(RotationFromTo, ExchangedFrameAgreesWithOurs) {
    RandomSource random;
    for (int n = 0; n < 20; ++n) {
        const Vector3d f = random.UnitVector(), t = random.UnitVector(), v = random.AnyVector();
        const Matrix3Z s = RotationFromToZ(ToVector3dZ(f), ToVector3dZ(t));
        // s applied (row by row) in the exchanged frame.
        const Vector3dZ vz = ToVector3dZ(v);
        // Elements s[0] to s[2] form the first row, s[3] to s[5] the second, s[6] to s[8] the
        // third.
        const Vector3dZ sv{s.s[0] * vz.x + s.s[1] * vz.y + s.s[2] * vz.z,
                           s.s[3] * vz.x + s.s[4] * vz.y + s.s[5] * vz.z,
                           s.s[6] * vz.x + s.s[7] * vz.y + s.s[8] * vz.z};
        // Back in our frame, this must match FromMatrix3Z(s) applied to v directly.
        ExpectNear(ToVector3d(sv), FromMatrix3Z(s) * v, 1e-14);
    }
}

}  // namespace
