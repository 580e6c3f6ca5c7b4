/*
 * Tests the global sphere mesh, built once with five levels for the whole suite. It checks level
 * sizes and numbering, that children lie inside their parents, the descent from a direction to its
 * deepest triangle, cap classification against triangles, and which triangles are selected for a
 * cap or near a point. Level n starts at 20 × (4ⁿ − 1) / 3, and triangle t of level n has its
 * first child at MeshLevelStart(n + 1) + 4 × (t − MeshLevelStart(n)); Ancestry inverts that
 * formula. A classification is 0 for no overlap, 1 for partial overlap and 2 for a triangle wholly
 * inside the cap, as the sampling test checks.
 */
#include "catalogues/skymesh/sky_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <set>

namespace catalogues {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

class SkyMeshTest : public ::testing::Test {
  protected:
    // The mesh is global state shared by every test, so it is built once before them; later calls
    // with fewer levels leave it as it is.
    static void SetUpTestSuite() { BuildSphereMesh(5); }
};

Vector3d Direction(double lonDegrees, double latDegrees) {
    // Converts degrees to radians, passing longitude before latitude.
    return Vector3dFromSpherical(1.0, lonDegrees * kDegree, latDegrees * kDegree);
}

// Triangle t and its ancestors, deepest first.
std::vector<int32_t> Ancestry(int32_t t) {
    std::vector<int32_t> chain{t};
    for (int32_t level = TriangleLevel(t); level > 0; --level) {
        // Children are stored four per parent in parent order, so (t − start of its level) / 4 is
        // the parent's offset: t = 99 at level 1 gives 0 + 79 / 4 = 19.
        t = static_cast<int32_t>(MeshLevelStart(level - 1) + (t - MeshLevelStart(level)) / 4);
        chain.push_back(t);
    }
    return chain;
}

TEST_F(SkyMeshTest, FiveLevelsHoldTheirTrianglesAndVerticesAndNeverShrink) {
    EXPECT_EQ(MeshLevelCount(), 5);
    // 6820 equals MeshLevelStart(5), the total of the five levels: 20 + 80 + 320 + 1280 + 5120.
    EXPECT_EQ(MeshTriangleCount(), 6820u);
    EXPECT_EQ(MeshVertexCount(), 5112u);
    BuildSphereMesh(3);
    BuildSphereMesh(0);
    EXPECT_EQ(MeshLevelCount(), 5);
    EXPECT_EQ(MeshTriangleCount(), 6820u);
    EXPECT_EQ(MeshVertexCount(), 5112u);
}

TEST_F(SkyMeshTest, NumberingOfLevelsAndChildren) {
    const uint32_t starts[] = {0, 20, 100, 420, 1700, 6820, 27300};
    for (int32_t n = 0; n < 7; ++n) EXPECT_EQ(MeshLevelStart(n), starts[n]) << n;
    // Level 13 still follows the formula, while level 16 and every larger level give one fixed
    // value, and negative levels give 0.
    EXPECT_EQ(MeshLevelStart(13), 20u * ((1u << 26) - 1u) / 3u);
    EXPECT_EQ(MeshLevelStart(16), 1431655752u);
    EXPECT_EQ(MeshLevelStart(2147483647), 1431655752u);
    EXPECT_EQ(MeshLevelStart(-4), 0u);
    EXPECT_EQ(MeshLevelEnd(0), 20u);
    EXPECT_EQ(FirstChildTriangle(0, 0), 20);
    // 20 + 4 × 19 = 96, the first child of the last level-0 triangle.
    EXPECT_EQ(FirstChildTriangle(0, 19), 96);
    EXPECT_EQ(FirstChildTriangle(1, 20), 100);
    struct Case {
        int32_t t, level;
    } cases[] = {{0, 0}, {19, 0}, {20, 1}, {99, 1}, {100, 2}, {419, 2}, {420, 3}, {6819, 4}};
    for (const Case& c : cases) EXPECT_EQ(TriangleLevel(c.t), c.level) << c.t;
}

TEST_F(SkyMeshTest, EveryChildCentreLiesInsideItsParent) {
    for (int32_t level = 0; level < 4; ++level) {
        for (auto t = static_cast<int32_t>(MeshLevelStart(level));
             t < static_cast<int32_t>(MeshLevelEnd(level)); ++t) {
            // Checks each triangle's own centre and then its four children's centres, down to
            // level 3, whose children are at level 4.
            EXPECT_TRUE(PointInTriangle(TriangleCentre(t), t)) << t;
            const int32_t first = FirstChildTriangle(level, t);
            for (int32_t c = first; c < first + 4; ++c)
                ASSERT_TRUE(PointInTriangle(TriangleCentre(c), t)) << c;
        }
    }
}

TEST_F(SkyMeshTest, FindTriangleDescendsToTheTriangleHoldingTheDirection) {
    EXPECT_EQ(FindTriangle(0, {0.0, 1.0, 0.0}), 15);
    EXPECT_EQ(FindTriangle(0, {0.0, -1.0, 0.0}), 0);
    // Deeper than built is lowered to the deepest level.
    const Vector3d p = Direction(123.0, 37.0);
    // A level beyond the five built is lowered to level 4, so both calls give the same triangle.
    EXPECT_EQ(FindTriangle(9, p), FindTriangle(4, p));
    for (double lon = 0.0; lon < 360.0; lon += 23.7) {
        // Samples latitudes from −85 to 84.5 in 11.3-degree steps and longitudes in 23.7-degree
        // steps; the found triangle and each of its ancestors must contain the direction.
        for (double lat = -85.0; lat < 90.0; lat += 11.3) {
            const Vector3d q = Direction(lon, lat);
            const int32_t t = FindTriangle(4, q);
            // Level-4 triangles are numbered from 1700, so this confirms the descent reached the
            // deepest level.
            ASSERT_GE(t, 1700) << lon << " " << lat;
            for (int32_t a : Ancestry(t)) EXPECT_TRUE(PointInTriangle(q, a)) << a;
        }
    }
}

TEST_F(SkyMeshTest, ZeroVectorsAreRefused) {
    const Vector3d zero{0.0, 0.0, 0.0};
    EXPECT_THROW(NormalisedSum3(zero, zero, zero), null_vector);
    // A sum that cancels to zero, as opposite unit vectors do, is refused just like three zero
    // vectors.
    EXPECT_THROW(NormalisedSum3({1, 0, 0}, {-1, 0, 0}, zero), null_vector);
    EXPECT_THROW(TriangleNearPoint(zero, 0, 0.01), null_vector);
}

TEST_F(SkyMeshTest, ClassifiesCapsAgainstATriangle) {
    // ClassifyTriangleCap takes the cosine of the cap radius, not the radius.
    const auto [a, b, c] = TriangleVertices(7);
    const Vector3d centre = TriangleCentre(7);
    // The edge cases start from a + b, which normalises to the middle of edge ab. Subtracting a
    // fifth of the centre moves the point outside, where a 1-degree cap misses, while a 3-degree
    // cap on the edge crosses it.
    struct Case {
        const char* what;
        Vector3d capCentre;
        double radiusDegrees;
        int expected;
    } cases[] = {
        {"distant cap", -centre, 10.0, 0},
        {"cap beside an edge", NormalisedSum3(b, a, -centre * 0.2), 1.0, 0},
        {"cap inside", centre, 1.0, 1},
        {"cap on a corner", a, 5.0, 1},
        {"cap across an edge", NormalisedSum3(a, b, {0, 0, 0}), 3.0, 1},
        {"cap holding it", centre, 60.0, 2},
        {"cap almost a sphere", -centre, 179.0, 2},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(ClassifyTriangleCap(a, b, c, k.capCentre, std::cos(k.radiusDegrees * kDegree)), k.expected)
            << k.what;
    }
}

TEST_F(SkyMeshTest, ClassificationAgreesWithPointsSampledOverTheTriangle) {
    // 0 must hold no sampled point, 2 all of them, and a cap holding some but not all must give 1.
    int counts[3] = {0, 0, 0};
    // All 20 level-0 triangles, then every seventh triangle from 20 to 419, covering levels 1 and
    // 2.
    for (int32_t t = 0; t < 420; t += (t < 20 ? 1 : 7)) {
        const auto [a, b, c] = TriangleVertices(t);
        for (int k = 0; k < 24; ++k) {
            const Vector3d centre =
                Direction(std::fmod(k * 137.508, 360.0), std::fmod(k * 47.3, 170.0) - 85.0);
            const double radius = (0.5 + std::fmod(k * 7.7, 60.0)) * kDegree;
            const int kind = ClassifyTriangleCap(a, b, c, centre, std::cos(radius));
            ASSERT_TRUE(kind >= 0 && kind <= 2);
            ++counts[kind];
            int inside = 0, samples = 0;
            // A barycentric grid with 20 steps per side gives 231 points, corners and edges
            // included, each normalised onto the sphere.
            for (int i = 0; i <= 20; ++i) {
                for (int j = 0; i + j <= 20; ++j) {
                    const Vector3d p =
                        NormalisedSum3(a * (i / 20.0), b * (j / 20.0), c * ((20 - i - j) / 20.0));
                    ++samples;
                    if (Dot(centre, p) >= std::cos(radius)) ++inside;
                }
            }
            if (kind == 0) {
                EXPECT_EQ(inside, 0) << t << " cap " << k;
            } else if (kind == 2) {
                EXPECT_EQ(inside, samples) << t << " cap " << k;
            }
            // Sampling can miss a thin overlap, so 1 is allowed when all or none of the samples
            // fall inside, but a mixed sample must give 1.
            if (inside > 0 && inside < samples) {
                EXPECT_EQ(kind, 1) << t << " cap " << k;
            }
        }
    }
    // Each kind must occur at least once, or one branch would go untested.
    EXPECT_GT(counts[0], 0);
    EXPECT_GT(counts[1], 0);
    EXPECT_GT(counts[2], 0);
}

TEST_F(SkyMeshTest, ACapHoldingALevelZeroTriangleSelectsItsWholeSubtree) {
    // circular_region takes the centre, then the sine and cosine of the radius, here 60 degrees.
    const circular_region cap(TriangleCentre(3), std::sin(60.0 * kDegree), std::cos(60.0 * kDegree));
    EXPECT_EQ(cap.Classify(3, {}), 2);
    const std::vector<int32_t> selected = SelectTrianglesInRegion(cap, 4, {});
    const std::set<int32_t> found(selected.begin(), selected.end());
    EXPECT_EQ(found.size(), selected.size()) << "no triangle twice";
    // Breadth-first expansion of triangle 3 down to level 4 gives 1 + 4 + 16 + 64 + 256 = 341
    // triangles, all of which must be selected.
    std::vector<int32_t> subtree{3};
    for (size_t i = 0; i < subtree.size(); ++i) {
        const int32_t t = subtree[i];
        if (TriangleLevel(t) == 4) continue;
        const int32_t first = FirstChildTriangle(TriangleLevel(t), t);
        for (int32_t c = first; c < first + 4; ++c) subtree.push_back(c);
    }
    EXPECT_EQ(subtree.size(), 341u);
    for (int32_t t : subtree) EXPECT_TRUE(found.contains(t)) << t;
}

TEST_F(SkyMeshTest, SelectionsHoldEveryTriangleThatTouches) {
    // Directions inside a cap (or near a point) must have their whole ancestry selected;
    // selections stay small.
    const Vector3d axis = Direction(200.0, -20.0);
    const double radius = 4.0 * kDegree;
    const circular_region cap(axis, std::sin(radius), std::cos(radius));
    const auto inCap = SelectTrianglesInRegion(cap, 4, {});
    const auto nearAxis = SelectTrianglesNearPoint(axis, 4, std::sin(radius));
    const std::set<int32_t> capSet(inCap.begin(), inCap.end());
    const std::set<int32_t> nearSet(nearAxis.begin(), nearAxis.end());
    EXPECT_LT(capSet.size(), 200u);
    EXPECT_LT(nearSet.size(), 200u);
    for (double dx = -1.0; dx <= 1.0; dx += 0.1) {
        for (double dy = -1.0; dy <= 1.0; dy += 0.1) {
            // Longitude offsets are divided by cos 20°, so at latitude −20 the grid spans about
            // ±3.9 degrees on the sky both ways; points outside the 4-degree cap are skipped.
            const Vector3d p = Direction(200.0 + 3.9 * dx / std::cos(20.0 * kDegree), -20.0 + 3.9 * dy);
            if (!cap.Contains(p, {})) continue;
            for (int32_t t : Ancestry(FindTriangle(4, p))) {
                EXPECT_TRUE(capSet.contains(t)) << t;
            }
        }
    }
    // SelectTrianglesNearPoint takes the sine of the distance; the axis's whole ancestry must be
    // selected.
    for (int32_t t : Ancestry(FindTriangle(4, axis))) EXPECT_TRUE(nearSet.contains(t)) << t;
    // The antipode's level-0 triangle lies far from both selections.
    EXPECT_FALSE(nearSet.contains(FindTriangle(0, -axis)));
    EXPECT_FALSE(capSet.contains(FindTriangle(0, -axis)));
    // A triangle is only selected below a selected parent.
    for (int32_t t : nearAxis) {
        if (TriangleLevel(t) > 0) {
            EXPECT_TRUE(nearSet.contains(Ancestry(t)[1])) << t;
        }
    }
}

TEST_F(SkyMeshTest, CapMarginWidensContains) {
    const Vector3d axis{0.0, 1.0, 0.0};
    const circular_region cap(axis, std::sin(10.0 * kDegree), std::cos(10.0 * kDegree));
    const Vector3d p = Direction(0.0, 78.0);  // 12 degrees from the axis
    EXPECT_FALSE(cap.Contains(p, {}));
    // The margin adds its angle to the radius: 10 + 3 = 13 degrees covers the point at 12, while
    // 10 + 1 = 11 does not.
    EXPECT_TRUE(cap.Contains(p, {std::sin(3.0 * kDegree), std::cos(3.0 * kDegree)}));
    EXPECT_FALSE(cap.Contains(p, {std::sin(1.0 * kDegree), std::cos(1.0 * kDegree)}));
}

TEST_F(SkyMeshTest, ClassifyingWritesNoFile) {
    // Counts the entries of the working directory before and after a selection; the count must not
    // change, and no "circles" entry may appear.
    const auto folder = std::filesystem::current_path();
    const auto count = [&] {
        return std::distance(std::filesystem::directory_iterator(folder),
                             std::filesystem::directory_iterator());
    };
    const auto before = count();
    const circular_region cap(Direction(10.0, 10.0), std::sin(20.0 * kDegree), std::cos(20.0 * kDegree));
    (void)SelectTrianglesInRegion(cap, 3, {});
    EXPECT_EQ(count(), before);
    EXPECT_FALSE(std::filesystem::exists(folder / "circles"));
}

}  // namespace
}  // namespace catalogues
