/*
 * Tests the pointing functions that turn the view towards a direction, body, minor body, shower
 * radiant, surface feature, constellation label or catalogue record, and that update the lock,
 * CentringMode and RedrawPending. FakeBodies and FakeCatalogues stand behind the body-table and
 * catalogue interfaces; the fixture installs them on program globals with the observer at (1, 0,
 * 0) and identity view axes, and removes them in TearDown. Catalogue tests check the level loaded
 * for a sector and that a record is accepted only when it lies wholly inside that level's bytes.
 * IndexFileTest writes 6-byte index records to a temporary folder and checks record bounds,
 * overflow-proof record numbers, signed sectors and the missing-file flag.
 */
#include "observer/projection/pointing.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <vector>

#include "foundation/files/data_files.h"
#include "foundation/geometry/frames.h"
#include "foundation/globals/testing/program_globals_testing.h"
#include "observer/projection/view_frame.h"
#include "observer/sky/body_access.h"
#include "observer/sky/refraction.h"
#include "observer/time/time_state.h"
#include "platform/testing/temp_folder.h"

namespace observer {
namespace {

// Only Earth and the Moon get their own positions in FakeBodies; every other index, Phobos
// included, sits at the observer and so gives a zero-length direction.
constexpr int32_t kEarth = 3, kMoon = 10, kPhobos = 20;

// The Moon's centre body is Earth and it is not shown on its own, so centring on it should aim at
// Earth; every orientation is the identity.
class FakeBodies : public BodyTableAccess {
  public:
    Vector3d Position(int32_t body) const override {
        if (body == kEarth) return {1, 3, 4};
        if (body == kMoon) return {1, 3, 4.1};
        return {1, 0, 0};  // the observer's own position
    }
    int32_t CentreBody(int32_t body) const override { return body == kMoon ? kEarth : 0; }
    bool ShownOnItsOwn(int32_t body) const override { return body != kMoon; }
    Matrix3 Orientation(int32_t) const override { return IdentityMatrix; }
    double RotationRate(int32_t) const override { return 360.0; }
    // The record is kept in a mutable member, so the returned span stays valid after the call.
    // MoonNotShownOnItsOwnCentresItsPlanet reads the second int to learn which body was locked.
    std::span<const std::byte> RecordBytes(int32_t body) const override {
        // centreBody and index, the head of a body record.
        records_[static_cast<size_t>(body)] = {CentreBody(body), body};
        return std::as_bytes(std::span(records_[static_cast<size_t>(body)]));
    }

  private:
    // One two-int record per body, indexed by body number, so every index passed must be below
    // kBodyCount.
    mutable std::array<std::array<int32_t, 2>, kBodyCount> records_{};
};

// A star record: flag word, position, magnitude, then the optional fields 0, 11 and 24 that
// its flags name, in that order.
std::vector<std::byte> StarRecord(int32_t flags, Vector3f position) {
    // 18 fixed bytes, then 12 for field 0, 24 for field 11 and 48 for field 24: room for every
    // optional field whatever the flags. Only the flags and the position are written; everything
    // else stays zero.
    std::vector<std::byte> r(18 + 12 + 24 + 48);
    std::memcpy(r.data(), &flags, 4);
    std::memcpy(r.data() + 4, &position, 12);
    return r;
}

// Field n starts after the 18 fixed bytes plus each earlier field whose flag is set. For flags
// 0x801 this gives 18 for field 0, 30 for field 11 and 54 for field 24. Bit 0x1000000 never adds
// to an offset because no field is looked up after field 24.
size_t FieldOffset(int32_t flags, int32_t n) {
    size_t offset = 18;
    if (n > 0 && (flags & 0x1)) offset += 12;
    if (n > 11 && (flags & 0x800)) offset += 24;
    return offset;
}

// Every sector shares one 20000-byte buffer, and level k ends at byte 1000·k. A sector reads as
// unloaded (null pointer, length 0) until EnsureSectorLoaded sets a level above 0.
class FakeCatalogues : public CatalogueAccess {
  public:
    FakeCatalogues() : data(20000) {
        for (int32_t k = 0; k < 20; ++k) ends[k] = 1000 * k;
    }
    SectorData StarSector(int32_t) const override {
        return {loadedLevel > 0 ? data.data() : nullptr, loadedLevel > 0 ? ends[loadedLevel] : 0, ends};
    }
    SectorData DeepSkySector(int32_t sector) const override { return StarSector(sector); }
    void EnsureSectorLoaded(int32_t sector, int32_t starLevel, int32_t deepSkyLevel) override {
        loads.push_back({sector, starLevel, deepSkyLevel});
        // The loaded level is the larger of the two levels requested, so a deep-sky load at level
        // 8 exposes 8000 bytes, the same as a star load at level 8.
        loadedLevel = std::max(starLevel, deepSkyLevel);
    }
    int32_t StarLimitingMagnitude() const override { return starMagnitude; }
    int32_t DeepSkyLimitingMagnitude() const override { return 650; }
    // Reads the flag word from the record's first four bytes and uses FieldOffset to locate field
    // n.
    const std::byte* ObjectExtField(const std::byte* star, int32_t n) const override {
        int32_t flags;
        std::memcpy(&flags, star, 4);
        return star + FieldOffset(flags, n);
    }
    size_t RecordSize(const std::byte*, uint8_t) const override { return recordSize; }
    // Only circular orbits are modelled: with e = 0 the eccentric anomaly equals the mean anomaly,
    // and any other e gives NaN so that misuse shows in the result.
    double EccentricAnomaly(double m, double e) const override { return e == 0 ? m : std::nan(""); }

    struct Load {
        int32_t sector, star, deep;
    };
    std::vector<std::byte> data;
    int32_t ends[20];
    int32_t loadedLevel = 0;
    int32_t starMagnitude = 650;
    size_t recordSize = 18;
    std::vector<Load> loads;
};

class PointingTest : public foundation::globals_testing::ProgramGlobalsTest {
  protected:
    void SetUp() override {
        ProgramGlobalsTest::SetUp();
        ViewState.observer = {1, 0, 0};
        ViewState.right = {1, 0, 0};
        ViewState.up = {0, 1, 0};
        ViewState.forward = {0, 0, 1};
        SetBodyTableAccess(&bodies_);
        SetCatalogueAccess(&catalogues_);
    }
    void TearDown() override {
        SetBodyTableAccess(nullptr);
        SetCatalogueAccess(nullptr);
        ProgramGlobalsTest::TearDown();
    }
    // right × up must equal forward, all three axes must be unit length and right must be
    // perpendicular to up, which together mean a right-handed orthonormal frame.
    static void ExpectOrthonormal() {
        const ViewStateRecord& v = ViewState;
        const Vector3d f = Cross(v.right, v.up);
        EXPECT_NEAR(f.x, v.forward.x, 1e-12);
        EXPECT_NEAR(f.y, v.forward.y, 1e-12);
        EXPECT_NEAR(f.z, v.forward.z, 1e-12);
        EXPECT_NEAR(v.right.Length(), 1.0, 1e-12);
        EXPECT_NEAR(v.up.Length(), 1.0, 1e-12);
        EXPECT_NEAR(v.forward.Length(), 1.0, 1e-12);
        EXPECT_NEAR(Dot(v.right, v.up), 0.0, 1e-12);
    }
    // Forward is compared with the normalised direction, so callers can pass unnormalised vectors
    // such as (0, 3, 4).
    static void ExpectForward(const Vector3d& d, double tolerance = 1e-12) {
        Vector3d u = d;
        u.Normalize();
        EXPECT_NEAR(ViewState.forward.x, u.x, tolerance);
        EXPECT_NEAR(ViewState.forward.y, u.y, tolerance);
        EXPECT_NEAR(ViewState.forward.z, u.z, tolerance);
    }
    // Stores `record` at `offset` of the fake sector data.
    void PutStar(int32_t offset, const std::vector<std::byte>& record) {
        std::memcpy(catalogues_.data.data() + offset, record.data(), record.size());
    }

    FakeBodies bodies_;
    FakeCatalogues catalogues_;
};

// In centring mode 3, aiming at a direction is expected to clear the lock, reset CentringMode to 0
// and set RedrawPending to 1.
TEST_F(PointingTest, PointViewAtUnlocks) {
    CentringMode = 3;
    LockedObject = Object({}, kBodyObject, -1, -1);
    PointViewAt(0.3, 0.2, IdentityMatrix);
    ExpectForward(Vector3dFromSpherical(1, 0.3, 0.2));
    ExpectOrthonormal();
    EXPECT_TRUE(LockedObject.Empty());
    EXPECT_EQ(CentringMode, 0);
    EXPECT_EQ(RedrawPending, 1);
    // Other modes keep the lock as it is.
    CentringMode = 1;
    LockedObject = Object({}, kStarObject, 4, 5);
    PointViewAtEquatorial(1.0, -0.4);
    EXPECT_EQ(LockedObject.ObjectKind, kStarObject);
    EXPECT_EQ(CentringMode, 1);
}

// The expected forward is the spherical vector multiplied on the right by the matrix, which is the
// row-vector convention the pointing code must follow.
TEST_F(PointingTest, FramesUseTheRowProduct) {
    EquatorOfDateMatrix = EclipticMatrix;
    PointViewAtEquatorial(1.0, 0.4);
    ExpectForward(Vector3dFromSpherical(1, 1.0, 0.4) * EclipticMatrix);
    ExpectOrthonormal();
}

TEST_F(PointingTest, HorizontalAimsAtTheTrueAltitude) {
    HorizontalFrameMatrix = IdentityMatrix;
    BuildRefractionTables();
    RefractionOn = 1;
    PointViewAtHorizontal(0.5, 0.01);
    ExpectForward(Vector3dFromSpherical(1, 0.5, ApparentToTrueAltitude(0.01)));
    EXPECT_LT(ApparentToTrueAltitude(0.01), 0.01 - 1e-3);
    ExpectOrthonormal();
    RefractionOn = 0;
    PointViewAtHorizontal(0.5, 0.01);
    ExpectForward(Vector3dFromSpherical(1, 0.5, 0.01));
}

// Earth is at (1, 3, 4) and the observer at (1, 0, 0), so the expected direction is (0, 3, 4). The
// lock is a body lock with sector and offset −1, and its record names Earth rather than the Moon.
TEST_F(PointingTest, MoonNotShownOnItsOwnCentresItsPlanet) {
    CentringMode = 3;
    ASSERT_TRUE(CentreViewOnBodyIndex(kMoon));
    ExpectForward({0, 3, 4}, 1e-7);
    ExpectOrthonormal();
    EXPECT_EQ(LockedObject.ObjectKind, kBodyObject);
    int32_t recorded;
    ASSERT_EQ(LockedObject.record.size(), 2 * sizeof recorded);
    std::memcpy(&recorded, LockedObject.record.data() + sizeof recorded, sizeof recorded);
    EXPECT_EQ(recorded, kEarth);
    EXPECT_EQ(LockedObject.sector, -1);
    EXPECT_EQ(LockedObject.offset, -1);
    EXPECT_EQ(RedrawPending, 1);
    EXPECT_FALSE(CentreViewOnBodyIndex(187));
}

// Phobos sits exactly at the observer, so the direction has zero length; the axes must stay as
// they were, while the lock and the redraw still happen.
TEST_F(PointingTest, ZeroLengthDirectionKeepsTheAxes) {
    CentringMode = 3;
    const ViewStateRecord before = ViewState;
    ASSERT_TRUE(CentreViewOnBodyIndex(kPhobos));  // at the observer's own position
    EXPECT_EQ(ViewState.forward.z, before.forward.z);
    EXPECT_EQ(ViewState.right.x, before.right.x);
    ExpectOrthonormal();
    EXPECT_EQ(LockedObject.ObjectKind, kBodyObject);
    EXPECT_EQ(RedrawPending, 1);
}

// Forward (1, 0, 0) is parallel to the previous right axis, and the rebuilt frame must still be
// orthonormal.
TEST_F(PointingTest, AimingAlongTheOldRightAxisStaysOrthonormal) {
    PointViewAt(0.0, 0.0, IdentityMatrix);  // (1, 0, 0), the old right axis
    ExpectForward({1, 0, 0});
    ExpectOrthonormal();
}

// The comet's position is (1, 2, 0) at any time, so its direction from the observer is (0, 1, 0);
// asked records the Julian day passed, which must be CurrentJd.
class FakeComet : public MovingObjectSource {
  public:
    Vector3d PositionAt(double jd) override {
        asked = jd;
        return {1, 2, 0};
    }
    std::span<const std::byte> Record() const override { return bytes; }
    double asked = 0;
    std::vector<std::byte> bytes{std::byte{7}, std::byte{8}};
};

TEST_F(PointingTest, CometIsRecordedAsKind3) {
    CentringMode = 3;
    CurrentJd = 2460000.5;
    FakeComet comet;
    CentreViewOnMinorBody(comet);
    EXPECT_EQ(comet.asked, 2460000.5);
    ExpectForward({0, 1, 0}, 1e-7);
    ExpectOrthonormal();
    // Minor bodies lock as kind 3, the lock's record equals the source's bytes, and sector is −1.
    // A satellite uses the same source but locks as kSatelliteObject.
    EXPECT_EQ(LockedObject.ObjectKind, 3);
    EXPECT_EQ(LockedObject.record, comet.bytes);
    EXPECT_EQ(LockedObject.sector, -1);
    CentreViewOnSatellite(comet);
    EXPECT_EQ(LockedObject.ObjectKind, kSatelliteObject);
    ExpectOrthonormal();
}

// Solar longitude is jd − 2460000, and the radiant moves along x by longitude × 1e28 from (0, 0,
// 1e28). At CurrentJd 2460001 the longitude is 1, so the radiant is (1e28, 0, 1e28) and the
// direction (1, 0, 1). At that distance the observer's offset has no visible effect.
class FakeShower : public MeteorShowerSource {
  public:
    double SolarLongitude(double jd) const override { return jd - 2460000.0; }
    Vector3d RadiantAt(double longitude) const override {
        return Vector3d{0, 0, 1e28} + Vector3d{longitude * 1e28, 0, 0};
    }
    std::span<const std::byte> Record() const override { return {}; }
};

TEST_F(PointingTest, ShowerSurfaceFeatureAndConstellation) {
    CentringMode = 3;
    CurrentJd = 2460001.0;
    CentreViewOnMeteorShower(FakeShower());
    ExpectForward({1, 0, 1});
    EXPECT_EQ(LockedObject.ObjectKind, kMeteorShowerObject);
    ExpectOrthonormal();

    // With identity orientation, a feature at (0, 0, 1) on Earth is at (1, 3, 5); minus the
    // observer this gives (0, 3, 5). For the Moon the feature is replaced by its planet, giving
    // (0, 3, 4).
    ASSERT_TRUE(CentreViewOnSurfaceFeature(kEarth, {0, 0, 1}, 42));
    ExpectForward({0, 3, 5}, 1e-7);
    EXPECT_EQ(LockedObject.ObjectKind, kSurfaceFeatureObject);
    ASSERT_TRUE(CentreViewOnSurfaceFeature(kMoon, {0, 0, 1}, 42));  // its planet instead
    ExpectForward({0, 3, 4}, 1e-7);
    ExpectOrthonormal();

    RedrawPending = 0;
    // Two labels carry id 7, and forward becomes the first of them, (0, 1, 1), not their sum.
    // Constellation centring leaves RedrawPending at 0, and an id matching no label leaves the
    // view unchanged.
    const ConstellationLabel labels[] = {{{1, 0, 0}, 5}, {{0, 1, 1}, 7}, {{0, -1, 0}, 7}};
    CentreViewOnConstellation(labels, 7);
    ExpectForward({0, 1, 1}, 1e-7);
    ExpectOrthonormal();
    EXPECT_EQ(LockedObject.ObjectKind, kConstellationObject);
    EXPECT_EQ(RedrawPending, 0);
    const ViewStateRecord before = ViewState;
    CentreViewOnConstellation(labels, 9);
    EXPECT_EQ(ViewState.forward.y, before.forward.y);
}

// The star at offset 0 is at (1, 0, 3), so its direction is (0, 0, 3). Its sector loads at level 6
// when the star limiting magnitude is 650; the record at 7500 needs 7518 bytes, so it loads at
// level 8, whose end is 8000. Magnitude 2500 gives the top level, 19, and 50 gives level 1.
TEST_F(PointingTest, StarAtStartsAtTheLimitingLevel) {
    CentringMode = 3;
    PutStar(0, StarRecord(0, {1, 0, 3}));
    PutStar(7500, StarRecord(0, {1, 4, 0}));
    ASSERT_EQ(CentreViewOnStarAt(12, 0), catalogues_.data.data());
    ASSERT_EQ(catalogues_.loads.size(), 1u);
    EXPECT_EQ(catalogues_.loads[0].star, 6);
    ExpectForward({0, 0, 1}, 1e-7);
    ExpectOrthonormal();
    EXPECT_EQ(LockedObject.ObjectKind, kStarObject);
    EXPECT_EQ(LockedObject.sector, 12);
    EXPECT_EQ(LockedObject.offset, 0);

    ASSERT_EQ(CentreViewOnStarAt(12, 7500), catalogues_.data.data() + 7500);
    EXPECT_EQ(catalogues_.loads.back().star, 8);
    ExpectForward({0, 1, 0}, 1e-7);
    EXPECT_EQ(LockedObject.offset, 7500);

    catalogues_.starMagnitude = 2500;
    ASSERT_NE(CentreViewOnStarAt(12, 0), nullptr);
    EXPECT_EQ(catalogues_.loads.back().star, 19);
    catalogues_.starMagnitude = 50;
    ASSERT_NE(CentreViewOnStarAt(12, 0), nullptr);
    EXPECT_EQ(catalogues_.loads.back().star, 1);

    const size_t loads = catalogues_.loads.size();
    // An out-of-range sector, a negative sector, a negative offset and an offset whose 18 bytes
    // run past level 19's end at 19000 all return null before anything is loaded.
    EXPECT_EQ(CentreViewOnStarAt(6820, 0), nullptr);
    EXPECT_EQ(CentreViewOnStarAt(-1, 0), nullptr);
    EXPECT_EQ(CentreViewOnStarAt(12, -4), nullptr);
    EXPECT_EQ(CentreViewOnStarAt(12, 19000), nullptr);  // beyond level 19's end
    EXPECT_EQ(catalogues_.loads.size(), loads);

    // A deep-sky lookup requests star level 0 and deep-sky level 8.
    ASSERT_NE(CentreViewOnDeepSkyAt(3, 7500), nullptr);
    EXPECT_EQ(catalogues_.loads.back().star, 0);
    EXPECT_EQ(catalogues_.loads.back().deep, 8);
    EXPECT_EQ(LockedObject.ObjectKind, kDeepSkyObject);
    ExpectOrthonormal();
}

// With the observer at the origin, flag 0x1000000 alone puts field 24 at byte 18. The field holds
// U and V (three floats each), then the periastron and period (doubles), then a and e (floats).
// The mean anomaly is 2π·25/100 = π/2, so the offset is a·V = (0, 0, 5) and the star appears at
// (10, 0, 5).
TEST_F(PointingTest, StarOptionalFields) {
    ViewState.observer = {0, 0, 0};
    CurrentJd = 2451545.0 + 100.0;
    DaysSinceJ2000 = 100.0;
    // Binary orbit with e = 0: offset a (cos M U + sin M V), here M = pi/2.
    std::vector<std::byte> binary = StarRecord(0x1000000, {10, 0, 0});
    const size_t f24 = FieldOffset(0x1000000, 24);
    const float u[3] = {0, 1, 0}, v[3] = {0, 0, 1};
    const double periastron = CurrentJd - 25.0, period = 100.0;
    const float a = 5.0f, e = 0.0f;
    std::memcpy(binary.data() + f24, u, 12);
    std::memcpy(binary.data() + f24 + 12, v, 12);
    std::memcpy(binary.data() + f24 + 24, &periastron, 8);
    std::memcpy(binary.data() + f24 + 32, &period, 8);
    std::memcpy(binary.data() + f24 + 40, &a, 4);
    std::memcpy(binary.data() + f24 + 44, &e, 4);
    CentreViewOnStar(binary.data(), -1, -1);
    ExpectForward({10, 0, 5}, 1e-12);
    ExpectOrthonormal();

    // Precise position and proper motion per day times DaysSinceJ2000.
    const int32_t flags = 0x800 | 0x1;
    std::vector<std::byte> moving = StarRecord(flags, {99, 99, 99});
    const float motion[3] = {0.01f, 0, 0};
    const double precise[3] = {0, 2, 0};
    std::memcpy(moving.data() + FieldOffset(flags, 0), motion, 12);
    std::memcpy(moving.data() + FieldOffset(flags, 11), precise, 24);
    CentreViewOnStar(moving.data(), 4, 5);
    ExpectForward({0.01f * 100.0, 2, 0}, 1e-9);
    EXPECT_EQ(LockedObject.ObjectKind, kNoObject);  // mode 2: nothing locked
}

// Offset 7982 plus 18 bytes ends at 8000 and is accepted, while 7983 ends at 8001; 7900 plus a
// RecordSize of 100 fits, and 101 does not. SIZE_MAX must not wrap the end check. A deep-sky fixed
// part is treated as 20 bytes: at 7981 it fails even though RecordSize reports 18.
TEST_F(PointingTest, ARecordIsCentredOnlyWhenItLiesWholeInTheLoadedSector) {
    // Level 8 is loaded for these offsets: the sector then holds 8000 bytes.
    const struct {
        const char* label;
        bool deepSky;
        int32_t offset;
        size_t recordSize;
        bool centred;
    } cases[] = {
        {"star ending at the last byte", false, 8000 - 18, 18, true},
        {"star's fixed part one byte out", false, 8000 - 17, 18, false},
        {"star starting at the last byte", false, 7999, 18, false},
        {"optional fields ending at the last byte", false, 7900, 100, true},
        {"optional fields one byte out", false, 7900, 101, false},
        {"a size beyond any sector", false, 7900, SIZE_MAX, false},
        {"deep-sky object ending at the last byte", true, 8000 - 20, 20, true},
        {"deep-sky fixed part one byte out", true, 8000 - 19, 18, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        catalogues_.recordSize = c.recordSize;
        ViewState.forward = {0, 0, 1};
        const std::byte* record =
            c.deepSky ? CentreViewOnDeepSkyAt(12, c.offset) : CentreViewOnStarAt(12, c.offset);
        // In each case one of the two levels is 0, so their sum is the level loaded: 8.
        EXPECT_EQ(catalogues_.loads.back().star + catalogues_.loads.back().deep, 8);
        if (c.centred) {
            EXPECT_EQ(record, catalogues_.data.data() + c.offset);
        } else {
            EXPECT_EQ(record, nullptr);
            EXPECT_EQ(ViewState.forward.z, 1.0) << "the view moved";
        }
    }
}

// Points the data folder at a temporary directory. WriteIndex writes 6-byte records, each a
// little-endian 16-bit sector followed by a 32-bit offset, and extraBytes then adds junk that
// forms a partial record.
class IndexFileTest : public PointingTest {
  protected:
    void SetUp() override {
        PointingTest::SetUp();
        foundation::DataFolders.base = folder_.Path().string() + "/";
        PutStar(7500, StarRecord(0, {1, 4, 0}));
    }
    void WriteIndex(const std::string& name, const std::vector<std::pair<uint16_t, uint32_t>>& records,
                    int extraBytes) {
        std::ofstream out(folder_.Path() / name, std::ios::binary);
        for (const auto& [sector, offset] : records) {
            const unsigned char bytes[6] = {
                static_cast<unsigned char>(sector),       static_cast<unsigned char>(sector >> 8),
                static_cast<unsigned char>(offset),       static_cast<unsigned char>(offset >> 8),
                static_cast<unsigned char>(offset >> 16), static_cast<unsigned char>(offset >> 24)};
            out.write(reinterpret_cast<const char*>(bytes), 6);
        }
        for (int i = 0; i < extraBytes; ++i) out.put(1);
    }
    testing_support::TempFolder folder_;
};

TEST_F(IndexFileTest, ReadsWholeRecordsOnly) {
    // The three stray bytes make a fourth record of only 3 bytes (18 + 3 = 21 < 24), so record 3
    // is refused. Sector 6820 is out of range, while sector 300 resolves because every sector
    // shares the buffer. The file exists, so SearchFileMissing stays 0.
    WriteIndex("hip.sch", {{12, 7500}, {6820, 0}, {300, 7500}}, 3);
    EXPECT_EQ(CentreViewOnIndexedStar("hip.sch", 0), catalogues_.data.data() + 7500);
    EXPECT_EQ(catalogues_.loads.back().sector, 12);
    ExpectForward({0, 1, 0}, 1e-7);
    EXPECT_EQ(CentreViewOnIndexedStar("hip.sch", 1), nullptr);  // sector 6820
    EXPECT_NE(CentreViewOnIndexedStar("hip.sch", 2), nullptr);
    EXPECT_EQ(CentreViewOnIndexedStar("hip.sch", 3), nullptr);  // the partial last record
    EXPECT_EQ(CentreViewOnIndexedStar("hip.sch", 4), nullptr);
    EXPECT_EQ(CentreViewOnIndexedStar("hip.sch", -1), nullptr);
    EXPECT_EQ(SearchFileMissing, 0);
    EXPECT_NE(CentreViewOnDeepSkyIndex("hip.sch", 0), nullptr);
    EXPECT_EQ(catalogues_.loads.back().deep, 8);
}

// Record n exists only when 6n + 6 ≤ file size. (INT64_MAX − 6)/6 + 1 is the smallest n for which
// 6n + 6 exceeds INT64_MAX, so a wrapping product would falsely accept it; 6·2^30 exceeds 2^32,
// which catches 32-bit arithmetic.
TEST_F(IndexFileTest, RecordNumbersAreComparedWithoutOverflow) {
    const struct {
        const char* label;
        int records;
        int extraBytes;
        int64_t n;
        bool found;
    } cases[] = {
        {"empty file", 0, 0, 0, false},
        {"five bytes", 0, 5, 0, false},
        {"one record", 1, 0, 0, true},
        {"one record, the next asked", 1, 0, 1, false},
        {"two records and five bytes, the last whole one", 2, 5, 1, true},
        {"two records and five bytes, the partial one", 2, 5, 2, false},
        {"6n + 6 just past 2^63", 1, 0, (INT64_MAX - 6) / 6 + 1, false},
        {"the largest record number", 1, 0, INT64_MAX, false},
        {"6n just past 2^32", 1, 0, int64_t{1} << 30, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case rewrites the same file with copies of the record (12, 7500) plus the junk
        // bytes.
        WriteIndex("cut.sch", std::vector<std::pair<uint16_t, uint32_t>>(c.records, {12, 7500}),
                   c.extraBytes);
        EXPECT_EQ(CentreViewOnIndexedStar("cut.sch", c.n) != nullptr, c.found);
        EXPECT_EQ(SearchFileMissing, 0);
    }
}

// The sector is read as signed 16-bit, so 0xFFFF becomes −1 and 0x8000 becomes −32768; both are
// refused before any sector is loaded.
TEST_F(IndexFileTest, SectorIsReadAsASignedNumber) {
    WriteIndex("neg.sch", {{0xFFFF, 7500}, {0x8000, 7500}}, 0);
    const size_t loads = catalogues_.loads.size();
    EXPECT_EQ(CentreViewOnIndexedStar("neg.sch", 0), nullptr);
    EXPECT_EQ(CentreViewOnIndexedStar("neg.sch", 1), nullptr);
    EXPECT_EQ(catalogues_.loads.size(), loads);
}

// A record number equal to the record count gives null without raising the flag; only an absent
// file sets SearchFileMissing, and the view is left unchanged.
TEST_F(IndexFileTest, RecordCountGivesNullAndMissingFileIsFlagged) {
    WriteIndex("ngc.sch", {{1, 7500}, {2, 7500}}, 0);
    EXPECT_EQ(CentreViewOnIndexedStar("ngc.sch", 2), nullptr);
    EXPECT_EQ(SearchFileMissing, 0);
    const ViewStateRecord before = ViewState;
    EXPECT_EQ(CentreViewOnIndexedStar("missing.sch", 0), nullptr);
    EXPECT_EQ(SearchFileMissing, 1);
    EXPECT_EQ(ViewState.forward.z, before.forward.z);
}

}  // namespace
}  // namespace observer
