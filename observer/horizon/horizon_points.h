#pragma once
// The observer's horizon profile: points of azimuth and altitude, the point-vector block that
// profile files and situation files store, and the ".ori" profile file.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/files/byte_reader.h"

namespace observer {

struct HorizonPoint {
    // Azimuth, tenths of a degree, 0 to 3600.
    int32_t x;
    // 900 minus the altitude in tenths of a degree: 0 zenith, 900 horizon, 1800 nadir.
    int32_t y;

    friend bool operator==(const HorizonPoint&, const HorizonPoint&) = default;
};

// The stored profile. The editor keeps it sorted by x with one point per x; a file's points are
// taken as they are.
extern std::vector<HorizonPoint> HorizonPoints;
// Nonzero when the horizon line and the ground are drawn.
extern int32_t ShowHorizonLine;
// Bit 0 azimuth labels, bit 1 cardinal points, bit 2 landscape picture.
extern uint32_t HorizonFlags;
inline constexpr uint32_t kHorizonAzimuthLabels = 1u << 0;
inline constexpr uint32_t kHorizonCardinalPoints = 1u << 1;
inline constexpr uint32_t kHorizonLandscapeShown = 1u << 2;

// Start values: no points, line hidden, no flags, no landscape file name.
void SetHorizonStartValues();

// Writes the int32 count and each point as int32 x, y (little-endian). False when anything is
// written short.
bool WritePointVector(std::FILE* file, std::span<const HorizonPoint> points);

// Reads a block written by WritePointVector into `points`. `bytes_left` bounds the block (the
// rest of an embedded record); nullopt takes the rest of the file. A negative count, a count the
// bytes left cannot hold, or a short point fails, with `points` unchanged.
bool ReadPointVector(std::FILE* file, std::vector<HorizonPoint>& points,
                     std::optional<int64_t> bytes_left = std::nullopt);
// The same from a cursor: the block is bounded by the bytes the cursor has left. On failure
// `points` is unchanged and the cursor failed.
bool ParsePointVector(platform::ByteReader& reader, std::vector<HorizonPoint>& points);

// The tag that starts a profile file.
inline constexpr char kHorizonFileTag[9] = {'O', 'R', 'I', 'Z', 'Z', 'O', 'N', 'T', 'E'};

// A profile file on an open stream: the tag, then the point vector.
bool WriteHorizonProfile(std::FILE* file, std::span<const HorizonPoint> points);
// Refuses a stream that does not start with the tag before reading anything else; `points`
// changes only on success.
bool ReadHorizonProfile(std::FILE* file, std::vector<HorizonPoint>& points);

enum class HorizonFileStatus {
    Read,
    CannotRead,       // missing, not a regular file, unreadable or too large
    NotAHorizonFile,  // it does not start with the tag
    Damaged,          // the tag, then no whole point vector
};

// The longest profile file read (2 million points); a longer one cannot be read.
inline constexpr size_t kHorizonFileLimit = size_t{16} << 20;

// A profile file's bytes (bytes after the point vector are ignored); `points` changes only when
// the result is Read.
HorizonFileStatus ParseHorizonProfile(std::span<const uint8_t> bytes, std::vector<HorizonPoint>& points);

// The same on a file chosen by the user (UTF-8 path); the file is replaced only once complete.
bool SaveHorizonFile(const std::string& path, std::span<const HorizonPoint> points);
HorizonFileStatus ReadHorizonFile(const std::string& path, std::vector<HorizonPoint>& points);
// ReadHorizonFile, true when it read the profile.
bool LoadHorizonFile(const std::string& path, std::vector<HorizonPoint>& points);

}  // namespace observer
