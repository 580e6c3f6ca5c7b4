// Walking a loaded star block through the field accessor against precomputed record offsets,
// and the per-frame visibility marking of the start-up view.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "catalogues/records.h"
#include "catalogues/sector_database.h"
#include "catalogues/sector_database_writer.h"
#include "catalogues/sector_layout.h"
#include "catalogues/sector_mesh.h"
#include "catalogues/sector_visibility.h"
#include "observer/projection/pointing.h"
#include "observer/projection/projection.h"
#include "observer/projection/view_frame.h"

namespace {

using namespace catalogues;

// A block of 20000 stars whose fields vary as a real block's do: most plain, some with
// catalogue numbers, a few with names and designations.
std::vector<std::byte> StarBlock() {
    std::vector<std::byte> block;
    for (int32_t i = 0; i < 20000; ++i) {
        StarFields fields;
        fields.position = {1.0f, 2.0f, 3.0f};
        fields.magnitude = static_cast<int16_t>(i % 1500);
        if (i % 3 == 0) fields.SetInt32(kStarHdNumber, i);
        if (i % 5 == 0) fields.SetInt32(kStarSaoNumber, i);
        if (i % 50 == 0) fields.SetText(kStarProperName, "Name " + std::to_string(i));
        if (i % 7 == 0) fields.SetText(kStarDesignation, "D" + std::to_string(i));
        const auto record = EncodeStarRecord(fields);
        for (uint8_t b : *record) block.push_back(static_cast<std::byte>(b));
    }
    return block;
}

int16_t Magnitude(const std::byte* record) {
    int16_t m;
    std::memcpy(&m, record + 16, sizeof m);
    return m;
}

void BM_WalkBlockWithObjectExtField(benchmark::State& state) {
    const auto block = StarBlock();
    const std::byte* end = block.data() + block.size();
    for (auto _ : state) {
        int64_t sum = 0;
        for (const std::byte* p = block.data(); p < end; p = ObjectExtField(p, kStarFieldCount))
            sum += Magnitude(p);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_WalkBlockWithObjectExtField);

void BM_WalkBlockAtPrecomputedOffsets(benchmark::State& state) {
    const auto block = StarBlock();
    const auto walk = WalkBlock(block, RecordKind::kStar);
    for (auto _ : state) {
        int64_t sum = 0;
        for (uint32_t offset : walk.offsets) sum += Magnitude(block.data() + offset);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_WalkBlockAtPrecomputedOffsets);

// The sector table of the mesh the installation's header is built from.
void FillSectorTableFromMesh() {
    const auto mesh = BuildSectorMesh();
    for (int32_t a = 0; a < kSectorCount; ++a) {
        SectorRecord& s = SectorTable[static_cast<size_t>(a)];
        const auto& t = mesh[static_cast<size_t>(a)];
        s.corners = t.corners;
        s.centre = t.centre;
        s.level = t.level;
    }
}

// The start-up view: zoom level 12 of the field-of-view table (1.907348632813 x 0.96^12),
// azimuthal equidistant, an 800 x 600 chart, stars down to level 4. Goal: under 0.2 ms.
void BM_MarkVisibleSectorsStartUpView(benchmark::State& state) {
    InitSectorDatabaseGlobals();
    FillSectorTableFromMesh();
    observer::SetViewFrameStartValues();
    observer::ViewState.right = {1, 0, 0};
    observer::ViewState.up = {0, 1, 0};
    observer::ViewState.forward = {0, 0, 1};
    observer::SetViewDirection(Vector3f(0.3f, 0.5f, 0.8f));
    observer::ProjectionKind = observer::kAzimuthalEquidistant;
    observer::AutoProjection = 0;
    observer::FieldExtent = 1.907348632813 * std::pow(0.96, 12);
    observer::SetScreenMapping(800, 600);
    observer::UpdateProjectionLimits();
    StarLimitingMagnitude = 1150;
    for (auto _ : state) {
        MarkVisibleSectors();
        benchmark::DoNotOptimize(VisibleSectorCount);
    }
    state.counters["visible"] = VisibleSectorCount;
    state.counters["level"] = MaxSectorLevel;
}
BENCHMARK(BM_MarkVisibleSectorsStartUpView)->Unit(benchmark::kMicrosecond);

}  // namespace
