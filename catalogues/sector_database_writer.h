#pragma once
// Writes a sector database: "sectors.hdr", the five star files, "deepsky.tab" and
// "sortdeep.tab", from records with their directions and magnitudes. Every data set of the
// program, the installed one and the test fixtures, is written by this one writer.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace catalogues {

struct StarToWrite {
    std::vector<uint8_t> record;        // a whole packed star record
    std::array<double, 3> direction{};  // J2000 equatorial, y to the pole; any non-zero length
    int32_t magnitude = 0;              // hundredths; gives the level and the class
};

struct DeepSkyToWrite {
    std::vector<uint8_t> record;  // a whole packed deep-sky record
    std::array<double, 3> direction{};
    int32_t magnitude = 0;  // hundredths; 8999 and above: none (last in the block)
    int32_t level = 0;      // 0..2
};

// Where a record went: its sector and the byte offset in the sector's block.
struct RecordPlace {
    int32_t sector = -1;
    int32_t offset = -1;
    bool fallback = false;  // placed by the nearest-miss rule at some level
};

struct SectorDatabaseResult {
    bool ok = false;
    std::string error;                 // what went wrong, when not ok
    std::vector<RecordPlace> stars;    // in the order given
    std::vector<RecordPlace> deepSky;  // in the order given
};

// Writes the database below `folder` (files under folder/dati, each replaced atomically).
// Blocks run by magnitude, equal magnitudes in the order given; the size order of each sector
// runs by decreasing |major axis|² / |position|², equal values by block offset. The same input
// always gives the same bytes. Refuses (ok false, no file touched) a record that does not walk
// to its own length, a zero direction, a deep-sky level outside 0..2 or a file beyond 2 GiB;
// "sectors.hdr" is written last, once every block file is in place.
SectorDatabaseResult WriteSectorDatabase(const std::filesystem::path& folder,
                                         std::span<const StarToWrite> stars,
                                         std::span<const DeepSkyToWrite> deepSky);

}  // namespace catalogues
