/*
 * Tests the star and deep-sky record encoders and the code that finds fields and record ends from
 * a record's flag word. Records are built with StarFields or DeepSkyFields and encoded. They are
 * then read back through the fixed-part readers, searched field by field with ObjectExtField and
 * DeepSkyExtField, and measured with BoundedRecordLength and WalkBlock. The cases rest on one
 * layout: an 18-byte star fixed part or a 20-byte deep-sky fixed part, then one entry for each set
 * field bit in bit order. A text takes its characters plus a NUL.
 */
#include "catalogues/records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace catalogues {
namespace {

// Builds a star of magnitude 250 with only the texts asked for; the result of EncodeStarRecord is
// dereferenced directly, so these inputs must encode.
std::vector<uint8_t> Star(uint32_t plainFlags, std::string name = {}, std::string designation = {}) {
    StarFields fields;
    fields.magnitude = 250;
    fields.plainFlags = plainFlags;
    if (!name.empty()) fields.SetText(kStarProperName, name);
    if (!designation.empty()) fields.SetText(kStarDesignation, designation);
    return *EncodeStarRecord(fields);
}

const std::byte* At(const std::vector<uint8_t>& r) { return reinterpret_cast<const std::byte*>(r.data()); }

// The flag word is the first 32-bit value of a record.
uint32_t FlagWord(const std::vector<uint8_t>& r) {
    platform::ByteReader reader{std::span<const uint8_t>(r)};
    return reader.Uint32();
}

TEST(FieldTables, RowsHaveTheirBitAndTheWrittenNames) {
    // Row n of each table carries bit n, so a row's position is its flag bit.
    for (size_t n = 0; n < StarFieldTable.size(); ++n) EXPECT_EQ(StarFieldTable[n].mask, 1u << n);
    for (size_t n = 0; n < DeepSkyFieldTable.size(); ++n) EXPECT_EQ(DeepSkyFieldTable[n].mask, 1u << n);
    // Names are compared exactly as the tables store them, character for character.
    EXPECT_STREQ(DeepSkyFieldTable[2].name, "NCG number");
    EXPECT_STREQ(StarFieldTable[15].name, "String catalog designation (WDS, Wolf, Luyten ...)");
    EXPECT_STREQ(StarFieldTable[31].name, "Tycho star (with F_GSCID)");
    EXPECT_EQ(StarFieldTable[23].size, 55);
    EXPECT_EQ(StarFieldTable[19].size, 15);
    // Fixed sizes are byte counts; a text field carries kTextField instead of a size.
    EXPECT_EQ(DeepSkyFieldTable[7].size, kTextField);
}

struct StarCase {
    const char* what;
    uint32_t plainFlags;
    std::string name, designation;
    uint32_t flagWord;
    size_t length;
};

TEST(StarRecords, LengthFollowsTheFlagWord) {
    // The third case sets bits 13 and 15: the 21-character name plus NUL is 22 bytes and "WDS
    // 12345" plus NUL is 10, so 18 + 22 + 10 = 50. Plain flags use bits 25..31 only and add no
    // bytes.
    const StarCase cases[] = {
        {"no fields", 0, "", "", 0, 18},
        {"plain flags only", 0xFE000000u, "", "", 0xFE000000u, 18},
        {"name and designation", 0, "Twenty-one char name!", "WDS 12345", (1u << 13) | (1u << 15), 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = Star(c.plainFlags, c.name, c.designation);
        EXPECT_EQ(FlagWord(r), c.flagWord);
        EXPECT_EQ(r.size(), c.length);
        // Asking for field 32 walks past every present field to the record's end.
        EXPECT_EQ(ObjectExtField(At(r), 32), At(r) + c.length);
        EXPECT_EQ(BoundedRecordLength(std::as_bytes(std::span(r)), RecordKind::kStar), c.length);
    }
}

TEST(StarRecords, FieldPlacesSkipPresentFieldsOnly) {
    const auto r = Star(0, "Twenty-one char name!", "WDS 12345");
    // Field 13 starts right after the 18-byte fixed part; field 15 starts after the 22-byte name,
    // at 18 + 22 = 40.
    EXPECT_EQ(ObjectExtField(At(r), 15), At(r) + 40);
    EXPECT_EQ(std::memcmp(ObjectExtField(At(r), 15), "WDS 12345", 10), 0);
    EXPECT_EQ(ObjectExtField(At(r), 13), At(r) + 18);
    // Absent fields stand where they would go, nothing read from them.
    EXPECT_EQ(ObjectExtField(At(r), 0), At(r) + 18);
    EXPECT_EQ(ObjectExtField(At(r), 14), At(r) + 40);
    // Field 20 comes after both texts, so it sits at the record's end, 50.
    EXPECT_EQ(ObjectExtField(At(r), 20), At(r) + 50);
}

TEST(StarRecords, FixedSizeFieldsAndFixedPartRoundTrip) {
    StarFields fields;
    fields.position = {1.5f, -2.25f, 3.0e27f};
    fields.magnitude = -146;
    const float motion[] = {1.0f, 2.0f, 3.0f};
    fields.SetFloat32s(kStarProperMotion, motion).SetInt32(kStarHdNumber, 48915).SetUint16(kStarSpectrum, 7);
    const auto r = *EncodeStarRecord(fields);
    // Fields go in bit order whatever order the setters ran: proper motion (bit 0, three floats,
    // 12 bytes), spectrum (bit 1, 2 bytes), then HD number (bit 7, 4 bytes).
    EXPECT_EQ(r.size(), 18u + 12 + 2 + 4);
    platform::ByteReader reader{std::span<const uint8_t>(r)};
    const auto fixed = StarRecord::Read(reader);
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->flags, (1u << 0) | (1u << 1) | (1u << 7));
    EXPECT_EQ(fixed->position, fields.position);
    EXPECT_EQ(fixed->magnitude, -146);
    std::vector<uint8_t> again;
    fixed->Write(again);
    // again holds the rewritten fixed part and is compared against the start of the encoded
    // record.
    EXPECT_TRUE(std::equal(again.begin(), again.end(), r.begin()));
    // The HD number follows the 12 proper-motion bytes and the 2 spectrum bytes.
    platform::ByteReader hd{std::span<const uint8_t>(r).subspan(18 + 12 + 2)};
    EXPECT_EQ(hd.Int32(), 48915);
}

TEST(StarRecords, EncoderRefusesMisfitFields) {
    StarFields wrongSize;
    wrongSize.SetBytes(kStarSaoNumber, {1, 2, 3});
    // Three bytes given for a fixed-size field refuse the whole record.
    EXPECT_FALSE(EncodeStarRecord(wrongSize));
    StarFields nulInText;
    nulInText.SetText(kStarProperName, std::string("a\0b", 3));
    // A NUL inside a text would end it early, so the encoder refuses it.
    EXPECT_FALSE(EncodeStarRecord(nulInText));
    StarFields flagsOutsidePlainBits;
    flagsOutsidePlainBits.plainFlags = 0xFFFFFFFFu;  // bits 0..24 only come from present fields
    // Bits 25..31 of plainFlags are kept (0xFE000000); the lower bits are dropped rather than
    // refused.
    EXPECT_EQ(FlagWord(*EncodeStarRecord(flagsOutsidePlainBits)), 0xFE000000u);
}

struct DeepSkyCase {
    const char* what;
    uint32_t membership;
    bool size;
    std::string designation;
    size_t length;
};

TEST(DeepSkyRecords, LengthFollowsTheFlagWord) {
    // The deep-sky fixed part is 20 bytes and membership bits add none. Six floats of size take 24
    // bytes and "Sh2-1" plus NUL takes 6, so the third case is 50.
    const DeepSkyCase cases[] = {
        {"no fields", 0, false, "", 20},
        {"membership flags only", 0x000FFF00u, false, "", 20},
        {"size and designation", 0, true, "Sh2-1", 20 + 24 + 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeepSkyFields fields;
        fields.membershipFlags = c.membership;
        if (c.size) fields.SetFloat32s(kDeepSkySize, std::array<float, 6>{1, 2, 3, 4, 5, 6});
        if (!c.designation.empty()) fields.SetText(kDeepSkyDesignation, c.designation);
        const auto r = *EncodeDeepSkyRecord(fields);
        EXPECT_EQ(r.size(), c.length);
        // Field 20 lies past every deep-sky bit, so it marks the record's end.
        EXPECT_EQ(DeepSkyExtField(At(r), 20), At(r) + c.length);
        EXPECT_EQ(BoundedRecordLength(std::as_bytes(std::span(r)), RecordKind::kDeepSky), c.length);
        if (c.size) {
            // Field 7, the text, begins after the 24 size bytes, at 20 + 24 = 44.
            EXPECT_EQ(DeepSkyExtField(At(r), 7), At(r) + 44);
            EXPECT_EQ(DeepSkyExtField(At(r), 3), At(r) + 44);  // absent NGC and IC: no room taken
        }
    }
}

TEST(DeepSkyRecords, FixedPartRoundTripsWithTypeAndNoMagnitude) {
    DeepSkyFields fields;
    // type and reserved have no field bit; they travel in the fixed part, and kNoDeepSkyMagnitude
    // must come back unchanged.
    fields.type = 16;
    fields.reserved = 0xA5;
    fields.magnitude = kNoDeepSkyMagnitude;
    const auto r = *EncodeDeepSkyRecord(fields);
    platform::ByteReader reader{std::span<const uint8_t>(r)};
    const auto fixed = DeepSkyRecord::Read(reader);
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->type, 16);
    EXPECT_EQ(fixed->reserved, 0xA5);
    EXPECT_EQ(fixed->magnitude, kNoDeepSkyMagnitude);
}

std::vector<uint8_t> Concatenate(std::initializer_list<std::vector<uint8_t>> records) {
    std::vector<uint8_t> out;
    for (const auto& r : records) out.insert(out.end(), r.begin(), r.end());
    return out;
}

TEST(BlockWalk, WholeBlockWalksToItsEnd) {
    const auto block = Concatenate({Star(0), Star(0, "Vega"), Star(1u << 26, "", "ADS 1")});
    const auto walk = WalkBlock(std::as_bytes(std::span(block)), RecordKind::kStar);
    EXPECT_TRUE(walk.complete);
    // Offsets are 0, then 18 after a plain star, then 18 + 23 after "Vega" (18 + 4 + NUL). Bit 26
    // is a plain flag, so the third star is 18 + 6 = 24 bytes and the block is 65.
    EXPECT_EQ(walk.offsets, (std::vector<uint32_t>{0, 18, 18 + 23}));
    EXPECT_EQ(walk.wholeBytes, block.size());
    // An empty block is complete with no records.
    EXPECT_TRUE(WalkBlock({}, RecordKind::kDeepSky).complete);
}

struct CutCase {
    const char* what;
    size_t keep;        // bytes of the block kept
    size_t wholeBytes;  // end of the last whole record
    size_t records;
};

TEST(BlockWalk, StopsAtTheFirstRecordThatDoesNotFit) {
    // 18-byte star, then a star with a 4-character name (18 + 5 = 23 bytes).
    const auto block = Concatenate({Star(0), Star(0, "Vega")});
    // Keeping 40 bytes leaves the four name characters but not the NUL, so the second star still
    // does not fit; 41 = 18 + 23 is exactly whole.
    const CutCase cases[] = {
        {"inside the first fixed part", 10, 0, 0},
        {"inside the second fixed part", 30, 18, 1},
        {"cut inside the text", 38, 18, 1},
        {"only the NUL missing", 40, 18, 1},
        {"exactly whole", 41, 41, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto walk = WalkBlock(std::as_bytes(std::span(block)).first(c.keep), RecordKind::kStar);
        EXPECT_EQ(walk.wholeBytes, c.wholeBytes);
        EXPECT_EQ(walk.offsets.size(), c.records);
        // A walk is complete only when the cut falls on a record boundary.
        EXPECT_EQ(walk.complete, c.keep == c.wholeBytes);
    }
}

TEST(BlockWalk, FixedSizeFieldCrossingTheEndStopsTheWalk) {
    DeepSkyFields fields;
    fields.SetFloat32s(kDeepSkySize, std::array<float, 6>{});
    // A deep-sky record with only its 24-byte size field is 44 bytes.
    const auto object = *EncodeDeepSkyRecord(fields);
    auto block = Concatenate({object, object});
    // Dropping the last byte leaves the second copy's size field crossing the block end.
    block.pop_back();
    const auto walk = WalkBlock(std::as_bytes(std::span(block)), RecordKind::kDeepSky);
    EXPECT_EQ(walk.offsets, std::vector<uint32_t>{0});
    EXPECT_EQ(walk.wholeBytes, object.size());
    // A flag word claiming every field over a few bytes: refused, never read beyond them.
    const std::vector<uint8_t> claims = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0,   0,
                                         0,    0,    0,    0,    0, 0, 0, 0, 0, 'a', 'b'};
    EXPECT_FALSE(BoundedRecordLength(std::as_bytes(std::span(claims)), RecordKind::kDeepSky));
    // The same bytes read as a star also claim every field; 22 bytes cannot hold them in either
    // layout.
    EXPECT_FALSE(BoundedRecordLength(std::as_bytes(std::span(claims)), RecordKind::kStar));
}

}  // namespace
}  // namespace catalogues
