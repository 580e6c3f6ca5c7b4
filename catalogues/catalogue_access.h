#pragma once
// The sector database as the centring operations of the observer see it.

#include <cstddef>
#include <cstdint>

#include "observer/projection/pointing.h"

namespace catalogues {

// Every member that takes a sector does nothing (or gives an empty block) outside 0..6819.
class SectorCatalogueAccess final : public observer::CatalogueAccess {
  public:
    observer::SectorData StarSector(int32_t sector) const override;
    observer::SectorData DeepSkySector(int32_t sector) const override;
    void EnsureSectorLoaded(int32_t sector, int32_t starLevel, int32_t deepSkyLevel) override;
    int32_t StarLimitingMagnitude() const override;
    int32_t DeepSkyLimitingMagnitude() const override;
    const std::byte* ObjectExtField(const std::byte* star, int32_t n) const override;
    // The record's length by the bounded walk when it lies in a loaded sector block or the
    // external buffer (bounded by that block's end; 0 when it does not fit there); otherwise,
    // for a record already accepted elsewhere (an Object's copy), by its flag word.
    size_t RecordSize(const std::byte* record, uint8_t kind) const override;
    double EccentricAnomaly(double m, double e) const override;
};

// Registers the program's one SectorCatalogueAccess with observer::SetCatalogueAccess; part of
// the catalogue start values (after the pointing start values clear the registration).
void RegisterCatalogueAccess();

}  // namespace catalogues
