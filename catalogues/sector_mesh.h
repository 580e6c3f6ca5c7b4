#pragma once
// The triangles of the sector database: a regular icosahedron split four ways per level, five
// levels, 6820 sectors numbered as in "sectors.hdr", corners stored as float32.

#include <array>
#include <cstdint>
#include <vector>

#include "catalogues/sector_layout.h"

namespace catalogues {

struct SectorTriangle {
    std::array<Float3, 3> corners{};
    Float3 centre{};
    int32_t level = 0;
};

// BuildSectorMesh: the 6820 sectors, level after level.
//
// Arguments: none.
// Result:    corners (unit vectors, J2000 equatorial, y to the north pole) clockwise seen from
//            outside, so that a direction inside has non-positive dot products with c1×c2,
//            c2×c3 and c3×c1; centre = unit(c1 + c2 + c3); children of a at level L are
//            LevelStart[L+1] + 4(a − LevelStart[L]) + {a, m_ab, m_ca}, {m_ab, m_bc, m_ca},
//            {m_ab, b, m_bc}, {m_bc, c, m_ca} with m = unit midpoint.
// Notes:     The level 0 is the regular icosahedron (rings at y = ±1/√5), not the ring-at-cos 60°
//            polyhedron of the sky-region mesh: only the regular one keeps every sector within
//            the radius LevelContainCos allows at each level. Built in float64 and rounded once.
// Reference: H. S. M. Coxeter, Regular Polytopes, 3rd ed. (1973), §3.7 (icosahedron vertices).
std::vector<SectorTriangle> BuildSectorMesh();

// The three edge products (c1×c2)·v, (c2×c3)·v, (c3×c1)·v of `v` (any length) with the stored
// corners; all ≤ 0 when v is inside.
std::array<double, 3> EdgeProducts(const SectorTriangle& triangle, const std::array<double, 3>& v);
bool InsideSector(const SectorTriangle& triangle, const std::array<double, 3>& v);

struct SectorPlacement {
    int32_t sector = 0;
    bool fallback = false;  // some level had no child whose inside test passed
};

// The sector of level `level` (0..4) that holds the unit direction `v`: from the first level-0
// sector that passes the centre and inside tests, at each level the first child whose inside
// test passes, else (a direction on a parent edge that float32 corners leave in no child) the
// child whose largest edge product is smallest.
SectorPlacement PlaceDirection(const std::vector<SectorTriangle>& mesh, const std::array<double, 3>& v,
                               int32_t level);

}  // namespace catalogues
