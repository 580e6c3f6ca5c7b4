// The per-direction cost of the chart sequence's last two steps (clip code, then projection of
// in-front directions) per kind, and the clipping of a textured quad.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "foundation/geometry/frames.h"
#include "foundation/globals/program_globals.h"
#include "observer/projection/polygon_clip.h"
#include "observer/projection/projection.h"
#include "observer/projection/view_frame.h"

namespace {

std::vector<Vector3d> RandomDirections() {
    // The fixed seed gives the same million directions on every run; normalising three normal
    // samples spreads them evenly over the sphere.
    std::mt19937_64 rng(1);
    std::normal_distribution<double> normal;
    std::vector<Vector3d> v(1000000);
    for (auto& d : v) {
        d = {normal(rng), normal(rng), normal(rng)};
        d.Normalize();
    }
    return v;
}

void Setup(int32_t kind) {
    foundation::InitProgramGlobals();
    observer::FieldExtent = 1.0;
    observer::SetScreenMapping(1920, 1080);
    observer::ProjectionKind = kind;
    observer::UpdateProjectionLimits();
}

// The double and float forms of the sequence's last two steps.
void ClipAndProject(const Vector3d& d, int64_t& sum) {
    uint32_t code = 0;
    observer::ComputeClipCode(d.x, d.y, d.z, code);
    // Directions outside the front are not projected.
    if (!observer::IsClipCodeInFront(code)) return;
    int32_t px, py;
    observer::ProjectDirection(d.x, d.y, d.z, px, py);
    // Summing the pixels gives the work a result for DoNotOptimize, so the calls cannot be
    // dropped.
    sum += px + py;
}

void ClipAndProject(const Vector3f& d, int64_t& sum) {
    uint32_t code = 0;
    observer::ComputeClipCodeF(d.x, d.y, d.z, code);
    if (!observer::IsClipCodeInFront(code)) return;
    int32_t px, py;
    observer::ProjectDirectionF(d.x, d.y, d.z, px, py);
    sum += px + py;
}

template <typename Vector>
void BM_ClipAndProject(benchmark::State& state) {
    // As a function-local static in a template, each instantiation builds its list once, outside
    // the timed loop.
    static const std::vector<Vector3d> directions = RandomDirections();
    std::vector<Vector> vectors;
    // The conversion to float or double happens before timing starts.
    for (const Vector3d& d : directions)
        vectors.push_back(Vector{static_cast<decltype(Vector::x)>(d.x), static_cast<decltype(Vector::x)>(d.y),
                                 static_cast<decltype(Vector::x)>(d.z)});
    // state.range(0) is the projection kind set by DenseRange.
    Setup(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        int64_t sum = 0;
        for (const Vector& d : vectors) ClipAndProject(d, sum);
        benchmark::DoNotOptimize(sum);
    }
    // Counting directions as items makes the report a rate per direction.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(vectors.size()));
}
// Each vector type runs once for each kind from 0 to 3.
BENCHMARK(BM_ClipAndProject<Vector3d>)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClipAndProject<Vector3f>)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// A filler that does nothing, so only the clipping is timed.
class NullRaster : public observer::PolygonRaster {
  public:
    // The inclusive edges cover the 1920 by 1080 screen that Setup maps.
    Rectangle ClipRectangle() const override { return {0, 0, 1919, 1079}; }
    void RasterFillSpan(int32_t, int32_t, int32_t, uint32_t) override {}
    void RasterAddSpan(int32_t, int32_t, int32_t, uint32_t) override {}
    void RasterLineSmooth(int32_t, int32_t, int32_t, int32_t, uint32_t) override {}
    void DrawTexturedPolygonGuarded(const observer::TexturedPolygon&) override {}
    void FillPolygonScan(const observer::TexturedPolygon&) override {}
    uint32_t TintColour() const override { return 0; }
    void SetTintColour(uint32_t) override {}
};

void BM_ClipTexturedQuad(benchmark::State& state) {
    Setup(observer::kAzimuthalEquidistant);
    // The view axes lie along the coordinate axes, so the quad is given in view coordinates.
    observer::ViewState.right = {1, 0, 0};
    observer::ViewState.up = {0, 1, 0};
    observer::ViewState.forward = {0, 0, 1};
    NullRaster raster;
    // The clipper hands its output to this global target, which is cleared after the loop.
    observer::PolygonRasterTarget = &raster;
    // A quad over the top-right corner, so two clipping steps cut it.
    const Vector3f quad[4] = {{0.5f, 0.3f, 1}, {1.5f, 0.3f, 1}, {1.5f, 1.2f, 1}, {0.5f, 1.2f, 1}};
    const uint8_t edges[4] = {1, 0, 1, 0};
    const int32_t uv[8] = {0, 0, 256, 0, 256, 256, 0, 256};
    int texture = 0;
    // Room for 32 output vertices and their flags, the same number given as outputCapacity.
    observer::ClipVertex* outputs[32];
    uint8_t flags[32];
    observer::ClipPolygon p;
    p.inputCount = 4;
    p.inputVertices = quad;
    p.inputEdgeFlags = edges;
    p.inputTexture = uv;
    p.texture = &texture;
    p.outputVertices = outputs;
    p.outputEdgeFlags = flags;
    p.outputCapacity = 32;
    for (auto _ : state) {
        observer::ClipAndFillPolygon(p, IdentityMatrix, nullptr);
        // Keeping outputCount stops the clipping from being optimized away.
        benchmark::DoNotOptimize(p.outputCount);
    }
    observer::PolygonRasterTarget = nullptr;
}
BENCHMARK(BM_ClipTexturedQuad);

}  // namespace
