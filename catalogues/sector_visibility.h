#pragma once
// Which sectors of the sector database a view can see, which sectors a search circle about the
// view axis can touch, and which sector holds a direction.

#include <cstdint>

#include "foundation/geometry/vector.h"

namespace catalogues {

// The deepest level a view needs for star limiting magnitude `starLimit` (hundredths): the
// first level whose band bound exceeds it; at least 2 while deep-sky objects and their
// symbols are both shown, since deep-sky objects live down to level 2.
int32_t SectorLevelForLimit(int32_t starLimit, bool deepSkyShown);

// Per frame: sets MaxSectorLevel from StarLimitingMagnitude and the deep-sky settings, then
// the visible flag of every sector down to it for the current view (ViewState, the projection
// kind, SectorViewThreshold, ScreenCornerCosine and the clip planes), and VisibleSectorCount.
// A sector is marked when it may touch the chart; whole subtrees are pruned by one centre test
// and accepted by one all-corners-inside clip test.
void MarkVisibleSectors();

// The same marking for the cap about the view axis whose angular radius has cosine `x`, down
// to the level of the star limiting magnitude `limit` (hundredths); fills SectorRadiusThreshold.
// The marking is a superset of the sectors that touch the cap: a sector whose three corners
// lie in the cap is taken whole, others are refined down the tree. The caller restores the
// view's marking with MarkVisibleSectors when done.
void MarkSectorsWithinRadius(double x, int32_t limit);

// The first sector, in sector order, whose triangle holds direction `v` (J2000 equatorial, the
// frame of the records; unit when `isUnit`, else any length); always a level-0 sector. 0 when
// none does, and for a zero vector.
int32_t FindSectorOfDirection(const Vector3d& v, bool isUnit);

// Sets NearSectorMarks[a] for every sector whose triangle holds `v` or lies within about 0.1°
// of it (edge tolerance 0.001745328365898, the sine of 0.1°); mark 6820 is always 1. Returns 4.
// A zero vector marks nothing but the last entry.
int32_t MarkSectorsNearDirection(const Vector3d& v, bool isUnit);

}  // namespace catalogues
