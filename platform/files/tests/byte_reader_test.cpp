/*
 * Checks ByteReader over a span of bytes. Plain reads are little-endian, the BigEndian variants
 * read the most significant byte first, and a read that does not fit fails the cursor for good.
 * Size arguments are compared with what remains rather than added to the position, so huge counts
 * fail without wrapping. Has only asks and never fails the cursor.
 */
#include "platform/files/byte_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using platform::ByteReader;

namespace {

// Lets byte tables be written as ints; each value is narrowed to uint8_t, so anything above 255
// wraps.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values) out.push_back(static_cast<uint8_t>(v));
    return out;
}

TEST(ByteReader, ReadsLittleEndianFieldsInOrder) {
    // int16 -2, uint32 0x01020304, float64 1.5, float32 -0.25, int64 -1
    auto data = Bytes({0xFE, 0xFF, 0x04, 0x03, 0x02, 0x01, 0,    0,    0,    0,    0,    0,    0xF8,
                       0x3F, 0x00, 0x00, 0x80, 0xBE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    ByteReader r{std::span<const uint8_t>(data)};
    EXPECT_EQ(r.Int16(), -2);
    EXPECT_EQ(r.Uint32(), 0x01020304u);
    EXPECT_EQ(r.Float64(), 1.5);
    EXPECT_EQ(r.Float32(), -0.25f);
    EXPECT_EQ(r.Int64(), -1);
    EXPECT_TRUE(r.Ok());
    // The five fields take 2 + 4 + 8 + 4 + 8 = 26 bytes, exactly the table's length, so nothing is
    // left over.
    EXPECT_TRUE(r.AtEnd());
}

TEST(ByteReader, BigEndianForSystemFormats) {
    auto data = Bytes({0x01, 0x02, 0x03, 0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE});
    ByteReader r{std::span<const uint8_t>(data)};
    EXPECT_EQ(r.Uint32BigEndian(), 0x01020304u);
    EXPECT_EQ(r.Int64BigEndian(), -2);
    EXPECT_TRUE(r.Ok());
}

// A read that does not fit gives zero, moves nothing, and every later read fails too, even
// one that would fit.
TEST(ByteReader, ShortReadFailsAndSticks) {
    struct Case {
        const char* what;
        size_t size;
    };
    for (Case c : {Case{"empty", 0}, Case{"one byte short", 3}}) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> data(c.size, 0xAB);
        ByteReader r{std::span<const uint8_t>(data)};
        EXPECT_EQ(r.Int32(), 0);
        EXPECT_FALSE(r.Ok());
        EXPECT_EQ(r.Position(), 0u);
        EXPECT_EQ(r.Uint8(), 0);
        EXPECT_FALSE(r.Skip(0));
        EXPECT_TRUE(r.Bytes(0).empty());
        EXPECT_FALSE(r.Ok());
    }
    // Four bytes for a four-byte read: a read that ends exactly at the end of the data fits.
    std::vector<uint8_t> exact(4, 0x01);
    ByteReader r{std::span<const uint8_t>(exact)};
    EXPECT_EQ(r.Int32(), 0x01010101);
    EXPECT_TRUE(r.Ok());
    EXPECT_TRUE(r.AtEnd());
}

// Sizes that come from a file can be anything; they are compared, never added to a position.
TEST(ByteReader, HugeCountsAreRefusedWithoutOverflow) {
    std::vector<uint8_t> data(16, 0);
    // After the four-byte read below, 12 of 16 bytes remain and each count exceeds that; SIZE_MAX
    // - 3 added to position 4 would wrap to 0, which a sum-based check would take as fitting.
    for (size_t count : {size_t{17}, size_t{0xFFFFFFFF}, SIZE_MAX, SIZE_MAX - 3}) {
        ByteReader r{std::span<const uint8_t>(data)};
        r.Uint32();
        EXPECT_FALSE(r.Has(count));
        EXPECT_TRUE(r.Ok()) << "Has never fails the cursor";
        EXPECT_TRUE(r.Bytes(count).empty());
        EXPECT_FALSE(r.Ok());
        EXPECT_EQ(r.Position(), 4u);
    }
    ByteReader r{std::span<const uint8_t>(data)};
    // Seeking past the 16 bytes fails the cursor, while seeking to exactly 16 is the end and is
    // allowed.
    EXPECT_FALSE(r.Seek(17));
    EXPECT_FALSE(r.Ok());
    ByteReader s{std::span<const uint8_t>(data)};
    EXPECT_TRUE(s.Seek(16));
    EXPECT_TRUE(s.AtEnd());
}

TEST(ByteReader, TextAndBytes) {
    const char text[] = "TZif2";
    // The length 5 leaves out the array's terminating NUL, so '2' is the last byte.
    ByteReader r{std::span<const char>(text, 5)};
    EXPECT_EQ(r.Text(4), "TZif");
    auto rest = r.Bytes(1);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0], '2');
    EXPECT_EQ(r.Text(1), "");
    EXPECT_FALSE(r.Ok());
}

TEST(ByteReader, FailByHandSticks) {
    std::vector<uint8_t> data(8, 0xFF);
    ByteReader r{std::span<const uint8_t>(data)};
    EXPECT_TRUE(std::isnan(r.Float64()));
    r.Fail();
    EXPECT_FALSE(r.Ok());
}

}  // namespace
