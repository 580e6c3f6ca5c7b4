/*
 * Checks ExtrapolateOutsideSeriesRange, which takes a body's position, its position one second
 * earlier and its velocity, and outside that body's series range blends them toward an orbit from
 * SeriesFallbackElements. At the range edges and inside, and for bodies such as -1, 11, 36 and
 * 186, the vectors come back untouched. Past an edge the series weight falls linearly to zero over
 * 1000 days. Zero input isolates the orbit's share, which the tests compare with blended results.
 * The Earth's orbit pole must follow EclipticInclinationPolynomial and then a fixed row value far
 * from J2000.
 */
#include "solarsystem/series_fallback.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/geometry/frames.h"
#include "solarsystem/tests/series_test_support.h"

namespace solarsystem {
namespace {

struct Vectors {
    Vector3d position, earlier, velocity;
};

// earlier is position minus velocity in each component, e.g. 2e9 + 1 = 2e9 - (-1), so the sample
// already keeps the one-second relation.
Vectors Sample() {
    return {Vector3d(1e11, 2e9, -3e10), Vector3d(1e11 - 5, 2e9 + 1, -3e10 + 2), Vector3d(5, -1, -2)};
}

// Works on a copy and returns it, so each call starts from its own input.
Vectors Apply(double jd, int32_t body, Vectors v) {
    ExtrapolateOutsideSeriesRange(jd, body, v.position, v.earlier, v.velocity);
    return v;
}

class SeriesFallback : public testing::SeriesTest {};

TEST_F(SeriesFallback, RangeEdgesLeaveTheVectors) {
    for (int32_t body : {1, 3, 5, 10}) {
        // Both range edges and J2000 leave all three vectors unchanged.
        for (double jd : {SeriesRangeStart(body), SeriesRangeEnd, 2451545.0}) {
            const Vectors v = Apply(jd, body, Sample());
            EXPECT_EQ(v.position.x, Sample().position.x) << body << " " << jd;
            EXPECT_EQ(v.earlier.z, Sample().earlier.z);
            EXPECT_EQ(v.velocity.y, Sample().velocity.y);
        }
    }
    // Range starts differ per body: 4 and 10 share 1209707.5, and 5 starts earlier at 625307.5.
    EXPECT_EQ(SeriesRangeStart(4), 1209707.5);
    EXPECT_EQ(SeriesRangeStart(10), 1209707.5);
    EXPECT_EQ(SeriesRangeStart(5), 625307.5);
}

TEST_F(SeriesFallback, BodiesOutsideTheTableAreLeftAlone) {
    for (int32_t body : {-1, 11, 36, 186}) {
        const Vectors v = Apply(3e6, body, Sample());
        EXPECT_EQ(v.position.x, Sample().position.x) << body;
        EXPECT_EQ(v.velocity.z, Sample().velocity.z);
    }
}

TEST_F(SeriesFallback, BlendsOverAThousandDays) {
    const Vectors zero{Vector3d(0, 0, 0), Vector3d(0, 0, 0), Vector3d(0, 0, 0)};
    for (int32_t body = 1; body <= 10; ++body) {
        const double jd = SeriesRangeEnd + 500.0;
        // Zero input removes the series part. At 500 of 1000 days past the end both weights are
        // 0.5, so the blend with the sample should be 0.5 * sample plus this.
        const Vectors orbit = Apply(jd, body, zero);  // half the orbit
        const Vectors mixed = Apply(jd, body, Sample());
        EXPECT_NEAR(mixed.position.x, 0.5 * Sample().position.x + orbit.position.x,
                    1e-3 * std::fabs(orbit.position.x) + 1e-3);
        // At 1000 days the series weight is 0, so the input no longer matters.
        const Vectors full = Apply(SeriesRangeEnd + 1000.0, body, Sample());
        const Vectors fullFromZero = Apply(SeriesRangeEnd + 1000.0, body, zero);
        EXPECT_EQ(full.position.x, fullFromZero.position.x) << body;
        EXPECT_EQ(full.velocity.y, fullFromZero.velocity.y) << body;
        // The orbit is where its elements put it.
        const double a = SeriesFallbackElements.after[static_cast<size_t>(body)].semiMajorAxis;
        const double e = SeriesFallbackElements.after[static_cast<size_t>(body)].eccentricity;
        const double r = fullFromZero.position.Length();
        EXPECT_GE(r, a * (1 - e) * 0.999999);
        EXPECT_LE(r, a * (1 + e) * 1.000001);
    }
}

TEST_F(SeriesFallback, MoonBeforeItsRangeWhileJupiterIsInside) {
    const double jd = 1000000.5;  // about -1975
    // The Moon is more than 1000 days before its start of 1209707.5, so the orbit has full weight;
    // Jupiter's range starts at 625307.5, so Jupiter is inside and untouched.
    const Vectors moon = Apply(jd, 10, Sample());
    EXPECT_NE(moon.position.x, Sample().position.x);
    EXPECT_NEAR(moon.position.Length(), 384403000.0, 0.06 * 384403000.0) << "the orbit alone, w = 1";
    const Vectors jupiter = Apply(jd, 5, Sample());
    EXPECT_EQ(jupiter.position.x, Sample().position.x);
    // The Moon 500 days before 1209707.5 weighs the table before the range by one half.
    const Vectors zero{Vector3d(0, 0, 0), Vector3d(0, 0, 0), Vector3d(0, 0, 0)};
    const Vectors half = Apply(1209707.5 - 500.0, 10, zero);
    const Vectors full = Apply(1209707.5 - 1000.0, 10, zero);
    EXPECT_NEAR(half.position.Length(), 0.5 * 384403000.0, 0.06 * 384403000.0);
    EXPECT_NEAR(full.position.Length(), 384403000.0, 0.06 * 384403000.0);
}

// The orbit's pole tilt from the J2000 ecliptic pole, for the Earth.
double EarthInclination(double jd) {
    const Vectors zero{Vector3d(0, 0, 0), Vector3d(0, 0, 0), Vector3d(0, 0, 0)};
    const Vectors v = Apply(jd, 3, zero);
    // position x velocity, the orbit's normal.
    Vector3d n(v.position.y * v.velocity.z - v.position.z * v.velocity.y,
               v.position.z * v.velocity.x - v.position.x * v.velocity.z,
               v.position.x * v.velocity.y - v.position.y * v.velocity.x);
    const Vector3d ecliptic = EclipticMatrix * n;  // internal -> J2000 ecliptic
    // Angle between the normal and the y axis after the rotation; fabs makes it independent of the
    // normal's sense.
    return std::acos(std::fabs(ecliptic.y) / ecliptic.Length());
}

double Polynomial(double t) {
    double p = 0;
    // Horner's rule, with coefficients taken highest power first.
    for (double c : EclipticInclinationPolynomial) p = p * t + c;
    return p;
}

TEST_F(SeriesFallback, EarthInclinationFollowsThePolynomialThenTheRow) {
    const double row = 0.00005 * 0.017453292519943295;
    struct Case {
        double millennia, expected;
    };
    // The cases fit a linear hand-over between 10 and 14 millennia: at 12 both weights are 0.5, at
    // -13 the polynomial keeps 0.25, and beyond that only the row is left.
    const Case cases[] = {
        {2.0, std::fabs(Polynomial(2.0))},
        {-5.0, std::fabs(Polynomial(-5.0))},
        {9.5, std::fabs(Polynomial(9.5))},
        {12.0, std::fabs(0.5 * -Polynomial(12.0) + 0.5 * row)},
        {-13.0, std::fabs(0.25 * -Polynomial(-13.0) + 0.75 * row)},
        {15.0, row},
        {-20.0, row},
    };
    for (const Case& c : cases) {
        // Millennia of 365250 days from J2000.
        const double jd = 2451545.0 + c.millennia * 365250.0;
        EXPECT_NEAR(EarthInclination(jd), c.expected, 1e-9 + 1e-6 * c.expected) << c.millennia;
    }
}

TEST_F(SeriesFallback, SunStaysZeroAndOneSecondStepHoldsAcrossTheBlend) {
    for (double jd : {SeriesRangeEnd + 10.0, 900000.5, 5e6}) {
        // Zero input for body 0 stays zero after the range, far before it and far after it.
        const Vectors sun = Apply(jd, 0, Vectors{Vector3d(0, 0, 0), Vector3d(0, 0, 0), Vector3d(0, 0, 0)});
        EXPECT_EQ(sun.position.Length() + sun.earlier.Length() + sun.velocity.Length(), 0.0);
    }
    for (int32_t body = 1; body <= 10; ++body) {
        // 250 days into the blend, after it, and before every range start shown; at each the
        // result must keep earlier = position - velocity.
        for (double jd : {SeriesRangeEnd + 250.0, SeriesRangeEnd + 2000.0, 600000.5}) {
            const Vectors v = Apply(jd, body, Sample());
            const Vector3d step = v.position - v.earlier;
            // Scaled with the position because subtracting vectors near 1e11 m loses digits.
            const double tol = 1e-12 * v.position.Length() + 1e-6;
            EXPECT_NEAR(step.x, v.velocity.x, tol) << body << " " << jd;
            EXPECT_NEAR(step.y, v.velocity.y, tol);
            EXPECT_NEAR(step.z, v.velocity.z, tol);
        }
    }
}

}  // namespace
}  // namespace solarsystem
