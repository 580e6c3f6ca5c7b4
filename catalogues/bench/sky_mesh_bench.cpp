// The mesh lookups the sectored data file leans on, and loading every sector of a file block by
// block against reading the same file in one pass.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "catalogues/skymesh/sectored_data_file.h"
#include "catalogues/skymesh/sky_mesh.h"
#include "foundation/geometry/numeric.h"
#include "platform/files/whole_file.h"

namespace {

// A direction that depends only on i: the longitude is the fractional part of a multiple of i
// scaled to 2π, and the latitude is the asin of a value in [-1, 1).
Vector3d Direction(double i) {
    const double lon = std::fmod(i * 0.61803398875, 1.0) * 6.283185307179586;
    const double lat = SafeAsin(std::fmod(i * 0.41421356237, 2.0) - 1.0);
    return Vector3dFromSpherical(1.0, lon, lat);
}

void BM_FindTriangleLevel4(benchmark::State& state) {
    // Builds the mesh to level 5 outside the timed loop; each iteration then looks up a new
    // direction at level 4.
    catalogues::BuildSphereMesh(5);
    double i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(catalogues::FindTriangle(4, Direction(i++)));
}
BENCHMARK(BM_FindTriangleLevel4);

void BM_SelectTrianglesInFiveDegreeCap(benchmark::State& state) {
    catalogues::BuildSphereMesh(5);
    // 5 degrees in radians; the cap below takes its sine and cosine.
    const double radius = 5.0 * 3.141592653589793 / 180.0;
    double i = 0;
    for (auto _ : state) {
        const catalogues::circular_region cap(Direction(i++), std::sin(radius), std::cos(radius));
        benchmark::DoNotOptimize(catalogues::SelectTrianglesInRegion(cap, 4, {}));
    }
}
BENCHMARK(BM_SelectTrianglesInFiveDegreeCap);

// A three-level file (421 blocks) of 200 int32 records per block, about 340 KB.
class SectoredFile {
  public:
    // Writes the level count at byte 0 and zeros up to byte 20 + 8 × levels. Then come 16-byte
    // index entries, each an 8-byte offset and a 4-byte length, followed by the blocks themselves.
    SectoredFile() {
        const int32_t levels = 3;
        const size_t entries = catalogues::MeshLevelStart(levels) + 1;
        // Each block is a 4-byte record count plus 200 four-byte records, 804 bytes in all.
        const uint32_t blockBytes = 4 + 4 * 200;
        std::string bytes(20 + 8 * levels + 16 * entries, '\0');
        std::memcpy(bytes.data(), &levels, 4);
        // The first block starts right after the index, and each offset advances by one block
        // length.
        uint64_t position = bytes.size();
        for (size_t e = 0; e < entries; ++e) {
            std::memcpy(bytes.data() + 20 + 8 * levels + 16 * e, &position, 8);
            std::memcpy(bytes.data() + 20 + 8 * levels + 16 * e + 8, &blockBytes, 4);
            position += blockBytes;
        }
        // Every record byte is 1, so each int32 reads as 0x01010101; only the leading count is set
        // to 200.
        std::string block(blockBytes, '\x01');
        const int32_t count = 200;
        std::memcpy(block.data(), &count, 4);
        for (size_t e = 0; e < entries; ++e) bytes += block;
        // The process id in the name keeps runs in separate processes from sharing a file.
        path_ = std::filesystem::temp_directory_path() /
                ("norvane-bench-sect-" + std::to_string(getpid()) + ".dat");
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    // Removes the file when the object goes out of scope. Copying is deleted, so the file is
    // removed only once.
    ~SectoredFile() { std::filesystem::remove(path_); }
    SectoredFile(const SectoredFile&) = delete;
    SectoredFile& operator=(const SectoredFile&) = delete;
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// The reader's state after the read tells whether all four bytes were there.
bool ReadInt32(platform::ByteReader& reader, int32_t& value) {
    value = reader.Int32();
    return reader.Ok();
}

void BM_LoadEverySector(benchmark::State& state) {
    const SectoredFile file;
    for (auto _ : state) {
        // A fresh reader each iteration, with a 2^30 budget and 4-byte records, then every sector
        // loaded in turn.
        catalogues::SectoredDataFile<int32_t> sectors(file.Path(), uint64_t{1} << 30, ReadInt32, 4);
        for (int32_t a = 0; a < sectors.SectorCount(); ++a) benchmark::DoNotOptimize(sectors.LoadSector(a));
    }
}
BENCHMARK(BM_LoadEverySector);

void BM_ReadTheSameFileInOnePass(benchmark::State& state) {
    const SectoredFile file;
    // The whole-file baseline, limited to 2^24 bytes, well above the file's size.
    for (auto _ : state) benchmark::DoNotOptimize(platform::ReadWholeFile(file.Path(), 1 << 24));
}
BENCHMARK(BM_ReadTheSameFileInOnePass);

}  // namespace
