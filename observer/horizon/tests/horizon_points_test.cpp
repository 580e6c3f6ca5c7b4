/*
 * Tests the horizon profile format: the 9-byte tag "ORIZZONTE", a 32-bit count, then count pairs
 * of 32-bit x and y values. The tests expect the count 2 to be stored as the bytes 02 00 00 00.
 * They cover whole-file save and load, parsing a byte span into one of three statuses, and the
 * lower-level point-vector readers and writers that work on streams and ByteReader. Every failed
 * load must leave the caller's vector exactly as it was.
 */
#include "observer/horizon/horizon_points.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/files/utf8_files.h"
#include "foundation/globals/testing/program_globals_testing.h"
#include "platform/testing/temp_folder.h"

namespace observer {
namespace {

// Copies the in-memory bytes of v, which is the layout the expected files are built from.
std::string Int32Bytes(int32_t v) {
    std::string out(4, '\0');
    std::memcpy(out.data(), &v, 4);
    return out;
}

class HorizonFileTest : public foundation::globals_testing::ProgramGlobalsTest {
  protected:
    std::string PathOf(const char* name) const { return (folder_.Path() / name).string(); }
    testing_support::TempFolder folder_;
};

// 9 tag bytes, plus 4 for the count, plus 2 x 8 for the points, gives 29 bytes.
TEST_F(HorizonFileTest, TwoPointsWriteTheExactBytesAndReadBackEqual) {
    const std::vector<HorizonPoint> points{{10, 900}, {3590, 850}};
    const std::string path = PathOf("two.ori");
    ASSERT_TRUE(SaveHorizonFile(path, points));
    const std::string expected = std::string("ORIZZONTE") + Int32Bytes(2) + Int32Bytes(10) + Int32Bytes(900) +
                                 Int32Bytes(3590) + Int32Bytes(850);
    const std::string bytes = testing_support::ReadWholeFile(path);
    EXPECT_EQ(bytes.size(), 29u);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(std::string(bytes.data() + 9, 4), std::string("\x02\x00\x00\x00", 4));

    std::vector<HorizonPoint> read;
    ASSERT_TRUE(LoadHorizonFile(path, read));
    EXPECT_EQ(read, points);
}

// Points are stored and read back unsorted and unchecked: out of order, duplicated, with a
// negative x and a y of 2000.
TEST_F(HorizonFileTest, PointsAreTakenAsTheyAre) {
    const std::vector<HorizonPoint> points{{300, 800}, {100, 900}, {100, 900}, {-5, 2000}};
    ASSERT_TRUE(SaveHorizonFile(PathOf("raw.ori"), points));
    std::vector<HorizonPoint> read;
    ASSERT_TRUE(LoadHorizonFile(PathOf("raw.ori"), read));
    EXPECT_EQ(read, points);
}

// A count of zero is a valid, empty profile, and it replaces the previous contents.
TEST_F(HorizonFileTest, CountZeroIsAnEmptyProfile) {
    folder_.Write("flat.ori", std::string("ORIZZONTE") + Int32Bytes(0));
    std::vector<HorizonPoint> read{{1, 2}};
    ASSERT_TRUE(LoadHorizonFile(PathOf("flat.ori"), read));
    EXPECT_TRUE(read.empty());
}

// The tag is compared case by case. The count must be non-negative and its points must fit in the
// bytes that follow; INT32_MAX points would need about 16 GiB, while only 8 bytes remain.
TEST_F(HorizonFileTest, BadFilesAreRefusedAndTheListStays) {
    const std::vector<HorizonPoint> before{{7, 8}};
    const std::string good_point = Int32Bytes(1) + Int32Bytes(2);
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"other tag", std::string("ORIZZONTA") + Int32Bytes(1) + good_point},
        {"tag in lower case", std::string("orizzonte") + Int32Bytes(0)},
        {"shorter than the tag", "ORIZ"},
        {"count cut", std::string("ORIZZONTE") + "\x01\x00"},
        {"negative count", std::string("ORIZZONTE") + Int32Bytes(-1) + good_point},
        {"most negative count", std::string("ORIZZONTE") + Int32Bytes(INT32_MIN) + good_point},
        {"count beyond the bytes left", std::string("ORIZZONTE") + Int32Bytes(2) + good_point},
        {"huge count", std::string("ORIZZONTE") + Int32Bytes(INT32_MAX) + good_point},
        {"point cut", std::string("ORIZZONTE") + Int32Bytes(1) + good_point.substr(0, 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        folder_.Write("bad.ori", c.bytes);
        std::vector<HorizonPoint> read = before;
        EXPECT_FALSE(LoadHorizonFile(PathOf("bad.ori"), read));
        EXPECT_EQ(read, before);
    }
}

// Fewer than 9 bytes means NotAHorizonFile. A tag with no usable count or points means Damaged.
// Bytes left after the last point are ignored. A count of 0x20000001 needs 0x100000008 bytes,
// which wraps to 8 in 32 bits, so a 32-bit size check would wrongly accept one point; it must be
// Damaged.
TEST(HorizonProfileBytes, StatusOfEachKindOfContent) {
    const std::string tag = "ORIZZONTE";
    const std::string point = Int32Bytes(100) + Int32Bytes(850);
    const struct {
        const char* label;
        std::string bytes;
        HorizonFileStatus status;
    } cases[] = {
        {"nothing", "", HorizonFileStatus::NotAHorizonFile},
        {"the tag one byte short", tag.substr(0, 8), HorizonFileStatus::NotAHorizonFile},
        {"the tag alone", tag, HorizonFileStatus::Damaged},
        {"one point", tag + Int32Bytes(1) + point, HorizonFileStatus::Read},
        {"one point and more bytes", tag + Int32Bytes(1) + point + "xyz", HorizonFileStatus::Read},
        {"one point one byte short", tag + Int32Bytes(1) + point.substr(0, 7), HorizonFileStatus::Damaged},
        {"a count whose bytes overflow 32 bits", tag + Int32Bytes(0x20000001) + point,
         HorizonFileStatus::Damaged},
        {"a negative count", tag + Int32Bytes(-1) + point, HorizonFileStatus::Damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<HorizonPoint> points{{7, 8}};
        const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                             c.bytes.size());
        EXPECT_EQ(ParseHorizonProfile(bytes, points), c.status);
        const std::vector<HorizonPoint> expected = c.status == HorizonFileStatus::Read
                                                       ? std::vector<HorizonPoint>{{100, 850}}
                                                       : std::vector<HorizonPoint>{{7, 8}};
        EXPECT_EQ(points, expected);
    }
}

// ParsePointVector leaves the reader just after the block, so the next Int32 is 42. On an
// exhausted reader it fails, the reader reports not Ok, and the points stay as they were.
TEST(PointVector, ACursorKeepsItsPlaceAfterTheBlock) {
    const std::string bytes = Int32Bytes(1) + Int32Bytes(5) + Int32Bytes(6) + Int32Bytes(42);
    platform::ByteReader reader{std::span<const char>(bytes)};
    std::vector<HorizonPoint> points;
    ASSERT_TRUE(ParsePointVector(reader, points));
    EXPECT_EQ(points, (std::vector<HorizonPoint>{{5, 6}}));
    EXPECT_EQ(reader.Int32(), 42);
    EXPECT_FALSE(ParsePointVector(reader, points)) << "nothing left";
    EXPECT_FALSE(reader.Ok());
    EXPECT_EQ(points, (std::vector<HorizonPoint>{{5, 6}}));
}

// ReadHorizonProfile stops right after the 9 tag bytes and does not consume the count.
TEST_F(HorizonFileTest, WrongTagIsRefusedBeforeAnythingElseIsRead) {
    folder_.Write("other.ori", std::string("NOTAHORIZ") + Int32Bytes(0));
    foundation::FileHandle file = foundation::OpenFileUtf8(PathOf("other.ori"), "rb");
    ASSERT_TRUE(file);
    std::vector<HorizonPoint> read{{1, 1}};
    EXPECT_FALSE(ReadHorizonProfile(file.get(), read));
    EXPECT_EQ(std::ftell(file.get()), 9);
}

TEST(PointVector, EmbeddedBlockIsBoundedByItsBytesLeft) {
    // A situation holds the block among other data: the count must fit the record, not the file.
    const std::string block =
        Int32Bytes(3) + Int32Bytes(1) + Int32Bytes(2) + Int32Bytes(3) + Int32Bytes(4) + std::string(64, '\0');
    // fmemopen (POSIX) turns the string into a read-only stream without a file on disk.
    std::FILE* file = fmemopen(const_cast<char*>(block.data()), block.size(), "rb");
    ASSERT_NE(file, nullptr);
    std::vector<HorizonPoint> read;
    // A count of 3 needs 4 + 24 = 28 bytes. A limit of 20 is refused even though the stream holds
    // 92 bytes, and a limit of 28 is accepted.
    EXPECT_FALSE(ReadPointVector(file, read, 4 + 2 * 8));
    EXPECT_TRUE(read.empty());
    std::rewind(file);
    EXPECT_TRUE(ReadPointVector(file, read, 4 + 3 * 8));
    EXPECT_EQ(read.size(), 3u);
    std::fclose(file);
}

// Two points need 4 + 16 = 20 bytes, so rooms of 2, 4, 12 and 19 are each at least one byte short
// and 32 is enough.
TEST(PointVector, ShortWriteFails) {
    const std::vector<HorizonPoint> points{{10, 900}, {3590, 850}};
    for (size_t room : {size_t{2}, size_t{4}, size_t{12}, size_t{19}}) {
        std::string buffer(room, '\0');
        std::FILE* file = fmemopen(buffer.data(), buffer.size(), "wb");
        ASSERT_NE(file, nullptr);
        // Without buffering, a short write fails inside WritePointVector instead of only at
        // fclose.
        std::setvbuf(file, nullptr, _IONBF, 0);
        EXPECT_FALSE(WritePointVector(file, points)) << room;
        std::fclose(file);
    }
    std::string buffer(32, '\0');
    std::FILE* file = fmemopen(buffer.data(), buffer.size(), "wb");
    ASSERT_NE(file, nullptr);
    std::setvbuf(file, nullptr, _IONBF, 0);
    EXPECT_TRUE(WritePointVector(file, points));
    std::fclose(file);
}

}  // namespace
}  // namespace observer
