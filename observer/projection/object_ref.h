#pragma once
// The reference to a sky object that the locked view follows. The object-reference code of the
// catalogues owns it; it lives here because the pointing code, in a lower library, records it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace observer {

enum ObjectKindValue : uint8_t {
    kStarObject = 0,
    kDeepSkyObject = 1,
    kBodyObject = 2,
    kMinorBodyObject = 3,
    kConstellationObject = 6,
    kSatelliteObject = 7,
    kSurfaceFeatureObject = 8,
    kMeteorShowerObject = 9,
    kNoObject = 255,
};

struct Object {
    uint8_t ObjectKind = kNoObject;
    int32_t sector = -1;
    int32_t offset = -1;
    std::vector<std::byte> record;  // a copy of the object's record

    Object() = default;
    Object(std::span<const std::byte> recordBytes, uint8_t kind, int32_t sector_, int32_t offset_)
        : ObjectKind(kind),
          sector(sector_),
          offset(offset_),
          record(recordBytes.begin(), recordBytes.end()) {}
    bool Empty() const { return ObjectKind == kNoObject; }
};

}  // namespace observer
