/*
 * Checks the magnitude code: the brightness laws through ComputeBodyAppearance on exact
 * geometries, and SaturnMagnitude's ring rule. It also covers StoreMagnitude's conversion to
 * hundredths of a magnitude in an int16_t, and which bodies ComputeAllMagnitudes refreshes. Stored
 * values are compared as integers, so each expected value fixes the truncation as well as the law.
 * The fixture links observerAwayFromHomeBody to away_, so a test can flip it between calls.
 */
#include "solarsystem/bodies/body_magnitudes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "observer/location/site_values.h"
#include "observer/projection/view_frame.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/bodies/chart_inputs.h"
#include "solarsystem/bodies/tests/body_test_support.h"

namespace solarsystem {
namespace {

constexpr double kAu = 149597870660.0;
// A value no case writes, so an unchanged sentinel shows that nothing was stored.
constexpr int16_t kSentinel = 1234;

class MagnitudeTest : public testing::BodyTest {
  protected:
    void SetUp() override {
        BodyTest::SetUp();
        TheChartInputs.observerAwayFromHomeBody = &away_;
        observer::HomeBody = kEarth;
    }

    // Puts `body` at rAu on the x axis and the observer deltaMetres from it, so that the phase
    // angle is 0, 90 or 180 degrees exactly (cos i = 1, 0, -1).
    static void Place(int32_t body, double rAu, double deltaMetres, int phaseDegrees) {
        const Vector3d P(rAu * kAu, 0, 0);
        *BodyTable[body].position = P;
        const Vector3d towardBody = phaseDegrees == 0    ? Vector3d(1, 0, 0)
                                    : phaseDegrees == 90 ? Vector3d(0, 1, 0)
                                                         : Vector3d(-1, 0, 0);
        // Full phase puts the observer on the Sun's side: with rAu 1 and deltaMetres kAu it stands
        // at the origin, where the Sun is.
        observer::ViewState.observer = P - deltaMetres * towardBody;
    }

    int32_t away_ = 0;
};

// --- The numeric cases of the laws ---

struct PlacedCase {
    const char* what;
    int32_t body;
    double absoluteMagnitude;  // NaN: the table's value
    double rAu;
    double deltaMetres;
    int phaseDegrees;
    int16_t expected;
};

TEST_F(MagnitudeTest, StoresTheLawsOfEachBodyForExactGeometries) {
    const double keep = std::numeric_limits<double>::quiet_NaN();
    // Expected values are hundredths: with r = delta = 1 AU at full phase, the general law gives
    // the absolute magnitude 5.0, stored as 500.
    const PlacedCase cases[] = {
        {"general law, full phase", 20, 5.0, 1, kAu, 0, 500},
        {"general law, 90 degrees", 20, 5.0, 1, kAu, 90, 574},
        {"general law, 180 degrees", 20, 5.0, 1, kAu, 180, 999},
        {"Mercury", kMercury, keep, 0.4, kAu, 90, 19},
        {"Saturn, rings edge-on", kSaturn, keep, 9.5, 8.5 * kAu, 0, 65},
        {"Moon, full", kMoon, keep, 1, 384400e3, 0, -1272},
        {"Moon, quarter", kMoon, keep, 1, 384400e3, 90, -1029},
        // 2.1715 ln(1600) - 0.0207 = 16.00010; with 5 / ln 10 it would be 15.99990.
        {"Earth, general law with 2.1715", kEarth, -0.0207, 40, 40 * kAu, 0, 1600},
        // 5.002 + 1.085 x 4.60517 = 9.99861; with 2.5 / ln 10 it would be 10.00200.
        {"Pluto, general law with 1.085", kPluto, 5.002, 1, kAu, 180, 999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BodyRecord& body = BodyTable[c.body];
        if (!std::isnan(c.absoluteMagnitude)) body.absoluteMagnitude = c.absoluteMagnitude;
        *body.orientation = Matrix3(1, 0, 0, 0, 1, 0, 0, 0, 1);  // Saturn's pole along +y
        Place(c.body, c.rAu, c.deltaMetres, c.phaseDegrees);
        ComputeBodyAppearance(body);
        EXPECT_EQ(body.magnitude, c.expected);
    }
}

TEST_F(MagnitudeTest, SaturnSeenWithOpenRingsFromTheLitSide) {
    BodyRecord& saturn = BodyTable[kSaturn];
    // Pole (m1, m4, m7) tilted so that p . u = 0.45 for u along +x.
    *saturn.orientation = Matrix3(1, 0.45, 0, 0, std::sqrt(1 - 0.45 * 0.45), 0, 0, 0, 1);
    Place(kSaturn, 9.5, 8.5 * kAu, 0);
    // With the rings open and lit toward the observer, the stored value drops from 65 edge-on to
    // -6.
    ComputeBodyAppearance(saturn);
    EXPECT_EQ(saturn.magnitude, -6);
}

// The rings count whenever the two dot products multiply to zero or more; a negative product, as
// with -1e-9 in the last case, gives the edge-on value 65.
TEST(SaturnMagnitude, DiscAndRingsByTheSidesOfTheRingPlane) {
    struct Case {
        const char* what;
        double poleDotView, poleDotSun;
        int16_t expected;
    } const cases[] = {
        {"edge-on", 0, 0, 65},
        {"open, Sun on the observer's side", 0.45, 0.45, -6},
        {"open from the south, Sun on the observer's side", -0.45, -0.45, -6},
        {"open, Sun on the other side", 0.45, -0.45, 65},
        {"open, Sun on the other side, seen from the south", -0.45, 0.45, 65},
        {"Sun in the ring plane: product 0 counts the rings", 0.45, 0, -6},
        {"Sun just on the other side", 0.45, -1e-9, 65},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int16_t stored = kSentinel;
        // SaturnMagnitude returns a plain magnitude; StoreMagnitude turns it into the stored code.
        StoreMagnitude(SaturnMagnitude(9.5, 8.5, 1.0, c.poleDotView, c.poleDotSun), stored);
        EXPECT_EQ(stored, c.expected);
    }
}

// Truncation is toward zero: -0.0652 becomes -6 and -23.1999 becomes -2319. Values from 99.97 up
// store 9997, and values from -327.68 down store -32768. An infinity or NaN leaves the previous
// value.
TEST(StoreMagnitude, TruncatesTowardZeroClampsAndKeepsTheValueForNonFinite) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double m;
        int16_t expected;
    } const cases[] = {
        {0.6557, 65},     {-0.0652, -6},    {-26.78, -2678},   {-23.1999, -2319},         {99.97, 9997},
        {99.98, 9997},    {99.99, 9997},    {1e300, 9997},     {-327.68, -32768},         {-327.685, -32768},
        {-1e300, -32768}, {inf, kSentinel}, {-inf, kSentinel}, {std::nan(""), kSentinel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m);
        int16_t stored = kSentinel;
        StoreMagnitude(c.m, stored);
        EXPECT_EQ(stored, c.expected);
    }
}

// The Sun is at the origin, so the observer is rAu from it; 5.2 AU stores -2319, the same code as
// the StoreMagnitude case -23.1999.
TEST_F(MagnitudeTest, TheSunFromTheObserversDistance) {
    struct Case {
        double rAu;
        int16_t expected;
    } const cases[] = {{1.0, -2678}, {5.2, -2319}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rAu);
        observer::ViewState.observer = Vector3d(0, 0, c.rAu * kAu);
        ComputeAllMagnitudes();
        EXPECT_EQ(BodyTable[kSun].magnitude, c.expected);
    }
}

// --- Refresh rules ---

class RefreshTest : public MagnitudeTest {
  protected:
    void SetUp() override {
        MagnitudeTest::SetUp();
        // Every body somewhere of its own, every magnitude a code, every body shown.
        for (int32_t n = 0; n < kBodyCount; ++n) {
            *BodyTable[n].position = Vector3d((2 + n) * kAu, 0.5 * kAu, 0);
            // Distinct positions give every body its own nonzero r and delta, and
            // OccultedMagnitudeCode in each slot shows which bodies a refresh skipped.
            BodyTable[n].magnitude = OccultedMagnitudeCode;
            BodyTable[n].shown = 1;
        }
        // Off the x axis, so no body lies straight in line with the Sun and the observer.
        observer::ViewState.observer = Vector3d(0.5 * kAu, 0, 0.25 * kAu);
    }
};

TEST_F(RefreshTest, TheSunsRecordIsLeftAloneByTheSingleBodyCall) {
    BodyRecord& sun = BodyTable[kSun];
    const BodyRecord before = sun;
    ComputeBodyAppearance(sun);
    // memcmp over the whole record shows the single-body call writes nothing for the Sun, not even
    // its magnitude.
    EXPECT_EQ(std::memcmp(&before, &sun, sizeof sun), 0);
}

TEST_F(RefreshTest, TheSingleBodyCallReplacesEitherCode) {
    for (int16_t code : {EclipsedMagnitudeCode, OccultedMagnitudeCode}) {
        BodyRecord& io = BodyTable[26];
        io.magnitude = code;
        ComputeBodyAppearance(io);
        // Any value below EclipsedMagnitudeCode is a refreshed magnitude, so either code has been
        // replaced.
        EXPECT_LT(io.magnitude, EclipsedMagnitudeCode);
    }
}

TEST_F(RefreshTest, SkipsTheBarycentreHiddenBodiesAndTheHomeBodyWhileStandingOnIt) {
    BodyTable[20].shown = 0;
    ComputeAllMagnitudes();
    for (int32_t n = 0; n < kBodyCount; ++n) {
        SCOPED_TRACE(n);
        // With away_ 0 the Earth, the home body, is skipped along with the barycentre and body 20,
        // whose shown flag is 0.
        const bool skipped = n == kBarycentre || n == 20 || n == kEarth;
        EXPECT_EQ(BodyTable[n].magnitude == OccultedMagnitudeCode, skipped);
    }

    // Away from the Earth (farther than 1.02 radii, or placed freely): it is refreshed too.
    away_ = 1;
    ComputeAllMagnitudes();
    EXPECT_LT(BodyTable[kEarth].magnitude, EclipsedMagnitudeCode);
    // The barycentre and the hidden body stay skipped.
    EXPECT_EQ(BodyTable[kBarycentre].magnitude, OccultedMagnitudeCode);
    EXPECT_EQ(BodyTable[20].magnitude, OccultedMagnitudeCode);
}

TEST_F(RefreshTest, TheHomeBodyIsSkippedWhereverTheObserverStands) {
    observer::HomeBody = kMars;
    // Only the home body falls under the standing rule: with Mars at home, Mars is skipped and the
    // Earth is refreshed.
    ComputeAllMagnitudes();
    EXPECT_EQ(BodyTable[kMars].magnitude, OccultedMagnitudeCode);
    EXPECT_LT(BodyTable[kEarth].magnitude, EclipsedMagnitudeCode);
}

TEST_F(RefreshTest, AByteCopyReceivesItsOwnMagnitudeFromTheLivePosition) {
    // The copy shares the live position but has its own magnitude field, so computing it writes to
    // the copy only.
    BodyRecord copy = BodyTable[kJupiter];
    BodyTable[kJupiter].magnitude = kSentinel;
    *BodyTable[kJupiter].position = Vector3d(5.2 * kAu, 0, 0);  // moved after the copy was taken

    ComputeBodyAppearance(copy);

    EXPECT_EQ(BodyTable[kJupiter].magnitude, kSentinel);
    BodyRecord fresh = BodyTable[kJupiter];
    ComputeBodyAppearance(fresh);
    EXPECT_EQ(copy.magnitude, fresh.magnitude);
    EXPECT_NE(copy.magnitude, OccultedMagnitudeCode);
}

// --- Degenerate geometry ---

TEST_F(RefreshTest, DegenerateDistancesKeepTheValueAndTheRefreshGoesOn) {
    // With delta 0 or r 0, StoreMagnitude keeps the sentinel, and the refresh still goes on to
    // later bodies.
    for (int32_t n = 0; n < kBodyCount; ++n) BodyTable[n].magnitude = kSentinel;
    const Vector3d O = observer::ViewState.observer;
    *BodyTable[12].position = O;                  // delta = 0
    *BodyTable[kSaturn].position = O;             // delta = 0 in the rings' flux too
    *BodyTable[14].position = Vector3d(0, 0, 0);  // r = 0
    *BodyTable[kMercury].position = Vector3d(0, 0, 0);
    ComputeAllMagnitudes();
    for (int32_t n : {12, 14, kSaturn, kMercury}) {
        EXPECT_EQ(BodyTable[n].magnitude, kSentinel) << n;
    }
    // The bodies after them were refreshed.
    for (int32_t n : {13, 15, 186}) EXPECT_NE(BodyTable[n].magnitude, kSentinel) << n;
}

TEST_F(MagnitudeTest, ACosineOneRoundingStepOutsideItsRangeIsClamped) {
    // (1, 2, 2) AU normalised has a squared length of 1 + 2^-52; with the observer at the Sun the
    // directions from the Sun and from the observer are that same unit vector, and with the
    // observer at twice the position they are opposite.
    const Vector3d P(kAu, 2 * kAu, 2 * kAu);
    Vector3d unit = P;
    unit.Normalize();
    // Confirms the rounding step the test depends on really happens on this platform.
    ASSERT_EQ(Dot(unit, unit), 1.0 + std::ldexp(1.0, -52));

    struct Case {
        Vector3d observer;
        double cosPhase;
    } const cases[] = {{Vector3d(0, 0, 0), 1.0}, {2 * P, -1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cosPhase);
        observer::ViewState.observer = c.observer;
        BodyRecord& mercury = BodyTable[kMercury];
        *mercury.position = P;
        mercury.magnitude = OccultedMagnitudeCode;
        ComputeBodyAppearance(mercury);

        const double r = P.Length() * 6.684587124055793e-12;
        const double delta = (P - c.observer).Length() * 6.684587124055793e-12;
        int16_t expected = kSentinel;
        // OwnLawMagnitude gets the exact cosine 1 or -1, so equal results mean the rounded cosine
        // was brought back into [-1, 1]. The assert rules out a non-finite law value.
        StoreMagnitude(OwnLawMagnitude(kMercury, r, delta, c.cosPhase), expected);
        ASSERT_NE(expected, kSentinel);
        EXPECT_EQ(mercury.magnitude, expected);
    }
}

}  // namespace
}  // namespace solarsystem
