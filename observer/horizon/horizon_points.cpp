/*
 * Holds the stored horizon profile and its switches as globals and moves point vectors between
 * them and bytes: an int32 count followed by int32 x, y pairs. The stream reader bounds the block
 * by the bytes left, reads it whole into a buffer and hands it to ParsePointVector. The whole-file
 * path uses the same parser, so a count the data cannot hold is refused before anything is
 * allocated. Profile files put the tag in front, are saved through an atomic write and are read
 * through a size-limited whole-file read.
 */
#include "observer/horizon/horizon_points.h"

#include <sys/stat.h>

#include <bit>
#include <cstring>

#include "observer/horizon/landscape.h"
#include "platform/files/atomic_write.h"
#include "platform/files/paths.h"
#include "platform/files/whole_file.h"

namespace observer {

// WriteInt32 writes each int's bytes as they lie in memory, so the stored little-endian order
// holds only on a little-endian host.
static_assert(std::endian::native == std::endian::little, "point vectors are little-endian");

std::vector<HorizonPoint> HorizonPoints;
int32_t ShowHorizonLine;
uint32_t HorizonFlags;

void SetHorizonStartValues() {
    HorizonPoints.clear();
    // Releases the capacity as well as the points.
    HorizonPoints.shrink_to_fit();
    ShowHorizonLine = 0;
    HorizonFlags = 0;
    LandscapeFileName.clear();
}

namespace {

bool WriteInt32(std::FILE* file, int32_t value) { return std::fwrite(&value, sizeof value, 1, file) == 1; }

// Each point is two int32 values, x then y.
constexpr int64_t kPointBytes = 8;

// Bytes from the stream's position to its end; nullopt when the stream cannot tell.
std::optional<int64_t> BytesToEnd(std::FILE* file) {
    struct stat status {};
    const long position = std::ftell(file);
    // A pipe or other non-regular file has no size to bound the count with, so the read is
    // refused.
    if (position < 0 || ::fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return static_cast<int64_t>(status.st_size) - position;
}

}  // namespace

bool WritePointVector(std::FILE* file, std::span<const HorizonPoint> points) {
    // The count comes first so a reader can bound the block before reading any point.
    if (!WriteInt32(file, static_cast<int32_t>(points.size()))) return false;
    for (const HorizonPoint& p : points) {
        if (!WriteInt32(file, p.x) || !WriteInt32(file, p.y)) return false;
    }
    return true;
}

bool ParsePointVector(platform::ByteReader& reader, std::vector<HorizonPoint>& points) {
    const int32_t count = reader.Int32();
    // Dividing instead of multiplying cannot overflow: with 20 bytes remaining, 20 / 8 = 2, so a
    // count of 3 fails.
    if (!reader.Ok() || count < 0 || static_cast<uint64_t>(count) > reader.Remaining() / kPointBytes) {
        reader.Fail();
        return false;
    }
    // The points go into a fresh vector, so the caller's vector stays as it was if the reader runs
    // short.
    std::vector<HorizonPoint> read(static_cast<size_t>(count));
    for (HorizonPoint& p : read) {
        p.x = reader.Int32();
        p.y = reader.Int32();
    }
    if (!reader.Ok()) return false;
    points = std::move(read);
    return true;
}

bool ReadPointVector(std::FILE* file, std::vector<HorizonPoint>& points, std::optional<int64_t> bytes_left) {
    if (!bytes_left) bytes_left = BytesToEnd(file);
    // Fewer than 4 bytes cannot hold even the count.
    if (!bytes_left || *bytes_left < 4) return false;
    std::vector<uint8_t> block(4);
    if (std::fread(block.data(), 1, block.size(), file) != block.size()) return false;
    const int32_t count = platform::ByteReader(std::span<const uint8_t>(block)).Int32();
    // Nothing is read or allocated for a count the block cannot hold.
    if (count < 0 || count > (*bytes_left - 4) / kPointBytes) return false;
    // The 4 count bytes stay at the front, so ParsePointVector reads the count again and checks it
    // against this buffer.
    block.resize(4 + static_cast<size_t>(count) * kPointBytes);
    if (std::fread(block.data() + 4, 1, block.size() - 4, file) != block.size() - 4) return false;
    platform::ByteReader reader{std::span<const uint8_t>(block)};
    return ParsePointVector(reader, points);
}

bool WriteHorizonProfile(std::FILE* file, std::span<const HorizonPoint> points) {
    // All 9 tag bytes are written; the array has no terminator.
    return std::fwrite(kHorizonFileTag, 1, sizeof kHorizonFileTag, file) == sizeof kHorizonFileTag &&
           WritePointVector(file, points);
}

bool ReadHorizonProfile(std::FILE* file, std::vector<HorizonPoint>& points) {
    char tag[sizeof kHorizonFileTag];
    if (std::fread(tag, 1, sizeof tag, file) != sizeof tag) return false;
    // A wrong tag fails before the point vector is touched.
    if (std::memcmp(tag, kHorizonFileTag, sizeof tag) != 0) return false;
    return ReadPointVector(file, points);
}

bool SaveHorizonFile(const std::string& path, std::span<const HorizonPoint> points) {
    // The path is resolved for writing, and the profile is written through a callback on the
    // stream WriteFileAtomically provides.
    return platform::WriteFileAtomically(platform::ResolvePathForWrite(path),
                                         [&](std::FILE* file) { return WriteHorizonProfile(file, points); });
}

HorizonFileStatus ParseHorizonProfile(std::span<const uint8_t> bytes, std::vector<HorizonPoint>& points) {
    // Too few bytes for the tag count as not a profile file, not as damaged.
    if (bytes.size() < sizeof kHorizonFileTag ||
        std::memcmp(bytes.data(), kHorizonFileTag, sizeof kHorizonFileTag) != 0)
        return HorizonFileStatus::NotAHorizonFile;
    platform::ByteReader reader(bytes.subspan(sizeof kHorizonFileTag));
    // Once the tag matches, any failure of the vector is Damaged; bytes after it are not looked
    // at.
    return ParsePointVector(reader, points) ? HorizonFileStatus::Read : HorizonFileStatus::Damaged;
}

HorizonFileStatus ReadHorizonFile(const std::string& path, std::vector<HorizonPoint>& points) {
    const platform::WholeFile file =
        platform::ReadWholeFile(platform::ResolvePathForRead(path), kHorizonFileLimit);
    // Any failure of the whole-file read, including a file over kHorizonFileLimit, is CannotRead.
    if (!file.Ok()) return HorizonFileStatus::CannotRead;
    return ParseHorizonProfile(file.bytes, points);
}

bool LoadHorizonFile(const std::string& path, std::vector<HorizonPoint>& points) {
    // CannotRead, NotAHorizonFile and Damaged all become false.
    return ReadHorizonFile(path, points) == HorizonFileStatus::Read;
}

}  // namespace observer
