#include "observer/location/location_record.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace observer {
namespace {

static_assert(std::endian::native == std::endian::little, "the location file is little-endian");

template <typename T>
T ReadValue(const std::byte* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

template <typename T>
void AppendValue(std::string& out, T value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
}

unsigned char FoldAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

}  // namespace

DecodedLocationFile DecodeLocationFile(std::span<const std::byte> data) {
    DecodedLocationFile result;
    if (data.size() < 4) return result;
    const int64_t count = ReadValue<int32_t>(data.data());
    const int64_t body_size = static_cast<int64_t>(data.size()) - 4;
    // Checked before anything is reserved, so a count can never ask for more than the file holds.
    if (count < 1 || (count - 1) * static_cast<int64_t>(kLocationRecordMinBytes) > body_size) return result;
    result.records.reserve(static_cast<size_t>(count - 1));

    std::span<const std::byte> rest = data.subspan(4);
    for (int64_t i = 1; i < count; ++i) {
        const std::span<const std::byte> name_window =
            rest.first(std::min(rest.size(), kLocationNameLimit + 1));
        const auto nul = std::find(name_window.begin(), name_window.end(), std::byte{0});
        if (nul == name_window.end()) return result;
        const size_t name_size = static_cast<size_t>(nul - name_window.begin());
        if (rest.size() - name_size - 1 < kLocationRecordValueBytes) return result;

        Tsite site(std::string_view(reinterpret_cast<const char*>(rest.data()), name_size));
        const std::byte* values = rest.data() + name_size + 1;
        site.latitude = ReadValue<double>(values);
        site.longitude = ReadValue<double>(values + 8);
        site.height = ReadValue<double>(values + 16);
        site.homeBody = ReadValue<int8_t>(values + 24);
        site.zone = ReadValue<int8_t>(values + 25);
        site.absolute = ReadValue<uint8_t>(values + 26);
        site.reserved = ReadValue<uint8_t>(values + 27);
        result.records.push_back(std::move(site));
        rest = rest.subspan(name_size + 1 + kLocationRecordValueBytes);
    }
    result.complete = true;
    return result;
}

std::string EncodeLocationFile(std::span<const Tsite> records) {
    std::string out;
    AppendValue<int32_t>(out, static_cast<int32_t>(records.size() + 1));
    for (const Tsite& site : records) {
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
