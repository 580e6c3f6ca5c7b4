/*
 * Serialises and parses one little-endian "sectors.hdr" record. Read consumes fields in exactly
 * the order Write emits them, and skips the gaps that Write fills with zeros. The sizes add up as
 * 48 bytes of corners and centre, 4 zero, level, 12 zero, two offsets, 20 zero, 80 bytes of star
 * sizes, 16 zero and 80 bytes of deep-sky sizes, for 272 in all.
 */
#include "catalogues/sector_layout.h"

#include <bit>

namespace catalogues {

namespace {

// Low byte first, matching the little-endian layout of the file.
void PutUint32(std::vector<uint8_t>& out, uint32_t v) {
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(v >> (8 * b)));
}
void PutFloat3(std::vector<uint8_t>& out, const Float3& v) {
    // bit_cast stores the float's exact IEEE-754 bit pattern, with no numeric conversion.
    for (float f : v) PutUint32(out, std::bit_cast<uint32_t>(f));
}
void PutZeros(std::vector<uint8_t>& out, size_t count) { out.insert(out.end(), count, 0); }
Float3 TakeFloat3(platform::ByteReader& reader) {
    Float3 v{};
    for (float& f : v) f = reader.Float32();
    return v;
}

}  // namespace

// The reader's state is checked only after the last field, and a header is returned only when the
// reader reports no failure.
std::optional<SectorHeader> SectorHeader::Read(platform::ByteReader& reader) {
    SectorHeader h;
    for (Float3& corner : h.corners) corner = TakeFloat3(reader);
    h.centre = TakeFloat3(reader);
    reader.Skip(4);
    h.level = reader.Int32();
    reader.Skip(12);
    h.starOffset = reader.Int32();
    h.deepSkyOffset = reader.Int32();
    reader.Skip(20);
    for (int32_t& size : h.starCumulative) size = reader.Int32();
    reader.Skip(16);
    for (int32_t& size : h.deepSkyCumulative) size = reader.Int32();
    if (!reader.Ok()) return std::nullopt;
    return h;
}

// Any change to the field order or the gap sizes here must be mirrored in Read, and the total must
// stay at kSectorRecordBytes.
void SectorHeader::Write(std::vector<uint8_t>& out) const {
    for (const Float3& corner : corners) PutFloat3(out, corner);
    PutFloat3(out, centre);
    PutZeros(out, 4);
    PutUint32(out, static_cast<uint32_t>(level));
    PutZeros(out, 12);
    PutUint32(out, static_cast<uint32_t>(starOffset));
    PutUint32(out, static_cast<uint32_t>(deepSkyOffset));
    PutZeros(out, 20);
    for (int32_t size : starCumulative) PutUint32(out, static_cast<uint32_t>(size));
    PutZeros(out, 16);
    for (int32_t size : deepSkyCumulative) PutUint32(out, static_cast<uint32_t>(size));
}

}  // namespace catalogues
