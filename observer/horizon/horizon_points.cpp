#include "observer/horizon/horizon_points.h"

#include <sys/stat.h>

#include <bit>
#include <cstring>

#include "foundation/files/utf8_files.h"
#include "observer/horizon/landscape.h"
#include "platform/files/atomic_write.h"
#include "platform/files/paths.h"

namespace observer {

static_assert(std::endian::native == std::endian::little, "point vectors are little-endian");

std::vector<HorizonPoint> HorizonPoints;
int32_t ShowHorizonLine;
uint32_t HorizonFlags;

void SetHorizonStartValues() {
    HorizonPoints.clear();
    HorizonPoints.shrink_to_fit();
    ShowHorizonLine = 0;
    HorizonFlags = 0;
    LandscapeFileName.clear();
}

namespace {

bool WriteInt32(std::FILE* file, int32_t value) { return std::fwrite(&value, sizeof value, 1, file) == 1; }

bool ReadInt32(std::FILE* file, int32_t& value) { return std::fread(&value, sizeof value, 1, file) == 1; }

// Bytes from the stream's position to its end; nullopt when the stream cannot tell.
std::optional<int64_t> BytesToEnd(std::FILE* file) {
    struct stat status {};
    const long position = std::ftell(file);
    if (position < 0 || ::fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return static_cast<int64_t>(status.st_size) - position;
}

}  // namespace

bool WritePointVector(std::FILE* file, std::span<const HorizonPoint> points) {
    if (!WriteInt32(file, static_cast<int32_t>(points.size()))) return false;
    for (const HorizonPoint& p : points) {
        if (!WriteInt32(file, p.x) || !WriteInt32(file, p.y)) return false;
    }
    return true;
}

bool ReadPointVector(std::FILE* file, std::vector<HorizonPoint>& points, std::optional<int64_t> bytes_left) {
    if (!bytes_left) bytes_left = BytesToEnd(file);
    if (!bytes_left) return false;
    int32_t count = 0;
    if (*bytes_left < 4 || !ReadInt32(file, count)) return false;
    if (count < 0 || int64_t{count} * 8 > *bytes_left - 4) return false;
    std::vector<HorizonPoint> read(static_cast<size_t>(count));
    for (HorizonPoint& p : read) {
        if (!ReadInt32(file, p.x) || !ReadInt32(file, p.y)) return false;
    }
    points = std::move(read);
    return true;
}

bool WriteHorizonProfile(std::FILE* file, std::span<const HorizonPoint> points) {
    return std::fwrite(kHorizonFileTag, 1, sizeof kHorizonFileTag, file) == sizeof kHorizonFileTag &&
           WritePointVector(file, points);
}

bool ReadHorizonProfile(std::FILE* file, std::vector<HorizonPoint>& points) {
    char tag[sizeof kHorizonFileTag];
    if (std::fread(tag, 1, sizeof tag, file) != sizeof tag) return false;
    if (std::memcmp(tag, kHorizonFileTag, sizeof tag) != 0) return false;
    return ReadPointVector(file, points);
}

bool SaveHorizonFile(const std::string& path, std::span<const HorizonPoint> points) {
    return platform::WriteFileAtomically(platform::ResolvePathForWrite(path),
                                         [&](std::FILE* file) { return WriteHorizonProfile(file, points); });
}

bool LoadHorizonFile(const std::string& path, std::vector<HorizonPoint>& points) {
    foundation::FileHandle file = foundation::OpenFileUtf8(path, "rb");
    return file && ReadHorizonProfile(file.get(), points);
}

}  // namespace observer
