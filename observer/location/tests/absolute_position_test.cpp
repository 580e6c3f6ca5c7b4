/*
 * Tests the conversion between a geodetic place and an absolute position (ecliptic latitude,
 * longitude in [0, 2 pi), distance from the centre). Round trips cover many places, and edge cases
 * cover the poles, longitude pi, the equivalence of 0 and 2 pi, the centre and a point-mass body.
 * A final test checks the results against ERFA's eraGd2gc. Each frame pairs two semi-axes with two
 * matrices; kEarthPlain uses identities so results match plain geodetic formulas.
 */
#include "observer/location/absolute_position.h"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "foundation/geometry/frames.h"

namespace observer {
namespace {

constexpr double kPi = std::numbers::pi;
// The equatorial and polar semi-axes in metres: the tests treat kA on the equator as the surface,
// and kB + 100 on the axis as 100 m over the pole.
constexpr double kA = 6378137.0;
constexpr double kB = 6356752.314245179;

// Rotation about y by `angle`, column storage.
Matrix3 RotationAboutY(double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // Stored by columns, so the first three values are where the x axis goes.
    return {c, 0, -s, 0, 1, 0, s, 0, c};
}

const SiteFrame kEarth{kA, kB, RotationAboutY(1.0), EclipticMatrix};
const SiteFrame kEarthPlain{kA, kB, IdentityMatrix, IdentityMatrix};

// std::remainder brings a difference into [-pi, pi], so longitudes a whole turn apart compare as
// equal.
double AngleDifference(double a, double b) { return std::remainder(a - b, 2.0 * kPi); }

TEST(AbsolutePosition, RoundTripOnTheEarth) {
    // EclipticMatrix must hold exactly the cosine and sine of a fixed angle, checked bit for bit.
    EXPECT_EQ(EclipticMatrix.m[4], std::cos(0.40909260143931053));
    EXPECT_EQ(EclipticMatrix.m[5], std::sin(0.40909260143931053));
    const SitePlace places[] = {
        {0.7935963627450106, -0.16056544304666723, 128.0},
        {-0.5, 1.2, 0.0},
        {0.3, -2.9, 1e6},
        {-1.1, 3.0, 128.0},
        {0.0, 0.0, 0.0},
        {kPi / 2 - 1e-6, 0.4, 50.0},
        {-(kPi / 2 - 1e-6), -0.4, 1e6},
        {1.5, kPi, 2000.0},
        {-0.2, kPi, 0.0},
    };
    for (const SitePlace& place : places) {
        SCOPED_TRACE(testing::Message() << place.latitude << " " << place.longitude << " " << place.height);
        const SitePlace absolute = ConvertSiteToAbsolute(place, kEarth);
        // The absolute longitude must lie in [0, 2 pi), while the geodetic longitude comes back in
        // (-pi, pi].
        EXPECT_GE(absolute.longitude, 0.0);
        EXPECT_LT(absolute.longitude, 2 * kPi);
        const SitePlace back = ConvertSiteFromAbsolute(absolute, kEarth);
        EXPECT_NEAR(back.latitude, place.latitude, 1e-9);
        EXPECT_NEAR(AngleDifference(back.longitude, place.longitude), 0.0, 1e-9);
        EXPECT_GT(back.longitude, -kPi);
        EXPECT_LE(back.longitude, kPi);
        // Heights are compared to a millimetre and angles to 1e-9 radians.
        EXPECT_NEAR(back.height, place.height, 1e-3);
        if (place.latitude < 0) {
            EXPECT_LT(back.latitude, 0.0);
        }
    }
}

TEST(AbsolutePosition, HeightBelowAMicrometreComesBackAsZero) {
    for (double h : {0.0, 5e-7}) {
        // Heights below a micrometre must come back as exactly 0, so a surface place converted
        // twice keeps a zero height.
        const SitePlace back = ConvertSiteFromAbsolute(ConvertSiteToAbsolute({0.6, -0.3, h}, kEarth), kEarth);
        EXPECT_EQ(back.height, 0.0) << h;
    }
    // Inside the ellipsoid the height is a distance too, never negative.
    const SitePlace absolute{0.3, 1.0, 6.0e6};
    // 6.0e6 m is below both semi-axes, so this point lies inside the ellipsoid.
    EXPECT_GT(ConvertSiteFromAbsolute(absolute, kEarth).height, 0.0);
}

TEST(AbsolutePosition, PointOnTheAxisHasLongitudeZero) {
    // An exact quarter turn about z takes the body's x axis onto the ecliptic pole and back.
    const Matrix3 quarter_turn{0, 1, 0, -1, 0, 0, 0, 0, 1};
    const SiteFrame frame{kA, kB, quarter_turn, IdentityMatrix};
    // After the quarter turn, the point lies on the ecliptic axis, where longitude has no value,
    // and it must come out as exactly 0.
    const SitePlace absolute = ConvertSiteToAbsolute({0.0, 0.0, 100.0}, frame);
    EXPECT_EQ(absolute.longitude, 0.0);
    EXPECT_NEAR(absolute.latitude, -kPi / 2, 1e-15);
    const SitePlace geodetic = ConvertSiteFromAbsolute({0.0, 0.0, kB + 100.0}, frame);
    EXPECT_EQ(geodetic.longitude, 0.0);
    EXPECT_NEAR(geodetic.latitude, kPi / 2, 1e-12);
    EXPECT_NEAR(geodetic.height, 100.0, 1e-6);
}

TEST(AbsolutePosition, SouthernPlaceKeepsANegativeLatitude) {
    // With identity frames at 8000 km, the tolerance allows the small gap between the two
    // latitudes; the sign is what is tested.
    const SitePlace back = ConvertSiteFromAbsolute({-0.7, 2.0, 8.0e6}, kEarthPlain);
    EXPECT_NEAR(back.latitude, -0.7, 0.01);
    EXPECT_LT(back.latitude, 0.0);
}

TEST(AbsolutePosition, LongitudeFieldZeroStoresTwoPi) {
    // A longitude field of 0 degrees stores 2 pi, and 2 pi shows as 0 degrees. Both values must
    // then convert to the same place.
    EXPECT_EQ(AbsoluteLongitudeFromDegrees(0.0), 2 * kPi);
    EXPECT_EQ(AbsoluteLongitudeDegrees(2 * kPi), 0.0);
    // 2 pi and 0 are one direction.
    const SitePlace a = ConvertSiteFromAbsolute({0.2, 2 * kPi, 7e6}, kEarth);
    const SitePlace b = ConvertSiteFromAbsolute({0.2, 0.0, 7e6}, kEarth);
    EXPECT_NEAR(a.latitude, b.latitude, 1e-12);
    EXPECT_NEAR(AngleDifference(a.longitude, b.longitude), 0.0, 1e-12);
}

TEST(AbsolutePosition, GeodeticLongitudeOfPiStaysPi) {
    // A half turn about y maps +x exactly onto -x with z = +0, the edge of the range.
    const SiteFrame half_turn{kA, kB, Matrix3{-1, 0, 0, 0, 1, 0, 0, 0, -1}, IdentityMatrix};
    // The result must be exactly +pi, not -pi, keeping the geodetic range (-pi, pi].
    EXPECT_EQ(ConvertSiteFromAbsolute({0.0, 0.0, 7e6}, half_turn).longitude, kPi);
    const SitePlace back = ConvertSiteFromAbsolute(ConvertSiteToAbsolute({0.4, kPi, 10.0}, kEarth), kEarth);
    EXPECT_NEAR(std::abs(back.longitude), kPi, 1e-12);
}

TEST(AbsolutePosition, PointMassAndCentreGiveNoNaN) {
    // Semi-axes of 0 make a point-mass body, whose height is the plain distance from the centre.
    const SiteFrame point_mass{0.0, 0.0, RotationAboutY(0.5), EclipticMatrix};
    const SitePlace from = ConvertSiteFromAbsolute({0.3, 1.0, 5000.0}, point_mass);
    EXPECT_NEAR(from.height, 5000.0, 1e-9);
    const SitePlace to = ConvertSiteToAbsolute(from, point_mass);
    EXPECT_NEAR(to.latitude, 0.3, 1e-12);
    EXPECT_NEAR(AngleDifference(to.longitude, 1.0), 0.0, 1e-12);
    EXPECT_NEAR(to.height, 5000.0, 1e-9);

    for (const SiteFrame& frame : {kEarth, point_mass}) {
        // Distance 0 is the centre itself, which must give an all-zero place in both frames rather
        // than NaN.
        const SitePlace centre = ConvertSiteFromAbsolute({0.3, 1.0, 0.0}, frame);
        EXPECT_EQ(centre.latitude, 0.0);
        EXPECT_EQ(centre.longitude, 0.0);
        EXPECT_EQ(centre.height, 0.0);
    }
    EXPECT_EQ(ConvertSiteToAbsolute({0.3, 1.0, 0.0}, point_mass).height, 0.0);
    // On the equator exactly on the surface the iteration meets a zero step.
    const SitePlace surface = ConvertSiteFromAbsolute({0.0, 0.5, kA}, kEarthPlain);
    EXPECT_FALSE(std::isnan(surface.latitude + surface.longitude + surface.height));
    EXPECT_EQ(surface.height, 0.0);
}

TEST(AbsolutePosition, AgreesWithErfaGeodeticToGeocentric) {
    const double places[][3] = {
        {0.7935963627450106, 0.16056544304666723, 128.0},
        {-0.6, -2.0, 0.0},
        {1.4, 3.0, 3000.0},
        {-1.5, 0.7, 1e6},
        {0.0, -kPi / 2, 50.0},
    };
    for (const auto& [phi, east, h] : places) {
        SCOPED_TRACE(testing::Message() << phi << " " << east << " " << h);
        double xyz[3];
        // Ellipsoid 1 with an east-positive longitude, the negation of ours; 0 means success. The
        // heights agree to a millimetre only if kA and kB match that ellipsoid.
        ASSERT_EQ(eraGd2gc(1, east, phi, h, xyz), 0);
        const double r = std::sqrt(xyz[0] * xyz[0] + xyz[1] * xyz[1] + xyz[2] * xyz[2]);
        const SitePlace absolute = ConvertSiteToAbsolute({phi, -east, h}, kEarthPlain);
        EXPECT_NEAR(absolute.height, r, 1e-3);
        // The absolute latitude is the geocentric one: asin of z over the distance.
        EXPECT_NEAR(absolute.latitude, std::asin(xyz[2] / r), 1e-12);
        // Expected absolute longitude: our west-positive longitude folded into [0, 2 pi).
        double expected = std::fmod(-east, 2 * kPi);
        if (expected < 0) expected += 2 * kPi;
        EXPECT_NEAR(AngleDifference(absolute.longitude, expected), 0.0, 1e-12);
        // ERFA's (X, Y, Z) is our (x, z, y): the longitude of its vector, west positive.
        EXPECT_NEAR(AngleDifference(absolute.longitude, -std::atan2(xyz[1], xyz[0])), 0.0, 1e-12);
    }
}

}  // namespace
}  // namespace observer
