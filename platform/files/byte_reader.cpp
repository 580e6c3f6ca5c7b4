/*
 * Big-endian, span, text and cursor reads of ByteReader, each built on Take, so a short read gives
 * zero or empty and leaves the sticky failure set.
 */
#include "platform/files/byte_reader.h"

namespace platform {

uint32_t ByteReader::Uint32BigEndian() {
    const uint8_t* p = Take(4);
    if (p == nullptr) return 0;
    // Bytes 01 02 03 04 give 0x01020304.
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
    // A zero count returns before building a string from a pointer that may be null for an empty
    // span.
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
