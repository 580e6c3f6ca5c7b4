/*
 * Defines the field tables for star and deep-sky records, along with the code that encodes, reads
 * and measures them. Row i of a table belongs to flag bit i, and its size sets how far a walk
 * advances: a fixed byte count, nothing for a plain flag, or up to and past a NUL for text. The
 * encoders write the fixed part first, validate and append the present fields in bit order, then
 * patch the flag word. ExtField walks without bounds for records already accepted, while
 * BoundedLength and WalkBlock check each step against the span's end.
 */
#include "catalogues/records.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace catalogues {

namespace {

// The mask is the bit's single-bit value; for example, Row(7, ...) has mask 0x80.
constexpr RecordField Row(int32_t bit, int32_t size, const char* name) {
    return {uint32_t{1} << bit, size, name};
}

}  // namespace

// Rows 0 to 24 carry bytes, matching kStarOptionalFieldCount. Rows 25 to 31 have size 0, so they
// mark flags without moving the walk.
const std::array<RecordField, kStarFieldCount> StarFieldTable = {{
    Row(0, 12, "Proper motion"),
    Row(1, 2, "Spectrum"),
    Row(2, 4, "SAO number"),
    Row(3, 4, "Bayer letter"),
    Row(4, 4, "Flamsteed number"),
    Row(5, 4, "PPM number"),
    Row(6, 4, "BD number"),
    Row(7, 4, "HD number"),
    Row(8, 4, "CD number"),
    Row(9, 4, "CP number"),
    Row(10, 4, "Harvard Revised number"),
    Row(11, 24, "Precise position (3xdouble)"),
    Row(12, 4, "AC2000 number"),
    Row(13, kTextField, "Proper name"),
    Row(14, 4, "GSC or TYCHO ID"),
    Row(15, kTextField, "String catalog designation (WDS, Wolf, Luyten ...)"),
    Row(16, 4, "Position error 1/10000'' RA,Dec"),
    Row(17, 4, "Proper motion error 1/100000''/yr RA,Dec"),
    Row(18, 2, "Parallax error 1/100000''"),
    Row(19, 15, "TYCHO photometry (only for high-quality stars)"),
    Row(20, 4, "Hipparcos star (with ID)"),
    Row(21, 4, "Position epoch"),
    Row(22, 2, "Color index B-V (or U-B, if blue mag.)"),
    Row(23, 55, "Variable data"),
    Row(24, 48, "Double data"),
    Row(25, 0, "Variable star"),
    Row(26, 0, "Double star"),
    Row(27, 0, "Mag. is blue"),
    Row(28, 0, "GSC non stellar"),
    Row(29, 0, "GSC prob. defect"),
    Row(30, 0, "Flag not used 1"),
    Row(31, 0, "Tycho star (with F_GSCID)"),
}};

// Rows 0 to 7 carry bytes. Rows 8 to 19 are plain membership flags, the bits EncodeDeepSkyRecord
// keeps from membershipFlags.
const std::array<RecordField, kDeepSkyFieldCount> DeepSkyFieldTable = {{
    Row(0, 24, "Size"),
    Row(1, 4, "Messier number"),
    Row(2, 4, "NCG number"),
    Row(3, 4, "IC number"),
    Row(4, 4, "UGC number"),
    Row(5, 4, "PGC number"),
    Row(6, 4, "Outline data number"),
    Row(7, kTextField, "String catalog designation"),
    Row(8, 0, "Abell object flag (plan-galcl)"),
    Row(9, 0, "Sharpless object flag"),
    Row(10, 0, "Barnard object flag"),
    Row(11, 0, "van den Bergh object flag"),
    Row(12, 0, "PK object flag"),
    Row(13, 0, "Mel object flag"),
    Row(14, 0, "Collinder object flag"),
    Row(15, 0, "UGCA object flag"),
    Row(16, 0, "MCG object flag"),
    Row(17, 0, "ESO object flag (plan-galax)"),
    Row(18, 0, "IRAS object flag"),
    Row(19, 0, "Skyplate flag"),
}};

namespace {

// Little-endian, least significant byte first, whatever the host's byte order.
void PutUint32(std::vector<uint8_t>& out, uint32_t v) {
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(v >> (8 * b)));
}
void PutInt16(std::vector<uint8_t>& out, int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    out.push_back(static_cast<uint8_t>(u));
    out.push_back(static_cast<uint8_t>(u >> 8));
}
void PutPosition(std::vector<uint8_t>& out, const std::array<float, 3>& p) {
    // Each float is stored as its bit pattern, little-endian.
    for (float f : p) PutUint32(out, std::bit_cast<uint32_t>(f));
}
std::array<float, 3> TakePosition(platform::ByteReader& reader) {
    std::array<float, 3> p{};
    for (float& f : p) f = reader.Float32();
    return p;
}

// Assembles the flag word byte by byte because the record may be unaligned.
uint32_t FlagWordAt(const std::byte* record) {
    uint8_t b[4];
    std::memcpy(b, record, 4);
    return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

template <size_t N>
const std::byte* ExtField(const std::byte* record, int32_t n, size_t fixedBytes,
                          const std::array<RecordField, N>& table) {
    const std::byte* place = record + fixedBytes;
    // n is clamped to the table size, so any n of N or more walks to the end of the record.
    const int32_t count = std::clamp<int32_t>(n, 0, static_cast<int32_t>(N));
    // Row i is bit i: visit only the fields present before n, not every row of the table.
    const uint32_t before = count >= 32 ? ~uint32_t{0} : (uint32_t{1} << count) - 1;
    // The mask keeps only the bits below count; for count 32 it is all ones, which avoids an
    // undefined 32-bit shift. Each pass, present &= present - 1 clears the lowest set bit. For
    // example, flags 0b1010 with n = 4 visit bit 1 and then bit 3.
    for (uint32_t present = FlagWordAt(record) & before; present != 0; present &= present - 1) {
        const int i = std::countr_zero(present);
        // A text field is skipped up to and past its NUL. Nothing here stops at a block end.
        if (table[i].size == kTextField) {
            while (*place != std::byte{0}) ++place;
            ++place;
        } else {
            place += table[i].size;
        }
    }
    return place;
}

template <size_t N>
std::optional<size_t> BoundedLength(std::span<const std::byte> bytes, size_t fixedBytes,
                                    const std::array<RecordField, N>& table) {
    // A span shorter than the fixed part cannot hold a record.
    if (bytes.size() < fixedBytes) return std::nullopt;
    // kRows keeps only the bits that have rows; for the 20-row deep-sky table, bits 20 to 31 of
    // the flag word are ignored.
    constexpr uint32_t kRows = N >= 32 ? ~uint32_t{0} : (uint32_t{1} << N) - 1;
    size_t place = fixedBytes;
    for (uint32_t present = FlagWordAt(bytes.data()) & kRows; present != 0; present &= present - 1) {
        const int i = std::countr_zero(present);
        if (table[i].size == kTextField) {
            const auto rest = bytes.subspan(place);
            const auto nul = std::find(rest.begin(), rest.end(), std::byte{0});
            // A text with no NUL inside the span makes the record unmeasurable, so it is rejected.
            if (nul == rest.end()) return std::nullopt;
            place += static_cast<size_t>(nul - rest.begin()) + 1;
        } else {
            const auto size = static_cast<size_t>(table[i].size);
            // place never exceeds bytes.size(), so the subtraction cannot wrap, and the comparison
            // tells whether the field fits.
            if (size > bytes.size() - place) return std::nullopt;
            place += size;
        }
    }
    // For example, a star with only bit 7 set measures 18 + 4 = 22 bytes.
    return place;
}

template <size_t Count, size_t N>
std::optional<std::vector<uint8_t>> EncodeFields(
    std::vector<uint8_t> out, uint32_t flags,
    const std::array<std::optional<std::vector<uint8_t>>, Count>& fields,
    const std::array<RecordField, N>& table) {
    // The first pass checks every present field before anything is appended. A fixed field of the
    // wrong length, or a text that contains a NUL, rejects the whole record. The flags start from
    // the plain flags already in the fixed part.
    for (size_t i = 0; i < Count; ++i) {
        if (!fields[i]) continue;
        const auto& bytes = *fields[i];
        if (table[i].size == kTextField) {
            if (std::find(bytes.begin(), bytes.end(), uint8_t{0}) != bytes.end()) return std::nullopt;
        } else if (bytes.size() != static_cast<size_t>(table[i].size)) {
            return std::nullopt;
        }
        flags |= table[i].mask;
    }
    // Patches the flag word into the first four bytes that Write already placed.
    for (int b = 0; b < 4; ++b) out[static_cast<size_t>(b)] = static_cast<uint8_t>(flags >> (8 * b));
    // The second pass appends the bytes in bit order, adding each text's terminating NUL, which is
    // the order ExtField walks them.
    for (size_t i = 0; i < Count; ++i) {
        if (!fields[i]) continue;
        out.insert(out.end(), fields[i]->begin(), fields[i]->end());
        if (table[i].size == kTextField) out.push_back(0);
    }
    return out;
}

template <typename T>
std::vector<uint8_t> LittleEndianBytes(std::span<const T> values) {
    std::vector<uint8_t> out;
    for (T v : values) {
        // Reinterprets each value as an unsigned integer of the same width so its bytes can be
        // shifted out. 8-byte types use uint64_t; all others use uint32_t.
        const auto u = std::bit_cast<std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>>(v);
        for (size_t b = 0; b < sizeof(T); ++b) out.push_back(static_cast<uint8_t>(u >> (8 * b)));
    }
    return out;
}

std::vector<uint8_t> Int32Bytes(int32_t value) {
    std::vector<uint8_t> out;
    PutUint32(out, static_cast<uint32_t>(value));
    return out;
}

std::vector<uint8_t> TextBytes(std::string_view text) { return {text.begin(), text.end()}; }

}  // namespace

// Fields are read in layout order, and the reader's state after the last one decides whether the
// fixed part was whole.
std::optional<StarRecord> StarRecord::Read(platform::ByteReader& reader) {
    StarRecord r;
    r.flags = reader.Uint32();
    r.position = TakePosition(reader);
    r.magnitude = reader.Int16();
    if (!reader.Ok()) return std::nullopt;
    return r;
}

void StarRecord::Write(std::vector<uint8_t>& out) const {
    PutUint32(out, flags);
    PutPosition(out, position);
    PutInt16(out, magnitude);
}

// The deep-sky fixed part is flags, position, type, the reserved byte and magnitude, 20 bytes in
// all.
std::optional<DeepSkyRecord> DeepSkyRecord::Read(platform::ByteReader& reader) {
    DeepSkyRecord r;
    r.flags = reader.Uint32();
    r.position = TakePosition(reader);
    r.type = reader.Uint8();
    r.reserved = reader.Uint8();
    r.magnitude = reader.Int16();
    if (!reader.Ok()) return std::nullopt;
    return r;
}

void DeepSkyRecord::Write(std::vector<uint8_t>& out) const {
    PutUint32(out, flags);
    PutPosition(out, position);
    out.push_back(type);
    out.push_back(reserved);
    PutInt16(out, magnitude);
}

const std::byte* ObjectExtField(const std::byte* record, int32_t n) {
    return ExtField(record, n, StarRecord::kFixedBytes, StarFieldTable);
}

const std::byte* DeepSkyExtField(const std::byte* record, int32_t n) {
    return ExtField(record, n, DeepSkyRecord::kFixedBytes, DeepSkyFieldTable);
}

std::optional<size_t> BoundedRecordLength(std::span<const std::byte> bytes, RecordKind kind) {
    return kind == RecordKind::kStar ? BoundedLength(bytes, StarRecord::kFixedBytes, StarFieldTable)
                                     : BoundedLength(bytes, DeepSkyRecord::kFixedBytes, DeepSkyFieldTable);
}

// Reads the fixed part, then the three floats of the size field. The size field stands first in
// the optional part because it is bit 0.
double DeepSkySizeValue(std::span<const std::byte> record) {
    platform::ByteReader reader(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(record.data()), record.size()));
    const auto fixed = DeepSkyRecord::Read(reader);
    if (!fixed || (fixed->flags & DeepSkyFieldTable[kDeepSkySize].mask) == 0) return 0.0;
    double major = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double a = reader.Float32();
        major += a * a;
    }
    double position = 0.0;
    for (float p : fixed->position) position += double(p) * double(p);
    // A short read, or a position that is zero or NaN, gives 0 instead of a division. For example,
    // a major axis of (3, 4, 0) with a squared position length of 100 gives 25 / 100 = 0.25.
    if (!reader.Ok() || !(position > 0.0)) return 0.0;
    return major / position;
}

BlockWalk WalkBlock(std::span<const std::byte> block, RecordKind kind) {
    BlockWalk walk;
    size_t at = 0;
    while (at < block.size()) {
        // Each step measures the record at the current offset within the rest of the block. The
        // first rejection ends the walk, leaving wholeBytes short of the block size.
        const auto length = BoundedRecordLength(block.subspan(at), kind);
        if (!length) break;
        walk.offsets.push_back(static_cast<uint32_t>(at));
        at += *length;
    }
    walk.wholeBytes = at;
    // An empty block counts as complete with no offsets.
    walk.complete = at == block.size();
    return walk;
}

StarFields& StarFields::SetText(int32_t bit, std::string_view text) { return SetBytes(bit, TextBytes(text)); }
StarFields& StarFields::SetInt32(int32_t bit, int32_t value) { return SetBytes(bit, Int32Bytes(value)); }
StarFields& StarFields::SetUint16(int32_t bit, uint16_t value) {
    return SetBytes(bit, {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)});
}
StarFields& StarFields::SetFloat32s(int32_t bit, std::span<const float> values) {
    return SetBytes(bit, LittleEndianBytes(values));
}
StarFields& StarFields::SetFloat64s(int32_t bit, std::span<const double> values) {
    return SetBytes(bit, LittleEndianBytes(values));
}
// A bit outside the optional range is ignored, so a plain-flag bit such as 25 sets nothing here;
// plainFlags carries those bits.
StarFields& StarFields::SetBytes(int32_t bit, std::vector<uint8_t> bytes) {
    if (bit >= 0 && bit < kStarOptionalFieldCount) fields[static_cast<size_t>(bit)] = std::move(bytes);
    return *this;
}

DeepSkyFields& DeepSkyFields::SetText(int32_t bit, std::string_view text) {
    return SetBytes(bit, TextBytes(text));
}
DeepSkyFields& DeepSkyFields::SetInt32(int32_t bit, int32_t value) {
    return SetBytes(bit, Int32Bytes(value));
}
DeepSkyFields& DeepSkyFields::SetFloat32s(int32_t bit, std::span<const float> values) {
    return SetBytes(bit, LittleEndianBytes(values));
}
DeepSkyFields& DeepSkyFields::SetBytes(int32_t bit, std::vector<uint8_t> bytes) {
    if (bit >= 0 && bit < kDeepSkyOptionalFieldCount) fields[static_cast<size_t>(bit)] = std::move(bytes);
    return *this;
}

std::optional<std::vector<uint8_t>> EncodeStarRecord(const StarFields& star) {
    StarRecord fixed;
    // Only bits 25 to 31 pass, so field bits come solely from the fields present and a stray bit
    // cannot claim an absent field.
    fixed.flags = star.plainFlags & 0xFE000000u;
    fixed.position = star.position;
    fixed.magnitude = star.magnitude;
    std::vector<uint8_t> out;
    fixed.Write(out);
    // EncodeFields takes the 18 bytes that Write produced and returns nullopt for a bad field.
    return EncodeFields(std::move(out), fixed.flags, star.fields, StarFieldTable);
}

std::optional<std::vector<uint8_t>> EncodeDeepSkyRecord(const DeepSkyFields& object) {
    DeepSkyRecord fixed;
    // Keeps bits 8 to 19 only; the field bits 0 to 7 are set from the fields present.
    fixed.flags = object.membershipFlags & 0x000FFF00u;
    fixed.position = object.position;
    fixed.type = object.type;
    fixed.reserved = object.reserved;
    fixed.magnitude = object.magnitude;
    std::vector<uint8_t> out;
    fixed.Write(out);
    return EncodeFields(std::move(out), fixed.flags, object.fields, DeepSkyFieldTable);
}

}  // namespace catalogues
