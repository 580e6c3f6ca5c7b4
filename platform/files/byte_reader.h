#pragma once
// A bounded cursor over bytes read from outside: every read is checked against the bytes
// left. A read that does not fit returns zero, moves nothing and sets a failure that sticks,
// so a reader can read a whole record and test Ok() once at the end.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace platform {

class ByteReader {
  public:
    ByteReader() = default;
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    explicit ByteReader(std::span<const char> bytes)
        : bytes_(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) {}

    // Little-endian, as every file of the program stores them. Defined here so that a reader's
    // loop over many small fields compiles to plain loads.
    uint8_t Uint8() { return static_cast<uint8_t>(LittleEndian<1>()); }
    int16_t Int16() { return static_cast<int16_t>(Uint16()); }
    uint16_t Uint16() { return static_cast<uint16_t>(LittleEndian<2>()); }
    int32_t Int32() { return static_cast<int32_t>(Uint32()); }
    uint32_t Uint32() { return static_cast<uint32_t>(LittleEndian<4>()); }
    int64_t Int64() { return static_cast<int64_t>(Uint64()); }
    uint64_t Uint64() { return LittleEndian<8>(); }
    float Float32() { return std::bit_cast<float>(Uint32()); }
    double Float64() { return std::bit_cast<double>(Uint64()); }

    // Big-endian, for the system's own formats (TZif).
    uint32_t Uint32BigEndian();
    int64_t Int64BigEndian();

    // The next `count` bytes, or an empty span (and a failure) when fewer are left.
    std::span<const uint8_t> Bytes(size_t count);
    // The next `count` bytes as text, or empty (and a failure) when fewer are left.
    std::string Text(size_t count);
    // Moves `count` bytes on; false (and a failure) when fewer are left.
    bool Skip(size_t count);
    // Moves to `offset` from the start; false (and a failure) past the end.
    bool Seek(size_t offset);

    // True while no read has failed.
    bool Ok() const { return ok_; }
    // True when `count` more bytes can be read; never fails the cursor.
    bool Has(size_t count) const { return ok_ && count <= Remaining(); }
    size_t Remaining() const { return bytes_.size() - at_; }
    size_t Position() const { return at_; }
    size_t Size() const { return bytes_.size(); }
    bool AtEnd() const { return at_ == bytes_.size(); }
    // Sets the failure by hand: a value read in bounds that the reader refuses.
    void Fail() { ok_ = false; }

  private:
    // The next `count` bytes, or null (and a failure) when fewer are left.
    const uint8_t* Take(size_t count) {
        if (!ok_ || count > Remaining()) {
            ok_ = false;
            return nullptr;
        }
        const uint8_t* at = bytes_.data() + at_;
        at_ += count;
        return at;
    }
    // A fixed width: one load on a little-endian machine.
    template <size_t N>
    uint64_t LittleEndian() {
        const uint8_t* p = Take(N);
        if (p == nullptr) return 0;
        uint64_t v = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&v, p, N);
        } else {
            for (size_t b = 0; b < N; ++b) v |= uint64_t{p[b]} << (8 * b);
        }
        return v;
    }

    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
    bool ok_ = true;
};

}  // namespace platform
