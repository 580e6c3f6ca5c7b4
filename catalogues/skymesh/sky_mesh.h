#pragma once
// A hierarchy of spherical triangles over the celestial sphere: 20 level-0 triangles, each split
// into four per level, numbered level by level. Finds the triangle that holds a direction and
// selects the triangles that a point with a margin or a spherical cap touches. The sectored data
// file builds its sectors on it.
//
// Directions are unit vectors with y the polar axis (foundation/geometry/vector.h). The mesh is
// one module-wide instance; it only grows.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/geometry/vector.h"

namespace catalogues {

// An angular margin m as its sine and cosine.
struct AngularMargin {
    double sine = 0.0;
    double cosine = 1.0;
};

// Builds levels until `n` levels exist; a smaller n changes nothing. Level 0 has its rings of
// six vertices at y = +-cos 60 degrees; each level below splits every triangle {a, b, c} of the
// last one into {a, m_ab, m_ca}, {m_ab, m_bc, m_ca}, {m_ab, b, m_bc}, {m_bc, c, m_ca} with m the
// normalised midpoints (each triangle stores its own midpoints).
void BuildSphereMesh(int32_t n);

// Levels, vertices and triangles built so far.
int32_t MeshLevelCount();
size_t MeshVertexCount();
size_t MeshTriangleCount();

// 20 (4^n - 1) / 3 in unsigned 32-bit arithmetic: the number of triangles of levels 0..n-1 and
// the number of the first triangle of level n (0, 20, 100, 420, 1700, 6820, ...). Exact up to
// n = 13; 4^n is taken as 0xFFFFFFFF from n = 16 on, which gives 1431655752. 0 for n <= 0.
uint32_t MeshLevelStart(int32_t n);
// MeshLevelStart(n + 1).
uint32_t MeshLevelEnd(int32_t n);
// The first of the four children of triangle t of level L.
int32_t FirstChildTriangle(int32_t level, int32_t t);
// The level of triangle t (t >= 0): the smallest L with MeshLevelStart(L + 1) > t.
int32_t TriangleLevel(int32_t t);

// The three corners of a built triangle t, in stored order (std::out_of_range for any other t).
std::array<Vector3d, 3> TriangleVertices(int32_t t);
// The unit vector of the sum of t's corners; null_vector when the sum is zero.
Vector3d TriangleCentre(int32_t t);
// The unit vector of a + b + c; null_vector when the sum is zero.
Vector3d NormalisedSum3(const Vector3d& a, const Vector3d& b, const Vector3d& c);

// With a, b, c the corners of t: (b x a).p >= 0, (c x b).p >= 0 and (a x c).p >= 0. Points on
// an edge belong to both triangles that share it.
bool PointInTriangle(const Vector3d& p, int32_t t);
// The triangle of level `level` (lowered to the deepest built level) that holds p: the first
// level-0 triangle holding it, then level by level the first child holding it; -1 when a step
// finds none or nothing is built.
int32_t FindTriangle(int32_t level, const Vector3d& p);

// Whether direction p (any length; null_vector when zero) is within the angle whose sine is s
// of every edge plane of t, on its inner side, and in t's hemisphere (a.p > 0 for corner a).
bool TriangleNearPoint(const Vector3d& p, int32_t t, double s);
// Every triangle down to maxLevel (lowered to the deepest built level) for which
// TriangleNearPoint holds, depth-first from the level-0 triangles; a triangle's children are
// only visited when it holds.
std::vector<int32_t> SelectTrianglesNearPoint(const Vector3d& p, int32_t maxLevel, double s);

// A part of the sphere that the mesh can be queried with.
class region {
  public:
    virtual ~region() = default;
    // Whether direction p lies within the region widened by `margin`.
    virtual bool Contains(const Vector3d& p, AngularMargin margin) const = 0;
    // 0: triangle t lies outside, 1: partly inside, 2: wholly inside.
    virtual int Classify(int32_t t, AngularMargin margin) const = 0;
};

// A spherical cap: the directions within angular radius r of a unit centre.
class circular_region : public region {
  public:
    circular_region(const Vector3d& centre, double sinRadius, double cosRadius)
        : centre_(centre), sinRadius_(sinRadius), cosRadius_(cosRadius) {}

    // centre.p >= cos(r + m).
    bool Contains(const Vector3d& p, AngularMargin margin) const override;
    // ClassifyTriangleCap of t's corners; the margin is not used.
    int Classify(int32_t t, AngularMargin margin) const override;

  private:
    Vector3d centre_;
    double sinRadius_;
    double cosRadius_;
};

// Every triangle down to maxLevel (lowered to the deepest built level) that the region touches,
// from the level-0 triangles: one wholly inside brings all its descendants without further
// tests, one partly inside has its children classified in turn, one outside is skipped.
std::vector<int32_t> SelectTrianglesInRegion(const region& r, int32_t maxLevel, AngularMargin margin);

// How the cap {p : centre.p >= cosR} (centre a unit vector) lies against the spherical triangle
// a, b, c (unit corners, stored order): 0 apart, 1 crossing or inside it, 2 holding it.
// Method: the triangle's edges and the cap's boundary are projected stereographically from the
// point opposite the triangle's centre, where all of them become circles; the boundary crosses
// the triangle when it meets an edge's circle within that edge's arc. Without a crossing, the cap
// holds the triangle when it holds a corner, and is apart from it when its centre lies outside
// one of the edge planes. Degenerate input (a zero edge normal, the boundary or a corner through
// the projection pole) gives 1. Reference: Needham, Visual Complex Analysis (1997), ch. 3, for
// the circle-preserving projection.
int ClassifyTriangleCap(const Vector3d& a, const Vector3d& b, const Vector3d& c, const Vector3d& centre,
                        double cosR);

}  // namespace catalogues
