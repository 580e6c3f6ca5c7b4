// The sector database loader: a "sectors.hdr" of sound levels with a few records taken from
// the input, one star file, the deep-sky file and "sortdeep.tab" from the input, then sectors
// loaded to depths the input picks, some of them twice. Every loaded list must walk whole
// records to its end, and the byte totals must always be the sums of the lists.

#include "catalogues/sector_database.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "foundation/common/exit_program.h"
#include "foundation/text/translation.h"
#include "foundation/units/cache_budgets.h"
#include "fuzz/support/fuzz_support.h"

namespace {

using namespace catalogues;

struct ExitCalled {
    int code;
};

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void CheckTotals() {
    uint64_t stars = 0, deepSky = 0;
    int32_t loaded = 0;
    for (const auto& s : SectorTable) {
        Check(s.stars.size() == s.starBytes && s.deepSky.size() == s.deepSkyBytes, "list size differs");
        Check(WalkBlock(s.stars, RecordKind::kStar).complete, "star list ends inside a record");
        Check(WalkBlock(s.deepSky, RecordKind::kDeepSky).complete, "deep-sky list ends inside a record");
        stars += s.starBytes;
        deepSky += s.deepSkyBytes;
        loaded += (s.hasStars || s.hasDeepSky) ? 1 : 0;
    }
    Check(stars == StarBytesLoaded && deepSky == DeepSkyBytesLoaded, "byte totals differ");
    Check(loaded == LoadedSectorCount, "loaded count differs");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::Scratch();
    foundation::TranslationLoaded = true;
    foundation::SetExitHandler([](int code) { throw ExitCalled{code}; });
    foundation::SectorCacheBudget = 4096;

    fuzz_support::Bytes input(data, size);
    // The first records come from the input, placed at a sector it picks.
    const int32_t first = static_cast<int32_t>(fuzz_support::TakeUint32(input) % kSectorCount);
    const auto parts = fuzz_support::Split(input, "\n--\n", 4);
    std::vector<uint8_t> header(size_t{kSectorCount} * kSectorRecordBytes, 0);
    for (int32_t sector = 0; sector < kSectorCount; ++sector) {
        const auto level = static_cast<uint32_t>(SectorLevel(sector));
        for (int b = 0; b < 4; ++b)
            header[size_t(sector) * kSectorRecordBytes + 52 + size_t(b)] = uint8_t(level >> (8 * b));
    }
    const size_t at = size_t(first) * kSectorRecordBytes;
    for (size_t i = 0; i < parts[0].size() && at + i < header.size(); ++i) header[at + i] = parts[0][i];
    fuzz_support::WriteProgramFile(kSectorHeaderFileName, header);
    const int32_t level = SectorLevel(first);
    fuzz_support::WriteProgramFile(kStarFileNames[static_cast<size_t>(level)], parts[1]);
    fuzz_support::WriteProgramFile(kDeepSkyFileName, parts[2]);
    fuzz_support::WriteProgramFile(kDeepSkySizeOrderFileName, parts[3]);

    InitSectorDatabaseGlobals();
    try {
        LoadStarDatabase();
    } catch (const ExitCalled&) {
        Check(false, "a whole header ended the program");
    }
    CheckTotals();
    const int32_t records = static_cast<int32_t>(parts[0].size() / kSectorRecordBytes) + 1;
    for (size_t i = 0; i < 16 && i < parts[1].size(); ++i) {
        const int32_t sector = first + static_cast<int32_t>(i % size_t(records));
        const int32_t starDepth = parts[1][i] % 24 - 2;
        const int32_t deepSkyDepth = parts[1][parts[1].size() - 1 - i] % 24 - 2;
        try {
            EnsureSectorLoaded(sector, starDepth, deepSkyDepth);
        } catch (const ExitCalled&) {
        }
        CheckTotals();
    }
    FreeAllSectors();
    Check(StarBytesLoaded == 0 && DeepSkyBytesLoaded == 0 && LoadedSectorCount == 0, "sectors left loaded");
    InitSectorDatabaseGlobals();
    return 0;
}
