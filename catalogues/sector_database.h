#pragma once
// The sector database in memory: the 6820 sectors read from "sectors.hdr", their star and
// deep-sky lists loaded on demand to a magnitude depth, the memory budget that evicts the
// oldest, and the size order of the deep-sky objects.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "catalogues/records.h"
#include "catalogues/sector_layout.h"

namespace catalogues {

// One sector: the words of its "sectors.hdr" record, then the words set at run time.
struct SectorRecord {
    std::array<Float3, 3> corners{};  // clockwise seen from outside
    Float3 centre{};
    int32_t level = 0;
    int32_t starOffset = 0;     // block start in the star file of the level
    int32_t deepSkyOffset = 0;  // block start in the deep-sky file
    std::array<int32_t, kMagnitudeClasses> starCumulative{};
    std::array<int32_t, kMagnitudeClasses> deepSkyCumulative{};

    int32_t visible = 0;
    int32_t starDepth = 0;     // 0 nothing loaded, else the class 1..19 the list covers
    int32_t deepSkyDepth = 0;  // the same for the deep-sky list
    int32_t age = 0;           // frames since a part was loaded
    uint32_t starBytes = 0;    // bytes of the star block held by `stars`
    uint32_t deepSkyBytes = 0;
    std::vector<std::byte> stars;    // the leading starBytes bytes of the block; whole records
    std::vector<std::byte> deepSky;  // the same for the deep-sky block
    bool hasStars = false;           // the star list exists (possibly empty)
    bool hasDeepSky = false;
};

inline constexpr int32_t kNearSectorMarkCount = kSectorCount + 1;

extern std::array<SectorRecord, kSectorCount> SectorTable;
// Written by MarkSectorsNearDirection; the last entry is always 1.
extern std::array<int32_t, kNearSectorMarkCount> NearSectorMarks;

extern int32_t MaxSectorLevel;       // deepest level the current view needs
extern int32_t VisibleSectorCount;   // marked visible by the last marking
extern int32_t LoadedSectorCount;    // sectors with at least one loaded part
extern uint32_t StarBytesLoaded;     // sum of starBytes over all sectors
extern uint32_t DeepSkyBytesLoaded;  // sum of deepSkyBytes
extern int32_t LoadingSector;        // the sector being read, -1 otherwise; never evicted
extern std::array<double, kSectorLevels> SectorRadiusThreshold;
// Per sector: byte offsets of its deep-sky records by decreasing size, ending with -1.
extern std::array<std::vector<int32_t>, kSectorCount> DeepSkySizeOrder;
// Per sector: offset of the first record without magnitude when the order was built; 0 when read.
extern std::array<int32_t, kSectorCount> DeepSkyNoMagnitudeOffset;

// The external-star buffer: star records end to end, filled by the external catalogue readers.
extern std::vector<std::byte> ExternalStars;
extern uint32_t ExternalStarsSize;      // bytes used
extern uint32_t ExternalStarsCapacity;  // bytes allocated
// Right ascension from, to, declination from, to (radians); all -1 when nothing is loaded.
extern std::array<double, 4> ExternalLoadedArea;
// Drops the buffer: size and capacity 0. ExternalLoadedArea is the caller's.
void FreeExternalStarBuffer();

// Fixed settings read here (start values in brackets).
extern int32_t StarLimitingMagnitude;     // hundredths [700]
extern int32_t DeepSkyLimitingMagnitude;  // hundredths [750]
extern int32_t DeepSkyActive;             // [1]
extern int32_t DeepSkySymbols;            // [1]
extern int32_t UseExternalCatalogue;      // [0]

// Start values of everything above: 6820 zeroed sectors with no lists, marks 0, counters 0,
// LoadingSector -1, no size order, the external buffer empty, the settings at their start
// values, the file handles closed, no messages reported yet. The seams below keep their binding.
void InitSectorDatabaseGlobals();

// Start-up load of "dati/sectors.hdr". Missing or short: message 40208, ExitProgram(4). A sector
// whose record is inconsistent (level, sizes, block beyond its file) is left empty and logged.
// Fills the degree sine and cosine tables, then loads the deep-sky size order.
void LoadStarDatabase();

// Makes the sector's star list cover class starDepth and its deep-sky list deepSkyDepth (both
// clamped to 0..19; deep-sky only for levels 0..2). A sector outside 0..6819 does nothing.
void EnsureSectorLoaded(int32_t sector, int32_t starDepth, int32_t deepSkyDepth);
// The readers behind it: set the list to the block's leading cumulative[depth] bytes, reading
// only what is not yet loaded. A short read keeps the whole records read and sets the depth the
// kept bytes fully cover.
void LoadSectorStars(int32_t sector, int32_t depth);
void LoadSectorDeepSky(int32_t sector, int32_t depth);

// Frees the loaded sector of greatest age (lower number on ties), never LoadingSector, after
// the sky images and the external buffer. 0 when something was freed; -1 when nothing could
// be and mayExit is false; with mayExit true, message 40400 and ExitProgram(2).
int32_t EvictOneSector(bool mayExit);
int32_t EvictSectorForMemory();

// Reads "dati/sortdeep.tab", or builds the order from the deep-sky blocks and writes it.
void LoadDeepSkySizeOrder();

// Unloads both parts of every sector; with UseExternalCatalogue off also the external buffer.
void FreeAllSectors();

// Seams bound by higher layers; each may be empty.
// Releases one background sky image (the argument: -1 any); true when one was released.
using SkyImageEvictor = std::function<bool(int32_t)>;
void SetEvictSkyImage(SkyImageEvictor evictor);
// Receives a read error text for showing after the frame in progress.
using DeferredMessageSink = std::function<void(const std::string&)>;
void SetDeferredMessageSink(DeferredMessageSink sink);
// Lets the window system process its waiting messages during a long start-up load; the shell
// sets it while its start-up window is up and clears it after.
using StartupMessagePump = std::function<void()>;
void SetStartupMessagePump(StartupMessagePump pump);
// Reads out.size() bytes at `offset` of `file` into `out`; returns how many arrived, or -1 when
// the seek failed. The default seeks and freads; tests wrap it to count.
using SectorBlockReader = std::function<int64_t(std::FILE* file, int64_t offset, std::span<std::byte> out)>;
void SetSectorBlockReader(SectorBlockReader reader);  // empty: the default
int64_t ReadSectorBlockBytes(std::FILE* file, int64_t offset, std::span<std::byte> out);

}  // namespace catalogues

namespace catalogues {

// The pure steps of the loaders, for the loaders and the fuzz target.

// The sizes of the block files a header is checked against; -1 for a file that is missing.
struct BlockFileSizes {
    std::array<int64_t, kSectorLevels> stars{-1, -1, -1, -1, -1};
    int64_t deepSky = -1;
};
// Whether the "sectors.hdr" record of `sector` can be trusted: its level is that of its index,
// its cumulative sizes are non-negative and never decrease, and its blocks end inside their
// files (a missing file is not checked).
bool SectorHeaderIsSound(const SectorHeader& header, int32_t sector, const BlockFileSizes& sizes);

// How much of a block read from `start` (a record boundary) to the end of `bytes` to keep:
// up to the last whole record, and the deepest class (at most `depth`) the kept bytes cover.
struct KeptBlock {
    size_t bytes = 0;    // kept bytes from the block's first byte
    int32_t depth = 0;   // deepest class d <= depth with cumulative[d] <= bytes; 0 when none
    bool whole = false;  // nothing was cut
};
KeptBlock KeepWholeRecords(std::span<const std::byte> bytes, size_t start, RecordKind kind,
                           const std::array<int32_t, kMagnitudeClasses>& cumulative, int32_t depth);

// The lists of "sortdeep.tab" when the file is sound against the deep-sky sizes of `table`:
// the total equals the sum of the counts, the file ends with the last list, each list ends
// with -1 and every other value is an offset inside its sector's block.
std::optional<std::vector<std::vector<int32_t>>> ParseDeepSkySizeOrder(
    std::span<const uint8_t> bytes, std::span<const SectorRecord, kSectorCount> table);

}  // namespace catalogues
