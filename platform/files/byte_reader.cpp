#include "platform/files/byte_reader.h"

#include <bit>

namespace platform {

const uint8_t* ByteReader::Take(size_t count) {
    if (!ok_ || count > Remaining()) {
        ok_ = false;
        return nullptr;
    }
    const uint8_t* at = bytes_.data() + at_;
    at_ += count;
    return at;
}

// A fixed width, so the loop folds into one load.
template <size_t N>
uint64_t ByteReader::LittleEndian() {
    const uint8_t* p = Take(N);
    if (p == nullptr) return 0;
    uint64_t v = 0;
    for (size_t b = 0; b < N; ++b) v |= uint64_t{p[b]} << (8 * b);
    return v;
}

uint8_t ByteReader::Uint8() { return static_cast<uint8_t>(LittleEndian<1>()); }
uint16_t ByteReader::Uint16() { return static_cast<uint16_t>(LittleEndian<2>()); }
int16_t ByteReader::Int16() { return static_cast<int16_t>(Uint16()); }
uint32_t ByteReader::Uint32() { return static_cast<uint32_t>(LittleEndian<4>()); }
int32_t ByteReader::Int32() { return static_cast<int32_t>(Uint32()); }
uint64_t ByteReader::Uint64() { return LittleEndian<8>(); }
int64_t ByteReader::Int64() { return static_cast<int64_t>(Uint64()); }
float ByteReader::Float32() { return std::bit_cast<float>(Uint32()); }
double ByteReader::Float64() { return std::bit_cast<double>(Uint64()); }

uint32_t ByteReader::Uint32BigEndian() {
    const uint8_t* p = Take(4);
    if (p == nullptr) return 0;
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

int64_t ByteReader::Int64BigEndian() {
    const uint8_t* p = Take(8);
    if (p == nullptr) return 0;
    uint64_t v = 0;
    for (size_t b = 0; b < 8; ++b) v = (v << 8) | p[b];
    return static_cast<int64_t>(v);
}

std::span<const uint8_t> ByteReader::Bytes(size_t count) {
    const uint8_t* p = Take(count);
    if (!ok_) return {};
    return {p, count};
}

std::string ByteReader::Text(size_t count) {
    const uint8_t* p = Take(count);
    if (!ok_ || count == 0) return {};
    return std::string(reinterpret_cast<const char*>(p), count);
}

bool ByteReader::Skip(size_t count) {
    Take(count);
    return ok_;
}

bool ByteReader::Seek(size_t offset) {
    if (!ok_ || offset > bytes_.size()) {
        ok_ = false;
        return false;
    }
    at_ = offset;
    return true;
}

}  // namespace platform
