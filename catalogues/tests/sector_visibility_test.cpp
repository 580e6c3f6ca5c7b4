/*
 * Tests sector visibility marking against a loaded fixture database and the observer's projection
 * state. The fixture class points an 800 x 600 chart of a chosen projection at a direction and
 * maps chart pixels back to sky directions. The tests call MarkVisibleSectors,
 * MarkSectorsWithinRadius or MarkSectorsNearDirection and read the global results: the visible
 * flags in SectorTable, MaxSectorLevel, VisibleSectorCount and NearSectorMarks. Helpers find a
 * direction's sector at any level by descending from its top-level sector and taking, among four
 * children, the one it misses least. The star limit and deep-sky switches are globals, so each
 * test sets them before marking.
 */
#include "catalogues/sector_visibility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "catalogues/sector_database.h"
#include "catalogues/sector_layout.h"
#include "catalogues/tests/loaded_fixture.h"
#include "observer/projection/pointing.h"
#include "observer/projection/projection.h"
#include "observer/projection/view_frame.h"

namespace catalogues {
namespace {

using catalogues_testing::FixtureKind;
using catalogues_testing::LoadedFixtureTest;

constexpr double kDegree = std::numbers::pi / 180.0;

Vector3d Corner(int32_t sector, int k) {
    const auto& c = SectorTable[static_cast<size_t>(sector)].corners[static_cast<size_t>(k)];
    return {c[0], c[1], c[2]};
}
Vector3d Centre(int32_t sector) {
    const auto& c = SectorTable[static_cast<size_t>(sector)].centre;
    return {c[0], c[1], c[2]};
}
Vector3d ToVector(const std::array<double, 3>& v) { return {v[0], v[1], v[2]}; }
Vector3d Unit(const Vector3d& v) { return v * (1.0 / v.Length()); }

// The largest of the three edge products: <= 0 inside the sector's triangle.
double EdgeExcess(int32_t sector, const Vector3d& u) {
    // Each product is positive when `u` lies beyond that edge. The maximum is 0 exactly on an edge
    // and negative strictly inside.
    const Vector3d a = Corner(sector, 0), b = Corner(sector, 1), c = Corner(sector, 2);
    return std::max({Dot(u, Cross(a, b)), Dot(u, Cross(b, c)), Dot(u, Cross(c, a))});
}

// The sector of `level` holding `u`, found by descending from its level-0 sector; on an edge,
// the child that misses least.
int32_t SectorAtLevel(const Vector3d& u, int32_t level) {
    // The descent starts from the top-level sector the library's search picks for `u`.
    int32_t sector = FindSectorOfDirection(u, true);
    for (int32_t l = 0; l < level; ++l) {
        const int32_t first = FirstChildSector(sector);
        int32_t best = first;
        // The strict comparison keeps the lower-numbered child when two children miss equally.
        for (int32_t k = 1; k < 4; ++k)
            if (EdgeExcess(first + k, u) < EdgeExcess(best, u)) best = first + k;
        sector = best;
    }
    return sector;
}

// Reads the visible flag the marking functions set in SectorTable.
bool Visible(int32_t sector) { return SectorTable[static_cast<size_t>(sector)].visible != 0; }

void ExpectVisibleWithAncestors(int32_t sector) {
    // Walks up to level 0, since a marked sector must have every ancestor marked as well.
    for (int32_t s = sector;; s = ParentSector(s)) {
        EXPECT_TRUE(Visible(s)) << "sector " << s << " (from " << sector << ")";
        if (SectorLevel(s) == 0) break;
    }
}

class SectorVisibilityTest : public LoadedFixtureTest {
  protected:
    void SetUp() override {
        LoadedFixtureTest::SetUp();
        // These deep-sky switches are globals, so they are cleared before each test rather than
        // inherited from the last one.
        DeepSkyActive = 0;
        DeepSkySymbols = 0;
    }
    // An 800 x 600 chart of projection `kind` about `direction`.
    void PointAt(const Vector3d& direction, int32_t kind, double extent) {
        observer::ProjectionKind = kind;
        observer::AutoProjection = 0;
        observer::FieldExtent = extent;
        observer::SetScreenMapping(800, 600);
        observer::SetViewDirection(Vector3f(float(direction.x), float(direction.y), float(direction.z)));
        observer::UpdateProjectionLimits();
    }
    // The sky direction of a chart pixel.
    static Vector3d PixelDirection(int32_t px, int32_t py) {
        double x, y, z;
        observer::UnprojectPixel(px, py, x, y, z);
        const auto& v = observer::ViewState;
        // Unprojecting gives coordinates in the view frame. Combining them with the view's right,
        // up and forward axes gives a unit sky direction.
        return Unit(v.right * x + v.up * y + v.forward * z);
    }
};

TEST_F(SectorVisibilityTest, DeepestLevelFollowsTheStarLimit) {
    struct Case {
        int32_t limit;
        int32_t deepSkyActive, deepSkySymbols;
        int32_t level;
    };
    // Without both deep-sky switches on, the star limit alone sets the level: 599 gives 0, 600 and
    // 799 give 1, 800 gives 2, 1099 gives 3 and 1100 gives 4. With both on, the level is at least
    // 2, even at limits 599 or -200.
    const Case cases[] = {
        {599, 0, 0, 0}, {600, 0, 0, 1}, {799, 0, 0, 1},  {800, 0, 0, 2}, {1099, 0, 0, 3}, {1100, 0, 0, 4},
        {599, 1, 1, 2}, {600, 1, 1, 2}, {1100, 1, 1, 4}, {599, 1, 0, 0}, {599, 0, 1, 0},  {-200, 1, 1, 2},
    };
    PointAt({0, 0, 1}, observer::kGnomonic, std::tan(10.0 * kDegree));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.limit << " " << c.deepSkyActive << c.deepSkySymbols);
        StarLimitingMagnitude = c.limit;
        DeepSkyActive = c.deepSkyActive;
        DeepSkySymbols = c.deepSkySymbols;
        MarkVisibleSectors();
        EXPECT_EQ(MaxSectorLevel, c.level);
    }
}

TEST_F(SectorVisibilityTest, ViewMarksEverySectorItShows) {
    struct Case {
        int32_t kind;
        double extent;       // FieldExtent
        int32_t maxDeepest;  // at most this many level-4 sectors marked
    };
    const Case cases[] = {
        {observer::kGnomonic, std::tan(5.0 * kDegree), 200},
        {observer::kGnomonic, std::tan(40.0 * kDegree), 2500},
        {observer::kStereographic, 0.5, 2500},
        {observer::kAzimuthalEquidistant, 1.907348632813 * std::pow(0.96, 12), 3000},
        {observer::kOrthographic, 0.5, 2500},
    };
    // Per the table above, a limit of 1200 goes past 1100 and so reaches level 4.
    StarLimitingMagnitude = 1200;
    for (const auto& c : cases) {
        for (const auto& object : Fixture().objects) {
            // Only level-4 stars are used, so each chart is centred inside a deepest-level sector.
            if (object.kind != FixtureKind::kStar || object.level != 4) continue;
            SCOPED_TRACE(testing::Message()
                         << object.label << ", kind " << c.kind << ", extent " << c.extent);
            const Vector3d direction = ToVector(object.direction);
            PointAt(direction, c.kind, c.extent);
            MarkVisibleSectors();
            ASSERT_EQ(MaxSectorLevel, 4);
            ExpectVisibleWithAncestors(object.sector);
            // The top-level sector of the opposite direction must stay unmarked, so marking is not
            // simply everything.
            EXPECT_FALSE(Visible(FindSectorOfDirection(-direction, true)));
            // Every pixel of the chart lies in a marked sector of the deepest level.
            for (int32_t py = 0; py < 600; py += 25)
                for (int32_t px = 0; px < 800; px += 25) {
                    // A 25-pixel grid, 32 by 24 samples, each resolved to its level-4 sector with
                    // the same descent the helper uses.
                    const int32_t sector = SectorAtLevel(PixelDirection(px, py), 4);
                    ASSERT_TRUE(Visible(sector)) << "pixel " << px << "," << py << " sector " << sector;
                }
            int32_t deepest = 0;
            // Level-4 sectors run from LevelStart[4] up to LevelStart[5]. The bound keeps marking
            // from spreading far beyond the chart.
            for (int32_t s = LevelStart[4]; s < LevelStart[5]; ++s) deepest += Visible(s);
            EXPECT_LE(deepest, c.maxDeepest);
            EXPECT_GT(VisibleSectorCount, 0);
        }
    }
}

TEST_F(SectorVisibilityTest, RadiusMarkingCoversTheCapAndLittleElse) {
    const auto& crowd = Fixture().Find("crowd 620");
    const Vector3d axis = ToVector(crowd.direction);
    PointAt(axis, observer::kGnomonic, std::tan(5.0 * kDegree));
    StarLimitingMagnitude = 1200;
    MarkVisibleSectors();
    std::vector<int32_t> viewMarks;
    // Saves the view's marks to compare after radius marking and a repeat of view marking.
    for (const auto& s : SectorTable) viewMarks.push_back(s.visible);

    // The cap is every direction whose dot product with the axis is at least cos 1°.
    const double x = std::cos(1.0 * kDegree);
    // Radius marking replaces the view marks rather than adding to them, as the count of marks
    // outside the subtree shows below.
    MarkSectorsWithinRadius(x, 1200);
    EXPECT_EQ(MaxSectorLevel, 4);
    int32_t starsInCap = 0;
    for (const auto& object : Fixture().objects) {
        if (object.kind != FixtureKind::kStar || Dot(ToVector(object.direction), axis) < x) continue;
        SCOPED_TRACE(object.label);
        ++starsInCap;
        ExpectVisibleWithAncestors(object.sector);
    }
    EXPECT_GE(starsInCap, 4);
    // Directions on the cap's rim lie in marked sectors too.
    const Vector3d east = Unit(Cross({0, 1, 0}, axis));
    const Vector3d north = Cross(axis, east);
    for (int k = 0; k < 72; ++k) {
        const double a = k * 5.0 * kDegree;
        const Vector3d rim =
            Unit(axis * x + (east * std::cos(a) + north * std::sin(a)) * std::sin(1.0 * kDegree));
        ASSERT_TRUE(Visible(SectorAtLevel(rim, 4))) << "rim angle " << k * 5;
    }
    // A 1° cap inside one level-0 sector touches a few of its 341 sectors, not all of them.
    const int32_t top = FindSectorOfDirection(axis, true);
    int32_t marked = 0;
    // Visits the top sector's whole subtree: level by level, its descendants are `count`
    // consecutive sectors from FirstChildSector(first), so the counts are 1, 4, 16, 64 and 256, or
    // 341 in all.
    for (int32_t level = 0, first = top, count = 1; level < kSectorLevels; ++level) {
        for (int32_t s = first; s < first + count; ++s) marked += Visible(s);
        if (level + 1 < kSectorLevels) first = FirstChildSector(first);
        count *= 4;
    }
    EXPECT_LT(marked, 341 / 4);
    int32_t markedAnywhere = 0;
    for (const auto& s : SectorTable) markedAnywhere += s.visible != 0;
    // Every mark lies inside that one subtree.
    EXPECT_EQ(markedAnywhere, marked);

    // Marking the same view again must restore the saved flags exactly, so radius marking leaves
    // nothing behind.
    MarkVisibleSectors();
    std::vector<int32_t> restored;
    for (const auto& s : SectorTable) restored.push_back(s.visible);
    EXPECT_EQ(restored, viewMarks);
}

TEST_F(SectorVisibilityTest, FindsTheSectorOfADirection) {
    EXPECT_EQ(FindSectorOfDirection({0, -1, 0}, true), 0);
    EXPECT_EQ(FindSectorOfDirection({0, 1, 0}, true), 15);
    // A zero direction yields 0 whether the flag is true or false.
    EXPECT_EQ(FindSectorOfDirection({0, 0, 0}, false), 0);
    EXPECT_EQ(FindSectorOfDirection({0, 0, 0}, true), 0);
    // The two corners of sector 0 in the plane z = 0 span the edge it shares with sector 4; the
    // unnormalised sum lies exactly on it and goes to the lower number.
    std::vector<Vector3d> inPlane;
    for (int k = 0; k < 3; ++k)
        if (Corner(0, k).z == 0.0) inPlane.push_back(Corner(0, k));
    ASSERT_EQ(inPlane.size(), 2u);
    // The sum is left unnormalised. The flag-false calls below accept it and its multiple by 7 and
    // give the same sector.
    const Vector3d onEdge = inPlane[0] + inPlane[1];
    // Once normalised, the sum lies exactly on sector 4's edge, with the largest edge product 0.
    EXPECT_EQ(EdgeExcess(4, Unit(onEdge)), 0.0);
    EXPECT_EQ(FindSectorOfDirection(onEdge, false), 0);
    EXPECT_EQ(FindSectorOfDirection(onEdge * 7.0, false), 0);
    for (const auto& object : Fixture().objects) {
        SCOPED_TRACE(object.label);
        int32_t top = object.sector;
        while (SectorLevel(top) > 0) top = ParentSector(top);
        // Each object's top-level ancestor must be the sector found for its direction.
        EXPECT_EQ(FindSectorOfDirection(ToVector(object.direction), true), top);
    }
}

TEST_F(SectorVisibilityTest, MarksSectorsNearADirection) {
    // The edge shared by sectors 0 and 4, and a direction in sector 0 0.05° away from it.
    std::vector<Vector3d> shared;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (Corner(0, i).x == Corner(4, j).x && Corner(0, i).y == Corner(4, j).y &&
                Corner(0, i).z == Corner(4, j).z)
                shared.push_back(Corner(0, i));
    ASSERT_EQ(shared.size(), 2u);
    const Vector3d middle = Unit(shared[0] + shared[1]);
    // The inward direction is sector 0's centre with its component along the edge midpoint
    // removed, so a rotation toward it moves into sector 0.
    const Vector3d inward = Unit(Centre(0) - middle * Dot(Centre(0), middle));
    const double step = 0.05 * kDegree;
    // Rotating 0.05° from the midpoint toward the inward direction gives a point just inside
    // sector 0.
    const Vector3d near = middle * std::cos(step) + inward * std::sin(step);
    ASSERT_EQ(FindSectorOfDirection(near, true), 0);

    // NearSectorMarks has one slot past the last sector, which each call here sets to 1.
    EXPECT_EQ(MarkSectorsNearDirection(near, true), 4);
    EXPECT_EQ(NearSectorMarks[kSectorCount], 1);
    // At level 0, only sector 0 and its neighbour 4 across the nearby edge are marked.
    EXPECT_EQ(NearSectorMarks[0], 1);
    EXPECT_EQ(NearSectorMarks[4], 1);
    for (int32_t s = 1; s < LevelStart[1]; ++s) {
        if (s != 4) {
            EXPECT_EQ(NearSectorMarks[static_cast<size_t>(s)], 0) << s;
        }
    }
    // On every deeper level the sectors on both sides are marked.
    for (int32_t level = 1; level < kSectorLevels; ++level) {
        int32_t count = 0;
        for (int32_t s = LevelStart[level]; s < LevelStart[level + 1]; ++s)
            count += NearSectorMarks[size_t(s)];
        EXPECT_GE(count, 2) << "level " << level;
        // The sector that actually holds the direction is marked on every level.
        EXPECT_EQ(NearSectorMarks[size_t(SectorAtLevel(near, level))], 1) << "level " << level;
    }

    // Far from every edge only the holding sector of each level is marked.
    MarkSectorsNearDirection(Centre(7) * 3.0, false);
    EXPECT_EQ(NearSectorMarks[7], 1);
    int32_t topMarks = 0;
    for (int32_t s = 0; s < LevelStart[1]; ++s) topMarks += NearSectorMarks[size_t(s)];
    EXPECT_EQ(topMarks, 1);

    // The zero direction still returns 4 and sets the extra slot, but marks no sector.
    EXPECT_EQ(MarkSectorsNearDirection({0, 0, 0}, false), 4);
    int32_t any = 0;
    for (int32_t s = 0; s < kSectorCount; ++s) any += NearSectorMarks[size_t(s)];
    EXPECT_EQ(any, 0);
    EXPECT_EQ(NearSectorMarks[kSectorCount], 1);
}

}  // namespace
}  // namespace catalogues
