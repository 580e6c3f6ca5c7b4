/*
 * Tests SectoredDataFile<int32_t> against files that MakeFile builds in memory. Each file has a
 * header with the level count, the margin cosine and sine and one double per level, then a 16-byte
 * index entry per mesh triangle plus one, then blocks of records, each starting with its count.
 * Index entry e holds sector e − 1, so entry 0 is the all-sky block, which is already loaded after
 * construction. Each test writes the bytes to a TempFolder and opens them with ReadInt32 as the
 * record reader. It then checks which sectors load, the LRU order and BytesLoaded under a byte
 * budget, and that bad headers and blocks are refused without large allocations.
 */
#include "catalogues/skymesh/sectored_data_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/allocation_count.h"
#include "platform/testing/temp_folder.h"

namespace catalogues {
namespace {

using Blocks = std::vector<std::vector<int32_t>>;

// Appends the value's raw bytes in the machine's own byte order, with no conversion.
void Put(std::string& out, const void* value, size_t size) {
    out.append(static_cast<const char*>(value), size);
}
template <class T>
void Put(std::string& out, T value) {
    Put(out, &value, sizeof value);
}

// A file of `levels` levels whose entry e holds blocks[e] (missing entries: empty blocks).
// `extra[e]` bytes are added to the end of block e, inside its size.
std::string MakeFile(int32_t levels, const Blocks& blocks, const std::vector<uint32_t>& extra = {}) {
    // One entry per triangle up to the deepest level, plus the all-sky entry: one level gives
    // MeshLevelStart(1) + 1 = 21 entries, zero levels give 1.
    const size_t entries = MeshLevelStart(levels) + 1;
    std::string out;
    Put(out, levels);
    Put(out, 0.99);
    Put(out, 0.14);
    for (int32_t l = 0; l < levels; ++l) Put(out, 1.5 * l);
    // Blocks start right after the index. For one level the header is 4 + 8 + 8 + 8 = 28 bytes and
    // the index 16 × 21 = 336, so entry 0's block sits at byte 364.
    size_t position = out.size() + 16 * entries;
    std::string body;
    for (size_t e = 0; e < entries; ++e) {
        const std::vector<int32_t> records = e < blocks.size() ? blocks[e] : std::vector<int32_t>{};
        const uint32_t padding = e < extra.size() ? extra[e] : 0;
        // A block's size counts its int32 record count, its records and any padding: {30, 31}
        // gives 4 + 8 = 12 bytes.
        const auto size = static_cast<uint32_t>(4 + 4 * records.size() + padding);
        Put(out, uint64_t{position});
        Put(out, size);
        // The last four bytes of every index entry are written as zero.
        Put(out, uint32_t{0});
        Put(body, static_cast<int32_t>(records.size()));
        for (int32_t r : records) Put(body, r);
        body.append(padding, '\0');
        position += size;
    }
    return out + body;
}

// Failure is reported through the reader's Ok state, so a read past the end of a block fails the
// whole load.
bool ReadInt32(platform::ByteReader& reader, int32_t& value) {
    value = reader.Int32();
    return reader.Ok();
}

class SectoredDataFileTest : public ::testing::Test {
  protected:
    std::filesystem::path Write(const std::string& bytes) { return folder_.Write("sect.dat", bytes); }
    // The default budget of 1 << 20 bytes is far above any block here, so nothing is evicted
    // unless a test passes a smaller budget.
    SectoredDataFile<int32_t> Open(const std::string& bytes, uint64_t budget = 1 << 20) {
        return SectoredDataFile<int32_t>(Write(bytes), budget, ReadInt32, 4);
    }

    testing_support::TempFolder folder_;
};

TEST_F(SectoredDataFileTest, WithoutLevelsOnlyTheAllSkyBlockLoads) {
    auto file = Open(MakeFile(0, {{7, 8, 9}}));
    EXPECT_EQ(file.SectorCount(), 0);
    EXPECT_TRUE(file.IsLoaded(-1));
    // The all-sky block is already loaded, so this succeeds without reading and adds no bytes.
    EXPECT_TRUE(file.LoadSector(-1));
    EXPECT_EQ(std::vector<int32_t>(file.Records(-1).begin(), file.Records(-1).end()),
              (std::vector<int32_t>{7, 8, 9}));
    // With no levels every sector number is out of range, including both int32 extremes.
    for (int32_t a : {0, 1, -2, 2147483647, -2147483647 - 1}) EXPECT_FALSE(file.LoadSector(a)) << a;
    // 16 bytes: the all-sky block's count plus three records.
    EXPECT_EQ(file.BytesLoaded(), 16u);
}

TEST_F(SectoredDataFileTest, ReadsTheHeaderAndEachSectorsRecords) {
    Blocks blocks(21);
    blocks[0] = {1};
    blocks[4] = {30, 31};
    blocks[20] = {190, 191, 192};
    auto file = Open(MakeFile(1, blocks));
    EXPECT_EQ(file.LevelCount(), 1);
    EXPECT_EQ(file.SectorCount(), 20);
    EXPECT_DOUBLE_EQ(file.Margin().cosine, 0.99);
    EXPECT_DOUBLE_EQ(file.Margin().sine, 0.14);
    ASSERT_EQ(file.LevelValues().size(), 1u);
    // Records on a sector that is not loaded gives an empty range.
    EXPECT_TRUE(file.Records(3).empty());
    ASSERT_TRUE(file.LoadSector(3));
    ASSERT_TRUE(file.LoadSector(19));
    ASSERT_TRUE(file.LoadSector(0));
    EXPECT_EQ(std::vector<int32_t>(file.Records(3).begin(), file.Records(3).end()),
              (std::vector<int32_t>{30, 31}));
    EXPECT_EQ(file.Records(19).size(), 3u);
    EXPECT_TRUE(file.Records(0).empty());
    // All-sky {1} takes 8 bytes, sector 3 {30, 31} 12, sector 19's three records 16, and sector 0
    // only its 4-byte count: it is empty but still loaded.
    EXPECT_EQ(file.BytesLoaded(), 8u + 12u + 16u + 4u);
    EXPECT_GE(MeshLevelCount(), 1);
}

TEST_F(SectoredDataFileTest, LoadingALoadedSectorOnlyMovesItToTheFront) {
    Blocks blocks(21, {5});
    const auto path = Write(MakeFile(1, blocks));
    SectoredDataFile<int32_t> file(path, 1 << 20, ReadInt32, 4);
    ASSERT_TRUE(file.LoadSector(3));
    ASSERT_TRUE(file.LoadSector(5));
    const uint64_t loaded = file.BytesLoaded();
    // A second read would now fail: the sector must come from memory.
    std::filesystem::resize_file(path, 0);
    EXPECT_TRUE(file.LoadSector(3));
    // LruEntries lists index entries, not sectors, most recent first. Sector 3 is entry 4 and
    // sector 5 is entry 6, and the all-sky entry 0, loaded at construction, is the oldest.
    EXPECT_EQ(std::vector<int32_t>(file.LruEntries().begin(), file.LruEntries().end()),
              (std::vector<int32_t>{4, 6, 0}));
    EXPECT_EQ(file.BytesLoaded(), loaded);
    // Sector 7 is not in memory, so it has to read the emptied file and fails.
    EXPECT_FALSE(file.LoadSector(7));
}

TEST_F(SectoredDataFileTest, ABudgetSmallerThanOneBlockKeepsTheLastUsed) {
    Blocks blocks(21, {1, 2, 3});
    auto file = Open(MakeFile(1, blocks), 10);
    // The constructor keeps the all-sky block even though its 16 bytes exceed the budget of 10.
    EXPECT_TRUE(file.IsLoaded(-1));
    ASSERT_TRUE(file.LoadSector(2));
    ASSERT_TRUE(file.LoadSector(7));
    EXPECT_FALSE(file.IsLoaded(-1));
    EXPECT_FALSE(file.IsLoaded(2));
    // Eviction drops least recently used blocks while the total is over budget, but never the
    // block just loaded, so one 16-byte block stays.
    EXPECT_TRUE(file.IsLoaded(7));
    EXPECT_EQ(file.BytesLoaded(), 16u);
    EXPECT_EQ(std::vector<int32_t>(file.LruEntries().begin(), file.LruEntries().end()),
              (std::vector<int32_t>{8}));
}

TEST_F(SectoredDataFileTest, TheBudgetDropsTheLeastRecentlyUsed) {
    Blocks blocks(21, {1, 2, 3});
    auto file = Open(MakeFile(1, blocks), 32);  // two blocks of 16 bytes
    ASSERT_TRUE(file.LoadSector(2));
    ASSERT_TRUE(file.LoadSector(4));  // the all-sky block goes
    EXPECT_FALSE(file.IsLoaded(-1));
    EXPECT_TRUE(file.IsLoaded(2));
    ASSERT_TRUE(file.LoadSector(2));  // 2 becomes the most recent
    ASSERT_TRUE(file.LoadSector(9));  // so 4 goes
    EXPECT_FALSE(file.IsLoaded(4));
    EXPECT_TRUE(file.IsLoaded(2));
    EXPECT_TRUE(file.IsLoaded(9));
    EXPECT_EQ(file.BytesLoaded(), 32u);
    // Unloading frees the sector's bytes; unloading the same sector again, or a sector out of
    // range, changes nothing.
    file.UnloadSector(2);
    EXPECT_EQ(file.BytesLoaded(), 16u);
    file.UnloadSector(2);
    file.UnloadSector(-5);
    EXPECT_EQ(file.BytesLoaded(), 16u);
}

TEST_F(SectoredDataFileTest, BadHeadersAreRefusedWithoutALargeAllocation) {
    const std::string good = MakeFile(1, Blocks(21, {1}));
    std::string hugeLevels = good;
    const int32_t thirteen = 13;
    std::memcpy(hugeLevels.data(), &thirteen, 4);
    std::string beyond = good;
    const int32_t fourteen = 14;
    std::memcpy(beyond.data(), &fourteen, 4);
    std::string negative = good;
    const int32_t minusOne = -1;
    std::memcpy(negative.data(), &minusOne, 4);
    std::string blockOutside = good;
    const uint64_t far = uint64_t{1} << 40;
    // Offset 28 + 16 × 5 is the position field of index entry 5; its size field follows 8 bytes
    // later.
    std::memcpy(blockOutside.data() + 28 + 16 * 5, &far, 8);
    std::string sizeOutside = good;
    const uint32_t big = 0xFFFFFFF0u;
    std::memcpy(sizeOutside.data() + 28 + 16 * 5 + 8, &big, 4);
    // A header shorter than 20 bytes cannot hold the level count and both margin values; an index
    // one byte short must be refused the same way.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"short header", good.substr(0, 19)},
        {"index cut by one byte", good.substr(0, 28 + 16 * 21 - 1)},
        {"thirteen levels", hugeLevels},
        {"fourteen levels", beyond},
        {"negative levels", negative},
        {"a block beyond the end", blockOutside},
        {"a size beyond the end", sizeOutside},
    };
    for (const Case& c : cases) {
        const auto path = Write(c.bytes);
        norvane_testing::ResetLargestAllocation();
        EXPECT_THROW(SectoredDataFile<int32_t>(path, 1 << 20, ReadInt32, 4), sectored_data_file_bad)
            << c.what;
        // Requires the constructor to check the level count and index entries against the file
        // length before sizing anything from them. Thirteen levels would ask for an index of 16 ×
        // (MeshLevelStart(13) + 1) bytes.
        EXPECT_LT(norvane_testing::LargestAllocation(), 4096u) << c.what;
    }
    // A missing file and a path naming a folder throw the same exception; these calls leave out
    // the last constructor argument.
    EXPECT_THROW(SectoredDataFile<int32_t>(folder_.Path() / "missing.dat", 1, ReadInt32),
                 sectored_data_file_bad);
    EXPECT_THROW(SectoredDataFile<int32_t>(folder_.Path(), 1, ReadInt32), sectored_data_file_bad);
}

TEST_F(SectoredDataFileTest, BadBlocksFailTheirLoadOnly) {
    // Every block holds two records in 12 bytes, so each change below breaks one sector while the
    // others stay valid.
    Blocks blocks(21, {1, 2});
    std::vector<uint32_t> extra(21, 0);
    extra[3] = 4;  // records end before the block does
    std::string bytes = MakeFile(1, blocks, extra);
    const size_t index = 28;
    const auto blockAt = [&](size_t e) {
        uint64_t position;
        std::memcpy(&position, bytes.data() + index + 16 * e, 8);
        return position;
    };
    const int32_t tooMany = 3;  // cannot fit its 12-byte block
    const int32_t negative = -1;
    const int32_t huge = 0x7FFFFFFF;
    // Entry 5 is sector 4, entry 6 is sector 5, entry 7 is sector 6 and entry 8 is sector 7; entry
    // 3, padded by 4 bytes, is sector 2.
    std::memcpy(bytes.data() + blockAt(5), &tooMany, 4);
    std::memcpy(bytes.data() + blockAt(6), &negative, 4);
    std::memcpy(bytes.data() + blockAt(7), &huge, 4);
    const uint32_t tiny = 2;  // too short for the record count
    std::memcpy(bytes.data() + index + 16 * 8 + 8, &tiny, 4);
    auto file = Open(bytes);
    // The huge count in sector 6 must be refused before any buffer is sized from it, which the
    // allocation bound checks.
    norvane_testing::ResetLargestAllocation();
    for (int32_t a : {2, 4, 5, 6, 7}) {
        EXPECT_FALSE(file.LoadSector(a)) << a;
        EXPECT_FALSE(file.IsLoaded(a)) << a;
        EXPECT_TRUE(file.Records(a).empty()) << a;
    }
    EXPECT_LT(norvane_testing::LargestAllocation(), 4096u);
    EXPECT_TRUE(file.LoadSector(3));
    // Failed loads leave nothing behind: only the all-sky block and sector 3 remain, 12 bytes
    // each.
    EXPECT_EQ(file.BytesLoaded(), 12u + 12u);
}

TEST_F(SectoredDataFileTest, ARecordReaderThatRefusesFailsTheLoad) {
    Blocks blocks(21, {1, 2});
    // Entry 5 is sector 4. The lambda refuses its negative record, so sector 4 fails while sector
    // 3, holding {1, 2}, loads.
    blocks[5] = {1, -2};
    SectoredDataFile<int32_t> file(Write(MakeFile(1, blocks)), 1 << 20,
                                   [](platform::ByteReader& r, int32_t& v) {
                                       v = r.Int32();
                                       return v >= 0;
                                   });
    EXPECT_TRUE(file.LoadSector(3));
    EXPECT_FALSE(file.LoadSector(4));
}

TEST_F(SectoredDataFileTest, NothingGoesToStandardOutput) {
    testing::internal::CaptureStdout();
    {
        // A budget of 8 bytes equals one block of {4}, so each load in the loop evicts the block
        // before it.
        auto file = Open(MakeFile(1, Blocks(21, {4})), 8);
        for (int32_t a = -1; a < 20; ++a) file.LoadSector(a);
        file.LoadSector(3);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
}  // namespace catalogues
