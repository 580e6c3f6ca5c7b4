/*
 * Checks each star and deep-sky record, normalises its direction and places it in a mesh sector,
 * queuing it in a per-sector list. Stars take their level from their magnitude band; deep-sky
 * objects use their own level. Level by level, LayOutBlocks appends each sector's queue, sorted by
 * magnitude, to that level's star file or to the one deep-sky file, filling the header offsets,
 * the per-class cumulative sizes and each record's offset in the result. The header file and the
 * size-order file are then serialised from that state, and every file is written under
 * folder/dati. The first failure sets `error` and returns with `ok` false.
 */
#include "catalogues/sector_database_writer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string_view>
#include <system_error>

#include "catalogues/records.h"
#include "catalogues/sector_layout.h"
#include "catalogues/sector_mesh.h"
#include "platform/files/atomic_write.h"
#include "platform/files/byte_reader.h"

namespace catalogues {

namespace {

// One queued record; `record` borrows the caller's bytes, which outlive the call because every use
// is inside WriteSectorDatabase.
struct Entry {
    size_t index;  // in the caller's list
    int32_t magnitude;
    const std::vector<uint8_t>* record;
};

// Little-endian, low byte first: 258 gives 02 01 00 00, and -1 gives FF FF FF FF.
void PutInt32(std::vector<uint8_t>& out, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(u >> (8 * b)));
}

// Accepts the record only when a bounded length is found and equals the vector's size exactly, so
// a record cut short or carrying extra bytes fails.
bool WalksToItsLength(const std::vector<uint8_t>& record, RecordKind kind) {
    const auto length = BoundedRecordLength(std::as_bytes(std::span(record)), kind);
    return length && *length == record.size();
}

// Sets `ok` false and returns a zero vector for a zero, infinite or NaN length; {3, 0, 4} has
// length 5 and gives {0.6, 0, 0.8}.
std::array<double, 3> UnitOf(const std::array<double, 3>& v, bool& ok) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    ok = std::isfinite(length) && length > 0.0;
    if (!ok) return {};
    return {v[0] / length, v[1] / length, v[2] / length};
}

// Lays out the block of each sector: records by magnitude (stable), the cumulative sizes by
// class, the block offset in `file`. Fails when the file would outgrow int32 offsets.
bool LayOutBlocks(std::vector<std::vector<Entry>>& bySector, std::span<const int32_t> sectors,
                  std::vector<uint8_t>& file, std::vector<SectorHeader>& headers, bool deepSky,
                  std::vector<RecordPlace>& places) {
    // Sectors are laid out in the order given, so the blocks of consecutive sectors sit back to
    // back in `file`.
    for (int32_t sector : sectors) {
        auto& entries = bySector[static_cast<size_t>(sector)];
        // A stable sort keeps equal magnitudes in the caller's order, which keeps the output bytes
        // the same for the same input.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.magnitude < b.magnitude; });
        SectorHeader& header = headers[static_cast<size_t>(sector)];
        const size_t blockStart = file.size();
        std::array<int32_t, kMagnitudeClasses> cumulative{};
        for (const Entry& entry : entries) {
            // Record offsets are relative to the start of the sector's block, not to the file.
            const size_t offset = file.size() - blockStart;
            // The size is checked before inserting, so `file` never grows past INT32_MAX and every
            // stored offset fits an int32.
            if (file.size() + entry.record->size() > size_t{std::numeric_limits<int32_t>::max()})
                return false;
            file.insert(file.end(), entry.record->begin(), entry.record->end());
            places[entry.index].offset = static_cast<int32_t>(offset);
            const int32_t end = static_cast<int32_t>(file.size() - blockStart);
            // Each class from the entry's class upward is set to the block's running end. Because
            // entries rise in magnitude, cumulative[c] ends as the bytes of all records of class c
            // or brighter. Take 30 bytes at 150 followed by 20 bytes at 420: the result is [0]=0,
            // [1..3]=30, [4..19]=50. An empty sector keeps all zeros.
            for (int32_t c = MagnitudeClass(entry.magnitude); c < kMagnitudeClasses; ++c)
                cumulative[static_cast<size_t>(c)] = end;
        }
        (deepSky ? header.deepSkyOffset : header.starOffset) = static_cast<int32_t>(blockStart);
        (deepSky ? header.deepSkyCumulative : header.starCumulative) = cumulative;
    }
    return true;
}

// Never a null pointer, even for an empty file: the writer hands it to fwrite.
std::string_view AsText(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return std::string_view("", 0);
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

SectorDatabaseResult WriteSectorDatabase(const std::filesystem::path& folder,
                                         std::span<const StarToWrite> stars,
                                         std::span<const DeepSkyToWrite> deepSky) {
    SectorDatabaseResult result;
    // BuildSectorMesh yields 20+80+320+1280+5120 = 6820 triangles, one for each header, in the
    // same numbering.
    const auto mesh = BuildSectorMesh();
    std::vector<SectorHeader> headers(kSectorCount);
    for (size_t s = 0; s < headers.size(); ++s) {
        headers[s].corners = mesh[s].corners;
        headers[s].centre = mesh[s].centre;
        headers[s].level = mesh[s].level;
    }

    std::vector<std::vector<Entry>> starsBySector(kSectorCount);
    std::vector<std::vector<Entry>> deepSkyBySector(kSectorCount);
    // Every offset stays -1 until LayOutBlocks stores it.
    result.stars.resize(stars.size());
    result.deepSky.resize(deepSky.size());
    for (size_t i = 0; i < stars.size(); ++i) {
        bool unit = false;
        const auto v = UnitOf(stars[i].direction, unit);
        // The first bad record stops the call before any directory or file is created.
        if (!unit || !WalksToItsLength(stars[i].record, RecordKind::kStar)) {
            result.error = "star " + std::to_string(i) + ": bad direction or record";
            return result;
        }
        // The magnitude picks the level: 750 is not below 600 but is below 800, so the star goes
        // to level 1.
        const auto placed = PlaceDirection(mesh, v, StarLevelOfMagnitude(stars[i].magnitude));
        result.stars[i] = {placed.sector, -1, placed.fallback};
        starsBySector[static_cast<size_t>(placed.sector)].push_back(
            {i, stars[i].magnitude, &stars[i].record});
    }
    for (size_t i = 0; i < deepSky.size(); ++i) {
        bool unit = false;
        const auto v = UnitOf(deepSky[i].direction, unit);
        // The level is checked here because deep-sky blocks are laid out only for levels 0..2, and
        // an object at a deeper sector would never receive an offset.
        if (!unit || !WalksToItsLength(deepSky[i].record, RecordKind::kDeepSky) || deepSky[i].level < 0 ||
            deepSky[i].level >= kDeepSkyLevels) {
            result.error = "deep-sky object " + std::to_string(i) + ": bad direction, record or level";
            return result;
        }
        const auto placed = PlaceDirection(mesh, v, deepSky[i].level);
        result.deepSky[i] = {placed.sector, -1, placed.fallback};
        deepSkyBySector[static_cast<size_t>(placed.sector)].push_back(
            {i, deepSky[i].magnitude, &deepSky[i].record});
    }

    std::array<std::vector<uint8_t>, kSectorLevels> starFiles;
    std::vector<uint8_t> deepSkyFile;
    for (int32_t level = 0; level < kSectorLevels; ++level) {
        // The run of sectors of one level; level 1 gives 20..99.
        std::vector<int32_t> sectors(static_cast<size_t>(LevelStart[level + 1] - LevelStart[level]));
        std::iota(sectors.begin(), sectors.end(), LevelStart[level]);
        bool fits = LayOutBlocks(starsBySector, sectors, starFiles[static_cast<size_t>(level)], headers,
                                 false, result.stars);
        // The deep-sky file is shared, so it holds the level-0 blocks, then level 1, then level 2.
        if (level < kDeepSkyLevels)
            fits = fits && LayOutBlocks(deepSkyBySector, sectors, deepSkyFile, headers, true, result.deepSky);
        if (!fits) {
            result.error = "a data file would exceed 2 GiB";
            return result;
        }
    }

    std::vector<uint8_t> headerFile;
    // 6820 × 272 bytes, since each Write appends exactly kSectorRecordBytes.
    headerFile.reserve(kSectorCount * kSectorRecordBytes);
    for (const SectorHeader& header : headers) header.Write(headerFile);

    std::vector<int32_t> order;
    // The first four bytes are a placeholder for the total, which is patched in after the loop.
    std::vector<uint8_t> sortFile(4, 0);
    // Every sector gets an entry, including one with no deep-sky objects, which writes just 1, -1.
    for (int32_t sector = 0; sector < kSectorCount; ++sector) {
        struct Sized {
            double value;
            int32_t offset;
        };
        std::vector<Sized> sized;
        for (const Entry& entry : deepSkyBySector[static_cast<size_t>(sector)])
            sized.push_back({DeepSkySizeValue(std::as_bytes(std::span(*entry.record))),
                             result.deepSky[entry.index].offset});
        std::sort(sized.begin(), sized.end(), [](const Sized& a, const Sized& b) {
            // Larger size values come first, and ties go by block offset so the order is
            // deterministic.
            return a.value != b.value ? a.value > b.value : a.offset < b.offset;
        });
        // The count word covers the offsets plus the -1 terminator: two objects write 3, o1, o2,
        // -1.
        PutInt32(sortFile, static_cast<int32_t>(sized.size() + 1));
        for (const Sized& s : sized) PutInt32(sortFile, s.offset);
        PutInt32(sortFile, -1);
        order.push_back(static_cast<int32_t>(sized.size() + 1));
    }
    // The sum of all count words, stored little-endian over the placeholder.
    const int32_t total = std::accumulate(order.begin(), order.end(), 0);
    for (int b = 0; b < 4; ++b)
        sortFile[static_cast<size_t>(b)] = static_cast<uint8_t>(uint32_t(total) >> (8 * b));

    std::error_code ec;
    // The error_code form reports failure through `ec` instead of throwing.
    std::filesystem::create_directories(folder / "dati", ec);
    if (ec) {
        result.error = "cannot make " + (folder / "dati").string();
        return result;
    }
    // Records which path failed and returns false so the caller can stop at the first failed
    // write.
    auto write = [&](std::string_view name, const std::vector<uint8_t>& bytes) {
        if (platform::WriteFileAtomically(folder / name, AsText(bytes))) return true;
        result.error = "cannot write " + (folder / name).string();
        return false;
    };
    // The block files are written first and "sectors.hdr" last, so the header only appears once
    // the blocks it points into are in place.
    for (int32_t level = 0; level < kSectorLevels; ++level)
        if (!write(kStarFileNames[static_cast<size_t>(level)], starFiles[static_cast<size_t>(level)]))
            return result;
    if (!write(kDeepSkyFileName, deepSkyFile) || !write(kDeepSkySizeOrderFileName, sortFile) ||
        !write(kSectorHeaderFileName, headerFile))
        return result;
    result.ok = true;
    return result;
}

}  // namespace catalogues
