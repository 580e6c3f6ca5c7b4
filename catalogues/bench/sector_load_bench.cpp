// The first full load of the sectors a wide view needs, on a database of 100,000 stars, against
// reading the same star files whole in one pass. Goal: within 3x.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogues/records.h"
#include "catalogues/sector_database.h"
#include "catalogues/sector_database_writer.h"
#include "catalogues/sector_layout.h"
#include "catalogues/sector_visibility.h"
#include "foundation/common/exit_program.h"
#include "foundation/files/data_files.h"
#include "foundation/units/cache_budgets.h"
#include "observer/projection/projection.h"
#include "observer/projection/view_frame.h"
#include "platform/files/whole_file.h"

namespace {

using namespace catalogues;
namespace fs = std::filesystem;

constexpr int32_t kStars = 100000;

// A database of kStars stars spread evenly over the sky, written once into a temporary folder
// that stands in for the program folder.
const fs::path& Database() {
    // Built on the first call only: the static initialiser writes the database once per process,
    // and later calls return the same folder.
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "norvane-bench-XXXXXX").string();
        const fs::path made = ::mkdtemp(pattern.data());
        std::vector<StarToWrite> stars;
        stars.reserve(kStars);
        // A fixed seed, so every run writes the same stars. Each step is a 64-bit linear
        // congruential update, and the top 53 bits divided by 2^53 give a double in [0, 1).
        uint64_t state = 12345;
        auto next = [&state] {
            state = state * 6364136223846793005u + 1442695040888963407u;
            return double(state >> 11) / double(uint64_t{1} << 53);
        };
        for (int32_t i = 0; i < kStars; ++i) {
            // Uniform over the sphere: y is uniform in [-1, 1] and the angle is uniform, with r =
            // sqrt(1 - y²) the radius of that latitude circle. For example, y = 0.6 gives r = 0.8.
            const double y = 2.0 * next() - 1.0, a = 2.0 * M_PI * next(), r = std::sqrt(1.0 - y * y);
            StarFields fields;
            fields.position = {float(r * std::cos(a)), float(y), float(r * std::sin(a))};
            // Magnitudes are in hundredths, from 0 to just under 13.00.
            fields.magnitude = static_cast<int16_t>(next() * 1300.0);
            if (i % 3 == 0) fields.SetInt32(kStarHdNumber, i);
            if (i % 50 == 0) fields.SetText(kStarProperName, "Name " + std::to_string(i));
            // Each entry pairs the encoded record with its direction in double precision and its
            // magnitude.
            stars.push_back(
                {*EncodeStarRecord(fields), {r * std::cos(a), y, r * std::sin(a)}, fields.magnitude});
        }
        // A failed write aborts, since every benchmark below reads this folder.
        if (!WriteSectorDatabase(made, stars, {}).ok) std::abort();
        return made;
    }();
    return folder;
}

void LoadDatabase() {
    // Points the data search at the temporary folder alone, with no alternatives and no disc
    // search. It sets a sector cache budget of 2^31 bytes and makes the exit handler abort instead
    // of exiting.
    foundation::DataFolders.base = Database().string() + "/";
    foundation::DataFolders.alternatives.clear();
    foundation::SearchOnCd = false;
    foundation::SectorCacheBudget = uint32_t{1} << 31;
    foundation::SetExitHandler([](int) { std::abort(); });
    InitSectorDatabaseGlobals();
    LoadStarDatabase();
}

// A wide view (the widest zoom level, azimuthal equidistant, 800 x 600) with stars to 11.00.
void MarkWideView() {
    observer::SetViewFrameStartValues();
    // The axes are set after the start values, so the view faces +z with x to the right and y up.
    observer::ViewState.right = {1, 0, 0};
    observer::ViewState.up = {0, 1, 0};
    observer::ViewState.forward = {0, 0, 1};
    observer::ProjectionKind = observer::kAzimuthalEquidistant;
    observer::AutoProjection = 0;
    // The widest extent; the start-up view in the other bench uses this times 0.96^12.
    observer::FieldExtent = 1.907348632813;
    observer::SetScreenMapping(800, 600);
    observer::UpdateProjectionLimits();
    // 1100 is 11.00 in hundredths.
    StarLimitingMagnitude = 1100;
    MarkVisibleSectors();
}

void BM_FirstLoadOfAWideView(benchmark::State& state) {
    LoadDatabase();
    MarkWideView();
    int64_t bytes = 0;
    for (auto _ : state) {
        // Every sector is freed first, so each iteration measures a load from nothing rather than
        // from blocks already held.
        FreeAllSectors();
        for (int32_t s = 0; s < kSectorCount; ++s)
            if (SectorTable[static_cast<size_t>(s)].visible) EnsureSectorLoaded(s, 19, 19);
        // Kept from the last iteration; that byte count times the iteration count gives the
        // throughput.
        bytes = StarBytesLoaded;
    }
    state.counters["visible"] = VisibleSectorCount;
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_FirstLoadOfAWideView)->Unit(benchmark::kMillisecond);

void BM_ReadStarFilesInOnePass(benchmark::State& state) {
    int64_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (std::string_view name : kStarFileNames) {
            // Each star file is read whole with a 2^31-byte limit; this is the baseline the sector
            // load is compared with.
            const platform::WholeFile file = platform::ReadWholeFile(Database() / name, size_t{1} << 31);
            bytes += static_cast<int64_t>(file.bytes.size());
            benchmark::DoNotOptimize(file.bytes.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ReadStarFilesInOnePass)->Unit(benchmark::kMillisecond);

}  // namespace
