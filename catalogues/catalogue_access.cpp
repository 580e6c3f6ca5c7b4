/*
 * Adapts the catalogue sector database to the observer's CatalogueAccess interface. Each sector
 * query first checks the index against kSectorCount, then reads SectorTable. The block views it
 * returns carry the cumulative magnitude-class counts along with the loaded bytes. RecordSize
 * finds the block that holds a record by comparing pointers across every sector and the external
 * star buffer, then measures the record with the bounded walk, stopping at that block's end.
 * RegisterCatalogueAccess hands the single file-local instance to the observer.
 */
#include "catalogues/catalogue_access.h"

#include <algorithm>
#include <functional>
#include <span>

#include "catalogues/records.h"
#include "catalogues/sector_database.h"
#include "catalogues/sector_layout.h"
#include "foundation/geometry/kepler.h"
#include "observer/projection/object_ref.h"

namespace catalogues {
namespace {

bool ValidSector(int32_t sector) { return sector >= 0 && sector < kSectorCount; }

// A block is exposed only when it exists and has bytes. Its size is the smaller of the recorded
// byte count and the vector's length, so the view never reaches past the storage. The level ends
// are set even for an empty block.
observer::SectorData BlockData(const std::vector<std::byte>& list, uint32_t bytes, bool exists,
                               const std::array<int32_t, kMagnitudeClasses>& cumulative) {
    observer::SectorData data;
    data.levelEnds = cumulative.data();
    if (exists && !list.empty()) {
        data.data = list.data();
        data.size = static_cast<int64_t>(std::min<size_t>(bytes, list.size()));
    }
    return data;
}

// The part of `block` from `record` to its end, when `record` lies inside it.
std::span<const std::byte> TailFrom(std::span<const std::byte> block, const std::byte* record) {
    if (block.empty()) return {};
    // std::less gives a total order over pointers, so comparing a pointer that belongs to another
    // block is well defined.
    const std::less<const std::byte*> before;
    // Inside means data() <= record < data() + size(). A pointer at the block's end, or before its
    // start, gives an empty tail.
    if (before(record, block.data()) || !before(record, block.data() + block.size())) return {};
    return block.subspan(static_cast<size_t>(record - block.data()));
}

SectorCatalogueAccess TheCatalogueAccess;

}  // namespace

observer::SectorData SectorCatalogueAccess::StarSector(int32_t sector) const {
    if (!ValidSector(sector)) return {};
    const SectorRecord& s = SectorTable[static_cast<size_t>(sector)];
    return BlockData(s.stars, s.starBytes, s.hasStars, s.starCumulative);
}

observer::SectorData SectorCatalogueAccess::DeepSkySector(int32_t sector) const {
    if (!ValidSector(sector)) return {};
    const SectorRecord& s = SectorTable[static_cast<size_t>(sector)];
    return BlockData(s.deepSky, s.deepSkyBytes, s.hasDeepSky, s.deepSkyCumulative);
}

void SectorCatalogueAccess::EnsureSectorLoaded(int32_t sector, int32_t starLevel, int32_t deepSkyLevel) {
    if (!ValidSector(sector)) return;
    catalogues::EnsureSectorLoaded(sector, starLevel, deepSkyLevel);
}

int32_t SectorCatalogueAccess::StarLimitingMagnitude() const { return catalogues::StarLimitingMagnitude; }

int32_t SectorCatalogueAccess::DeepSkyLimitingMagnitude() const {
    return catalogues::DeepSkyLimitingMagnitude;
}

const std::byte* SectorCatalogueAccess::ObjectExtField(const std::byte* star, int32_t n) const {
    return catalogues::ObjectExtField(star, n);
}

size_t SectorCatalogueAccess::RecordSize(const std::byte* record, uint8_t kind) const {
    if (record == nullptr) return 0;
    const bool deepSky = kind == observer::kDeepSkyObject;
    const RecordKind recordKind = deepSky ? RecordKind::kDeepSky : RecordKind::kStar;
    auto bounded = [&](std::span<const std::byte> tail) -> size_t {
        return BoundedRecordLength(tail, recordKind).value_or(0);
    };
    // Scans every sector's list, and the first block containing the pointer decides. Its tail
    // bounds the walk, so a record crossing that block's end gives 0 rather than a length.
    for (const SectorRecord& s : SectorTable) {
        const std::vector<std::byte>& list = deepSky ? s.deepSky : s.stars;
        const auto tail = TailFrom(list, record);
        if (!tail.empty()) return bounded(tail);
    }
    // Stars may also sit in the external buffer, which is viewed only up to ExternalStarsSize
    // bytes.
    if (!deepSky) {
        const std::span<const std::byte> external(ExternalStars.data(),
                                                  std::min<size_t>(ExternalStarsSize, ExternalStars.size()));
        const auto tail = TailFrom(external, record);
        if (!tail.empty()) return bounded(tail);
    }
    // Outside any known block, the length comes from the unbounded field walk to the record's end.
    const std::byte* end = deepSky ? DeepSkyExtField(record, kDeepSkyFieldCount)
                                   : catalogues::ObjectExtField(record, kStarFieldCount);
    return static_cast<size_t>(end - record);
}

double SectorCatalogueAccess::EccentricAnomaly(double m, double e) const { return ::EccentricAnomaly(m, e); }

void RegisterCatalogueAccess() { observer::SetCatalogueAccess(&TheCatalogueAccess); }

}  // namespace catalogues
