#pragma once
// A binary file whose records are grouped by the triangles (sectors) of the sky mesh
// (sky_mesh.h): the records of one sector are read on demand, and the loaded sectors are kept
// under a byte budget, least recently used first out.
//
// Layout (little-endian):
//   0            int32 N, the mesh levels of the file (0..13)
//   4            float64 cosine, then float64 sine, of the sectors' angular margin
//   20           N float64, one value per level
//   20 + 8N      S + 1 index entries of 16 bytes, S = MeshLevelStart(N): uint64 position of the
//                block, uint32 its byte size, 4 unused bytes. Entry 0 is the all-sky block
//                (sector -1), entry t + 1 the block of triangle t.
//   (positions)  each block: int32 record count, then the records, ending at position + size.
//
// The file is outside input: N, the index and every block's extent are checked against the
// file's length before anything is allocated for them, and each block is read whole into memory
// and its records taken through a bounded ByteReader.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "catalogues/skymesh/sky_mesh.h"
#include "platform/files/byte_reader.h"
#include "platform/files/whole_file.h"

namespace catalogues {

// Thrown when a sectored data file is missing, short, or its header or index does not fit it.
class sectored_data_file_bad : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct SectorBlockEntry {
    uint64_t position = 0;
    uint32_t size = 0;
};

// The record-independent part: the open file, its header and index.
class SectoredFileBlocks {
  public:
    // Opens `path` and reads and checks the header and index; builds the sky mesh to the file's
    // level count. Throws sectored_data_file_bad.
    explicit SectoredFileBlocks(const std::filesystem::path& path);

    int32_t LevelCount() const { return levels_; }
    AngularMargin Margin() const { return margin_; }
    std::span<const double> LevelValues() const { return levelValues_; }
    // Index entries: S + 1.
    size_t EntryCount() const { return index_.size(); }
    const SectorBlockEntry& Entry(size_t e) const { return index_[e]; }
    // Reads the whole block of entry e into `bytes`; false when the read fails.
    bool ReadBlock(size_t e, std::vector<uint8_t>& bytes);

  private:
    platform::UniqueFile file_;
    int32_t levels_ = 0;
    AngularMargin margin_;
    std::vector<double> levelValues_;
    std::vector<SectorBlockEntry> index_;
};

// Sectored data file of `Record`s. The record reader takes one record from the block's cursor
// and reports whether it was sound; every record takes at least `minimumRecordBytes` bytes, so a
// block's record count is refused when the block cannot hold that many.
template <class Record>
class SectoredDataFile {
  public:
    using RecordReader = std::function<bool(platform::ByteReader&, Record&)>;

    // Opens the file and loads the all-sky block. Throws sectored_data_file_bad.
    SectoredDataFile(const std::filesystem::path& path, uint64_t budgetBytes, RecordReader reader,
                     size_t minimumRecordBytes = 1)
        : blocks_(path),
          reader_(std::move(reader)),
          minimumRecordBytes_(minimumRecordBytes == 0 ? 1 : minimumRecordBytes),
          records_(blocks_.EntryCount()),
          loaded_(blocks_.EntryCount(), false),
          budget_(budgetBytes) {
        LoadSector(-1);
    }

    int32_t LevelCount() const { return blocks_.LevelCount(); }
    AngularMargin Margin() const { return blocks_.Margin(); }
    std::span<const double> LevelValues() const { return blocks_.LevelValues(); }
    // Sectors of the file (S), the all-sky block not counted.
    int32_t SectorCount() const { return static_cast<int32_t>(blocks_.EntryCount()) - 1; }

    // Loads the block of sector a (-1: the all-sky block) unless loaded, and makes it the most
    // recently used. False for a sector outside -1..S-1 or a block that cannot be read, whose
    // record count it cannot hold, or whose records do not end exactly at its end; the sector
    // then stays unloaded.
    bool LoadSector(int32_t a) {
        const int64_t e = int64_t{a} + 1;
        if (e < 0 || static_cast<uint64_t>(e) >= blocks_.EntryCount()) return false;
        const auto entry = static_cast<size_t>(e);
        if (!loaded_[entry]) {
            if (!ReadRecords(entry)) return false;
            loaded_[entry] = true;
            bytesLoaded_ += blocks_.Entry(entry).size;
        }
        TouchSectorLru(entry);
        return true;
    }

    void UnloadSector(int32_t a) {
        const int64_t e = int64_t{a} + 1;
        if (e < 0 || static_cast<uint64_t>(e) >= blocks_.EntryCount()) return;
        const auto entry = static_cast<size_t>(e);
        if (!loaded_[entry]) return;
        records_[entry] = {};
        loaded_[entry] = false;
        bytesLoaded_ -= blocks_.Entry(entry).size;
    }

    bool IsLoaded(int32_t a) const {
        const int64_t e = int64_t{a} + 1;
        return e >= 0 && static_cast<uint64_t>(e) < blocks_.EntryCount() && loaded_[static_cast<size_t>(e)];
    }
    // The records of sector a; empty unless loaded.
    std::span<const Record> Records(int32_t a) const {
        return IsLoaded(a) ? std::span<const Record>(records_[static_cast<size_t>(a + 1)])
                           : std::span<const Record>();
    }

    uint64_t Budget() const { return budget_; }
    uint64_t BytesLoaded() const { return bytesLoaded_; }
    // Index entries (sector + 1), most recently used first.
    std::span<const int32_t> LruEntries() const { return lru_; }

  private:
    bool ReadRecords(size_t entry) {
        std::vector<uint8_t> bytes;
        if (!blocks_.ReadBlock(entry, bytes)) return false;
        platform::ByteReader cursor{std::span<const uint8_t>(bytes)};
        const int32_t count = cursor.Int32();
        if (!cursor.Ok() || count < 0 ||
            static_cast<size_t>(count) > cursor.Remaining() / minimumRecordBytes_) {
            return false;
        }
        std::vector<Record> records;
        records.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            Record record{};
            if (!reader_(cursor, record) || !cursor.Ok()) return false;
            records.push_back(std::move(record));
        }
        if (!cursor.AtEnd()) return false;
        records_[entry] = std::move(records);
        return true;
    }

    // The entry used last is never evicted, so the bytes loaded can exceed the budget by one block.
    void TouchSectorLru(size_t entry) {
        const auto e = static_cast<int32_t>(entry);
        std::erase(lru_, e);
        lru_.insert(lru_.begin(), e);
        while (bytesLoaded_ > budget_ && lru_.size() >= 2) {
            UnloadSector(lru_.back() - 1);
            lru_.pop_back();
        }
    }

    SectoredFileBlocks blocks_;
    RecordReader reader_;
    size_t minimumRecordBytes_;
    std::vector<std::vector<Record>> records_;
    std::vector<bool> loaded_;
    uint64_t budget_;
    uint64_t bytesLoaded_ = 0;
    std::vector<int32_t> lru_;
};

}  // namespace catalogues
