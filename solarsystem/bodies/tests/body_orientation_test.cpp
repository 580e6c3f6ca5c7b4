/*
 * Checks how ComputeBodyOrientation and OrientationMatrix turn a pole right ascension, pole
 * declination and meridian angle into a rotation matrix. The fixture points every case at the
 * single record BodyTable[40] and fills its six rotation elements. The tests then read back the
 * current matrix and the one-second-earlier matrix stored through the record's pointers. This
 * frame keeps the pole on y rather than z. So the matrix must send the pole direction to +y, stay
 * orthonormal with determinant one, and equal the classical z-polar rotation with the second and
 * third axes exchanged.
 */
#include "solarsystem/bodies/body_orientation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "observer/time/time_state.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/bodies/tests/body_test_support.h"

namespace solarsystem {
namespace {

using testing::ExpectMatrixEq;
using testing::ExpectMatrixNear;

// Radians per degree; the rotation elements are stored in degrees, while OrientationMatrix takes
// radians.
constexpr double kDeg = std::numbers::pi / 180.0;

class BodyOrientationTest : public testing::BodyTest {
  protected:
    void SetUp() override {
        BodyTest::SetUp();
        // Sets the epoch that elapsed days are counted from; the Mars case evaluates at exactly
        // this date, where the rate terms contribute nothing.
        observer::J2000Jd = 2451545.0;
    }
    // A record with the given rotation elements (degrees) and its own matrices.
    BodyRecord& Elements(double ra, double ra_rate, double dec, double dec_rate, double w, double w_rate) {
        // Every call reuses record 40, so a reference returned earlier sees values written by a
        // later call; each case reads its results before the next call.
        BodyRecord& b = BodyTable[40];
        b.poleRa = ra;
        b.poleRaRate = ra_rate;
        b.poleDec = dec;
        b.poleDecRate = dec_rate;
        b.meridian = w;
        b.meridianRate = w_rate;
        return b;
    }
};

// Rotation by the angle about the y axis, the axis OrientationMatrix sends the pole to, so
// left-multiplying an orientation by it turns the body about its own pole.
Matrix3 AboutPole(double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return Matrix3(c, 0, -s, 0, 1, 0, s, 0, c);
}

TEST_F(BodyOrientationTest, FixedCases) {
    // All elements zero put the pole at right ascension 0, declination 0, which is the x axis
    // here, so the expected matrix carries x to y. A tolerance of zero requires this exactly, and
    // with no rates the earlier matrix is identical.
    BodyRecord& zero = Elements(0, 0, 0, 0, 0, 0);
    ComputeBodyOrientation(2460000.5, zero);
    const Matrix3 pole_on_x(0, 1, 0, -1, 0, 0, 0, 0, 1);
    ExpectMatrixNear(*zero.orientation, pole_on_x, 0.0);
    ExpectMatrixNear(*zero.previousOrientation, pole_on_x, 0.0);

    // A pole at declination 90 already lies on y, giving the identity; 1e-15 absorbs cos(90°) not
    // being exactly zero in floating point.
    BodyRecord& up = Elements(0, 0, 90, 0, 0, 0);
    ComputeBodyOrientation(2455000.0, up);
    const Matrix3 identity(1, 0, 0, 0, 1, 0, 0, 0, 1);
    ExpectMatrixNear(*up.orientation, identity, 1e-15);
    ExpectMatrixNear(*up.previousOrientation, identity, 1e-15);

    // At the epoch itself the rates must drop out bit for bit, leaving the matrix built from the
    // base angles in radians.
    BodyRecord& mars = Elements(317.681, -0.108, 52.886, -0.061, 266.901, 350.891983);
    ComputeBodyOrientation(2451545.0, mars);
    ExpectMatrixEq(*mars.orientation, OrientationMatrix(317.681 * kDeg, 52.886 * kDeg, 266.901 * kDeg));
}

TEST_F(BodyOrientationTest, PoleGoesToYAndTheMatrixIsARotation) {
    // A fixed seed keeps the 200 samples the same on every run; w spans several turns either way,
    // so large meridian angles are covered.
    std::mt19937_64 random(16);
    std::uniform_real_distribution<double> ra(0, 2 * std::numbers::pi),
        dec(-std::numbers::pi / 2, std::numbers::pi / 2), w(-50.0, 50.0);
    for (int n = 0; n < 200; ++n) {
        const double a = ra(random), d = dec(random);
        const Matrix3 o = OrientationMatrix(a, d, w(random));
        // Unit pole vector in this frame: declination sets the y component and right ascension
        // turns it in the x–z plane, e.g. a = 0, d = 0 gives (1, 0, 0).
        const Vector3d pole(std::cos(d) * std::cos(a), std::sin(d), std::cos(d) * std::sin(a));
        const Vector3d y = o * pole;
        EXPECT_NEAR(y.x, 0.0, 1e-15);
        EXPECT_NEAR(y.y, 1.0, 1e-15);
        EXPECT_NEAR(y.z, 0.0, 1e-15);
        // The product with the transpose being the identity, together with a determinant of +1,
        // shows a proper rotation with no scaling or reflection.
        ExpectMatrixNear(o * o.Transposed(), Matrix3(1, 0, 0, 0, 1, 0, 0, 0, 1), 1e-15);
        EXPECT_NEAR(Matrix3Determinant(o), 1.0, 1e-15);
    }
}

TEST_F(BodyOrientationTest, EarlierMatrixIsTurnedBackAboutThePole) {
    // Prograde, zero and retrograde meridian rates, in degrees per day.
    for (const double rate : {350.891983, 0.0, -501.1600928}) {
        SCOPED_TRACE(rate);
        BodyRecord& b = Elements(257.311, 0, -15.175, 0, 293.81, rate);
        ComputeBodyOrientation(2458000.25, b);
        // The earlier matrix lies one second back: the rate divided by 86400 gives degrees per
        // second (350.891983 / 86400 ≈ 0.00406°), turned the opposite way about the pole.
        const Matrix3 turned_back = AboutPole(-rate / 86400.0 * kDeg) * *b.orientation;
        ExpectMatrixNear(*b.previousOrientation, turned_back, 1e-9);
        // With no rotation the two matrices must match exactly, not just within tolerance.
        if (rate == 0.0) ExpectMatrixEq(*b.previousOrientation, *b.orientation);
    }
}

// R3(W - 90) R1(90 - dec) R3(90 + ra) on axes with z polar, rows as usual.
TEST_F(BodyOrientationTest, EqualsTheClassicalRotationWithYAndZExchanged) {
    // r3 and r1 are the elementary rotations about the third and first axes in classical form.
    auto r3 = [](double t) {
        return std::array<std::array<double, 3>, 3>{
            {{std::cos(t), std::sin(t), 0}, {-std::sin(t), std::cos(t), 0}, {0, 0, 1}}};
    };
    auto r1 = [](double t) {
        return std::array<std::array<double, 3>, 3>{
            {{1, 0, 0}, {0, std::cos(t), std::sin(t)}, {0, -std::sin(t), std::cos(t)}}};
    };
    // Plain 3×3 product, so the reference does not depend on Matrix3's own multiplication.
    auto mul = [](const auto& a, const auto& b) {
        std::array<std::array<double, 3>, 3> c{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
        return c;
    };
    // A meridian of 1234.5° is more than three turns, so angles past 360° are covered as well.
    const double ra = 268.05 * kDeg, dec = 64.49 * kDeg, w = 1234.5 * kDeg;
    const auto r =
        mul(mul(r3(w - std::numbers::pi / 2), r1(std::numbers::pi / 2 - dec)), r3(std::numbers::pi / 2 + ra));
    const Matrix3 o = OrientationMatrix(ra, dec, w);
    // Exchanging indices 1 and 2 maps the classical z-polar axes onto this frame's y-polar ones;
    // o.m[i + 3 * j] is compared with row swap[i], column swap[j] of r.
    const int swap[3] = {0, 2, 1};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(o.m[i + 3 * j], r[swap[i]][swap[j]], 4e-15) << i << j;
}

}  // namespace
}  // namespace solarsystem
