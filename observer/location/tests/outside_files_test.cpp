// The same damaged or unusual files given to every reader of the place, horizon and index files:
// each must fail cleanly (ASan sees any read past a buffer), never block, and keep what it had.

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "observer/horizon/horizon_points.h"
#include "observer/location/location_list.h"
#include "observer/location/tests/location_test_support.h"
#include "observer/projection/pointing.h"
#include "observer/projection/view_frame.h"
#include "platform/testing/read_only_folder.h"

namespace observer {
namespace {

namespace fs = std::filesystem;
using location_testing::Append;
using location_testing::CountBytes;
using location_testing::LocationTest;
using location_testing::RecordBytes;

// One loaded sector holding a star record at offset 0.
class OneSectorCatalogue : public CatalogueAccess {
  public:
    OneSectorCatalogue() : data(64) {
        for (int32_t k = 0; k < 20; ++k) ends[k] = 64;
        const float position[3] = {0, 1, 0};
        std::memcpy(data.data() + 4, position, sizeof position);
    }
    SectorData StarSector(int32_t) const override { return {data.data(), 64, ends}; }
    SectorData DeepSkySector(int32_t) const override { return {data.data(), 64, ends}; }
    void EnsureSectorLoaded(int32_t, int32_t, int32_t) override {}
    int32_t StarLimitingMagnitude() const override { return 650; }
    int32_t DeepSkyLimitingMagnitude() const override { return 650; }
    const std::byte* ObjectExtField(const std::byte* star, int32_t) const override { return star + 18; }
    size_t RecordSize(const std::byte*, uint8_t) const override { return 18; }
    double EccentricAnomaly(double m, double) const override { return m; }

    std::vector<std::byte> data;
    int32_t ends[20];
};

enum class Shape {
    Empty,
    OneByteShort,
    ExactlyARecord,
    CountOverflows,
    Folder,
    Fifo,
    Unreadable,
    ReadError,
    OverTheLimit
};

struct Reader {
    const char* name;
    // Where the reader looks, relative to the program folder.
    std::string file;
    // A file of exactly one record, and one whose count (or record number) overflows 32 bits.
    std::string record;
    std::string overflowing;
    // 0 when the reader never reads the whole file.
    size_t limit;
    // Reads; true when it read the record. On failure it must have kept what it had.
    std::function<bool(Shape)> read;
};

class OutsideFilesTest : public LocationTest {
  protected:
    void SetUp() override {
        LocationTest::SetUp();
        SetCatalogueAccess(&catalogue_);
    }
    void TearDown() override {
        SetCatalogueAccess(nullptr);
        LocationTest::TearDown();
    }

    // Puts the file of `shape` at `file`; false when this system cannot make it.
    bool Make(const Reader& reader, Shape shape) {
        const fs::path path = folder_.Path() / reader.file;
        fs::remove_all(path);
        fs::create_directories(path.parent_path());
        switch (shape) {
            case Shape::Empty:
                folder_.Write(reader.file, "");
                return true;
            case Shape::OneByteShort:
                folder_.Write(reader.file, reader.record.substr(0, reader.record.size() - 1));
                return true;
            case Shape::ExactlyARecord:
            case Shape::Unreadable:
                folder_.Write(reader.file, reader.record);
                if (shape == Shape::Unreadable) fs::permissions(path, fs::perms::none);
                return true;
            case Shape::CountOverflows:
                folder_.Write(reader.file, reader.overflowing);
                return true;
            case Shape::Folder:
                fs::create_directories(path);
                return true;
            case Shape::Fifo:
                return ::mkfifo(path.c_str(), 0600) == 0;
            case Shape::ReadError:
                // A regular file whose first read fails.
                fs::create_symlink("/proc/self/mem", path);
                return true;
            case Shape::OverTheLimit:
                // Sparse: its size is all that matters.
                folder_.Write(reader.file, reader.record);
                return ::truncate(path.c_str(), static_cast<off_t>(reader.limit + 1)) == 0;
        }
        return false;
    }

    OneSectorCatalogue catalogue_;
};

TEST_F(OutsideFilesTest, EveryReaderFailsCleanlyOnTheSameFiles) {
    const std::string point = [] {
        std::string p;
        Append<int32_t>(p, 100);
        Append<int32_t>(p, 850);
        return p;
    }();
    std::string index_record;
    Append<uint16_t>(index_record, 12);
    Append<uint32_t>(index_record, 0);

    const std::vector<HorizonPoint> kept{{7, 8}};
    const Reader readers[] = {
        {"location list", "i18n/location-en-US.dat", CountBytes(2) + RecordBytes("One", 0.1, 0.2, 3.0),
         CountBytes(INT32_MAX) + RecordBytes("One", 0.1, 0.2, 3.0), kLocationFileLimit,
         [](Shape) {
             LocationList.assign(3, Tsite("left over"));
             LoadLocationList();
             EXPECT_LE(LocationList.capacity(), 2u) << "reserved beyond what the file holds";
             if (LocationList.size() == 2) return LocationList[1].name == "One";
             EXPECT_EQ(LocationList.size(), 1u);
             return false;
         }},
        {"horizon profile", "profile.ori", std::string("ORIZZONTE") + CountBytes(1) + point,
         std::string("ORIZZONTE") + CountBytes(INT32_MAX) + point, kHorizonFileLimit,
         [this, &kept](Shape) {
             std::vector<HorizonPoint> points = kept;
             if (LoadHorizonFile((folder_.Path() / "profile.ori").string(), points))
                 return points == std::vector<HorizonPoint>{{100, 850}};
             EXPECT_EQ(points, kept);
             return false;
         }},
        // The record number plays the count: 6n + 6 overflows even 64 bits.
        {"star index", "dati/hip.sch", index_record, index_record, 0,
         [](Shape shape) {
             const int64_t n = shape == Shape::CountOverflows ? INT64_MAX : 0;
             ViewState.forward = {0, 0, 1};
             const std::byte* found = CentreViewOnIndexedStar("dati\\hip.sch", n);
             if (found == nullptr) {
                 EXPECT_EQ(ViewState.forward.z, 1.0) << "the view moved";
             }
             return found != nullptr;
         }},
    };
    const struct {
        const char* label;
        Shape shape;
        bool read;
    } shapes[] = {
        {"empty", Shape::Empty, false},
        {"one byte short of a record", Shape::OneByteShort, false},
        {"exactly a record", Shape::ExactlyARecord, true},
        {"a count that overflows 32 bits", Shape::CountOverflows, false},
        {"a folder", Shape::Folder, false},
        {"a FIFO", Shape::Fifo, false},
        {"an unreadable file", Shape::Unreadable, false},
        {"a read error", Shape::ReadError, false},
        {"over the limit", Shape::OverTheLimit, false},
    };
    for (const Reader& reader : readers) {
        for (const auto& s : shapes) {
            SCOPED_TRACE(std::string(reader.name) + ": " + s.label);
            if (s.shape == Shape::OverTheLimit && reader.limit == 0) continue;  // reads one record only
            ASSERT_TRUE(Make(reader, s.shape));
            if (s.shape == Shape::Unreadable) {
                {
                    testing_support::ReadOnlyFolder read_only((folder_.Path() / reader.file).parent_path());
                    // Skipped where the access rights cannot be lowered.
                    if (read_only.Effective()) {
                        EXPECT_EQ(reader.read(s.shape), s.read);
                    }
                }
                fs::permissions(folder_.Path() / reader.file, fs::perms::owner_all);
            } else {
                EXPECT_EQ(reader.read(s.shape), s.read);
            }
        }
    }
}

}  // namespace
}  // namespace observer
