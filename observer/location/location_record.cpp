/*
 * Reads and writes the location file's binary records and compares their names. DecodeLocationFile
 * walks the bytes with a ByteReader. It checks the count against the smallest record size before
 * reserving, and stops at the first incomplete record. EncodeLocationFile writes the same layout
 * from native bytes, which the static_assert ties to little-endian. The loader uses
 * LocationRecordIsSound and CompareLocationNames to filter and sort what was decoded.
 */
#include "observer/location/location_record.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "observer/sky/body_access.h"
#include "platform/files/byte_reader.h"

namespace observer {
namespace {

static_assert(std::endian::native == std::endian::little, "the location file is little-endian");

template <typename T>
void AppendValue(std::string& out, T value) {
    // Copies the value's native bytes, which the endian check makes the file's byte order. The
    // size picks 8 bytes for the doubles and 1 for the byte fields.
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
}

unsigned char FoldAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

}  // namespace

bool LocationRecordIsSound(const Tsite& site) {
    // A stored body index is one signed byte, so only its sign can leave the body table.
    static_assert(kBodyCount > INT8_MAX);
    return std::isfinite(site.latitude) && std::isfinite(site.longitude) && std::isfinite(site.height) &&
           std::fabs(site.latitude) <= std::numbers::pi / 2 && site.homeBody >= 0;
}

DecodedLocationFile DecodeLocationFile(std::span<const std::byte> data) {
    DecodedLocationFile result;
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    platform::ByteReader reader(bytes);
    // Held as int64 so that count - 1 times the record size cannot overflow.
    const int64_t count = reader.Int32();
    if (!reader.Ok()) return result;
    // Checked before anything is reserved, so a count can never ask for more than the file holds.
    if (count < 1 || (count - 1) * static_cast<int64_t>(kLocationRecordMinBytes) >
                         static_cast<int64_t>(reader.Remaining()))
        return result;
    // Example: a count of 3 needs at least 2 x 29 = 58 bytes after the count. A count of 1 gives
    // no records and is complete.
    result.records.reserve(static_cast<size_t>(count - 1));

    for (int64_t i = 1; i < count; ++i) {
        const std::span<const uint8_t> name_window =
            bytes.subspan(reader.Position(), std::min(reader.Remaining(), kLocationNameLimit + 1));
        const auto nul = std::find(name_window.begin(), name_window.end(), uint8_t{0});
        if (nul == name_window.end()) return result;
        // The name lies inside the window, itself inside the bytes the cursor has left.
        const size_t name_size = static_cast<size_t>(nul - name_window.begin());
        Tsite site(std::string_view(reinterpret_cast<const char*>(name_window.data()), name_size));
        reader.Skip(name_size + 1);
        site.latitude = reader.Float64();
        site.longitude = reader.Float64();
        site.height = reader.Float64();
        // The body byte is read as signed, so a stored value above 127 becomes negative, which
        // LocationRecordIsSound refuses.
        site.homeBody = static_cast<int8_t>(reader.Uint8());
        site.zone = static_cast<int8_t>(reader.Uint8());
        site.absolute = reader.Uint8();
        site.reserved = reader.Uint8();
        // A record short in any value is not kept. The records pushed before it remain, and
        // complete stays false.
        if (!reader.Ok()) return result;
        result.records.push_back(std::move(site));
    }
    result.complete = true;
    return result;
}

std::string EncodeLocationFile(std::span<const Tsite> records) {
    std::string out;
    // The count includes entry 0, which is not stored.
    AppendValue<int32_t>(out, static_cast<int32_t>(records.size() + 1));
    for (const Tsite& site : records) {
        // c_str() stops at an embedded NUL, so the stored name is cut there and decoding still
        // finds one NUL per name.
        out.append(site.name.c_str());
        out.push_back('\0');
        AppendValue(out, site.latitude);
        AppendValue(out, site.longitude);
        AppendValue(out, site.height);
        AppendValue(out, site.homeBody);
        AppendValue(out, site.zone);
        AppendValue(out, site.absolute);
        AppendValue(out, site.reserved);
    }
    return out;
}

// Only A to Z are folded, and other bytes compare as unsigned values. When one name is a prefix of
// the other, the shorter sorts first: "Roma" against "ROMAN" gives -1.
int CompareLocationNames(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char ca = FoldAscii(static_cast<unsigned char>(a[i]));
        const unsigned char cb = FoldAscii(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace observer
