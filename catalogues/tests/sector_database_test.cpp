/*
 * Tests the sector database. It covers loading the sector header and degree tables, reading star
 * and deep-sky blocks up to a magnitude depth, evicting sectors under the cache budget, and
 * building, writing and checking the deep-sky size order. Each test works on its own copy of the
 * fixture folder, with ExitProgram throwing ExitCalled and deferred messages collected in
 * deferred_. CountReads replaces the block reader with one that records every offset and size, so
 * a test sees exactly which bytes a load fetches. TearDown resets every replaced hook before the
 * globals are reset. The header check and the whole-record cut are tested as plain functions at
 * the end.
 */
#include "catalogues/sector_database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "catalogues/testing/fixture_database.h"
#include "catalogues/tests/loaded_fixture.h"
#include "foundation/common/exit_program.h"
#include "foundation/files/data_files.h"
#include "foundation/files/startup_log.h"
#include "foundation/geometry/frames.h"
#include "foundation/text/testing/scripted_message_boxes.h"
#include "foundation/text/translation.h"
#include "foundation/text/utf_conversion.h"
#include "foundation/units/cache_budgets.h"
#include "platform/testing/temp_folder.h"

namespace catalogues {
namespace {

namespace fs = std::filesystem;
using catalogues_testing::ExitCalled;
using catalogues_testing::SharedFixtureDatabase;

// One request to the block reader: the file offset and the number of bytes asked for.
struct BlockRead {
    int64_t offset;
    size_t size;
};

std::vector<uint8_t> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PutFileBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Overwrites the four bytes at `at` with value, least significant byte first.
void PutInt32(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
    for (int b = 0; b < 4; ++b)
        bytes[at + size_t(b)] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * b));
}

// Each test works on its own copy of the fixture, in the program folder of a fresh run.
class SectorDatabaseTest : public catalogues_testing::FixtureFolderTest {
  protected:
    void SetUp() override {
        FixtureFolderTest::SetUp();
        // Deferred messages land in deferred_, so tests can count them apart from the startup log.
        SetDeferredMessageSink([this](const std::string& text) { deferred_.push_back(text); });
    }
    void TearDown() override {
        // The hooks are emptied and the log closed before the base TearDown resets the globals and
        // the working folder, so no replacement reaches the next test.
        SetSectorBlockReader({});
        SetDeferredMessageSink({});
        SetEvictSkyImage({});
        SetStartupMessagePump({});
        foundation::CloseStartupLog();
        FixtureFolderTest::TearDown();
    }

    void CountReads() {
        // Records the request, then reads with fseek and fread and returns the byte count, or -1
        // when the seek fails. Loads therefore behave as with the real file while every request is
        // kept.
        SetSectorBlockReader([this](std::FILE* file, int64_t offset, std::span<std::byte> out) -> int64_t {
            reads_.push_back({offset, out.size()});
            if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return -1;
            return static_cast<int64_t>(std::fread(out.data(), 1, out.size(), file));
        });
    }
    fs::path Data(std::string_view name) const { return folder_.Path() / std::string(name); }
    std::string Log() const {
        const auto bytes = FileBytes(folder_.Path() / "start.log");
        return {bytes.begin(), bytes.end()};
    }
    // Expects ExitProgram(code) after the message whose key is `key`.
    void ExpectExitWithMessage(void (*action)(), int code, std::u16string_view key) {
        // The scripted boxes capture the message instead of showing it; exactly one must appear,
        // and it must contain key.
        foundation::ScriptedMessageBoxes boxes;
        try {
            action();
            // Reached only if action returns instead of exiting.
            ADD_FAILURE() << "no exit";
        } catch (const ExitCalled& exit) {
            EXPECT_EQ(exit.code, code);
        }
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_NE(boxes.Shown()[0].text.find(key), std::u16string::npos);
    }

    std::vector<BlockRead> reads_;
    std::vector<std::string> deferred_;
};

const SectorRecord& Sector(int32_t sector) { return SectorTable[static_cast<size_t>(sector)]; }

TEST_F(SectorDatabaseTest, LoadsEveryHeaderRecordAndTheDegreeTables) {
    LoadStarDatabase();
    for (int32_t sector = 0; sector < kSectorCount; ++sector)
        ASSERT_EQ(Sector(sector).level, SectorLevel(sector));
    const auto& crowd = SharedFixtureDatabase().Find("crowd 620");
    EXPECT_GT(Sector(crowd.sector).starCumulative[19], 0);
    // Loading the header reads no block bytes.
    EXPECT_EQ(LoadedSectorCount, 0);
    EXPECT_EQ(StarBytesLoaded, 0u);
    // DegreeSineTable[30] is sin 30° = 0.5; entry 360 is read, so the tables hold at least 361
    // entries.
    EXPECT_DOUBLE_EQ(::DegreeSineTable[30], 0.5);
    EXPECT_DOUBLE_EQ(::DegreeCosineTable[60], std::cos(60.0 * std::numbers::pi / 180.0));
    EXPECT_DOUBLE_EQ(::DegreeCosineTable[360], 1.0);
}

TEST_F(SectorDatabaseTest, DeepeningReadsOnlyTheNewBytes) {
    LoadStarDatabase();
    const auto& crowd = SharedFixtureDatabase().Find("crowd 620");
    ASSERT_EQ(crowd.level, 1);
    const SectorRecord& s = Sector(crowd.sector);
    ASSERT_LT(s.starCumulative[5], s.starCumulative[6]);
    ASSERT_LT(s.starCumulative[6], s.starCumulative[7]);
    CountReads();

    // Depth 6 from nothing is one read from the block start of starCumulative[6] bytes.
    EnsureSectorLoaded(crowd.sector, 6, 0);
    ASSERT_EQ(reads_.size(), 1u);
    EXPECT_EQ(reads_[0].offset, s.starOffset);
    EXPECT_EQ(reads_[0].size, size_t(s.starCumulative[6]));
    reads_.clear();

    // Deepening reads only the gap. If cumulative[6] were 300 and cumulative[9] were 800, this
    // would be one read of 500 bytes at starOffset + 300.
    EnsureSectorLoaded(crowd.sector, 9, 0);
    ASSERT_EQ(reads_.size(), 1u);
    EXPECT_EQ(reads_[0].offset, int64_t{s.starOffset} + s.starCumulative[6]);
    EXPECT_EQ(reads_[0].size, size_t(s.starCumulative[9] - s.starCumulative[6]));
    EXPECT_EQ(s.starDepth, 9);
    EXPECT_EQ(s.starBytes, uint32_t(s.starCumulative[9]));
    EXPECT_EQ(StarBytesLoaded, uint32_t(s.starCumulative[9]));
    EXPECT_EQ(LoadedSectorCount, 1);
    reads_.clear();

    // The same depth or a shallower one reads nothing.
    EnsureSectorLoaded(crowd.sector, 9, 0);
    EnsureSectorLoaded(crowd.sector, 3, 0);
    EXPECT_TRUE(reads_.empty());

    // The list holds the block's bytes as the file has them.
    const auto file = FileBytes(Data(kStarFileNames[1]));
    ASSERT_EQ(s.stars.size(), size_t(s.starCumulative[9]));
    // Compares the loaded bytes with the level-1 star file from the sector's starOffset onward.
    EXPECT_TRUE(std::equal(s.stars.begin(), s.stars.end(), file.begin() + s.starOffset,
                           [](std::byte a, uint8_t b) { return std::to_integer<uint8_t>(a) == b; }));
    EXPECT_TRUE(deferred_.empty());
}

TEST_F(SectorDatabaseTest, DepthsAreClampedAndOutOfRangeSectorsDoNothing) {
    LoadStarDatabase();
    const auto& crowd = SharedFixtureDatabase().Find("crowd 620");
    CountReads();
    // Star depth 25 clamps to 19 and deep-sky depth -3 to 0, so no deep-sky list is made.
    EnsureSectorLoaded(crowd.sector, 25, -3);
    EXPECT_EQ(Sector(crowd.sector).starDepth, 19);
    EXPECT_EQ(Sector(crowd.sector).starBytes, uint32_t(Sector(crowd.sector).starCumulative[19]));
    EXPECT_FALSE(Sector(crowd.sector).hasDeepSky);
    const auto loaded = LoadedSectorCount;
    const auto bytes = StarBytesLoaded;
    reads_.clear();

    // 6820 and 100000 lie past the table, -1 and -6820 before it; each loader must do nothing for
    // them.
    for (int32_t sector : {6820, -1, 100000, -6820}) {
        EnsureSectorLoaded(sector, 19, 19);
        LoadSectorStars(sector, 19);
        LoadSectorDeepSky(sector, 19);
    }
    // Both depths clamp to 0 on a real sector, so nothing is read and the sector does not count as
    // loaded.
    EnsureSectorLoaded(crowd.sector + 1, -3, -3);
    EXPECT_TRUE(reads_.empty());
    EXPECT_EQ(LoadedSectorCount, loaded);
    EXPECT_EQ(StarBytesLoaded, bytes);
    // No sector is left marked as loading.
    EXPECT_EQ(LoadingSector, -1);
}

TEST_F(SectorDatabaseTest, LevelsThreeAndFourNeverLoadDeepSky) {
    LoadStarDatabase();
    CountReads();
    // The first and last sectors of level 3 and of level 4.
    for (int32_t sector : {LevelStart[3], LevelStart[4] - 1, LevelStart[4], kSectorCount - 1}) {
        EnsureSectorLoaded(sector, 1, 19);
        LoadSectorDeepSky(sector, 19);
        EXPECT_FALSE(Sector(sector).hasDeepSky) << sector;
        EXPECT_EQ(Sector(sector).deepSkyDepth, 0) << sector;
    }
    EXPECT_EQ(DeepSkyBytesLoaded, 0u);
}

TEST_F(SectorDatabaseTest, EmptyDepthEndsWithEmptyListAndDepthSetReadingNothing) {
    LoadStarDatabase();
    const auto& crowd = SharedFixtureDatabase().Find("crowd 620");
    // The crowd sector has no stars in classes 0..5, so depth 5 covers an empty stretch.
    ASSERT_EQ(Sector(crowd.sector).starCumulative[5], 0);
    CountReads();
    EnsureSectorLoaded(crowd.sector, 5, 0);
    // An empty depth still marks the sector loaded, with its depth set and no read.
    EXPECT_TRUE(reads_.empty());
    EXPECT_TRUE(Sector(crowd.sector).hasStars);
    EXPECT_TRUE(Sector(crowd.sector).stars.empty());
    EXPECT_EQ(Sector(crowd.sector).starDepth, 5);
    EXPECT_EQ(LoadedSectorCount, 1);
}

TEST_F(SectorDatabaseTest, MissingStarFileLeavesNoListAndTheTotalsAsTheyWere) {
    // Removes the level-1 star file, which the crowd sector reads; the level-0 sector loaded first
    // still works.
    fs::remove(Data(kStarFileNames[1]));
    LoadStarDatabase();
    const auto& bright = SharedFixtureDatabase().Find("negative");
    ASSERT_EQ(bright.level, 0);
    EnsureSectorLoaded(bright.sector, 19, 0);
    const uint32_t before = StarBytesLoaded;
    ASSERT_GT(before, 0u);

    const auto& crowd = SharedFixtureDatabase().Find("crowd 620");
    EnsureSectorLoaded(crowd.sector, 9, 0);
    // The failed load leaves the sector unloaded and the byte total untouched; the count of 1 is
    // the earlier level-0 sector.
    EXPECT_FALSE(Sector(crowd.sector).hasStars);
    EXPECT_TRUE(Sector(crowd.sector).stars.empty());
    EXPECT_EQ(Sector(crowd.sector).starDepth, 0);
    EXPECT_EQ(StarBytesLoaded, before);
    EXPECT_EQ(LoadedSectorCount, 1);
    EXPECT_EQ(LoadingSector, -1);
    EXPECT_TRUE(deferred_.empty());  // silent, and asked again next time

    // With the file back, the same request succeeds, so the earlier failure was not remembered.
    fs::copy_file(SharedFixtureDatabase().folder / std::string(kStarFileNames[1]), Data(kStarFileNames[1]));
    EnsureSectorLoaded(crowd.sector, 9, 0);
    EXPECT_EQ(Sector(crowd.sector).starDepth, 9);
}

TEST_F(SectorDatabaseTest, EvictionTakesTheOldestLowerNumberFirstNeverTheLoadingSector) {
    LoadStarDatabase();
    const auto& database = SharedFixtureDatabase();
    std::vector<int32_t> sectors;
    for (const char* label : {"negative", "crowd 620", "band 899", "band 1100"}) {
        const int32_t sector = database.Find(label).sector;
        EnsureSectorLoaded(sector, 19, 0);
        sectors.push_back(sector);
    }
    std::sort(sectors.begin(), sectors.end());
    ASSERT_EQ(std::unique(sectors.begin(), sectors.end()), sectors.end());
    ASSERT_EQ(LoadedSectorCount, 4);
    // A higher age goes first. sectors[1..3] tie at 7 and go before sectors[0] at 3, and within
    // the tie the lower number goes first.
    SectorTable[size_t(sectors[0])].age = 3;
    SectorTable[size_t(sectors[1])].age = 7;
    SectorTable[size_t(sectors[2])].age = 7;
    SectorTable[size_t(sectors[3])].age = 7;

    auto evictAndExpect = [&](int32_t expected) {
        const uint32_t bytes = StarBytesLoaded;
        const uint32_t freed = Sector(expected).starBytes;
        const int32_t count = LoadedSectorCount;
        // 0 means one sector was freed; afterwards its bytes are gone from the total and the
        // loaded count drops by one.
        EXPECT_EQ(EvictOneSector(false), 0);
        EXPECT_FALSE(Sector(expected).hasStars) << expected;
        EXPECT_EQ(Sector(expected).starDepth, 0);
        EXPECT_EQ(LoadedSectorCount, count - 1);
        EXPECT_EQ(StarBytesLoaded, bytes - freed);
    };
    // With sectors[1] loading it is passed over, so sectors[2] goes.
    LoadingSector = sectors[1];
    evictAndExpect(sectors[2]);
    LoadingSector = -1;
    evictAndExpect(sectors[1]);
    evictAndExpect(sectors[3]);
    LoadingSector = sectors[0];
    // Only the loading sector is left, so nothing can go and -1 comes back.
    EXPECT_EQ(EvictOneSector(false), -1);
    LoadingSector = -1;
    evictAndExpect(sectors[0]);
    EXPECT_EQ(StarBytesLoaded, 0u);
    EXPECT_EQ(LoadedSectorCount, 0);
}

TEST_F(SectorDatabaseTest, EvictionFreesDeepSkyBytesAndTheExternalBufferWhileItIsOff) {
    LoadStarDatabase();
    const auto& large = SharedFixtureDatabase().Find("large");
    EnsureSectorLoaded(large.sector, 0, 19);
    ASSERT_GT(DeepSkyBytesLoaded, 0u);
    // Fills the external star buffer and its loaded area so eviction's effect on them shows.
    ExternalStars.resize(36);
    ExternalStarsSize = ExternalStarsCapacity = 36;
    ExternalLoadedArea = {0.1, 0.2, 0.3, 0.4};

    UseExternalCatalogue = 1;
    // With UseExternalCatalogue on, the deep-sky sector goes and the external buffer stays.
    EXPECT_EQ(EvictOneSector(false), 0);
    EXPECT_EQ(DeepSkyBytesLoaded, 0u);
    EXPECT_EQ(ExternalStarsCapacity, 36u);
    EXPECT_EQ(ExternalLoadedArea[0], 0.1);

    UseExternalCatalogue = 0;
    // With it off and no sector left, eviction still returns -1 but empties the external buffer
    // and resets the loaded area to -1.
    EXPECT_EQ(EvictOneSector(false), -1);
    EXPECT_TRUE(ExternalStars.empty());
    EXPECT_EQ(ExternalStarsSize, 0u);
    EXPECT_EQ(ExternalStarsCapacity, 0u);
    for (double v : ExternalLoadedArea) EXPECT_EQ(v, -1.0);
}

TEST_F(SectorDatabaseTest, LoadingOverTheBudgetEvictsTheOthers) {
    LoadStarDatabase();
    const auto& crowd = SharedFixtureDatabase().Find("crowd 620");
    const auto& bright = SharedFixtureDatabase().Find("negative");
    // A 1-byte budget leaves any second sector over it, so loading the crowd sector evicts the
    // bright one and keeps only itself.
    foundation::SectorCacheBudget = 1;
    EnsureSectorLoaded(bright.sector, 19, 0);
    SectorTable[size_t(bright.sector)].age = 1;
    EnsureSectorLoaded(crowd.sector, 19, 0);
    EXPECT_FALSE(Sector(bright.sector).hasStars);
    EXPECT_TRUE(Sector(crowd.sector).hasStars);
    EXPECT_EQ(StarBytesLoaded, Sector(crowd.sector).starBytes);
    EXPECT_EQ(LoadedSectorCount, 1);
}

TEST_F(SectorDatabaseTest, SkyImagesGoFirstWhileUnderBudget) {
    LoadStarDatabase();
    const auto& crowd = SharedFixtureDatabase().Find("crowd 620");
    EnsureSectorLoaded(crowd.sector, 19, 0);
    int released = 0;
    // The sky-image hook is asked first with -1. It reports a release once, so the first eviction
    // frees an image and keeps the sector, and the second falls through to the sector.
    SetEvictSkyImage([&](int32_t which) {
        EXPECT_EQ(which, -1);
        return ++released <= 1;
    });
    EXPECT_EQ(EvictOneSector(false), 0);
    EXPECT_TRUE(Sector(crowd.sector).hasStars);
    EXPECT_EQ(EvictOneSector(false), 0);
    EXPECT_FALSE(Sector(crowd.sector).hasStars);
}

TEST_F(SectorDatabaseTest, NothingLeftToEvictEndsWithInsufficientMemory) {
    LoadStarDatabase();
    // With nothing loaded there is nothing to evict, and EvictSectorForMemory exits with code 2
    // after the insufficient-memory message.
    EXPECT_EQ(EvictOneSector(false), -1);
    ExpectExitWithMessage([] { EvictSectorForMemory(); }, 2, u"40400$Insufficient memory");
}

TEST_F(SectorDatabaseTest, MissingOrShortHeaderEndsWithCodeFour) {
    fs::remove(Data(kSectorHeaderFileName));
    ExpectExitWithMessage([] { LoadStarDatabase(); }, 4, u"40208$Unable to read the data header");

    auto bytes = FileBytes(SharedFixtureDatabase().folder / std::string(kSectorHeaderFileName));
    // The header holds 6820 records of 272 bytes; one byte short fails exactly as a missing file
    // does.
    ASSERT_EQ(bytes.size(), 6820u * 272u);
    bytes.pop_back();
    PutFileBytes(Data(kSectorHeaderFileName), bytes);
    ExpectExitWithMessage([] { LoadStarDatabase(); }, 4, u"40208$Unable to read the data header");
}

TEST_F(SectorDatabaseTest, LongerHeaderLoadsItsFirstRecords) {
    auto bytes = FileBytes(SharedFixtureDatabase().folder / std::string(kSectorHeaderFileName));
    // Trailing bytes past the 6820 records are ignored.
    bytes.resize(bytes.size() + 100, 0xFF);
    PutFileBytes(Data(kSectorHeaderFileName), bytes);
    LoadStarDatabase();
    const auto& crowd = SharedFixtureDatabase().Find("crowd 620");
    EnsureSectorLoaded(crowd.sector, 19, 0);
    EXPECT_EQ(Sector(crowd.sector).starDepth, 19);
}

TEST_F(SectorDatabaseTest, InconsistentHeaderRecordsLeaveTheirSectorsEmpty) {
    const auto& database = SharedFixtureDatabase();
    const int32_t wrongLevel = database.Find("crowd 620").sector;
    const int32_t decreasing = database.Find("negative").sector;
    const int32_t beyondFile = database.Find("band 1100").sector;
    const int32_t deepSkyBeyond = database.Find("large").sector;
    auto bytes = FileBytes(database.folder / std::string(kSectorHeaderFileName));
    const size_t fileSize = fs::file_size(database.folder / std::string(kStarFileNames[4]));
    // Offset 52 of a record holds the level; 2 on a level-1 sector.
    PutInt32(bytes, size_t(wrongLevel) * 272 + 52, 2);
    // Class 12 of the star cumulative table, starting at offset 96, is set to 1, below the classes
    // before it.
    PutInt32(bytes, size_t(decreasing) * 272 + 96 + 4 * 12, 1);
    // Offset 68 holds the star block's start; it is set to the size of kStarFileNames[4], leaving
    // the block beyond the file.
    PutInt32(bytes, size_t(beyondFile) * 272 + 68, static_cast<int32_t>(fileSize));
    // Class 19 of the deep-sky cumulative table, starting at offset 192, claims 1 << 30 bytes.
    PutInt32(bytes, size_t(deepSkyBeyond) * 272 + 192 + 4 * 19, 1 << 30);
    PutFileBytes(Data(kSectorHeaderFileName), bytes);

    foundation::OpenStartupLog();
    LoadStarDatabase();
    foundation::CloseStartupLog();
    const std::string log = Log();
    // Each refused record keeps only its level, with zero totals, and is logged once as "sector N
    // ".
    for (int32_t sector : {wrongLevel, decreasing, beyondFile, deepSkyBeyond}) {
        const auto& s = Sector(sector);
        EXPECT_EQ(s.level, SectorLevel(sector));
        EXPECT_EQ(s.starCumulative[19], 0) << sector;
        EXPECT_EQ(s.deepSkyCumulative[19], 0) << sector;
        const std::string line = "sector " + std::to_string(sector) + " ";
        const auto first = log.find(line);
        EXPECT_NE(first, std::string::npos) << sector;
        EXPECT_EQ(log.find(line, first + 1), std::string::npos) << sector;
        // Loading a refused sector afterwards reads nothing.
        EnsureSectorLoaded(sector, 19, 19);
        EXPECT_TRUE(s.stars.empty());
    }
    // The rest of the sky still loads.
    const auto& named = database.Find("named");
    EnsureSectorLoaded(named.sector, 19, 0);
    EXPECT_GT(Sector(named.sector).stars.size(), 0u);
}

TEST_F(SectorDatabaseTest, StarFileCutInARecordKeepsWholeRecordsAndReportsOnce) {
    LoadStarDatabase();
    const auto& crowd = SharedFixtureDatabase().Find("crowd 620");
    const SectorRecord& s = Sector(crowd.sector);
    // Cut the file five bytes into the first record of class 7, while it is open.
    fs::resize_file(Data(kStarFileNames[1]), uintmax_t(s.starOffset) + uintmax_t(s.starCumulative[6]) + 5);
    foundation::OpenStartupLog();

    EnsureSectorLoaded(crowd.sector, 9, 0);
    // Only whole records stay, so the kept depth drops to 6, the last class the whole bytes fully
    // cover.
    EXPECT_EQ(s.starBytes, uint32_t(s.starCumulative[6]));
    EXPECT_EQ(s.stars.size(), size_t(s.starCumulative[6]));
    EXPECT_EQ(s.starDepth, 6);
    EXPECT_EQ(StarBytesLoaded, uint32_t(s.starCumulative[6]));
    ASSERT_EQ(deferred_.size(), 1u);
    EXPECT_EQ(deferred_[0], "Error reading stars in sector " + std::to_string(crowd.sector));

    // A second request neither reads nor reports again, and the depth stays at 6.
    EnsureSectorLoaded(crowd.sector, 9, 0);
    EXPECT_EQ(s.starDepth, 6);
    EXPECT_EQ(deferred_.size(), 1u);
    foundation::CloseStartupLog();
    const std::string log = Log();
    const auto first = log.find(deferred_[0]);
    EXPECT_NE(first, std::string::npos);
    // The deferred message also reaches the log, exactly once.
    EXPECT_EQ(log.find(deferred_[0], first + 1), std::string::npos);

    // Without a registered sink the log alone has it.
    SetDeferredMessageSink({});
    const auto& other = SharedFixtureDatabase().Find("band 799");
    // An empty star file gives the other sector nothing, and the total keeps only the crowd
    // sector's bytes.
    fs::resize_file(Data(kStarFileNames[1]), 0);
    EnsureSectorLoaded(other.sector, 19, 0);
    EXPECT_EQ(Sector(other.sector).starBytes, 0u);
    EXPECT_EQ(StarBytesLoaded, uint32_t(s.starCumulative[6]));
}

TEST_F(SectorDatabaseTest, UnreadableBlockStartReportsSeekError) {
    LoadStarDatabase();
    const auto& crowd = SharedFixtureDatabase().Find("crowd 620");
    // A reader failing at once counts as a seek error rather than a read error, and nothing loads.
    SetSectorBlockReader([](std::FILE*, int64_t, std::span<std::byte>) -> int64_t { return -1; });
    EnsureSectorLoaded(crowd.sector, 9, 0);
    ASSERT_EQ(deferred_.size(), 1u);
    EXPECT_EQ(deferred_[0], "Error searching stars in sector " + std::to_string(crowd.sector));
    EXPECT_EQ(Sector(crowd.sector).starBytes, 0u);
    EXPECT_EQ(StarBytesLoaded, 0u);
}

// The size order as the writer stored it.
std::vector<std::vector<int32_t>> WrittenSizeOrder() {
    const auto bytes = FileBytes(SharedFixtureDatabase().folder / std::string(kDeepSkySizeOrderFileName));
    // Parsed against the current SectorTable, so the result depends on the header already loaded.
    auto lists = ParseDeepSkySizeOrder(bytes, SectorTable);
    EXPECT_TRUE(lists.has_value());
    return lists.value_or(std::vector<std::vector<int32_t>>{});
}

std::vector<std::vector<int32_t>> LoadedSizeOrder() {
    return {DeepSkySizeOrder.begin(), DeepSkySizeOrder.end()};
}

TEST_F(SectorDatabaseTest, SizeOrderIsBuiltWrittenAtomicallyAndReadBack) {
    // With no order file, the order is built at start and written out equal, byte for byte, to the
    // fixture's copy.
    fs::remove(Data(kDeepSkySizeOrderFileName));
    LoadStarDatabase();
    const auto built = LoadedSizeOrder();
    EXPECT_EQ(built, WrittenSizeOrder());
    ASSERT_TRUE(fs::exists(Data(kDeepSkySizeOrderFileName)));
    EXPECT_EQ(FileBytes(Data(kDeepSkySizeOrderFileName)),
              FileBytes(SharedFixtureDatabase().folder / std::string(kDeepSkySizeOrderFileName)));
    // A temporary file left behind would show here by its .tmp name.
    for (const auto& entry : fs::directory_iterator(Data("dati")))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    // Building the order leaves no sector or deep-sky byte loaded.
    EXPECT_EQ(LoadedSectorCount, 0);
    EXPECT_EQ(DeepSkyBytesLoaded, 0u);

    const auto& noMagnitude = SharedFixtureDatabase().Find("no magnitude");
    // The build also notes, for each sector, the offset of its record without a magnitude.
    EXPECT_EQ(DeepSkyNoMagnitudeOffset[size_t(noMagnitude.sector)], noMagnitude.offset);

    // Decreasing size value, -1 last.
    EnsureSectorLoaded(noMagnitude.sector, 0, 19);
    const auto& s = Sector(noMagnitude.sector);
    const auto& order = DeepSkySizeOrder[size_t(noMagnitude.sector)];
    ASSERT_GE(order.size(), 4u);
    // Each list ends with -1 after its record offsets.
    EXPECT_EQ(order.back(), -1);
    // Every neighbouring pair before the -1 goes from larger to equal-or-smaller size.
    for (size_t i = 0; i + 2 < order.size(); ++i)
        EXPECT_GE(DeepSkySizeValue(std::span(s.deepSky).subspan(size_t(order[i]))),
                  DeepSkySizeValue(std::span(s.deepSky).subspan(size_t(order[i + 1]))));
    // The wide object has the largest size in its sector.
    EXPECT_EQ(order[0], SharedFixtureDatabase().Find("wide").offset);

    InitSectorDatabaseGlobals();
    LoadStarDatabase();
    EXPECT_EQ(LoadedSizeOrder(), built);
    // Read back from the file, the order is the same, but the no-magnitude offsets stay 0; they
    // are filled only when the order is built.
    EXPECT_TRUE(std::all_of(DeepSkyNoMagnitudeOffset.begin(), DeepSkyNoMagnitudeOffset.end(),
                            [](int32_t o) { return o == 0; }));
}

TEST_F(SectorDatabaseTest, SizeOrderBuiltWithoutTheDeepSkyFileIsNotWritten) {
    fs::remove(Data(kDeepSkySizeOrderFileName));
    fs::remove(Data(kDeepSkyFileName));
    int pumped = 0;
    // The message pump is called during the build at least once per sector and four more times.
    SetStartupMessagePump([&] { ++pumped; });
    LoadStarDatabase();
    // An order built without deep-sky records is not written, so the next start builds again.
    EXPECT_FALSE(fs::exists(Data(kDeepSkySizeOrderFileName)));
    EXPECT_GE(pumped, 4 + kSectorCount);
    EXPECT_EQ(LoadedSectorCount, 0);

    // The file comes back during the run: a sector read whole gets its order from its records.
    fs::copy_file(SharedFixtureDatabase().folder / std::string(kDeepSkyFileName), Data(kDeepSkyFileName));
    const auto& wide = SharedFixtureDatabase().Find("wide");
    // Reading a sector's whole deep-sky block rebuilds that sector's order from its records, the
    // same as the written one.
    EnsureSectorLoaded(wide.sector, 0, 19);
    EXPECT_EQ(DeepSkySizeOrder[size_t(wide.sector)], WrittenSizeOrder()[size_t(wide.sector)]);

    // The next start builds and writes the real order.
    InitSectorDatabaseGlobals();
    LoadStarDatabase();
    EXPECT_EQ(LoadedSizeOrder(), WrittenSizeOrder());
    EXPECT_TRUE(fs::exists(Data(kDeepSkySizeOrderFileName)));
}

TEST_F(SectorDatabaseTest, UnsoundSizeOrderFilesAreRebuilt) {
    const auto good = FileBytes(SharedFixtureDatabase().folder / std::string(kDeepSkySizeOrderFileName));
    const auto& wide = SharedFixtureDatabase().Find("wide");
    // The place of the count of the wide object's sector; its first value follows.
    size_t at = 4;
    for (int32_t sector = 0; sector < wide.sector; ++sector) {
        platform::ByteReader reader(std::span<const uint8_t>(good).subspan(at, 4));
        at += 4 + 4 * size_t(reader.Int32());
    }
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    {
        auto b = good;
        PutInt32(b, 0, static_cast<int32_t>(good.size() / 4));  // total off
        cases.push_back({"total", b});
    }
    {
        auto b = good;
        // One stray byte, so the length is no longer a whole number of 4-byte values.
        b.push_back(0);
        cases.push_back({"size", b});
    }
    {
        auto b = good;
        // The last offset is missing.
        b.resize(b.size() - 4);
        cases.push_back({"short", b});
    }
    cases.push_back({"empty", {}});
    {
        // The header is loaded once here to find the end of the wide sector's deep-sky block, then
        // the globals are reset.
        LoadStarDatabase();
        const int32_t end = Sector(wide.sector).deepSkyCumulative[19];
        InitSectorDatabaseGlobals();
        auto b = good;
        PutInt32(b, at + 4, end);  // one past the block
        cases.push_back({"offset", b});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PutFileBytes(Data(kDeepSkySizeOrderFileName), c.bytes);
        InitSectorDatabaseGlobals();
        LoadStarDatabase();
        // Every unsound file is replaced by a rebuilt order and rewritten with the fixture's
        // bytes.
        EXPECT_EQ(LoadedSizeOrder(), WrittenSizeOrder());
        EXPECT_EQ(FileBytes(Data(kDeepSkySizeOrderFileName)), good);
    }
}

TEST_F(SectorDatabaseTest, OrderEntryThatIsNoRecordStartIsRebuiltOnFirstWalk) {
    const auto& wide = SharedFixtureDatabase().Find("wide");
    LoadStarDatabase();
    const auto good = LoadedSizeOrder();
    auto& order = DeepSkySizeOrder[size_t(wide.sector)];
    ASSERT_GE(order.size(), 2u);
    order[0] += 1;  // inside a record
    // The first full walk of the sector finds the entry off a record start and rebuilds the list.
    EnsureSectorLoaded(wide.sector, 0, 19);
    EXPECT_EQ(LoadedSizeOrder(), good);
}

}  // namespace
}  // namespace catalogues

namespace catalogues {
namespace {

TEST(SectorHeaderCheck, RefusesInconsistentRecords) {
    SectorHeader sound;
    sound.level = 1;
    sound.starOffset = 100;
    sound.deepSkyOffset = 0;
    for (int32_t d = 0; d < kMagnitudeClasses; ++d) {
        sound.starCumulative[size_t(d)] = d < 6 ? 0 : 40;
        sound.deepSkyCumulative[size_t(d)] = d < 9 ? 0 : 20;
    }
    BlockFileSizes sizes;
    // The level-1 star file is 140 bytes, so the 40-byte block at 100 ends exactly at its end;
    // offset 101 would cross it. The deep-sky file's 20 bytes just hold the 20-byte block.
    sizes.stars = {1000, 140, 1000, 1000, 1000};
    sizes.deepSky = 20;
    struct Case {
        const char* name;
        void (*change)(SectorHeader&, int32_t&, BlockFileSizes&);
        bool expected;
    };
    const Case cases[] = {
        {"sound", [](SectorHeader&, int32_t&, BlockFileSizes&) {}, true},
        {"wrong level", [](SectorHeader& h, int32_t&, BlockFileSizes&) { h.level = 2; }, false},
        {"index of another level", [](SectorHeader&, int32_t& s, BlockFileSizes&) { s = 100; }, false},
        {"index out of range", [](SectorHeader&, int32_t& s, BlockFileSizes&) { s = kSectorCount; }, false},
        {"negative size", [](SectorHeader& h, int32_t&, BlockFileSizes&) { h.starCumulative[0] = -4; },
         false},
        {"decreasing", [](SectorHeader& h, int32_t&, BlockFileSizes&) { h.starCumulative[12] = 39; }, false},
        {"negative offset", [](SectorHeader& h, int32_t&, BlockFileSizes&) { h.starOffset = -1; }, false},
        {"star block beyond its file", [](SectorHeader& h, int32_t&, BlockFileSizes&) { h.starOffset = 101; },
         false},
        {"star file missing",
         [](SectorHeader& h, int32_t&, BlockFileSizes& f) { h.starOffset = 1 << 30, f.stars[1] = -1; }, true},
        {"deep-sky block beyond its file",
         [](SectorHeader& h, int32_t&, BlockFileSizes&) { h.deepSkyCumulative[19] = 21; }, false},
        {"deep-sky decreasing",
         [](SectorHeader& h, int32_t&, BlockFileSizes&) { h.deepSkyCumulative[18] = 30; }, false},
        {"level 3 deep-sky words unread",
         [](SectorHeader& h, int32_t& s, BlockFileSizes&) {
             h.level = 3;
             s = LevelStart[3];
             h.deepSkyCumulative[0] = -7;
             h.deepSkyOffset = -1;
         },
         true},
    };
    for (const Case& c : cases) {
        SectorHeader header = sound;
        // LevelStart[1] + 5 is a level-1 sector, matching the header's level 1.
        int32_t sector = LevelStart[1] + 5;
        BlockFileSizes fileSizes = sizes;
        c.change(header, sector, fileSizes);
        EXPECT_EQ(SectorHeaderIsSound(header, sector, fileSizes), c.expected) << c.name;
    }
}

TEST(KeepWholeRecords, CutsAtTheLastWholeRecordAndTheClassItCovers) {
    StarFields plain;
    plain.magnitude = 650;
    StarFields named = plain;
    named.SetText(kStarProperName, "Name");
    const auto a = *EncodeStarRecord(plain);  // 18 bytes
    const auto b = *EncodeStarRecord(named);  // 23 bytes
    std::vector<std::byte> block;
    for (const auto* r : {&a, &b, &a})
        for (uint8_t byte : *r) block.push_back(std::byte{byte});
    std::array<int32_t, kMagnitudeClasses> cumulative{};
    for (int32_t d = 0; d < kMagnitudeClasses; ++d)
        cumulative[size_t(d)] = d < 3 ? 0 : d < 7 ? 18 : d < 9 ? 41 : 59;

    struct Case {
        size_t arrived;
        size_t start;
        int32_t depth;
        size_t bytes;
        int32_t keptDepth;
        bool whole;
    };
    // The kept depth is the lower of two values: the requested depth clamped to 0..19, and the
    // deepest class the whole bytes reach. 58 arrived bytes keep 41 and reach class 8, while 0 or
    // 17 bytes reach class 2. whole is true when the arrival ends on a record boundary, so 41
    // bytes for depth 9 are whole but stop at class 8.
    const Case cases[] = {
        {59, 0, 19, 59, 19, true},  {58, 0, 19, 41, 8, false}, {41, 0, 9, 41, 8, true},
        {40, 18, 9, 18, 6, false},  {17, 0, 9, 0, 2, false},   {0, 0, 19, 0, 2, true},
        {59, 18, 25, 59, 19, true}, {59, 0, -3, 59, 0, true},
    };
    for (const Case& c : cases) {
        const auto kept = KeepWholeRecords(std::span<const std::byte>(block).first(c.arrived), c.start,
                                           RecordKind::kStar, cumulative, c.depth);
        EXPECT_EQ(kept.bytes, c.bytes) << c.arrived << " from " << c.start;
        EXPECT_EQ(kept.depth, c.keptDepth) << c.arrived << " from " << c.start;
        EXPECT_EQ(kept.whole, c.whole) << c.arrived << " from " << c.start;
    }

    // A text with no NUL before the end of the block ends the walk there.
    auto cut = block;
    // 18 + 20 cuts the 23-byte named star before its NUL, so only the first star stays.
    cut.resize(18 + 20);
    EXPECT_EQ(KeepWholeRecords(cut, 0, RecordKind::kStar, cumulative, 19).bytes, 18u);
}

}  // namespace
}  // namespace catalogues
