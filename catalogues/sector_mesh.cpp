/*
 * Builds the sector mesh and places directions in it. The mesh starts from a regular icosahedron
 * of 20 faces and splits every triangle of levels 0..3 into four, appending the children so each
 * parent's four children sit at consecutive numbers. It is computed in double and rounded to
 * float32 once per corner and centre. PlaceDirection scans the 20 level-0 sectors, then descends
 * one level at a time through the four children of the sector it chose, falling back to the
 * nearest miss when no child holds the direction.
 */
#include "catalogues/sector_mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace catalogues {

namespace {

using Vec = std::array<double, 3>;

Vec Unit(const Vec& v) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / length, v[1] / length, v[2] / length};
}
Vec Sum(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec ToDouble(const Float3& f) { return {f[0], f[1], f[2]}; }
Float3 ToFloat(const Vec& v) {
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}
// (a×b)·v: its sign tells which side of the great circle through a and b the direction v lies on.
double TripleProduct(const Vec& a, const Vec& b, const Vec& v) {
    const Vec c = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    return c[0] * v[0] + c[1] * v[1] + c[2] * v[2];
}
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The twenty faces in the order that numbers the level-0 sectors.
constexpr std::array<std::array<int, 3>, 20> kFaces = {{
    {0, 3, 1},  {0, 5, 3},   {0, 7, 5},  {0, 9, 7},  {0, 1, 9},  {1, 3, 2},   {3, 4, 2},
    {3, 5, 4},  {5, 6, 4},   {5, 7, 6},  {7, 8, 6},  {7, 9, 8},  {9, 10, 8},  {9, 1, 10},
    {1, 2, 10}, {10, 2, 11}, {2, 4, 11}, {4, 6, 11}, {6, 8, 11}, {8, 10, 11},
}};

// The poles sit at y = ∓1, and the two rings of five sit at y = ∓1/√5 with radius 2/√5. Every
// vertex therefore has unit length, since 4/5 + 1/5 = 1. The upper ring is turned 36° against the
// lower one.
std::array<Vec, 12> IcosahedronVertices() {
    std::array<Vec, 12> v{};
    const double ring = 2.0 / std::sqrt(5.0);
    const double height = 1.0 / std::sqrt(5.0);
    v[0] = {0.0, -1.0, 0.0};
    for (int k = 0; k < 5; ++k) {
        const double lower = (72.0 * k) * std::numbers::pi / 180.0;
        const double upper = (72.0 * k + 36.0) * std::numbers::pi / 180.0;
        v[static_cast<size_t>(1 + 2 * k)] = {ring * std::cos(lower), -height, ring * std::sin(lower)};
        v[static_cast<size_t>(2 + 2 * k)] = {ring * std::cos(upper), height, ring * std::sin(upper)};
    }
    v[11] = {0.0, 1.0, 0.0};
    return v;
}

}  // namespace

std::vector<SectorTriangle> BuildSectorMesh() {
    std::vector<std::array<Vec, 3>> exact;
    exact.reserve(kSectorCount);
    const auto vertices = IcosahedronVertices();
    for (const auto& face : kFaces)
        exact.push_back({vertices[static_cast<size_t>(face[0])], vertices[static_cast<size_t>(face[1])],
                         vertices[static_cast<size_t>(face[2])]});
    // Levels are processed in order, so `exact` grows exactly as LevelStart predicts: sector 0's
    // children are 20..23 and sector 19's are 96..99.
    for (int32_t level = 0; level + 1 < kSectorLevels; ++level) {
        for (int32_t t = LevelStart[level]; t < LevelStart[level + 1]; ++t) {
            const auto [a, b, c] = exact[static_cast<size_t>(t)];
            // The normalised edge midpoints put the children's new corners on the unit sphere.
            const Vec ab = Unit(Sum(a, b));
            const Vec bc = Unit(Sum(b, c));
            const Vec ca = Unit(Sum(c, a));
            exact.push_back({a, ab, ca});
            exact.push_back({ab, bc, ca});
            exact.push_back({ab, b, bc});
            exact.push_back({bc, c, ca});
        }
    }
    // Rounding happens once here from the double geometry, so rounding error does not build up
    // across levels.
    std::vector<SectorTriangle> mesh(exact.size());
    for (size_t t = 0; t < exact.size(); ++t) {
        const auto& [a, b, c] = exact[t];
        mesh[t].corners = {ToFloat(a), ToFloat(b), ToFloat(c)};
        mesh[t].centre = ToFloat(Unit(Sum(Sum(a, b), c)));
        mesh[t].level = SectorLevel(static_cast<int32_t>(t));
    }
    return mesh;
}

std::array<double, 3> EdgeProducts(const SectorTriangle& triangle, const std::array<double, 3>& v) {
    const Vec c1 = ToDouble(triangle.corners[0]);
    const Vec c2 = ToDouble(triangle.corners[1]);
    const Vec c3 = ToDouble(triangle.corners[2]);
    return {TripleProduct(c1, c2, v), TripleProduct(c2, c3, v), TripleProduct(c3, c1, v)};
}

// A product of exactly zero counts as inside, so a direction on a shared edge goes to the first
// sector scanned that holds it.
bool InsideSector(const SectorTriangle& triangle, const std::array<double, 3>& v) {
    const auto p = EdgeProducts(triangle, v);
    return p[0] <= 0.0 && p[1] <= 0.0 && p[2] <= 0.0;
}

namespace {

// The largest product measures how far v lies outside the triangle's worst edge; the smallest such
// value across candidates is the nearest miss.
double LargestEdgeProduct(const SectorTriangle& triangle, const Vec& v) {
    const auto p = EdgeProducts(triangle, v);
    return std::max({p[0], p[1], p[2]});
}

// Among `count` candidates from `first`: the first that holds v, else the nearest miss.
int32_t ChooseSector(const std::vector<SectorTriangle>& mesh, int32_t first, int32_t count, const Vec& v,
                     bool centreTest, bool& fallback) {
    // With `centreTest`, a sector whose centre lies farther from v than its level's contain radius
    // is skipped before the edge tests.
    for (int32_t s = first; s < first + count; ++s) {
        const SectorTriangle& t = mesh[static_cast<size_t>(s)];
        if (centreTest && Dot(v, ToDouble(t.centre)) < LevelContainCos[static_cast<size_t>(t.level)])
            continue;
        if (InsideSector(t, v)) return s;
    }
    // `fallback` is only ever set, never cleared, so a miss at any level stays reported in the
    // placement.
    fallback = true;
    int32_t best = first;
    double bestProduct = LargestEdgeProduct(mesh[static_cast<size_t>(first)], v);
    for (int32_t s = first + 1; s < first + count; ++s) {
        const double product = LargestEdgeProduct(mesh[static_cast<size_t>(s)], v);
        // The comparison is strict, so ties keep the earlier sector number.
        if (product < bestProduct) {
            best = s;
            bestProduct = product;
        }
    }
    return best;
}

}  // namespace

SectorPlacement PlaceDirection(const std::vector<SectorTriangle>& mesh, const std::array<double, 3>& v,
                               int32_t level) {
    SectorPlacement placement;
    // Only level 0 scans all 20 sectors. Each later level looks at just four children: level 2
    // costs 20 + 4 + 4 candidates, and a level of 0 or below returns the level-0 sector.
    placement.sector = ChooseSector(mesh, 0, LevelStart[1], v, true, placement.fallback);
    for (int32_t l = 0; l < level && l + 1 < kSectorLevels; ++l)
        placement.sector =
            ChooseSector(mesh, FirstChildSector(placement.sector), 4, v, false, placement.fallback);
    return placement;
}

}  // namespace catalogues
