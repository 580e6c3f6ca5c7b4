/*
 * Tests the catalogue access that observer code reaches through BoundCatalogues, run on the
 * fixture database loaded as the program loads it. SetUp registers the sector access only after
 * the base fixture has loaded the header. Each test then centres the view on fixture objects,
 * either by sector and offset or through one-entry index files written into the program folder. It
 * checks three things: the returned pointer is the record's place in the sector's loaded list, the
 * forward axis points at the object, and RecordSize matches the length the fixture gives. Further
 * tests cover block ends, sectors outside the table, and forwarded settings and the Kepler solver.
 */
#include "catalogues/catalogue_access.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "catalogues/records.h"
#include "catalogues/sector_database.h"
#include "catalogues/tests/loaded_fixture.h"
#include "foundation/geometry/kepler.h"
#include "observer/projection/object_ref.h"
#include "observer/projection/pointing.h"
#include "observer/projection/view_frame.h"

namespace catalogues {
namespace {

using catalogues_testing::FixtureKind;
using catalogues_testing::FixtureObject;
using catalogues_testing::LoadedFixtureTest;
using observer::BoundCatalogues;

class CatalogueAccessTest : public LoadedFixtureTest {
  protected:
    void SetUp() override {
        LoadedFixtureTest::SetUp();
        // Runs after the base SetUp, which has already loaded the star database; the base TearDown
        // clears the registration with SetCatalogueAccess(nullptr).
        RegisterCatalogueAccess();
    }
    // Writes one six-byte entry: the sector as a little-endian 16-bit value, then the offset as a
    // little-endian 32-bit value. Sector 300 and offset 70000 give 2C 01 70 11 01 00. Opening with
    // plain out truncates, so entry 0 is always the one just written.
    void WriteIndex(const std::string& name, int32_t sector, int32_t offset) {
        std::ofstream out(folder_.Path() / name, std::ios::binary);
        const auto s = static_cast<uint16_t>(sector);
        const auto o = static_cast<uint32_t>(offset);
        const unsigned char bytes[6] = {
            static_cast<unsigned char>(s),       static_cast<unsigned char>(s >> 8),
            static_cast<unsigned char>(o),       static_cast<unsigned char>(o >> 8),
            static_cast<unsigned char>(o >> 16), static_cast<unsigned char>(o >> 24)};
        out.write(reinterpret_cast<const char*>(bytes), 6);
    }
    // The view's forward axis lies on the object's direction.
    static void ExpectForwardOn(const FixtureObject& object) {
        const Vector3d f = observer::ViewState.forward;
        const Vector3d d(object.direction[0], object.direction[1], object.direction[2]);
        // A near-zero cross product means the two axes are collinear; the positive dot product
        // rules out the view pointing exactly away from the object.
        EXPECT_LT(Cross(f, d).Length(), 1e-6);
        EXPECT_GT(Dot(f, d), 0.0);
    }
    // The record the manifest names, in the sector's loaded list.
    static const std::byte* LoadedRecord(const FixtureObject& object) {
        const SectorRecord& s = SectorTable[static_cast<size_t>(object.sector)];
        const auto& list = object.kind == FixtureKind::kStar ? s.stars : s.deepSky;
        // Gives nullptr when the offset lies beyond the loaded list, so a sector loaded too
        // shallow fails the comparisons instead of indexing past the vector.
        return size_t(object.offset) < list.size() ? list.data() + object.offset : nullptr;
    }
};

TEST_F(CatalogueAccessTest, RegistersTheSectorDatabase) {
    EXPECT_NE(dynamic_cast<SectorCatalogueAccess*>(observer::RegisteredCatalogues), nullptr);
}

TEST_F(CatalogueAccessTest, CentresOnEveryFixtureObjectAtItsPlace) {
    StarLimitingMagnitude = 300;  // shallower than most records: the centring deepens the load
    DeepSkyLimitingMagnitude = 300;
    for (const auto& object : Fixture().objects) {
        SCOPED_TRACE(object.label);
        const bool star = object.kind == FixtureKind::kStar;
        // Starting from limits of 300, each centring call must itself load the sector deep enough
        // to reach the record, return it, and turn the view onto it.
        const std::byte* record = star ? observer::CentreViewOnStarAt(object.sector, object.offset)
                                       : observer::CentreViewOnDeepSkyAt(object.sector, object.offset);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record, LoadedRecord(object));
        ExpectForwardOn(object);
        const SectorRecord& s = SectorTable[static_cast<size_t>(object.sector)];
        const auto& cumulative = star ? s.starCumulative : s.deepSkyCumulative;
        const int32_t depth = star ? s.starDepth : s.deepSkyDepth;
        // cumulative[depth] is the byte end of the loaded magnitude classes, so the record's
        // offset must fall below it for the record to lie inside what was read.
        EXPECT_GT(cumulative[static_cast<size_t>(depth)], object.offset) << "loaded too shallow";
        // RecordSize walks the record from its flag word and must reach exactly the length the
        // fixture records for this object.
        EXPECT_EQ(
            BoundCatalogues().RecordSize(record, star ? observer::kStarObject : observer::kDeepSkyObject),
            object.length);
    }
}

TEST_F(CatalogueAccessTest, IndexFilesReachTheSameRecords) {
    // Star entries go through stars.sch at entry 0; each label names a fixture star.
    for (const char* label : {"named", "band 1100", "edge"}) {
        SCOPED_TRACE(label);
        const auto& object = Fixture().Find(label);
        WriteIndex("stars.sch", object.sector, object.offset);
        // Resetting the forward axis before each centring keeps a view left on the previous star
        // from passing ExpectForwardOn.
        observer::ViewState.forward = {0, 0, 1};
        const std::byte* record = observer::CentreViewOnIndexedStar("stars.sch", 0);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record, LoadedRecord(object));
        ExpectForwardOn(object);
    }
    // Deep-sky entries go through deep.sch, including the object with no magnitude.
    for (const char* label : {"large", "wide", "no magnitude"}) {
        SCOPED_TRACE(label);
        const auto& object = Fixture().Find(label);
        WriteIndex("deep.sch", object.sector, object.offset);
        const std::byte* record = observer::CentreViewOnDeepSkyIndex("deep.sch", 0);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record, LoadedRecord(object));
        ExpectForwardOn(object);
    }
}

TEST_F(CatalogueAccessTest, RecordSizeIsTheWalkedLength) {
    auto& access = BoundCatalogues();
    for (const auto& object : Fixture().objects) {
        SCOPED_TRACE(object.label);
        const bool star = object.kind == FixtureKind::kStar;
        // Depth 19 is the deepest class, so the object's whole list is read and LoadedRecord can
        // find it.
        access.EnsureSectorLoaded(object.sector, star ? 19 : 0, star ? 0 : 19);
        const std::byte* record = LoadedRecord(object);
        ASSERT_NE(record, nullptr);
        const uint8_t kind = star ? observer::kStarObject : observer::kDeepSkyObject;
        EXPECT_EQ(access.RecordSize(record, kind), object.length);
        // A copy outside every loaded block (as an Object holds) measures the same.
        const std::vector<std::byte> copy(record, record + object.length);
        EXPECT_EQ(access.RecordSize(copy.data(), kind), object.length);
        if (star) {
            // Field 32 lies past every flag bit, so asking for it skips all present fields and
            // lands at the record's end, the same length RecordSize gives.
            EXPECT_EQ(access.ObjectExtField(record, 32), record + object.length);
        }
    }
}

TEST_F(CatalogueAccessTest, RecordSizeStopsAtTheBlockEnd) {
    const auto& object = Fixture().Find("named");  // 50 bytes: two texts
    BoundCatalogues().EnsureSectorLoaded(object.sector, 19, 0);
    SectorRecord& s = SectorTable[static_cast<size_t>(object.sector)];
    // Cut the block inside the record's designation: the walk may not run past the block.
    s.stars.resize(size_t(object.offset) + object.length - 2);
    // Keeps the sector's byte count equal to the shortened list.
    s.starBytes = static_cast<uint32_t>(s.stars.size());
    // A walk that would cross the block end gives 0, not a partial length.
    EXPECT_EQ(BoundCatalogues().RecordSize(s.stars.data() + object.offset, observer::kStarObject), 0u);
}

TEST_F(CatalogueAccessTest, SectorsOutsideTheTableDoNothing) {
    auto& access = BoundCatalogues();
    // -1 and -6820 lie below the table, kSectorCount is one past its end and 1 << 30 far beyond;
    // none may expose data or change the load totals.
    for (int32_t sector : {-1, -6820, kSectorCount, 1 << 30}) {
        SCOPED_TRACE(sector);
        EXPECT_EQ(access.StarSector(sector).data, nullptr);
        EXPECT_EQ(access.StarSector(sector).levelEnds, nullptr);
        EXPECT_EQ(access.DeepSkySector(sector).levelEnds, nullptr);
        access.EnsureSectorLoaded(sector, 19, 19);
        EXPECT_EQ(LoadedSectorCount, 0);
        EXPECT_EQ(StarBytesLoaded, 0u);
    }
    EXPECT_EQ(observer::CentreViewOnStarAt(-1, 0), nullptr);
    EXPECT_EQ(observer::CentreViewOnDeepSkyAt(kSectorCount, 0), nullptr);
}

TEST_F(CatalogueAccessTest, ForwardsSettingsAndKepler) {
    auto& access = BoundCatalogues();
    // These are set after registration, so the access must read the globals when asked.
    StarLimitingMagnitude = 812;
    DeepSkyLimitingMagnitude = 1034;
    EXPECT_EQ(access.StarLimitingMagnitude(), 812);
    EXPECT_EQ(access.DeepSkyLimitingMagnitude(), 1034);
    // The forwarded solver must match the global one exactly, from a circular orbit to a highly
    // eccentric one.
    for (double e : {0.0, 0.3, 0.97}) EXPECT_EQ(access.EccentricAnomaly(2.5, e), ::EccentricAnomaly(2.5, e));
    const auto& object = Fixture().Find("band 600");
    const auto data = access.StarSector(object.sector);
    EXPECT_EQ(data.data, nullptr);  // nothing loaded yet
    ASSERT_NE(data.levelEnds, nullptr);
    // levelEnds exposes the header's cumulative table before any bytes load, so entry 19 is the
    // whole star block's size.
    EXPECT_EQ(data.levelEnds[19], SectorTable[size_t(object.sector)].starCumulative[19]);
}

}  // namespace
}  // namespace catalogues
