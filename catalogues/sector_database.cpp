/*
 * Holds the sector table and fills each sector's star and deep-sky lists from block files on
 * demand, reading only the bytes that a deeper magnitude class adds. LoadStarDatabase reads the
 * header file, checks each record against the block file sizes, then reads or builds the deep-sky
 * size order. EnsureSectorLoaded routes to LoadSectorStars or LoadSectorDeepSky, which both hand
 * LoadPart a PartAccess of references into the sector, so a single loader updates the lists and
 * the global totals. EvictOneSector frees memory for them, never touching LoadingSector. Open
 * files, reported errors and the seams live in one function-local LoaderState.
 */
#include "catalogues/sector_database.h"

#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <new>
#include <numbers>
#include <string>
#include <system_error>
#include <utility>

#include "foundation/common/exit_program.h"
#include "foundation/files/data_files.h"
#include "foundation/files/startup_log.h"
#include "foundation/geometry/frames.h"
#include "foundation/text/message_box.h"
#include "foundation/text/translation.h"
#include "foundation/units/cache_budgets.h"
#include "platform/files/atomic_write.h"
#include "platform/files/byte_reader.h"

namespace catalogues {

std::array<SectorRecord, kSectorCount> SectorTable;
std::array<int32_t, kNearSectorMarkCount> NearSectorMarks{};
int32_t MaxSectorLevel = 0;
int32_t VisibleSectorCount = 0;
int32_t LoadedSectorCount = 0;
uint32_t StarBytesLoaded = 0;
uint32_t DeepSkyBytesLoaded = 0;
// Set by the loaders before any eviction and reset by LoadPart on every exit, so the sector being
// filled is never chosen by EvictOneSector.
int32_t LoadingSector = -1;
std::array<double, kSectorLevels> SectorRadiusThreshold{};
std::array<std::vector<int32_t>, kSectorCount> DeepSkySizeOrder;
std::array<int32_t, kSectorCount> DeepSkyNoMagnitudeOffset{};

std::vector<std::byte> ExternalStars;
uint32_t ExternalStarsSize = 0;
uint32_t ExternalStarsCapacity = 0;
std::array<double, 4> ExternalLoadedArea{-1.0, -1.0, -1.0, -1.0};

int32_t StarLimitingMagnitude = 700;
int32_t DeepSkyLimitingMagnitude = 750;
int32_t DeepSkyActive = 1;
int32_t DeepSkySymbols = 1;
int32_t UseExternalCatalogue = 0;

namespace {

// The header file is one fixed-size record per sector, end to end; LoadStarDatabase ends the
// program when it reads fewer bytes than this.
constexpr size_t kHeaderFileBytes = size_t{kSectorCount} * kSectorRecordBytes;

// An open block file with the opener's remembered alternative folder.
struct BlockFile {
    // Opened lazily by LoadPart and kept open between loads, unless the opener found the file in
    // an alternative folder.
    foundation::FileHandle handle;
    // Passed to every OpenDataFileInFolders call for this file, including the size probe in
    // LoadStarDatabase.
    int32_t remembered = -1;
    // Bytes read ahead: a view loads neighbouring blocks one after the other, and on this kind
    // of system a call per block costs more than the bytes it reads.
    int64_t windowStart = 0;
    size_t windowBytes = 0;         // of `window` that hold the file's bytes
    std::vector<std::byte> window;  // kReadAhead once used, never shrunk (no zeroing per read)
};

// 256 KiB; a single read larger than this bypasses the window entirely.
constexpr size_t kReadAhead = size_t{256} << 10;

// A single instance exists, reached through State(); star files are indexed by sector level, and
// there is one deep-sky file for every level that has one.
struct LoaderState {
    std::array<BlockFile, kSectorLevels> starFiles;
    BlockFile deepSkyFile;
    std::bitset<kSectorCount> reported;          // a read error was reported for the sector
    std::bitset<kSectorCount> sizeOrderChecked;  // the size order was checked against the block
    SkyImageEvictor evictSkyImage;
    DeferredMessageSink deferredMessages;
    SectorBlockReader blockReader;
    StartupMessagePump messagePump;
};

LoaderState& State() {
    static LoaderState state;
    return state;
}

// Does nothing when no pump is bound.
void PumpStartupMessages(int times) {
    const auto& pump = State().messagePump;
    for (int i = 0; pump && i < times; ++i) pump();
}

// A block's bytes through the file's read-ahead window; the test reader, when set, sees every
// read itself. Same result as ReadSectorBlockBytes.
int64_t ReadBlockBytes(BlockFile& file, int64_t offset, std::span<std::byte> out) {
    // With a test reader bound, every read goes to it, so counts stay per block; oversized or
    // negative-offset reads also go direct and leave the window alone.
    if (State().blockReader || out.size() > kReadAhead || offset < 0)
        return ReadSectorBlockBytes(file.handle.get(), offset, out);
    // Example: windowStart 1000, windowBytes 262144, offset 5000, size 100: 4000 + 100 fits, so no
    // file access. The unsigned subtraction runs only after offset >= windowStart holds.
    const bool inside =
        offset >= file.windowStart && uint64_t(offset - file.windowStart) + out.size() <= file.windowBytes;
    if (!inside) {
        file.window.resize(kReadAhead);
        // Emptied before the refill, so a failed read leaves no stale bytes that would be credited
        // to the new start.
        file.windowBytes = 0;
        const int64_t got = ReadSectorBlockBytes(file.handle.get(), offset, file.window);
        if (got < 0) return -1;
        file.windowBytes = static_cast<size_t>(got);
        file.windowStart = offset;
    }
    const size_t from = static_cast<size_t>(offset - file.windowStart);
    // Near the file end the window holds fewer bytes than asked; the shorter count is returned,
    // exactly as a direct read would return it.
    const size_t count = std::min(out.size(), file.windowBytes - from);
    std::copy_n(file.window.begin() + static_cast<std::ptrdiff_t>(from), count, out.begin());
    return static_cast<int64_t>(count);
}

bool InRange(int32_t sector) { return sector >= 0 && sector < kSectorCount; }
int32_t ClampDepth(int32_t depth) { return std::clamp(depth, 0, kMagnitudeClasses - 1); }

// The argument -1 asks for any image; false when no evictor is bound.
bool EvictSkyImage() {
    const auto& evictor = State().evictSkyImage;
    return evictor && evictor(-1);
}

// Read errors come up while a frame is drawn: log them now, show them after the frame, once per
// sector in the run.
void ReportReadError(int32_t sector, const char* format) {
    auto& state = State();
    if (state.reported.test(static_cast<size_t>(sector))) return;
    state.reported.set(static_cast<size_t>(sector));
    char text[96];
    std::snprintf(text, sizeof text, format, sector);
    foundation::WriteStartupLogText(std::string(text) + "\n");
    if (state.deferredMessages) state.deferredMessages(text);
}

// Leaves the stream positioned at its end; -1 for a null handle or a failed seek or tell.
int64_t FileSize(std::FILE* file) {
    if (file == nullptr || std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long size = std::ftell(file);
    return size < 0 ? -1 : int64_t{size};
}

bool HasLoadedPart(const SectorRecord& s) { return s.hasStars || s.hasDeepSky; }

// Frees both parts of a sector and takes them out of the totals.
void UnloadSector(SectorRecord& s) {
    // A sector with no part is skipped, so LoadedSectorCount drops once per loaded sector only.
    // The age is left as it is.
    if (!HasLoadedPart(s)) return;
    StarBytesLoaded -= s.starBytes;
    DeepSkyBytesLoaded -= s.deepSkyBytes;
    s.stars = {};
    s.deepSky = {};
    s.starBytes = s.deepSkyBytes = 0;
    s.starDepth = s.deepSkyDepth = 0;
    s.hasStars = s.hasDeepSky = false;
    --LoadedSectorCount;
}

// Each bad_alloc frees one item through EvictSectorForMemory, which shows a message and calls
// ExitProgram when nothing is left, then retries the same size.
void ResizeOrEvict(std::vector<std::byte>& list, size_t size) {
    for (;;) {
        try {
            list.resize(size);
            return;
        } catch (const std::bad_alloc&) {
            EvictSectorForMemory();
        }
    }
}

// The words of one part of a sector, so that one loader serves both.
struct PartAccess {
    RecordKind kind;
    std::vector<std::byte>& list;
    uint32_t& bytes;
    int32_t& depth;
    bool& present;
    // cumulative[d] is the byte count of the block that covers classes 0..d.
    const std::array<int32_t, kMagnitudeClasses>& cumulative;
    int32_t blockOffset;
    uint32_t& totalLoaded;
    BlockFile& file;
    std::string_view fileName;
    const char* seekError;
    const char* readError;
};

// Bytes asked of the file at a time: the list grows only as bytes arrive, so a header that
// claims a huge block cannot make a huge allocation.
constexpr size_t kReadStep = size_t{1} << 20;

// Example: cumulative[depth] 3000 with 1200 bytes held reads 1800 bytes from blockOffset + 1200;
// with 1200 held and 800 wanted it only shrinks the list and the total, without touching the file.
void LoadPart(int32_t sector, int32_t depth, PartAccess part) {
    SectorRecord& s = SectorTable[static_cast<size_t>(sector)];
    const bool hadPart = HasLoadedPart(s);
    const size_t old = part.bytes;
    // A negative cumulative size counts as 0 and empties the list.
    const size_t wanted = static_cast<size_t>(std::max(part.cumulative[static_cast<size_t>(depth)], 0));
    int32_t keptDepth = depth;

    if (wanted <= old) {
        // Assigning an empty vector also releases the capacity, which resize(0) would keep.
        if (wanted == 0)
            part.list = {};
        else
            part.list.resize(wanted);
        part.totalLoaded -= static_cast<uint32_t>(old - wanted);
        part.bytes = static_cast<uint32_t>(wanted);
    } else {
        int32_t fromAlternative = 0;
        if (!part.file.handle)
            part.file.handle = foundation::OpenDataFileInFolders(std::string(part.fileName), "rb",
                                                                 &fromAlternative, part.file.remembered);
        if (!part.file.handle) {
            // Missing file: nothing loaded, asked again next time.
            part.totalLoaded -= static_cast<uint32_t>(old);
            part.list = {};
            part.bytes = 0;
            part.depth = 0;
            part.present = false;
            // The count drops only when this part was the sector's last loaded one.
            if (hadPart && !HasLoadedPart(s)) --LoadedSectorCount;
            LoadingSector = -1;
            return;
        }
        size_t arrived = old;
        bool reported = false;
        // The list grows at most 1 MiB ahead of the bytes actually read.
        while (arrived < wanted) {
            const size_t step = std::min(wanted - arrived, kReadStep);
            ResizeOrEvict(part.list, arrived + step);
            const int64_t read = ReadBlockBytes(part.file, int64_t{part.blockOffset} + int64_t(arrived),
                                                std::span(part.list).subspan(arrived, step));
            // A failed or short step ends the loop; any bytes that did arrive are still passed on
            // for trimming.
            if (read < 0 || read < int64_t(step)) {
                ReportReadError(sector, read < 0 ? part.seekError : part.readError);
                reported = true;
                arrived += static_cast<size_t>(std::max<int64_t>(read, 0));
                break;
            }
            arrived += step;
        }
        // old is a record boundary, because the held list had only whole records, so only the new
        // bytes are walked and kept.bytes is never below old.
        const KeptBlock kept = KeepWholeRecords(std::span<const std::byte>(part.list).first(arrived), old,
                                                part.kind, part.cumulative, depth);
        // A cut or incomplete record also lands here; the depth falls to the deepest class that
        // the kept bytes fully cover.
        if (kept.bytes < wanted) {
            if (!reported) ReportReadError(sector, part.readError);
            keptDepth = kept.depth;
        }
        part.list.resize(kept.bytes);
        part.totalLoaded += static_cast<uint32_t>(kept.bytes - old);
        part.bytes = static_cast<uint32_t>(kept.bytes);
        // A handle from an alternative folder is closed after each load, so the next load searches
        // the folders again; the window is emptied with it.
        if (fromAlternative != 0) {
            part.file.handle.reset();
            part.file.windowBytes = 0;
        }
    }
    part.present = true;
    part.depth = keptDepth;
    // Any successful load, including a shrink, makes the sector the youngest for eviction.
    s.age = 0;
    if (!hadPart) ++LoadedSectorCount;
    LoadingSector = -1;
}

// The size order of a sector's records, largest "Size" value first, equal values by offset.
std::vector<int32_t> BuildSizeOrder(std::span<const std::byte> block, const BlockWalk& walk) {
    struct Sized {
        double value;
        int32_t offset;
    };
    std::vector<Sized> sized;
    sized.reserve(walk.offsets.size());
    for (uint32_t offset : walk.offsets)
        sized.push_back({DeepSkySizeValue(block.subspan(offset)), static_cast<int32_t>(offset)});
    // The walk lists offsets in ascending order, so the stable sort keeps equal sizes in offset
    // order.
    std::stable_sort(sized.begin(), sized.end(),
                     [](const Sized& a, const Sized& b) { return a.value > b.value; });
    std::vector<int32_t> order;
    order.reserve(sized.size() + 1);
    for (const Sized& s : sized) order.push_back(s.offset);
    // The -1 terminator matches the form of the lists read from the file.
    order.push_back(-1);
    return order;
}

// Once a sector's whole deep-sky block is in memory, its size order must name its records.
void CheckSizeOrder(int32_t sector) {
    auto& state = State();
    const SectorRecord& s = SectorTable[static_cast<size_t>(sector)];
    // Checked at most once per sector, and only with the whole block held; a partial block returns
    // without marking, so the check runs on a later load.
    if (state.sizeOrderChecked.test(static_cast<size_t>(sector))) return;
    if (s.deepSkyBytes == 0 || int64_t{s.deepSkyBytes} < int64_t{s.deepSkyCumulative[kMagnitudeClasses - 1]})
        return;
    state.sizeOrderChecked.set(static_cast<size_t>(sector));
    const BlockWalk walk = WalkBlock(s.deepSky, RecordKind::kDeepSky);
    auto& order = DeepSkySizeOrder[static_cast<size_t>(sector)];
    // Sound when it names every record start once, then -1.
    bool sound = !order.empty() && order.back() == -1 && order.size() == walk.offsets.size() + 1;
    if (sound) {
        // Example: offsets {0, 40} accept the order {40, 0, -1} but reject {0, 0, -1}; negative
        // names fail the comparison.
        std::vector<int32_t> named(order.begin(), order.end() - 1);
        std::sort(named.begin(), named.end());
        sound = std::equal(named.begin(), named.end(), walk.offsets.begin(),
                           [](int32_t a, uint32_t b) { return a >= 0 && static_cast<uint32_t>(a) == b; });
    }
    // Rebuilt in memory only; the file on disk stays as it was.
    if (!sound) order = BuildSizeOrder(s.deepSky, walk);
}

}  // namespace

// Assigning an empty vector also releases the allocation.
void FreeExternalStarBuffer() {
    ExternalStars = {};
    ExternalStarsSize = 0;
    ExternalStarsCapacity = 0;
}

void SetEvictSkyImage(SkyImageEvictor evictor) { State().evictSkyImage = std::move(evictor); }
void SetDeferredMessageSink(DeferredMessageSink sink) { State().deferredMessages = std::move(sink); }
void SetStartupMessagePump(StartupMessagePump pump) { State().messagePump = std::move(pump); }
void SetSectorBlockReader(SectorBlockReader reader) { State().blockReader = std::move(reader); }

// A bound test reader replaces this function entirely, including its offset check.
int64_t ReadSectorBlockBytes(std::FILE* file, int64_t offset, std::span<std::byte> out) {
    if (const auto& reader = State().blockReader) return reader(file, offset, out);
    // The offset must fit off_t for pread.
    if (offset < 0 || offset > std::numeric_limits<off_t>::max()) return -1;
    // One positioned read a block: no seek, and no stdio buffer filled past the block.
    size_t got = 0;
    while (got < out.size()) {
        const ssize_t n =
            ::pread(::fileno(file), out.data() + got, out.size() - got, static_cast<off_t>(offset + got));
        // An interrupted call is retried at the same position.
        if (n < 0 && errno == EINTR) continue;
        // An error after some bytes returns the count, so the caller sees a short read instead of
        // a failure.
        if (n < 0) return got == 0 ? -1 : static_cast<int64_t>(got);
        // End of file: the short count goes back to the caller.
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(got);
}

void InitSectorDatabaseGlobals() {
    for (auto& s : SectorTable) s = SectorRecord{};
    NearSectorMarks.fill(0);
    MaxSectorLevel = 0;
    VisibleSectorCount = 0;
    LoadedSectorCount = 0;
    StarBytesLoaded = 0;
    DeepSkyBytesLoaded = 0;
    LoadingSector = -1;
    SectorRadiusThreshold.fill(0.0);
    for (auto& order : DeepSkySizeOrder) order = {};
    DeepSkyNoMagnitudeOffset.fill(0);
    FreeExternalStarBuffer();
    ExternalLoadedArea.fill(-1.0);
    StarLimitingMagnitude = 700;
    DeepSkyLimitingMagnitude = 750;
    DeepSkyActive = 1;
    DeepSkySymbols = 1;
    UseExternalCatalogue = 0;
    auto& state = State();
    // Closes the handles, forgets the remembered folders and drops the read-ahead windows.
    for (auto& file : state.starFiles) file = BlockFile{};
    state.deepSkyFile = BlockFile{};
    state.reported.reset();
    state.sizeOrderChecked.reset();
}

bool SectorHeaderIsSound(const SectorHeader& header, int32_t sector, const BlockFileSizes& sizes) {
    if (!InRange(sector) || header.level != SectorLevel(sector)) return false;
    auto sound = [](const std::array<int32_t, kMagnitudeClasses>& cumulative, int32_t offset,
                    int64_t fileSize) {
        // Example: {0, 120, 120, 300, ...} passes; {0, 120, 80, ...} fails. Starting previous at 0
        // also rejects a negative first size, and previous ends as the block size.
        int32_t previous = 0;
        for (int32_t size : cumulative) {
            if (size < previous) return false;
            previous = size;
        }
        if (offset < 0) return false;
        // With fileSize -1 (missing file) the block end is not checked.
        return fileSize < 0 || int64_t{offset} + int64_t{previous} <= fileSize;
    };
    if (!sound(header.starCumulative, header.starOffset, sizes.stars[static_cast<size_t>(header.level)]))
        return false;
    // Levels 3 and 4 have no deep-sky part; their words there are never read.
    return header.level >= kDeepSkyLevels ||
           sound(header.deepSkyCumulative, header.deepSkyOffset, sizes.deepSky);
}

KeptBlock KeepWholeRecords(std::span<const std::byte> bytes, size_t start, RecordKind kind,
                           const std::array<int32_t, kMagnitudeClasses>& cumulative, int32_t depth) {
    KeptBlock kept;
    // A start past the bytes counts as their end, so nothing new is kept.
    start = std::min(start, bytes.size());
    const BlockWalk walk = WalkBlock(bytes.subspan(start), kind);
    kept.bytes = start + walk.wholeBytes;
    kept.whole = walk.complete;
    depth = ClampDepth(depth);
    // Example: cumulative[5] 900, cumulative[4] 600, 700 bytes kept, depth 5: class 5 is not
    // covered, so depth becomes 4. With no class covered, the depth stays 0.
    for (int32_t d = depth; d >= 0; --d) {
        const int32_t size = cumulative[static_cast<size_t>(d)];
        if (size >= 0 && static_cast<size_t>(size) <= kept.bytes) {
            kept.depth = d;
            break;
        }
    }
    return kept;
}

std::optional<std::vector<std::vector<int32_t>>> ParseDeepSkySizeOrder(
    std::span<const uint8_t> bytes, std::span<const SectorRecord, kSectorCount> table) {
    platform::ByteReader reader(bytes);
    // Layout: the total, then for each sector a count followed by that many values, all as reader
    // Int32 words.
    const int32_t total = reader.Int32();
    if (!reader.Ok() || total < 0) return std::nullopt;
    std::vector<std::vector<int32_t>> lists(kSectorCount);
    int64_t sum = 0;
    for (int32_t sector = 0; sector < kSectorCount; ++sector) {
        const int32_t count = reader.Int32();
        // Every value takes four bytes: a count the file cannot hold fails before allocating.
        if (!reader.Ok() || count < 1 || size_t(count) > reader.Remaining() / 4) return std::nullopt;
        sum += count;
        const auto& s = table[static_cast<size_t>(sector)];
        // Sectors without a deep-sky part have end 0, so only the list {-1} passes for them.
        const int32_t end = s.level < kDeepSkyLevels ? s.deepSkyCumulative[kMagnitudeClasses - 1] : 0;
        auto& list = lists[static_cast<size_t>(sector)];
        list.resize(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) list[static_cast<size_t>(i)] = reader.Int32();
        if (list.back() != -1) return std::nullopt;
        for (int32_t i = 0; i + 1 < count; ++i)
            if (list[static_cast<size_t>(i)] < 0 || list[static_cast<size_t>(i)] >= end) return std::nullopt;
    }
    // Trailing bytes or a total that differs from the summed counts reject the whole file.
    if (!reader.Ok() || !reader.AtEnd() || sum != total) return std::nullopt;
    return lists;
}

void LoadStarDatabase() {
    // Unloading first keeps the byte totals and LoadedSectorCount in step before each record is
    // reset.
    for (auto& s : SectorTable) {
        if (HasLoadedPart(s)) UnloadSector(s);
        s = SectorRecord{};
    }
    std::vector<uint8_t> bytes;
    {
        auto file = foundation::OpenDataFile(std::string(kSectorHeaderFileName), "rb");
        if (file) {
            bytes.resize(kHeaderFileBytes);
            // At most the header size is read; any bytes beyond it are ignored.
            bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
        }
    }
    if (bytes.size() < kHeaderFileBytes) {
        foundation::ShowMessage(foundation::TranslateUtf8("40208$Unable to read the data header"));
        foundation::ExitProgram(4);
    }

    // Sized through handles of their own: a seek to the end fills the stream's buffer, which
    // the block reads must not see.
    auto& state = State();
    BlockFileSizes sizes;
    for (int32_t level = 0; level < kSectorLevels; ++level) {
        auto& file = state.starFiles[static_cast<size_t>(level)];
        sizes.stars[static_cast<size_t>(level)] = FileSize(
            foundation::OpenDataFileInFolders(std::string(kStarFileNames[static_cast<size_t>(level)]), "rb",
                                              nullptr, file.remembered)
                .get());
    }
    sizes.deepSky = FileSize(foundation::OpenDataFileInFolders(std::string(kDeepSkyFileName), "rb", nullptr,
                                                               state.deepSkyFile.remembered)
                                 .get());

    platform::ByteReader reader(std::span<const uint8_t>(bytes).first(kHeaderFileBytes));
    for (int32_t sector = 0; sector < kSectorCount; ++sector) {
        const auto header = SectorHeader::Read(reader);
        auto& s = SectorTable[static_cast<size_t>(sector)];
        if (!header) break;  // cannot happen: the size was checked
        // Geometry and offsets are kept even for a record that fails the check; its cumulative
        // sizes stay zero, so its blocks load as empty.
        s.corners = header->corners;
        s.centre = header->centre;
        s.level = header->level;
        s.starOffset = header->starOffset;
        s.deepSkyOffset = header->deepSkyOffset;
        if (SectorHeaderIsSound(*header, sector, sizes)) {
            s.starCumulative = header->starCumulative;
            if (s.level < kDeepSkyLevels) s.deepSkyCumulative = header->deepSkyCumulative;
        } else {
            // The level is taken from the index, so the sector still picks the star file of its
            // own level.
            s.level = SectorLevel(sector);
            foundation::WriteStartupLogText("sectors.hdr: sector " + std::to_string(sector) +
                                            " is inconsistent and stays empty\n");
        }
    }

    PumpStartupMessages(2);

    // One entry per whole degree, in radians for std::sin and std::cos.
    for (size_t degree = 0; degree < ::DegreeSineTable.size(); ++degree) {
        const double angle = double(degree) * std::numbers::pi / 180.0;
        ::DegreeSineTable[degree] = std::sin(angle);
        ::DegreeCosineTable[degree] = std::cos(angle);
    }

    PumpStartupMessages(2);

    // Needs the cumulative sizes above, which bound and check the size-order file.
    LoadDeepSkySizeOrder();
}

void LoadSectorStars(int32_t sector, int32_t depth) {
    if (!InRange(sector)) return;
    depth = ClampDepth(depth);
    SectorRecord& s = SectorTable[static_cast<size_t>(sector)];
    LoadingSector = sector;
    // Evicts while over the star budget, stopping when nothing can be freed; this sector is
    // skipped because LoadingSector is already set.
    while (StarBytesLoaded > foundation::SectorCacheBudget)
        if (EvictOneSector(false) != 0) break;
    static constexpr const char* kSeek = "Error searching stars in sector %d";
    static constexpr const char* kRead = "Error reading stars in sector %d";
    // The star file is chosen by the sector's level.
    LoadPart(sector, depth,
             {RecordKind::kStar, s.stars, s.starBytes, s.starDepth, s.hasStars, s.starCumulative,
              s.starOffset, StarBytesLoaded, State().starFiles[static_cast<size_t>(s.level)],
              kStarFileNames[static_cast<size_t>(s.level)], kSeek, kRead});
}

void LoadSectorDeepSky(int32_t sector, int32_t depth) {
    if (!InRange(sector)) return;
    SectorRecord& s = SectorTable[static_cast<size_t>(sector)];
    // Sectors of deeper levels have no deep-sky part and are left unloaded.
    if (s.level >= kDeepSkyLevels) return;
    depth = ClampDepth(depth);
    LoadingSector = sector;
    static constexpr const char* kSeek = "Error searching deepsky in sector %d";
    static constexpr const char* kRead = "Error reading deepsky in sector %d";
    LoadPart(
        sector, depth,
        {RecordKind::kDeepSky, s.deepSky, s.deepSkyBytes, s.deepSkyDepth, s.hasDeepSky, s.deepSkyCumulative,
         s.deepSkyOffset, DeepSkyBytesLoaded, State().deepSkyFile, kDeepSkyFileName, kSeek, kRead});
    // Runs after every load, so a block completed by a later load is checked then.
    CheckSizeOrder(sector);
}

void EnsureSectorLoaded(int32_t sector, int32_t starDepth, int32_t deepSkyDepth) {
    if (!InRange(sector)) return;
    starDepth = ClampDepth(starDepth);
    deepSkyDepth = ClampDepth(deepSkyDepth);
    const SectorRecord& s = SectorTable[static_cast<size_t>(sector)];
    // Only parts below the requested class are read; this path never shrinks a list.
    if (s.starDepth >= starDepth && s.deepSkyDepth >= deepSkyDepth) return;
    if (s.starDepth < starDepth) LoadSectorStars(sector, starDepth);
    if (s.level < kDeepSkyLevels && s.deepSkyDepth < deepSkyDepth) LoadSectorDeepSky(sector, deepSkyDepth);
}

int32_t EvictOneSector(bool mayExit) {
    // Under the star budget, a sky image is given up before any sector.
    if (StarBytesLoaded < foundation::SectorCacheBudget && EvictSkyImage()) return 0;
    // An unused external buffer is dropped, and the search for a sector still goes on.
    if (UseExternalCatalogue == 0 && ExternalStarsCapacity + ExternalStars.size() > 0) {
        FreeExternalStarBuffer();
        ExternalLoadedArea.fill(-1.0);
    }
    int32_t oldest = -1;
    for (int32_t sector = 0; sector < kSectorCount; ++sector) {
        const auto& s = SectorTable[static_cast<size_t>(sector)];
        if (sector == LoadingSector || !HasLoadedPart(s)) continue;
        // Strict comparison keeps the lowest index among equal ages.
        if (oldest < 0 || s.age > SectorTable[static_cast<size_t>(oldest)].age) oldest = sector;
    }
    if (oldest >= 0) {
        UnloadSector(SectorTable[static_cast<size_t>(oldest)]);
        return 0;
    }
    // Over the budget, sky images are tried only after no sector is left.
    if (EvictSkyImage()) return 0;
    if (!mayExit) return -1;
    foundation::ShowMessage(foundation::TranslateUtf8("40400$Insufficient memory"));
    foundation::ExitProgram(2);
}

int32_t EvictSectorForMemory() { return EvictOneSector(true); }

void FreeAllSectors() {
    for (auto& s : SectorTable) UnloadSector(s);
    if (UseExternalCatalogue == 0) {
        FreeExternalStarBuffer();
        ExternalLoadedArea.fill(-1.0);
    }
}

void LoadDeepSkySizeOrder() {
    auto& state = State();
    {
        auto file = foundation::OpenDataFile(std::string(kDeepSkySizeOrderFileName), "rb");
        if (file) {
            // The largest sound file: every record is at least 20 bytes, each list ends with -1.
            size_t limit = 4 + 8 * size_t{kSectorCount};
            for (const auto& s : SectorTable)
                if (s.level < kDeepSkyLevels)
                    limit += 4 * (size_t(std::max(s.deepSkyCumulative[kMagnitudeClasses - 1], 0)) /
                                  DeepSkyRecord::kFixedBytes);
            // One byte past the bound is requested, so a longer file is never cut down to that
            // bound.
            std::vector<uint8_t> bytes(limit + 1);
            bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
            if (auto lists = ParseDeepSkySizeOrder(bytes, SectorTable)) {
                for (int32_t sector = 0; sector < kSectorCount; ++sector)
                    DeepSkySizeOrder[static_cast<size_t>(sector)] =
                        std::move((*lists)[static_cast<size_t>(sector)]);
                // Read orders carry no magnitude offsets, so the offsets are all 0.
                DeepSkyNoMagnitudeOffset.fill(0);
                return;
            }
            foundation::WriteStartupLogText("sortdeep.tab does not match the deep-sky data; rebuilt\n");
        }
    }

    foundation::SearchOnCd = true;
    bool complete = true;
    for (int32_t sector = 0; sector < kSectorCount; ++sector) {
        PumpStartupMessages(1);
        auto& s = SectorTable[static_cast<size_t>(sector)];
        const bool wasLoaded = HasLoadedPart(s);
        // Each block is loaded to its last class so that every record is ordered.
        if (s.level < kDeepSkyLevels) LoadSectorDeepSky(sector, kMagnitudeClasses - 1);
        const int32_t blockEnd = s.level < kDeepSkyLevels ? s.deepSkyCumulative[kMagnitudeClasses - 1] : 0;
        if (int64_t{s.deepSkyBytes} < int64_t{blockEnd}) complete = false;
        const BlockWalk walk = WalkBlock(s.deepSky, RecordKind::kDeepSky);
        // With no record lacking a magnitude, the offset is the end of the whole records.
        int32_t noMagnitude = static_cast<int32_t>(walk.wholeBytes);
        for (uint32_t offset : walk.offsets) {
            platform::ByteReader reader(std::span<const uint8_t>(
                reinterpret_cast<const uint8_t*>(s.deepSky.data()) + offset, s.deepSky.size() - offset));
            if (const auto record = DeepSkyRecord::Read(reader);
                record && record->magnitude >= kNoDeepSkyMagnitude) {
                noMagnitude = static_cast<int32_t>(offset);
                break;
            }
        }
        DeepSkyNoMagnitudeOffset[static_cast<size_t>(sector)] = noMagnitude;
        DeepSkySizeOrder[static_cast<size_t>(sector)] = BuildSizeOrder(s.deepSky, walk);
        // A block not wholly read is checked again when it is.
        if (int64_t{s.deepSkyBytes} >= int64_t{blockEnd})
            state.sizeOrderChecked.set(static_cast<size_t>(sector));
        // Sectors that had no part before are unloaded again, so the build leaves memory as it
        // found it.
        if (!wasLoaded) UnloadSector(s);
    }
    // An order built without every block would hide objects for good once written.
    if (!complete) return;

    std::error_code error;
    const std::filesystem::path target =
        std::filesystem::path(foundation::DataFolders.base) / std::string(kDeepSkySizeOrderFileName);
    // A failure to create the folder is not reported here; the write then follows.
    std::filesystem::create_directories(target.parent_path(), error);
    platform::WriteFileAtomically(target, [](std::FILE* out) {
        std::vector<uint8_t> bytes;
        // Little-endian bytes; for example -1 is written as four 0xFF bytes.
        auto put = [&bytes](int32_t value) {
            const auto u = static_cast<uint32_t>(value);
            for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(u >> (8 * b)));
        };
        int32_t total = 0;
        // The total counts every value including the -1 terminators, which is the sum of counts
        // that ParseDeepSkySizeOrder checks.
        for (const auto& order : DeepSkySizeOrder) total += static_cast<int32_t>(order.size());
        put(total);
        for (const auto& order : DeepSkySizeOrder) {
            put(static_cast<int32_t>(order.size()));
            for (int32_t value : order) put(value);
        }
        return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    });
}

}  // namespace catalogues
