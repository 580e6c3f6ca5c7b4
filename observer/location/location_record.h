#pragma once
// One place of the location database and the binary layout of the location file, shared by the
// program and the migration tool: a little-endian int32 count (records + 1, the user-defined
// entry counted but not stored), then per record the name bytes and a NUL, latitude, longitude
// and height as float64, then home body, zone, absolute flag and a reserved byte.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace observer {

struct Tsite {
    // UTF-8.
    std::string name;
    // Radians, north positive.
    double latitude = 0.0;
    // Radians, west positive (2 pi minus the ecliptic longitude when absolute).
    double longitude = 0.0;
    // Metres above the ellipsoid (the distance from the centre when absolute).
    double height = 0.0;
    // Body-table index.
    int8_t homeBody = 0;
    // Quarter hours east of UTC; 127 unknown.
    int8_t zone = 0;
    uint8_t absolute = 0;
    // Written 0, otherwise only copied and compared.
    uint8_t reserved = 0;

    // The empty place on body 0.
    Tsite() = default;
    // A place named `name` at 0, 0, 0 on the Earth, zone 0.
    explicit Tsite(std::string_view name_) : name(name_), homeBody(3) {}

    friend bool operator==(const Tsite&, const Tsite&) = default;
};

// Bytes of a record after its name's NUL.
inline constexpr size_t kLocationRecordValueBytes = 28;
// The smallest record: an empty name, its NUL and the values.
inline constexpr size_t kLocationRecordMinBytes = kLocationRecordValueBytes + 1;
// A longer name without its NUL is taken for a cut file. The dialog keeps names to 63 bytes.
inline constexpr size_t kLocationNameLimit = 4096;

struct DecodedLocationFile {
    // The records read, in file order.
    std::vector<Tsite> records;
    // False when the count was refused or a record was cut short; the records before it stay.
    bool complete = false;
};

// False for a record whose values no place can have: a latitude, longitude or height that is
// not finite, |latitude| > pi/2, or a home body outside the body table.
bool LocationRecordIsSound(const Tsite& site);

// Decodes a whole location file. A count below 1, or one that the data cannot hold even with
// empty names, gives no records; otherwise reading stops at the first incomplete record. The
// values are taken as stored (the migration tool carries them unchanged); the program's loader
// leaves out the unsound ones.
DecodedLocationFile DecodeLocationFile(std::span<const std::byte> data);

// The file holding `records` (count = records + 1). A name is written up to its first NUL.
std::string EncodeLocationFile(std::span<const Tsite> records);

// Compares names byte by byte without regard to the case of ASCII letters: <0, 0 or >0.
int CompareLocationNames(std::string_view a, std::string_view b);

}  // namespace observer
