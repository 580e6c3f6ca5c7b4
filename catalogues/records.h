#pragma once
// Star and deep-sky records: variable-length, packed, little-endian byte layouts laid end to end
// in every block of the catalogues (sector lists, correction pools, the external-star buffer).
// A record has no length of its own: a fixed part, then the optional fields whose flag bits
// are set, in bit order; its length follows from the flag word and the field table.
//
// Records are unaligned, so every field is read and written byte by byte through
// platform::ByteReader or the encoders below, never through a cast pointer.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/byte_reader.h"

namespace catalogues {

// One row of a field table: row n belongs to flag bit n.
struct RecordField {
    uint32_t mask;  // 1 << n
    int32_t size;   // bytes; 0 for a plain flag, -1 for a NUL-terminated text
    const char* name;
};

inline constexpr int32_t kTextField = -1;
inline constexpr int32_t kStarFieldCount = 32;
inline constexpr int32_t kDeepSkyFieldCount = 20;
// Optional fields carrying bytes; the bits above are plain flags.
inline constexpr int32_t kStarOptionalFieldCount = 25;
inline constexpr int32_t kDeepSkyOptionalFieldCount = 8;

extern const std::array<RecordField, kStarFieldCount> StarFieldTable;
extern const std::array<RecordField, kDeepSkyFieldCount> DeepSkyFieldTable;

// Star fields referred to by the writers and the tests.
enum StarField : int32_t {
    kStarProperMotion = 0,
    kStarSpectrum = 1,
    kStarSaoNumber = 2,
    kStarHdNumber = 7,
    kStarPrecisePosition = 11,
    kStarProperName = 13,
    kStarDesignation = 15,
    kStarHipparcos = 20,
    kStarColourIndex = 22,
};
enum DeepSkyField : int32_t {
    kDeepSkySize = 0,
    kDeepSkyMessier = 1,
    kDeepSkyNgc = 2,
    kDeepSkyIc = 3,
    kDeepSkyDesignation = 7,
};

// Magnitudes in hundredths; a deep-sky magnitude of this or more means none.
inline constexpr int32_t kNoDeepSkyMagnitude = 8999;
// Unit directions are stored scaled to the sky sphere, 2^93 m.
inline constexpr double kSkySphereRadius = 9.903520314283042e27;

// The fixed part of a star record (18 bytes).
struct StarRecord {
    static constexpr size_t kFixedBytes = 18;
    uint32_t flags = 0;
    std::array<float, 3> position{};  // J2000 equatorial, y to the pole; metres or unit × 2^93
    int16_t magnitude = 0;            // hundredths

    // The fixed part at the reader's place; nullopt (and the reader failed) when cut short.
    static std::optional<StarRecord> Read(platform::ByteReader& reader);
    void Write(std::vector<uint8_t>& out) const;
};

// The fixed part of a deep-sky record (20 bytes).
struct DeepSkyRecord {
    static constexpr size_t kFixedBytes = 20;
    uint32_t flags = 0;
    std::array<float, 3> position{};
    uint8_t type = 0;       // 0..32
    uint8_t reserved = 0;   // carried, not interpreted
    int16_t magnitude = 0;  // hundredths; kNoDeepSkyMagnitude and above: none

    static std::optional<DeepSkyRecord> Read(platform::ByteReader& reader);
    void Write(std::vector<uint8_t>& out) const;
};

// The place of optional field n (0..32) of the star record at `record`: the start of the
// optional part advanced over every present field of bits 0..n-1; n = 32 is the end of the
// record, and an absent field gives where it would stand. Unbounded: only for records that a
// bounded walk has accepted. n outside 0..32 is clamped.
const std::byte* ObjectExtField(const std::byte* record, int32_t n);
// The same for a deep-sky record (start byte 20, n = 20 the end).
const std::byte* DeepSkyExtField(const std::byte* record, int32_t n);

enum class RecordKind { kStar, kDeepSky };

// The length of the record at the start of `bytes`, or nullopt when it would cross the end of
// `bytes` or one of its texts has no NUL inside it.
std::optional<size_t> BoundedRecordLength(std::span<const std::byte> bytes, RecordKind kind);

// A block walked record by record within its bounds.
struct BlockWalk {
    std::vector<uint32_t> offsets;  // start of each whole record
    size_t wholeBytes = 0;          // end of the last whole record
    bool complete = false;          // every byte of the block belongs to a whole record
};
// Walks `block` from its first byte and stops at the first record that would cross its end
// or whose text has no NUL inside it.
BlockWalk WalkBlock(std::span<const std::byte> block, RecordKind kind);

// A star's contents for the encoder: the fixed part, the plain flags of bits 25..31, and the
// bytes of each optional field present (a fixed-size field at exactly its size, a text
// without its NUL).
struct StarFields {
    std::array<float, 3> position{};
    int16_t magnitude = 0;
    uint32_t plainFlags = 0;  // only bits 25..31 count
    std::array<std::optional<std::vector<uint8_t>>, kStarOptionalFieldCount> fields;

    StarFields& SetText(int32_t bit, std::string_view text);
    StarFields& SetInt32(int32_t bit, int32_t value);
    StarFields& SetUint16(int32_t bit, uint16_t value);
    StarFields& SetFloat32s(int32_t bit, std::span<const float> values);
    StarFields& SetFloat64s(int32_t bit, std::span<const double> values);
    StarFields& SetBytes(int32_t bit, std::vector<uint8_t> bytes);
};

// A deep-sky object's contents: membership flags are bits 8..19.
struct DeepSkyFields {
    std::array<float, 3> position{};
    uint8_t type = 0;
    uint8_t reserved = 0;
    int16_t magnitude = kNoDeepSkyMagnitude;
    uint32_t membershipFlags = 0;  // only bits 8..19 count
    std::array<std::optional<std::vector<uint8_t>>, kDeepSkyOptionalFieldCount> fields;

    DeepSkyFields& SetText(int32_t bit, std::string_view text);
    DeepSkyFields& SetInt32(int32_t bit, int32_t value);
    DeepSkyFields& SetFloat32s(int32_t bit, std::span<const float> values);
    DeepSkyFields& SetBytes(int32_t bit, std::vector<uint8_t> bytes);
};

// The packed record, its flag word made from the fields present; nullopt when a field has the
// wrong size or a text holds a NUL.
std::optional<std::vector<uint8_t>> EncodeStarRecord(const StarFields& star);
std::optional<std::vector<uint8_t>> EncodeDeepSkyRecord(const DeepSkyFields& object);

// "Size" value of the deep-sky record at `record`, which orders the size lists: 0 without the
// field or for a cut record, else |major axis|² / |position|².
double DeepSkySizeValue(std::span<const std::byte> record);

}  // namespace catalogues
