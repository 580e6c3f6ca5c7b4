/*
 * Exercises MarkOccultedBody, which writes OccultedMagnitudeCode into a body hidden behind a
 * shown, larger-looking body. It also exercises CheckSatelliteEclipse and MarkEclipsedSatellite,
 * which write EclipsedMagnitudeCode into a satellite inside its planet's shadow cylinder. The
 * fixture hides every body far behind the observer and sets each magnitude to kRefreshed, so only
 * bodies placed with Show take part and any change is a mark. Shadow casters live in casters_,
 * indexed by ShadowCasterSlot, and reach the code through TheChartInputs. A mark stays until
 * ComputeAllMagnitudes refreshes the value.
 */
#include "solarsystem/bodies/body_occultation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "observer/location/site_values.h"
#include "observer/projection/view_frame.h"
#include "solarsystem/bodies/body_magnitudes.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/bodies/chart_inputs.h"
#include "solarsystem/bodies/tests/body_test_support.h"

namespace solarsystem {
namespace {

// A magnitude no marking writes.
constexpr int16_t kRefreshed = 321;
const Matrix3 kIdentity(1, 0, 0, 0, 1, 0, 0, 0, 1);

// Small exact geometries in metres, radii and distances powers of two, the observer at the
// origin looking along +z with the view axes on the internal axes and no aberration. Only the
// bodies a test shows take part.
class MarkTest : public testing::BodyTest {
  protected:
    void SetUp() override {
        BodyTest::SetUp();
        casters_ = {};
        TheChartInputs.observerAwayFromHomeBody = &away_;
        // The chart inputs point into the fixture, so tests change away_ and casters_ directly.
        TheChartInputs.shadowCasters = casters_.data();
        observer::HomeBody = kEarth;
        // The fields are the observer, then the right axis, a third axis and the forward axis;
        // forward is +z here.
        observer::ViewState = {Vector3d(0, 0, 0), Vector3d(1, 0, 0), Vector3d(0, 1, 0), Vector3d(0, 0, 1)};
        observer::AberrationVector = Vector3d(0, 0, 0);
        // Every body starts unshown, with kRefreshed, far behind an observer looking along +z.
        for (BodyRecord& body : BodyTable) {
            body.shown = 0;
            body.magnitude = kRefreshed;
            *body.position = Vector3d(0, 0, -1e30);  // far behind the observer
            *body.orientation = kIdentity;
        }
    }

    static void Show(int32_t body, Vector3d position, double radius) {
        BodyRecord& b = BodyTable[body];
        b.shown = 1;
        *b.position = position;
        b.radiusX = b.radiusY = b.radiusZ = radius;
    }

    // A caster whose shadow runs along +z from (0, 0, 1024), one radius 256 m wide.
    static ShadowCaster AxisCaster() {
        // ShapeMatrix scales by 1/256, so a point 256 m off the axis has a scaled distance of
        // exactly 1, which the cylinder test counts as outside.
        const double k = 1.0 / 256;
        // Fields in order: Offset, ShapeMatrix, LightDirection.
        return {Vector3d(0, 0, 1024), Matrix3(k, 0, 0, 0, k, 0, 0, 0, k), Vector3d(0, 0, 1)};
    }

    int32_t away_ = 0;
    std::array<ShadowCaster, 11> casters_{};
};

// --- Occultation ---

struct OccultationCase {
    const char* what;
    struct Placed {
        int32_t body;
        Vector3d position;
        double radius;
    };
    std::vector<Placed> bodies;
    Vector3d observer;
    int32_t tested;
    bool marked;
};

TEST_F(MarkTest, OccultationCases) {
    // Worked sizes, as radius over distance: Saturn's 1024 / 4096 = 0.25 against body 12's 256 /
    // 8192 = 0.03125, so 12 is hidden when behind. The Moon's 256 / 4096 = 1/16 exceeds the Sun's
    // 1/32 but not its 1/8.
    const OccultationCase cases[] = {
        {"satellite straight behind its nearer, larger-looking planet",
         {{kSaturn, {0, 0, 4096}, 1024}, {12, {0, 0, 8192}, 256}},
         {0, 0, 0},
         12,
         true},
        {"line of sight inside the limb",
         {{kSaturn, {0, 0, 4096}, 1024}, {12, {512, 0, 8192}, 256}},
         {512, 0, 0},
         12,
         true},
        {"line of sight tangent to the ellipsoid (d2 exactly 1)",
         {{kSaturn, {0, 0, 4096}, 1024}, {12, {1024, 0, 8192}, 256}},
         {1024, 0, 0},
         12,
         false},
        {"body in front of a larger-looking body",
         {{kSaturn, {0, 0, 4096}, 1024}, {12, {0, 0, 2048}, 256}},
         {0, 0, 0},
         12,
         false},
        {"the larger-looking body behind it",
         {{kSaturn, {0, 0, 4096}, 1024}, {12, {0, 0, 2048}, 256}},
         {0, 0, 0},
         kSaturn,
         false},
        {"Sun behind a smaller-looking Moon",
         {{kMoon, {0, 0, 4096}, 256}, {kSun, {0, 0, 1 << 19}, 1 << 16}},
         {0, 0, 0},
         kSun,
         false},
        {"Sun behind a larger-looking Moon",
         {{kMoon, {0, 0, 4096}, 256}, {kSun, {0, 0, 1 << 19}, 1 << 14}},
         {0, 0, 0},
         kSun,
         true},
        {"bodies more than 90 degrees apart",
         {{kSaturn, {0, 0, -4096}, 1024}, {12, {0, 0, 8192}, 256}},
         {0, 0, 0},
         12,
         false},
        {"observer at the tested body's centre",
         {{kSaturn, {0, 0, 4096}, 1024}, {12, {0, 0, 8192}, 256}},
         {0, 0, 8192},
         12,
         false},
        {"the barycentre hides nothing",
         {{kBarycentre, {0, 0, 4096}, 1024}, {12, {0, 0, 8192}, 256}},
         {0, 0, 0},
         12,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs again for each case, so no Show from an earlier case remains.
        SetUp();
        for (const auto& p : c.bodies) Show(p.body, p.position, p.radius);
        observer::ViewState.observer = c.observer;
        MarkOccultedBody(c.tested);
        EXPECT_EQ(BodyTable[c.tested].magnitude, c.marked ? OccultedMagnitudeCode : kRefreshed);
        for (const auto& p : c.bodies) {
            if (p.body != c.tested) {
                EXPECT_EQ(BodyTable[p.body].magnitude, kRefreshed) << p.body;
            }
        }
    }
}

TEST_F(MarkTest, AHiddenBodyNotShownHidesNothing) {
    Show(kSaturn, {0, 0, 4096}, 1024);
    Show(12, {0, 0, 8192}, 256);
    BodyTable[kSaturn].shown = 0;
    // Saturn lies in front, but with shown 0 it is not a candidate.
    MarkOccultedBody(12);
    EXPECT_EQ(BodyTable[12].magnitude, kRefreshed);
}

TEST_F(MarkTest, TheHomeBodyHidesOnlyOnceTheObserverIsAwayFromIt) {
    Show(kEarth, {0, 0, 4096}, 1024);
    Show(kMoon, {0, 0, 8192}, 256);
    MarkOccultedBody(kMoon);
    EXPECT_EQ(BodyTable[kMoon].magnitude, kRefreshed);

    // Once away_ is 1, the Earth hides the Moon behind it.
    away_ = 1;
    MarkOccultedBody(kMoon);
    EXPECT_EQ(BodyTable[kMoon].magnitude, OccultedMagnitudeCode);
}

TEST_F(MarkTest, TheWalkGoesOnAfterAHitAndLaterCandidatesDoNotClearIt) {
    // Mars hides the satellite first; Saturn, later in the walk, hides it too; the Moon, last,
    // looks smaller and hides nothing.
    Show(kMars, {0, 0, 2048}, 1024);
    Show(kSaturn, {0, 0, 4096}, 1024);
    Show(kMoon, {0, 0, 6144}, 16);
    Show(12, {0, 0, 8192}, 256);
    MarkOccultedBody(12);
    EXPECT_EQ(BodyTable[12].magnitude, OccultedMagnitudeCode);

    // Clearing the mark and hiding Mars shows that Saturn marks on its own, and that the Moon,
    // checked after it, does not undo the mark.
    BodyTable[12].magnitude = kRefreshed;
    BodyTable[kMars].shown = 0;
    MarkOccultedBody(12);
    EXPECT_EQ(BodyTable[12].magnitude, OccultedMagnitudeCode);
}

TEST_F(MarkTest, IndicesOutsideTheTableDoNothing) {
    Show(kSaturn, {0, 0, 4096}, 1024);
    Show(12, {0, 0, 8192}, 256);
    casters_[static_cast<size_t>(ShadowCasterSlot(kSaturn))] = AxisCaster();
    // INT32_MIN is included so negative indices of any size are rejected, not only -1.
    for (int32_t index : {-1, kBodyCount, std::numeric_limits<int32_t>::min()}) {
        MarkOccultedBody(index);
        CheckSatelliteEclipse(index);
        MarkEclipsedSatellite(index, Vector3d(0, 0, 1024), Vector3d(0, 0, 1), kIdentity);
    }
    for (const BodyRecord& body : BodyTable) EXPECT_EQ(body.magnitude, kRefreshed) << body.index;
}

// --- Eclipse ---

TEST_F(MarkTest, EachSatelliteReadsItsPlanetsShadowAndNoOther) {
    struct Satellites {
        int32_t first, last, planet;
    } const systems[] = {{12, 19, kSaturn},  {20, 24, kUranus}, {25, 25, kPluto},
                         {26, 29, kJupiter}, {30, 31, kMars},   {32, 33, kNeptune}};
    // Bodies outside these ranges have no eclipsing planet, and EclipsingPlanet returns -1 for
    // them.
    auto expectedPlanet = [&](int32_t b) {
        for (const auto& s : systems) {
            if (b >= s.first && b <= s.last) return s.planet;
        }
        return -1;
    };
    for (int32_t b = 0; b < kBodyCount; ++b) {
        SCOPED_TRACE(b);
        const int32_t planet = expectedPlanet(b);
        EXPECT_EQ(EclipsingPlanet(b), planet);
        *BodyTable[b].position = Vector3d(0, 0, 2048);  // on every caster's axis, beyond it

        // Every caster but the planet's: never marked.
        for (size_t k = 0; k < casters_.size(); ++k) {
            // The planet's own slot is left zeroed, which never marks, while every other caster
            // would put the body in shadow.
            casters_[k] = ShadowCasterBodies[k] == planet ? ShadowCaster{} : AxisCaster();
        }
        BodyTable[b].magnitude = kRefreshed;
        CheckSatelliteEclipse(b);
        EXPECT_EQ(BodyTable[b].magnitude, kRefreshed);

        // The planet's caster alone: marked exactly when the body has an eclipse test.
        casters_ = {};
        // Only the planet's slot is set; a body with no planet must stay unmarked.
        if (planet >= 0) casters_[static_cast<size_t>(ShadowCasterSlot(planet))] = AxisCaster();
        CheckSatelliteEclipse(b);
        EXPECT_EQ(BodyTable[b].magnitude, planet >= 0 ? EclipsedMagnitudeCode : kRefreshed);
    }
}

TEST_F(MarkTest, ShadowCylinderCases) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const ShadowCaster axis = AxisCaster();
    struct Case {
        const char* what;
        Vector3d satellite;
        ShadowCaster caster;
        bool marked;
    } const cases[] = {
        {"on the axis beyond the planet", {0, 0, 2048}, axis, true},
        {"just inside the cylinder", {255, 0, 2048}, axis, true},
        {"on the cylinder (distance exactly one radius)", {256, 0, 2048}, axis, false},
        {"outside the cylinder", {0, 512, 2048}, axis, false},
        {"far beyond the planet: the shadow has no end", {0, 0, 1 << 30}, axis, true},
        {"at t = 0, on the axis", {0, 0, 1024}, axis, false},
        {"at t = 0, just off the axis", {1, 0, 1024}, axis, false},
        {"on the Sun's side, on the axis", {0, 0, 1023}, axis, false},
        {"shadow frame still zero", {0, 0, 2048}, ShadowCaster{}, false},
        {"t not a number", {0, 0, 2048}, {axis.Offset, axis.ShapeMatrix, {nan, 0, 1}}, false},
    };
    // Distance from the axis is judged after the 1/256 scaling: 255 is inside, while 256 lies on
    // the boundary and stays unmarked. Points at or before the offset along the light direction, a
    // zero frame and a NaN light direction are never marked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BodyRecord& titan = BodyTable[17];
        titan.magnitude = kRefreshed;
        *titan.position = c.satellite;
        // Argument order is index, offset, light direction, shape matrix.
        MarkEclipsedSatellite(17, c.caster.Offset, c.caster.LightDirection, c.caster.ShapeMatrix);
        EXPECT_EQ(titan.magnitude, c.marked ? EclipsedMagnitudeCode : kRefreshed);
    }
}

TEST_F(MarkTest, TheShadowIsTakenInTheAberratedViewFrame) {
    // The view turned so that forward is +x: the satellite at x = 2048 lies on the axis.
    observer::ViewState = {Vector3d(0, 0, 0), Vector3d(0, 0, -1), Vector3d(0, 1, 0), Vector3d(1, 0, 0)};
    *BodyTable[17].position = Vector3d(2048, 0, 0);
    const ShadowCaster axis = AxisCaster();
    MarkEclipsedSatellite(17, axis.Offset, axis.LightDirection, axis.ShapeMatrix);
    EXPECT_EQ(BodyTable[17].magnitude, EclipsedMagnitudeCode);

    // Aberration of 1/4 along the view's right axis moves it out of the 256 m cylinder.
    BodyTable[17].magnitude = kRefreshed;
    observer::AberrationVector = Vector3d(0, 0, -0.25);
    MarkEclipsedSatellite(17, axis.Offset, axis.LightDirection, axis.ShapeMatrix);
    EXPECT_EQ(BodyTable[17].magnitude, kRefreshed);
}

TEST_F(MarkTest, ASatelliteBothOccultedAndEclipsedEndsEclipsed) {
    Show(kJupiter, {0, 0, 1024}, 512);
    Show(27, {0, 0, 4096}, 128);
    casters_[static_cast<size_t>(ShadowCasterSlot(kJupiter))] = AxisCaster();
    // Occultation is marked first; the eclipse check afterwards overwrites it with the eclipse
    // code.
    MarkOccultedBody(27);
    EXPECT_EQ(BodyTable[27].magnitude, OccultedMagnitudeCode);
    CheckSatelliteEclipse(27);
    EXPECT_EQ(BodyTable[27].magnitude, EclipsedMagnitudeCode);
}

// --- Lifecycle ---

TEST_F(MarkTest, ACodeLastsUntilTheNextRefreshAndOnlyTestedBodiesAreMarked) {
    Show(kSaturn, {0, 0, 4096}, 1024);
    Show(12, {0, 0, 8192}, 256);
    Show(13, {0, 0, 8192 + 1024}, 256);  // as hidden, but the drawing skips it
    // A finite absolute magnitude gives both satellites a real refreshed value to compare against.
    BodyTable[12].absoluteMagnitude = BodyTable[13].absoluteMagnitude = 0.5;
    ComputeAllMagnitudes();
    const int16_t refreshed13 = BodyTable[13].magnitude;
    ASSERT_LT(refreshed13, EclipsedMagnitudeCode);

    MarkOccultedBody(12);
    EXPECT_EQ(BodyTable[12].magnitude, OccultedMagnitudeCode);
    // Only the tested body is marked; 13, which is also behind Saturn, keeps its refreshed value.
    EXPECT_EQ(BodyTable[13].magnitude, refreshed13);

    // A frame without a refresh starts from the code; the next refresh removes it.
    MarkOccultedBody(12);
    EXPECT_EQ(BodyTable[12].magnitude, OccultedMagnitudeCode);
    ComputeAllMagnitudes();
    // The refresh replaces the code with a real magnitude.
    EXPECT_LT(BodyTable[12].magnitude, EclipsedMagnitudeCode);
    EXPECT_EQ(BodyTable[13].magnitude, refreshed13);
}

}  // namespace
}  // namespace solarsystem
