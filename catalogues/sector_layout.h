#pragma once
// The fixed shape of the sector database: the five-level mesh numbering, the magnitude bands,
// the radius tables, the file names and the 272-byte record of "sectors.hdr".

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/files/byte_reader.h"

namespace catalogues {

inline constexpr int32_t kSectorLevels = 5;
inline constexpr int32_t kSectorCount = 6820;
inline constexpr int32_t kMagnitudeClasses = 20;
inline constexpr size_t kSectorRecordBytes = 272;
// Deep-sky objects live in the sectors of levels 0..2 only.
inline constexpr int32_t kDeepSkyLevels = 3;

// First sector of each level, and the end.
inline constexpr std::array<int32_t, kSectorLevels + 1> LevelStart = {0, 20, 100, 420, 1700, 6820};
// Upper bound (hundredths of a magnitude) of each level's star band.
inline constexpr std::array<int32_t, kSectorLevels> LevelMagnitudeLimit = {600, 800, 900, 1100, 65535};
// Cosine of the radius within which a direction can lie in a sector of the level.
inline constexpr std::array<double, kSectorLevels> LevelContainCos = {0.77292, 0.92563, 0.97977, 0.99482,
                                                                      0.99869};

// The star file of each level and the deep-sky files, below the data folder.
inline constexpr std::array<std::string_view, kSectorLevels> kStarFileNames = {
    "dati/sect_6.tab", "dati/sect6_8.tab", "dati/sect8_9.tab", "dati/sect9_11.tab", "dati/sect11_.tab"};
inline constexpr std::string_view kSectorHeaderFileName = "dati/sectors.hdr";
inline constexpr std::string_view kDeepSkyFileName = "dati/deepsky.tab";
inline constexpr std::string_view kDeepSkySizeOrderFileName = "dati/sortdeep.tab";

// The level of sector `a` (0..6819); -1 outside.
constexpr int32_t SectorLevel(int32_t a) {
    for (int32_t level = 0; level < kSectorLevels; ++level)
        if (a >= LevelStart[level] && a < LevelStart[level + 1]) return level;
    return -1;
}
// The first of the four children of sector `a` (levels 0..3).
constexpr int32_t FirstChildSector(int32_t a) {
    const int32_t level = SectorLevel(a);
    return LevelStart[level + 1] + 4 * (a - LevelStart[level]);
}
// The parent of sector `a` (levels 1..4).
constexpr int32_t ParentSector(int32_t a) {
    const int32_t level = SectorLevel(a);
    return LevelStart[level - 1] + (a - LevelStart[level]) / 4;
}
// The level of a star of magnitude `m` (hundredths): its band.
constexpr int32_t StarLevelOfMagnitude(int32_t m) {
    for (int32_t level = 0; level < kSectorLevels; ++level)
        if (m < LevelMagnitudeLimit[level]) return level;
    return kSectorLevels - 1;
}
// The magnitude class of `m`: one per whole magnitude, brighter than 1.00 in class 0, 19.00 and
// fainter (and no magnitude) in class 19.
constexpr int32_t MagnitudeClass(int32_t m) {
    const int32_t c = m < 0 ? 0 : m / 100;
    return c > kMagnitudeClasses - 1 ? kMagnitudeClasses - 1 : c;
}

using Float3 = std::array<float, 3>;

// One record of "sectors.hdr" as stored: the words the loader sets at run time are written as
// zero and never read back.
struct SectorHeader {
    std::array<Float3, 3> corners{};  // clockwise seen from outside
    Float3 centre{};
    int32_t level = 0;
    int32_t starOffset = 0;     // in the star file of the level
    int32_t deepSkyOffset = 0;  // in the deep-sky file
    std::array<int32_t, kMagnitudeClasses> starCumulative{};
    std::array<int32_t, kMagnitudeClasses> deepSkyCumulative{};

    // One record at the reader's place; nullopt (and the reader failed) when cut short.
    static std::optional<SectorHeader> Read(platform::ByteReader& reader);
    // Appends exactly kSectorRecordBytes.
    void Write(std::vector<uint8_t>& out) const;
};

}  // namespace catalogues
