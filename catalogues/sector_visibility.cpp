#include "catalogues/sector_visibility.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "catalogues/sector_database.h"
#include "catalogues/sector_layout.h"
#include "observer/projection/projection.h"
#include "observer/projection/view_frame.h"

namespace catalogues {
namespace {

// Edge tolerance of the near-direction marking: the sine of 0.1°.
constexpr double kNearEdgeTolerance = 0.001745328365898;

Vector3d ToDirection(const Float3& v) { return {v[0], v[1], v[2]}; }

// The view-frame components of a sky direction, after annual aberration.
Vector3d IntoView(const Float3& v) {
    double x = v[0], y = v[1], z = v[2];
    observer::ApplyAberrationXYZ(x, y, z);
    Vector3d out;
    observer::RotateIntoViewXYZ(x, y, z, out.x, out.y, out.z);
    return out;
}

uint8_t ClipCode(const Vector3d& view) {
    uint8_t code = 0;
    observer::ComputeClipCodeByte(view.x, view.y, view.z, code);
    return code;
}

// Sets the visible flag of sector `a` of `level` and of all its descendants down to
// MaxSectorLevel; the descendants on each level form one run of sector numbers.
void SetSubtreeVisible(int32_t a, int32_t level, int32_t visible) {
    int32_t first = a;
    int32_t count = 1;
    for (int32_t l = level; l <= MaxSectorLevel && l < kSectorLevels; ++l) {
        for (int32_t s = first; s < first + count; ++s) SectorTable[static_cast<size_t>(s)].visible = visible;
        if (l + 1 < kSectorLevels) first = LevelStart[l + 1] + 4 * (first - LevelStart[l]);
        count *= 4;
    }
}

void MarkSectorVisible(int32_t a, int32_t level) {
    SectorRecord& sector = SectorTable[static_cast<size_t>(a)];
    if (observer::SectorViewThreshold[static_cast<size_t>(level)] > IntoView(sector.centre).z) {
        SetSubtreeVisible(a, level, 0);
        return;
    }
    uint8_t all = 0x1F;
    uint8_t any = 0;
    for (const Float3& corner : sector.corners) {
        const uint8_t code = ClipCode(IntoView(corner));
        all &= code;
        any |= code;
    }
    if (all == 0x1F) {
        SetSubtreeVisible(a, level, 1);
        ++VisibleSectorCount;
        return;
    }
    // One clip plane with every corner outside: with straight edges (gnomonic) or a triangle
    // narrower than the screen corner's angle the triangle cannot reach the chart.
    if ((observer::ProjectionKind == observer::kGnomonic ||
         observer::SectorRadiusCos[static_cast<size_t>(level)] > observer::ScreenCornerCosine) &&
        any < 0x1F) {
        SetSubtreeVisible(a, level, 0);
        return;
    }
    sector.visible = 1;
    if (level != MaxSectorLevel) {
        const int32_t child = FirstChildSector(a);
        for (int32_t k = 0; k < 4; ++k) MarkSectorVisible(child + k, level + 1);
    }
    ++VisibleSectorCount;
}

void MarkSectorWithinRadius(int32_t a, int32_t level, double x) {
    SectorRecord& sector = SectorTable[static_cast<size_t>(a)];
    if (SectorRadiusThreshold[static_cast<size_t>(level)] > IntoView(sector.centre).z) {
        SetSubtreeVisible(a, level, 0);
        return;
    }
    sector.visible = 1;
    ++VisibleSectorCount;
    bool allInside = true;
    for (const Float3& corner : sector.corners)
        if (x > IntoView(corner).z) allInside = false;
    // A triangle whose corners all lie in the cap lies in it whole; one that straddles the
    // cap's edge is refined.
    if (allInside) {
        SetSubtreeVisible(a, level, 1);
        return;
    }
    if (level != MaxSectorLevel) {
        const int32_t child = FirstChildSector(a);
        for (int32_t k = 0; k < 4; ++k) MarkSectorWithinRadius(child + k, level + 1, x);
    }
}

// The three edge products of `u` with the sector's corner cross products: all <= 0 inside.
bool WithinEdges(const SectorRecord& sector, const Vector3d& u, double tolerance) {
    const Vector3d c1 = ToDirection(sector.corners[0]);
    const Vector3d c2 = ToDirection(sector.corners[1]);
    const Vector3d c3 = ToDirection(sector.corners[2]);
    return Dot(u, Cross(c1, c2)) <= tolerance && Dot(u, Cross(c2, c3)) <= tolerance &&
           Dot(u, Cross(c3, c1)) <= tolerance;
}

// `v` normalised unless `isUnit`; false for a vector without direction.
bool UnitDirection(const Vector3d& v, bool isUnit, Vector3d& u) {
    u = v;
    if (isUnit) return true;
    const double length = v.Length();
    if (!(length > 0.0) || !std::isfinite(length)) return false;
    u = v * (1.0 / length);
    return true;
}

}  // namespace

int32_t SectorLevelForLimit(int32_t starLimit, bool deepSkyShown) {
    int32_t level = kSectorLevels - 1;
    for (int32_t l = 0; l < kSectorLevels; ++l) {
        if (LevelMagnitudeLimit[static_cast<size_t>(l)] > starLimit) {
            level = l;
            break;
        }
    }
    if (deepSkyShown && level < kDeepSkyLevels - 1) level = kDeepSkyLevels - 1;
    return level;
}

void MarkVisibleSectors() {
    MaxSectorLevel = SectorLevelForLimit(StarLimitingMagnitude, DeepSkyActive != 0 && DeepSkySymbols != 0);
    VisibleSectorCount = 0;
    for (int32_t a = 0; a < LevelStart[1]; ++a) MarkSectorVisible(a, 0);
}

// Per level, the least forward component of a sector centre for which the sector can reach
// the cap: cos(b + r), b the level radius and r = acos x; -1 once b + r reaches 180°. (The
// form x sqrt(1 - c²) - c sqrt(1 - x²) = sin(b - r) is also a safe bound, but for the small
// triangles of the deep levels it admits every centre in the forward hemisphere.)
void MarkSectorsWithinRadius(double x, int32_t limit) {
    x = std::clamp(x, -1.0, 1.0);
    const double radius = std::acos(x);
    MaxSectorLevel = kSectorLevels - 1;
    for (int32_t level = 0; level < kSectorLevels; ++level) {
        const double reach = std::acos(observer::SectorRadiusCos[static_cast<size_t>(level)]) + radius;
        SectorRadiusThreshold[static_cast<size_t>(level)] =
            reach >= std::numbers::pi ? -1.0 : std::cos(reach);
        if (limit < LevelMagnitudeLimit[static_cast<size_t>(level)]) {
            MaxSectorLevel = level;
            break;
        }
    }
    VisibleSectorCount = 0;
    for (int32_t a = 0; a < LevelStart[1]; ++a) MarkSectorWithinRadius(a, 0, x);
}

int32_t FindSectorOfDirection(const Vector3d& v, bool isUnit) {
    Vector3d u;
    if (!UnitDirection(v, isUnit, u)) return 0;
    for (int32_t a = 0; a < kSectorCount; ++a) {
        const SectorRecord& sector = SectorTable[static_cast<size_t>(a)];
        if (sector.level < 0 || sector.level >= kSectorLevels) continue;
        if (Dot(u, ToDirection(sector.centre)) < LevelContainCos[static_cast<size_t>(sector.level)]) continue;
        if (WithinEdges(sector, u, 0.0)) return a;
    }
    return 0;
}

int32_t MarkSectorsNearDirection(const Vector3d& v, bool isUnit) {
    Vector3d u;
    const bool valid = UnitDirection(v, isUnit, u);
    for (int32_t a = 0; a < kSectorCount; ++a) {
        const SectorRecord& sector = SectorTable[static_cast<size_t>(a)];
        int32_t& mark = NearSectorMarks[static_cast<size_t>(a)];
        mark = 0;
        if (!valid || sector.level < 0 || sector.level >= kSectorLevels) continue;
        if (Dot(u, ToDirection(sector.centre)) < observer::SectorRadiusCos[static_cast<size_t>(sector.level)])
            continue;
        if (WithinEdges(sector, u, kNearEdgeTolerance)) mark = 1;
    }
    NearSectorMarks[kSectorCount] = 1;
    return 4;
}

}  // namespace catalogues
