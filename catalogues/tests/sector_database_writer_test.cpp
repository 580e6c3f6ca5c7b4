/*
 * Tests the sector database writer by reading back the files of a shared fixture database: the
 * header file with one record per mesh sector, the star file of each level, the deep-sky file and
 * the deep-sky size-order file. Helpers parse the header records, repeat the loader's sector
 * search over them, and cut each sector's block out of a data file using its offset and its
 * class-19 cumulative size. The tests check mesh geometry and the tie on shared edges, that each
 * fixture object sits in its expected sector and block, that blocks run by magnitude with
 * cumulative sizes by class, and that the size-order lists are well formed. They also check that
 * writing is repeatable byte for byte and that bad input fails with no output.
 */
#include "catalogues/sector_database_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "catalogues/records.h"
#include "catalogues/sector_layout.h"
#include "catalogues/sector_mesh.h"
#include "catalogues/testing/fixture_database.h"
#include "platform/testing/temp_folder.h"

namespace catalogues {
namespace {

using catalogues_testing::FixtureKind;
using catalogues_testing::SharedFixtureDatabase;
using Vec = std::array<double, 3>;

// Widens a float triple to doubles so the dot products below run in double precision.
Vec ToVec(const Float3& f) { return {f[0], f[1], f[2]}; }
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Reads a whole file from the folder of the shared fixture database.
std::string FileOf(std::string_view name) {
    return testing_support::ReadWholeFile(SharedFixtureDatabase().folder / name);
}

// Reads header records back to back until the reader reaches its end or a read fails. A failed
// read ends the loop, so a truncated last record is dropped and the count check in the tests
// catches it.
std::vector<SectorHeader> ReadHeaders() {
    const std::string bytes = FileOf(kSectorHeaderFileName);
    platform::ByteReader reader{std::span<const char>(bytes)};
    std::vector<SectorHeader> headers;
    while (!reader.AtEnd()) {
        const auto header = SectorHeader::Read(reader);
        if (!header) break;
        headers.push_back(*header);
    }
    return headers;
}

// The sector search of the loader, over the stored header: the first sector in index order
// whose centre test and inside test pass; 0 when none.
int32_t FindSectorOfDirection(const std::vector<SectorHeader>& headers, const Vec& v) {
    // The cone test against the level's containment cosine runs first, and the exact triangle test
    // only when it passes. Because the scan runs in index order, a direction on an edge shared by
    // two sectors goes to the lower index.
    for (size_t s = 0; s < headers.size(); ++s) {
        const SectorTriangle t{headers[s].corners, headers[s].centre, headers[s].level};
        if (Dot(v, ToVec(t.centre)) >= LevelContainCos[static_cast<size_t>(t.level)] && InsideSector(t, v))
            return static_cast<int32_t>(s);
    }
    // A miss also returns 0, so the result alone cannot tell a miss from a hit in sector 0.
    return 0;
}

// Climbs ParentSector until SectorLevel reports 0, giving the top-level sector the loader's search
// should find for any direction inside `sector`.
int32_t LevelZeroAncestor(int32_t sector) {
    while (SectorLevel(sector) > 0) sector = ParentSector(sector);
    return sector;
}

// A negative or overlong range returns an empty span instead of reading out of range, and the size
// checks in the tests then fail. The sum is taken in size_t, so two large int32 values cannot
// overflow. Example: offset 100 and size 50 in a 120-byte file give an empty span.
std::span<const std::byte> Block(const std::string& file, int32_t offset, int32_t size) {
    if (offset < 0 || size < 0 || size_t(offset) + size_t(size) > file.size()) return {};
    return std::as_bytes(std::span<const char>(file)).subspan(size_t(offset), size_t(size));
}

// The optional read result is dereferenced unchecked, so `offset` must be the start of a whole
// record. The tests take their offsets from WalkBlock, or check them against it first.
int32_t MagnitudeAt(std::span<const std::byte> block, uint32_t offset, RecordKind kind) {
    platform::ByteReader reader{
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(block.data()), block.size())};
    reader.Seek(offset);
    if (kind == RecordKind::kStar) return StarRecord::Read(reader)->magnitude;
    return DeepSkyRecord::Read(reader)->magnitude;
}

TEST(SectorHeaderFile, HoldsTheWholeMeshWithItsRadiiAndOrientation) {
    // 6820 records of 272 bytes: 1,855,040 bytes.
    EXPECT_EQ(FileOf(kSectorHeaderFileName).size(), 1'855'040u);
    const auto headers = ReadHeaders();
    ASSERT_EQ(headers.size(), size_t(kSectorCount));
    for (int32_t s = 0; s < kSectorCount; ++s) {
        SCOPED_TRACE(s);
        const auto& h = headers[size_t(s)];
        ASSERT_EQ(h.level, SectorLevel(s));
        const SectorTriangle t{h.corners, h.centre, h.level};
        const Vec centre = ToVec(h.centre);
        // The centre must pass its own triangle's exact test, and every corner must lie inside the
        // level's cone about the centre. This is what makes the cone a valid first filter in
        // FindSectorOfDirection.
        EXPECT_TRUE(InsideSector(t, centre));
        for (const auto& corner : h.corners)
            EXPECT_GE(Dot(centre, ToVec(corner)), LevelContainCos[size_t(h.level)]);
        // Sectors above the deepest level have four children numbered from FirstChildSector. Each
        // child's centre must fall inside the parent, so descending from parent to child stays
        // consistent.
        if (h.level + 1 < kSectorLevels) {
            for (int32_t c = FirstChildSector(s); c < FirstChildSector(s) + 4; ++c)
                EXPECT_TRUE(InsideSector(t, ToVec(headers[size_t(c)].centre))) << "child " << c;
        }
        // Levels at or past kDeepSkyLevels hold no deep-sky objects, so their class-19 cumulative
        // size, the whole block length, must be 0.
        if (h.level >= kDeepSkyLevels) {
            EXPECT_EQ(h.deepSkyCumulative[19], 0);
        }
    }
}

TEST(SectorMesh, PolesAndSharedEdgesFallInTheLowerSector) {
    const auto headers = ReadHeaders();
    // The two poles on the y axis fall in sectors 0 and 15.
    EXPECT_EQ(FindSectorOfDirection(headers, {0, -1, 0}), 0);
    EXPECT_EQ(FindSectorOfDirection(headers, {0, 1, 0}), 15);
    // Mesh vertices 0 and 1 (corners 1 and 3 of sector 0, both at z = 0) bound sectors 0 and 4:
    // an edge product of exactly 0.
    const auto& c = headers[0].corners;
    ASSERT_EQ(c[2][2], 0.0f);
    // The sum of the two corners, once normalised, is the midpoint of the shared edge. Both
    // sectors accept it, so only the index order can pick sector 0.
    Vec edge = {double(c[0][0]) + c[2][0], double(c[0][1]) + c[2][1], double(c[0][2]) + c[2][2]};
    const double length = std::sqrt(Dot(edge, edge));
    for (double& x : edge) x /= length;
    EXPECT_EQ(FindSectorOfDirection(headers, edge), 0);
    // The writer's placement, given level 0, must settle the same tie the same way as the loader's
    // search.
    EXPECT_EQ(PlaceDirection(BuildSectorMesh(), edge, 0).sector, 0);
}

TEST(SectorMesh, EverySectorCentreDescendsToItsOwnSector) {
    const auto mesh = BuildSectorMesh();
    for (int32_t s = 0; s < kSectorCount; ++s) {
        const auto& t = mesh[size_t(s)];
        // PlaceDirection is asked for the sector's own level. Each centre must come back to its
        // own sector without the fallback flag.
        const auto placed = PlaceDirection(mesh, ToVec(t.centre), t.level);
        EXPECT_EQ(placed.sector, s);
        EXPECT_FALSE(placed.fallback) << s;
    }
}

TEST(FixtureDatabase, EveryObjectSitsWhereTheManifestSays) {
    const auto headers = ReadHeaders();
    // The level each labelled object must be placed at. For example, "band 599" goes to level 0
    // and "band 600" to level 1, which for stars also matches StarLevelOfMagnitude.
    const std::map<std::string, int32_t> expectedLevels = {
        {"band 599", 0}, {"band 600", 1},  {"band 799", 1},  {"band 800", 2},     {"band 899", 2},
        {"band 900", 3}, {"band 1099", 3}, {"band 1100", 4}, {"negative", 0},     {"faint", 4},
        {"large", 0},    {"compact", 2},   {"wide", 2},      {"no magnitude", 2}, {"membership", 1},
    };
    bool sawFallback = false;
    for (const auto& o : SharedFixtureDatabase().objects) {
        SCOPED_TRACE(o.label);
        ASSERT_GE(o.sector, 0);
        ASSERT_LT(o.sector, kSectorCount);
        const auto& h = headers[size_t(o.sector)];
        EXPECT_EQ(o.level, h.level);
        // Objects missing from the map still get every other check.
        if (const auto it = expectedLevels.find(o.label); it != expectedLevels.end()) {
            EXPECT_EQ(o.level, it->second);
        }
        if (o.kind == FixtureKind::kStar) {
            EXPECT_EQ(o.level, StarLevelOfMagnitude(o.magnitude));
        }

        const SectorTriangle t{h.corners, h.centre, h.level};
        // A fallback placement need not lie inside its sector's triangle. Only the object labelled
        // "edge" may take it, and the test requires at least one fallback.
        if (o.fallback) {
            sawFallback = true;
            EXPECT_EQ(o.label, "edge");
        } else {
            EXPECT_TRUE(InsideSector(t, o.direction));
        }
        // Fallback or not, the object's top-level ancestor must be the sector the loader's search
        // finds for its direction.
        EXPECT_EQ(LevelZeroAncestor(o.sector), FindSectorOfDirection(headers, o.direction));

        const bool star = o.kind == FixtureKind::kStar;
        // Stars are read from the file of their sector's level, deep-sky objects from the one
        // deep-sky file. The block runs from the sector's offset for its class-19 cumulative size.
        const std::string file = FileOf(star ? kStarFileNames[size_t(h.level)] : kDeepSkyFileName);
        const auto block = Block(file, star ? h.starOffset : h.deepSkyOffset,
                                 star ? h.starCumulative[19] : h.deepSkyCumulative[19]);
        const auto kind = star ? RecordKind::kStar : RecordKind::kDeepSky;
        const auto walk = WalkBlock(block, kind);
        // The manifest offset must be a record boundary found by walking the block, not just a
        // byte inside it, before a length and magnitude are read there.
        ASSERT_TRUE(std::find(walk.offsets.begin(), walk.offsets.end(), uint32_t(o.offset)) !=
                    walk.offsets.end());
        EXPECT_EQ(BoundedRecordLength(block.subspan(size_t(o.offset)), kind), o.length);
        EXPECT_EQ(MagnitudeAt(block, uint32_t(o.offset), kind), o.magnitude);
    }
    EXPECT_TRUE(sawFallback);
}

TEST(FixtureDatabase, BlocksRunByMagnitudeWithCumulativeSizesByClass) {
    const auto headers = ReadHeaders();
    std::array<size_t, kSectorLevels> starBytes{};
    size_t deepSkyBytes = 0;
    for (int32_t s = 0; s < kSectorCount; ++s) {
        SCOPED_TRACE(s);
        const auto& h = headers[size_t(s)];
        for (const bool star : {true, false}) {
            // Sectors at or past kDeepSkyLevels have no deep-sky block to check.
            if (!star && h.level >= kDeepSkyLevels) continue;
            const auto& cumulative = star ? h.starCumulative : h.deepSkyCumulative;
            // Cumulative sizes never drop from one magnitude class to the next.
            for (size_t d = 1; d < cumulative.size(); ++d) ASSERT_GE(cumulative[d], cumulative[d - 1]);
            const std::string file = FileOf(star ? kStarFileNames[size_t(h.level)] : kDeepSkyFileName);
            const auto block = Block(file, star ? h.starOffset : h.deepSkyOffset, cumulative[19]);
            ASSERT_EQ(block.size(), size_t(cumulative[19]));
            const auto kind = star ? RecordKind::kStar : RecordKind::kDeepSky;
            const auto walk = WalkBlock(block, kind);
            // The walk must use up the whole block, with no partial record left at its end.
            ASSERT_TRUE(walk.complete);
            // INT32_MIN lets the first record's magnitude pass the order check.
            int32_t previous = INT32_MIN;
            for (size_t i = 0; i < walk.offsets.size(); ++i) {
                const int32_t m = MagnitudeAt(block, walk.offsets[i], kind);
                EXPECT_GE(m, previous);
                previous = m;
                // A record ends where the next one starts, and the last one ends at wholeBytes.
                const auto end = i + 1 < walk.offsets.size() ? walk.offsets[i + 1] : walk.wholeBytes;
                // The record lies inside the leading part of its class and beyond the one before.
                const int32_t c = MagnitudeClass(m);
                // cumulative[c] counts the bytes of classes 0 to c. Example: with class-6 records
                // followed by class-7 records, cumulative[6] equals the offset of the first
                // class-7 record.
                EXPECT_GE(cumulative[size_t(c)], int32_t(end));
                if (c > 0) {
                    EXPECT_LE(cumulative[size_t(c - 1)], int32_t(walk.offsets[i]));
                }
            }
            (star ? starBytes[size_t(h.level)] : deepSkyBytes) += size_t(cumulative[19]);
        }
    }
    // Block lengths summed per file must equal the file size, so no file holds bytes that no block
    // accounts for.
    for (int32_t level = 0; level < kSectorLevels; ++level)
        EXPECT_EQ(FileOf(kStarFileNames[size_t(level)]).size(), starBytes[size_t(level)]);
    EXPECT_EQ(FileOf(kDeepSkyFileName).size(), deepSkyBytes);

    // The crowded level-1 sector holds two stars of class 6 and two of class 7.
    const auto& crowd = SharedFixtureDatabase().Find("crowd 620");
    const auto& h = headers[size_t(crowd.sector)];
    EXPECT_EQ(h.level, 1);
    for (const char* label : {"crowd 650", "crowd 710", "crowd 760"})
        EXPECT_EQ(SharedFixtureDatabase().Find(label).sector, crowd.sector);
    // Classes 0 to 5 are empty in this sector, so their running total is still 0.
    EXPECT_EQ(h.starCumulative[5], 0);
    EXPECT_GT(h.starCumulative[6], 0);
    EXPECT_GT(h.starCumulative[7], h.starCumulative[6]);
    // Nothing lies beyond class 7, so classes 8 to 19 add no bytes.
    EXPECT_EQ(h.starCumulative[19], h.starCumulative[7]);
    // The faint star is in class 19, the negative one in class 0.
    const auto& faint = SharedFixtureDatabase().Find("faint");
    // The faint star is the only record past class 18 here, so classes 0 to 18 end exactly where
    // it begins.
    EXPECT_EQ(headers[size_t(faint.sector)].starCumulative[18], faint.offset);
    const auto& negative = SharedFixtureDatabase().Find("negative");
    // Class 0 already covers the negative-magnitude star, so its total reaches past that star's
    // offset.
    EXPECT_GT(headers[size_t(negative.sector)].starCumulative[0], negative.offset);
}

TEST(FixtureDatabase, SizeOrderListsEverySectorBySizeThenOffset) {
    const auto headers = ReadHeaders();
    const std::string bytes = FileOf(kDeepSkySizeOrderFileName);
    platform::ByteReader reader{std::span<const char>(bytes)};
    // Layout: a total entry count, then for each sector a count n followed by n int32 block
    // offsets ending in -1.
    const int32_t total = reader.Int32();
    int32_t sum = 0;
    std::vector<std::vector<int32_t>> lists;
    for (int32_t s = 0; s < kSectorCount; ++s) {
        const int32_t n = reader.Int32();
        // Even an empty sector has its -1 end mark, so n is at least 1.
        ASSERT_GE(n, 1);
        std::vector<int32_t> list;
        for (int32_t i = 0; i < n; ++i) list.push_back(reader.Int32());
        ASSERT_TRUE(reader.Ok());
        EXPECT_EQ(list.back(), -1);
        sum += n;
        lists.push_back(list);
    }
    EXPECT_TRUE(reader.AtEnd());
    // The total counts every entry, end marks included.
    EXPECT_EQ(sum, total);
    const auto& database = SharedFixtureDatabase();
    const int32_t sector = database.Find("wide").sector;
    EXPECT_EQ(database.Find("compact").sector, sector);
    EXPECT_EQ(database.Find("no magnitude").sector, sector);
    // The shared sector lists its objects by size, then by offset: wide, compact, then the one
    // without magnitude.
    EXPECT_EQ(lists[size_t(sector)],
              (std::vector<int32_t>{database.Find("wide").offset, database.Find("compact").offset,
                                    database.Find("no magnitude").offset, -1}));
    // The object without magnitude comes last in its block.
    EXPECT_GT(database.Find("no magnitude").offset, database.Find("wide").offset);
    const auto& large = database.Find("large");
    // A sector holding one deep-sky object lists it alone before the end mark.
    EXPECT_EQ(lists[size_t(large.sector)], (std::vector<int32_t>{large.offset, -1}));
}

TEST(SectorDatabaseWriter, WritingTwiceGivesTheSameBytes) {
    testing_support::TempFolder again;
    // A second write into a fresh folder must reproduce every file exactly, which checks that the
    // output does not vary between runs.
    catalogues_testing::WriteFixtureDatabase(again.Path());
    for (std::string_view name : {kSectorHeaderFileName, kDeepSkyFileName, kDeepSkySizeOrderFileName})
        EXPECT_EQ(testing_support::ReadWholeFile(again.Path() / name), FileOf(name)) << name;
    for (std::string_view name : kStarFileNames)
        EXPECT_EQ(testing_support::ReadWholeFile(again.Path() / name), FileOf(name)) << name;
}

TEST(SectorDatabaseWriter, RefusesBadInputAndWritesNothing) {
    // Default fields encode to valid records, and each bad case is built from them.
    const auto star = *EncodeStarRecord(StarFields{});
    const auto object = *EncodeDeepSkyRecord(DeepSkyFields{});
    auto cut = star;
    // Dropping the last byte leaves a record one byte short.
    cut.pop_back();
    struct Case {
        const char* what;
        std::vector<StarToWrite> stars;
        std::vector<DeepSkyToWrite> deepSky;
    };
    // Each case holds a single bad entry: a zero or non-finite direction, a record of the wrong
    // length, or a deep-sky level of 3 or -1.
    const Case cases[] = {
        {"zero direction", {{star, {0, 0, 0}, 500}}, {}},
        {"not finite", {{star, {NAN, 0, 1}, 500}}, {}},
        {"record cut short", {{cut, {1, 0, 0}, 500}}, {}},
        {"record with trailing bytes",
         {{[&] {
               auto r = star;
               r.push_back(0);
               return r;
           }(),
           {1, 0, 0},
           500}},
         {}},
        {"deep-sky level 3", {}, {{object, {1, 0, 0}, 500, 3}}},
        {"deep-sky level -1", {}, {{object, {1, 0, 0}, 500, -1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempFolder folder;
        const auto result = WriteSectorDatabase(folder.Path(), c.stars, c.deepSky);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.empty());
        // On failure the "dati" subfolder must not even be created.
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "dati"));
    }
}

TEST(SectorDatabaseWriter, EmptyDatabaseHasEmptyBlocksAndOneEndMarkPerSector) {
    testing_support::TempFolder folder;
    const auto result = WriteSectorDatabase(folder.Path(), {}, {});
    ASSERT_TRUE(result.ok) << result.error;
    // Even empty, the header file holds every sector's record.
    EXPECT_EQ(testing_support::ReadWholeFile(folder.Path() / kSectorHeaderFileName).size(),
              size_t(kSectorCount) * kSectorRecordBytes);
    // The size-order file holds a 4-byte total plus, per sector, a count of 1 and the -1 mark: 4 +
    // 8 × kSectorCount bytes.
    EXPECT_EQ(testing_support::ReadWholeFile(folder.Path() / kDeepSkySizeOrderFileName).size(),
              4u + 8u * kSectorCount);
    // The level-4 star file is still created even though no star is written.
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / kStarFileNames[4]));
}

}  // namespace
}  // namespace catalogues
