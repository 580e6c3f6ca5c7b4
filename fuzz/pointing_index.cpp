// The index files of the centring operations: record n (taken from the input) of an index file
// of 6-byte records leads to a sector and an offset, and the star or deep-sky record there is
// centred. The index file and the sector block are the two parts of the input, cut at
// "\0--\0"; every sector holds that block.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "observer/projection/pointing.h"

namespace {

// A record's fixed part: the flag word and the position as three float32.
constexpr size_t kFixedRecordBytes = 16;

// The catalogues as the centring code sees them, every sector holding the same block. Optional
// fields lie in a zeroed block of their own, so that only the reader's own reads of the sector
// can go astray.
class SectorBlock final : public observer::CatalogueAccess {
  public:
    explicit SectorBlock(fuzz_support::Bytes bytes) : data_(bytes.size()) {
        if (!bytes.empty()) std::memcpy(data_.data(), bytes.data(), bytes.size());
        for (int32_t level = 0; level < 20; ++level)
            levelEnds_[level] = static_cast<int32_t>(data_.size() * static_cast<size_t>(level + 1) / 20);
    }
    observer::SectorData StarSector(int32_t) const override { return Sector(); }
    observer::SectorData DeepSkySector(int32_t) const override { return Sector(); }
    void EnsureSectorLoaded(int32_t, int32_t, int32_t) override {}
    int32_t StarLimitingMagnitude() const override { return 650; }
    int32_t DeepSkyLimitingMagnitude() const override { return 1200; }
    const std::byte* ObjectExtField(const std::byte*, int32_t) const override { return fields_; }
    size_t RecordSize(const std::byte*, uint8_t) const override { return kFixedRecordBytes; }
    double EccentricAnomaly(double m, double) const override { return m; }

  private:
    observer::SectorData Sector() const {
        return {data_.data(), static_cast<int64_t>(data_.size()), levelEnds_};
    }
    std::vector<std::byte> data_;
    int32_t levelEnds_[20] = {};
    alignas(8) std::byte fields_[64] = {};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::Bytes input{data, size};
    const auto n = static_cast<int64_t>(fuzz_support::TakeUint32(input)) |
                   (static_cast<int64_t>(fuzz_support::TakeUint32(input)) << 32);
    const auto parts = fuzz_support::Split(input, std::string_view("\0--\0", 4), 2);
    const std::string path = "dati/index.idx";
    fuzz_support::WriteProgramFile(path, parts[0]);

    observer::SetPointingStartValues();
    SectorBlock block(parts[1]);
    observer::SetCatalogueAccess(&block);
    for (int32_t mode : {2, 3}) {
        observer::CentringMode = mode;
        (void)observer::CentreViewOnIndexedStar(path, n);
        (void)observer::CentreViewOnDeepSkyIndex(path, n);
        (void)observer::CentreViewOnIndexedStar(path, n & 0xFF);
        (void)observer::CentreViewOnDeepSkyIndex(path, n & 0xFF);
    }
    observer::SetPointingStartValues();
    return 0;
}
