// The column product of one matrix with many vectors (stars, shape models), through the types
// and as a hand-written loop over raw numbers with the same formula. The types should cost
// nothing: a ratio of at most 1.1 to the raw loop.

#include <benchmark/benchmark.h>

#include <vector>

#include "foundation/geometry/matrix.h"

namespace {

constexpr int kCount = 100000;

Matrix3 AnyRotation() {
    Matrix3 m;
    m.SetAxisRotation(Vector3d{0.48, 0.6, 0.64}, 0.7);
    return m;
}

template <typename Vector>
std::vector<Vector> Inputs() {
    std::vector<Vector> v(kCount);
    for (int i = 0; i < kCount; ++i) v[i] = Vector(0.001f * i, 1.0f - 0.0005f * i, 0.25f);
    return v;
}

template <typename Vector>
void ColumnProductTyped(benchmark::State& state) {
    const Matrix3 m = AnyRotation();
    const std::vector<Vector> in = Inputs<Vector>();
    std::vector<Vector> out(kCount);
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) out[i] = m * in[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

// Raw triples, computed in float64 as the typed product does.
template <typename Real>
void ColumnProductRaw(benchmark::State& state) {
    const Matrix3 matrix = AnyRotation();
    double m[9];
    for (int k = 0; k < 9; ++k) m[k] = matrix.m[k];
    std::vector<Real> in(3 * kCount), out(3 * kCount);
    for (int i = 0; i < kCount; ++i) {
        in[3 * i] = Real(0.001f * i);
        in[3 * i + 1] = Real(1.0f - 0.0005f * i);
        in[3 * i + 2] = Real(0.25f);
    }
    for (auto _ : state) {
        const Real* s = in.data();
        Real* d = out.data();
        for (int i = 0; i < kCount; ++i, s += 3, d += 3) {
            const double x = s[0], y = s[1], z = s[2];
            d[0] = Real(m[0] * x + m[3] * y + m[6] * z);
            d[1] = Real(m[1] * x + m[4] * y + m[7] * z);
            d[2] = Real(m[2] * x + m[5] * y + m[8] * z);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

BENCHMARK_TEMPLATE(ColumnProductTyped, Vector3f);
BENCHMARK_TEMPLATE(ColumnProductRaw, float);
BENCHMARK_TEMPLATE(ColumnProductTyped, Vector3d);
BENCHMARK_TEMPLATE(ColumnProductRaw, double);

}  // namespace
