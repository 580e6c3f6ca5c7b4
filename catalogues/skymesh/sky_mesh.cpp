/*
 * Builds and queries one process-wide hierarchy of spherical triangles. Mesh() holds vertices and
 * triangles in a function-local static that BuildSphereMesh only extends, level 0 first and then
 * one subdivided level at a time. The triangles of level L therefore fill MeshLevelStart(L) up to
 * MeshLevelEnd(L), and a triangle's four children are contiguous at FirstChildTriangle. Point
 * location walks from the 20 roots down through children. The selection routines recurse
 * depth-first and append triangle numbers in visit order. ClassifyTriangleCap decides how a cap
 * lies against a triangle in a stereographic plane, where the edges and the cap boundary are
 * circles.
 */
#include "catalogues/skymesh/sky_mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace catalogues {
namespace {

using Triangle = std::array<int32_t, 3>;

// levels counts completed levels; triangles hold vertex indices. Midpoint vertices are not shared,
// so each split triangle adds three vertices.
struct SphereMesh {
    std::vector<Vector3d> vertices;
    std::vector<Triangle> triangles;
    int32_t levels = 0;
};

// Created on first use, shared by every caller, never shrunk.
SphereMesh& Mesh() {
    static SphereMesh mesh;
    return mesh;
}

// The negated comparison also throws for a NaN length, not only for zero.
Vector3d Unit(const Vector3d& v) {
    const double length = v.Length();
    if (!(length > 0.0)) throw null_vector();
    return v * (1.0 / length);
}

// This mesh keeps its level-0 rings at y = +-cos 60 degrees; the sector database of the star
// files is built on the regular icosahedron instead, whose triangles fit its containment radii.
void BuildLevelZero(SphereMesh& mesh) {
    // The rings sit at radius sin 60 degrees and height cos 60 degrees = 0.5, so every vertex is a
    // unit vector.
    const double s = std::sin(std::numbers::pi / 3.0);
    const double c = std::cos(std::numbers::pi / 3.0);
    const double degree = std::numbers::pi / 180.0;
    // Index 0 is the pole at y = -1. Odd indices 1..9 form the lower ring at 0, 72, ..., 288
    // degrees, even indices 2..10 the upper ring offset by 36 degrees, and 11 the pole at y = +1.
    // kLevelZero's indices depend on this order.
    mesh.vertices.push_back({0.0, -1.0, 0.0});
    for (int k = 0; k < 5; ++k) {
        const double lower = 72.0 * k * degree;
        const double upper = (72.0 * k + 36.0) * degree;
        mesh.vertices.push_back({s * std::cos(lower), -c, s * std::sin(lower)});
        mesh.vertices.push_back({s * std::cos(upper), c, s * std::sin(upper)});
    }
    mesh.vertices.push_back({0.0, 1.0, 0.0});
    // Five triangles around the lower pole, ten in the band between the rings, five around the
    // upper pole: 20, which is MeshLevelStart(1).
    static constexpr Triangle kLevelZero[20] = {{0, 3, 1},   {0, 5, 3},  {0, 7, 5},  {0, 9, 7},  {0, 1, 9},
                                                {1, 3, 2},   {3, 4, 2},  {3, 5, 4},  {5, 6, 4},  {5, 7, 6},
                                                {7, 8, 6},   {7, 9, 8},  {9, 10, 8}, {9, 1, 10}, {1, 2, 10},
                                                {10, 2, 11}, {2, 4, 11}, {4, 6, 11}, {6, 8, 11}, {8, 10, 11}};
    mesh.triangles.assign(std::begin(kLevelZero), std::end(kLevelZero));
}

// Splits every triangle of the last level into four; each triangle appends its own midpoints.
void SubdivideLastLevel(SphereMesh& mesh) {
    // With levels = 2 the last level is triangles 20..99; their 320 children land at 100..419,
    // ending at MeshLevelStart(3) = 420.
    const uint32_t first = MeshLevelStart(mesh.levels - 1);
    const uint32_t end = MeshLevelStart(mesh.levels);
    mesh.triangles.reserve(mesh.triangles.size() + 4 * size_t{end - first});
    mesh.vertices.reserve(mesh.vertices.size() + 3 * size_t{end - first});
    for (uint32_t t = first; t < end; ++t) {
        // The structured binding copies the triangle, so a reallocating push_back cannot
        // invalidate a, b and c.
        const auto [a, b, c] = mesh.triangles[t];
        const auto ab = static_cast<int32_t>(mesh.vertices.size());
        const int32_t bc = ab + 1;
        const int32_t ca = ab + 2;
        mesh.vertices.push_back(Unit(mesh.vertices[a] + mesh.vertices[b]));
        mesh.vertices.push_back(Unit(mesh.vertices[b] + mesh.vertices[c]));
        mesh.vertices.push_back(Unit(mesh.vertices[c] + mesh.vertices[a]));
        // The fixed push order makes child k of t equal to FirstChildTriangle + k, with parents'
        // children in parent order.
        mesh.triangles.push_back({a, ab, ca});
        mesh.triangles.push_back({ab, bc, ca});
        mesh.triangles.push_back({ab, b, bc});
        mesh.triangles.push_back({bc, c, ca});
    }
}

const Triangle& TriangleAt(int32_t t) {
    const auto& triangles = Mesh().triangles;
    if (t < 0 || static_cast<size_t>(t) >= triangles.size()) throw std::out_of_range("mesh triangle");
    return triangles[static_cast<size_t>(t)];
}

// Gives -1 when nothing is built, which is why callers check levels afterwards.
int32_t DeepestLevel(int32_t level) { return std::min(level, Mesh().levels - 1); }

// depth counts levels below the root; children recurse only while depth + 1 < maxLevel, so levels
// up to maxLevel are reached.
void AddNearChildren(const Vector3d& p, int32_t level, int32_t t, int32_t depth, int32_t maxLevel, double s,
                     std::vector<int32_t>& out) {
    const int32_t first = FirstChildTriangle(level, t);
    for (int32_t c = first; c < first + 4; ++c) {
        if (!TriangleNearPoint(p, c, s)) continue;
        out.push_back(c);
        if (depth + 1 < maxLevel) AddNearChildren(p, level + 1, c, depth + 1, maxLevel, s, out);
    }
}

// With no tests, a level-0 triangle with maxLevel 2 adds 4 + 16 = 20 entries.
void AddAllDescendants(int32_t level, int32_t t, int32_t depth, int32_t maxLevel, std::vector<int32_t>& out) {
    const int32_t first = FirstChildTriangle(level, t);
    for (int32_t c = first; c < first + 4; ++c) {
        out.push_back(c);
        if (depth + 1 < maxLevel) AddAllDescendants(level + 1, c, depth + 1, maxLevel, out);
    }
}

// Children classified 0 are dropped with their whole subtree; those classified 2 take every
// descendant untested; those classified 1 are refined further.
void AddClassifiedChildren(const region& r, int32_t level, int32_t t, int32_t depth, int32_t maxLevel,
                           AngularMargin margin, std::vector<int32_t>& out) {
    const int32_t first = FirstChildTriangle(level, t);
    for (int32_t c = first; c < first + 4; ++c) {
        const int kind = r.Classify(c, margin);
        if (kind == 0) continue;
        out.push_back(c);
        if (depth + 1 >= maxLevel) continue;
        if (kind == 2) {
            AddAllDescendants(level + 1, c, depth + 1, maxLevel, out);
        } else {
            AddClassifiedChildren(r, level + 1, c, depth + 1, maxLevel, margin, out);
        }
    }
}

// --- Stereographic plane geometry for ClassifyTriangleCap ---

struct PlanePoint {
    double x, y;
};
struct PlaneCircle {
    PlanePoint centre;
    double radius;
};

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// fmod keeps the sign of its argument, so negative results are shifted up into 0..2 pi.
double WrapAngle(double angle) {
    angle = std::fmod(angle, kTwoPi);
    return angle < 0.0 ? angle + kTwoPi : angle;
}

// A direction in the projection frame, seen from the pole at +z: false at the pole.
bool Stereographic(const Vector3d& p, PlanePoint& out) {
    // The pole itself maps to infinity.
    if (p.z >= 1.0) return false;
    out = {p.x / (1.0 - p.z), p.y / (1.0 - p.z)};
    return true;
}

// The image of the sphere's circle {p : n.p = k}, n a unit vector; false when it passes through
// the pole (a line).
bool CircleImage(const Vector3d& n, double k, PlaneCircle& out) {
    // The circle's centre is -n_xy / q and its radius sqrt(1 - k^2) / |q|, with q = n.z - k. q is
    // zero exactly when the pole (0, 0, 1) satisfies n.p = k.
    const double q = n.z - k;
    if (q == 0.0) return false;
    out.centre = {-n.x / q, -n.y / q};
    const double radiusSquared = (1.0 - k * k) / (q * q);
    // Clamped so rounding with |k| near 1 cannot give a NaN.
    out.radius = std::sqrt(std::max(radiusSquared, 0.0));
    return true;
}

double AngleOn(const PlaneCircle& circle, PlanePoint p) {
    return std::atan2(p.y - circle.centre.y, p.x - circle.centre.x);
}

// The arc of an edge on its plane circle: from `start` counterclockwise over `length`.
struct Arc {
    double start, length;
    // The angle is measured counterclockwise from start and must lie within length.
    bool Holds(double angle) const { return WrapAngle(angle - start) <= length; }
};

}  // namespace

// levels is incremented after each pass, so SubdivideLastLevel sees only the levels already
// complete.
void BuildSphereMesh(int32_t n) {
    SphereMesh& mesh = Mesh();
    while (mesh.levels < n) {
        if (mesh.levels == 0) {
            BuildLevelZero(mesh);
        } else {
            SubdivideLastLevel(mesh);
        }
        ++mesh.levels;
    }
}

int32_t MeshLevelCount() { return Mesh().levels; }
size_t MeshVertexCount() { return Mesh().vertices.size(); }
size_t MeshTriangleCount() { return Mesh().triangles.size(); }

uint32_t MeshLevelStart(int32_t n) {
    if (n <= 0) return 0;
    // 4^15 = 2^30 is the largest power that fits. For example, n = 2 gives 20 * 15 / 3 = 100.
    const uint32_t power = n <= 15 ? (uint32_t{1} << (2 * n)) : 0xFFFFFFFFu;
    return 20u * (power - 1u) / 3u;
}

uint32_t MeshLevelEnd(int32_t n) { return MeshLevelStart(n + 1); }

int32_t FirstChildTriangle(int32_t level, int32_t t) {
    // Offset within the level times four, added to the next level's start. Triangle 21, level 1
    // offset 1, has children 104..107.
    return static_cast<int32_t>(MeshLevelStart(level + 1) +
                                4u * (static_cast<uint32_t>(t) - MeshLevelStart(level)));
}

// For example, t = 150: the starts 20 and 100 are <= 150 but 420 is not, so the level is 2.
int32_t TriangleLevel(int32_t t) {
    int32_t level = 0;
    while (level < 13 && MeshLevelStart(level + 1) <= static_cast<uint32_t>(t)) ++level;
    return level;
}

std::array<Vector3d, 3> TriangleVertices(int32_t t) {
    const Triangle& triangle = TriangleAt(t);
    const auto& v = Mesh().vertices;
    return {v[triangle[0]], v[triangle[1]], v[triangle[2]]};
}

Vector3d TriangleCentre(int32_t t) {
    const auto [a, b, c] = TriangleVertices(t);
    return NormalisedSum3(a, b, c);
}

Vector3d NormalisedSum3(const Vector3d& a, const Vector3d& b, const Vector3d& c) { return Unit(a + b + c); }

bool PointInTriangle(const Vector3d& p, int32_t t) {
    const auto [a, b, c] = TriangleVertices(t);
    // Each term puts p on the inner side of one edge's great-circle plane; >= keeps the boundary.
    return Dot(Cross(b, a), p) >= 0.0 && Dot(Cross(c, b), p) >= 0.0 && Dot(Cross(a, c), p) >= 0.0;
}

int32_t FindTriangle(int32_t level, const Vector3d& p) {
    level = DeepestLevel(level);
    // After clamping, level is -1 when the mesh is empty.
    if (Mesh().levels == 0) return -1;
    int32_t found = -1;
    for (int32_t t = 0; t < 20; ++t) {
        if (PointInTriangle(p, t)) {
            found = t;
            break;
        }
    }
    // Each pass descends from level l to l + 1. If rounding leaves p in none of the four children,
    // found becomes -1 and the loop ends.
    for (int32_t l = 0; l < level && found >= 0; ++l) {
        const int32_t first = FirstChildTriangle(l, found);
        found = -1;
        for (int32_t c = first; c < first + 4; ++c) {
            if (PointInTriangle(p, c)) {
                found = c;
                break;
            }
        }
    }
    return found;
}

bool TriangleNearPoint(const Vector3d& p, int32_t t, double s) {
    // Normalising lets p have any length; a zero p throws null_vector.
    const Vector3d q = Unit(p);
    const auto [a, b, c] = TriangleVertices(t);
    // With unit edge normals, each dot product is the sine of p's angle to that plane, so p may
    // sit up to asin(s) outside. The last test also requires p within 90 degrees of corner a.
    return Dot(Unit(Cross(b, a)), q) >= -s && Dot(Unit(Cross(c, b)), q) >= -s &&
           Dot(Unit(Cross(a, c)), q) >= -s && Dot(a, q) > 0.0;
}

std::vector<int32_t> SelectTrianglesNearPoint(const Vector3d& p, int32_t maxLevel, double s) {
    maxLevel = DeepestLevel(maxLevel);
    std::vector<int32_t> out;
    if (Mesh().levels == 0) return out;
    // Output is depth-first: each passing root is followed by its passing descendants.
    for (int32_t t = 0; t < 20; ++t) {
        if (!TriangleNearPoint(p, t, s)) continue;
        out.push_back(t);
        if (maxLevel > 0) AddNearChildren(p, 0, t, 0, maxLevel, s, out);
    }
    return out;
}

bool circular_region::Contains(const Vector3d& p, AngularMargin margin) const {
    // cos(r + m) = cos r cos m - sin r sin m, so the margin widens the cap by m.
    return Dot(centre_, p) >= cosRadius_ * margin.cosine - sinRadius_ * margin.sine;
}

int circular_region::Classify(int32_t t, AngularMargin) const {
    const auto [a, b, c] = TriangleVertices(t);
    // The margin is ignored; only the cap's cosine reaches the classifier.
    return ClassifyTriangleCap(a, b, c, centre_, cosRadius_);
}

std::vector<int32_t> SelectTrianglesInRegion(const region& r, int32_t maxLevel, AngularMargin margin) {
    maxLevel = DeepestLevel(maxLevel);
    std::vector<int32_t> out;
    if (Mesh().levels == 0) return out;
    for (int32_t t = 0; t < 20; ++t) {
        const int kind = r.Classify(t, margin);
        if (kind == 0) continue;
        out.push_back(t);
        if (maxLevel <= 0) continue;
        if (kind == 2) {
            AddAllDescendants(0, t, 0, maxLevel, out);
        } else {
            AddClassifiedChildren(r, 0, t, 0, maxLevel, margin, out);
        }
    }
    return out;
}

int ClassifyTriangleCap(const Vector3d& a, const Vector3d& b, const Vector3d& c, const Vector3d& centre,
                        double cosR) {
    const Vector3d sum = a + b + c;
    const Vector3d inward[3] = {Cross(b, a), Cross(c, b), Cross(a, c)};
    if (!(sum.Length() > 0.0)) return 1;
    for (const Vector3d& n : inward) {
        if (!(n.Length() > 0.0)) return 1;
    }

    // Frame with the projection pole (opposite the triangle's centre) on +z.
    const Vector3d w = Unit(-sum);
    // The axis chosen is far from parallel to w, so the cross product stays well-conditioned.
    const Vector3d helper = std::fabs(w.x) < 0.9 ? Vector3d{1.0, 0.0, 0.0} : Vector3d{0.0, 1.0, 0.0};
    const Vector3d u = Unit(Cross(w, helper));
    const Vector3d v = Cross(w, u);
    // u, v and w are orthonormal, so this rotation keeps dot products and the cap's cosine still
    // applies in local coordinates.
    const auto local = [&](const Vector3d& p) { return Vector3d{Dot(u, p), Dot(v, p), Dot(w, p)}; };

    PlaneCircle cap;
    if (!CircleImage(local(centre), cosR, cap)) return 1;

    const Vector3d corners[3] = {a, b, c};
    for (int e = 0; e < 3; ++e) {
        const Vector3d& from = corners[e];
        const Vector3d& to = corners[(e + 1) % 3];
        PlaneCircle edge;
        PlanePoint p0, p1, mid;
        // An edge's great circle is n.p = 0 with its unit inward normal, so k is 0.
        if (!CircleImage(local(Unit(inward[e])), 0.0, edge)) return 1;
        // The midpoint decides which of the two arcs between the projected ends is the edge.
        if (!Stereographic(local(from), p0) || !Stereographic(local(to), p1) ||
            !Stereographic(local(Unit(from + to)), mid)) {
            return 1;
        }
        // The edge's arc is the one of the two between its ends that holds its midpoint.
        const double t0 = AngleOn(edge, p0);
        const double toEnd = WrapAngle(AngleOn(edge, p1) - t0);
        const double toMid = WrapAngle(AngleOn(edge, mid) - t0);
        // If the midpoint comes before p1 counterclockwise, the arc runs from p0; otherwise it is
        // the complement starting at p1. For example, toEnd 1.0 and toMid 4.0 give start t0 + 1.0
        // and length 2 pi - 1.0.
        const Arc arc = toMid <= toEnd ? Arc{t0, toEnd} : Arc{t0 + toEnd, kTwoPi - toEnd};

        const double dx = cap.centre.x - edge.centre.x;
        const double dy = cap.centre.y - edge.centre.y;
        const double d2 = dx * dx + dy * dy;
        const double r1 = edge.radius;
        const double r2 = cap.radius;
        // The circles meet only when (r1 - r2)^2 <= d^2 <= (r1 + r2)^2, otherwise product is
        // negative. By Heron's formula product is 16A^2 for the triangle with sides d, r1, r2.
        const double product = (d2 - (r1 - r2) * (r1 - r2)) * ((r1 + r2) * (r1 + r2) - d2);
        if (product < 0.0) continue;
        if (d2 == 0.0) return 1;  // the boundary is the edge's own great circle
        const double line = std::atan2(dy, dx);
        // By the law of cosines, this is the angle at the edge circle's centre between the line to
        // the cap's centre and each meeting point.
        const double half = std::atan2(std::sqrt(product), r1 * r1 + d2 - r2 * r2);
        // A meeting point on the edge's own arc means the cap boundary crosses the triangle.
        if (arc.Holds(line + half) || arc.Holds(line - half)) return 1;
    }

    // With no crossing, corner a lying in the cap puts the whole triangle in it.
    if (cosR <= Dot(centre, a)) return 2;
    for (const Vector3d& n : inward) {
        // With no crossing and corner a outside, the cap's centre outside one edge plane gives 0.
        // Otherwise the centre is within all three edge planes and the result is 1.
        if (Dot(n, centre) < 0.0) return 0;
    }
    return 1;
}

}  // namespace catalogues
