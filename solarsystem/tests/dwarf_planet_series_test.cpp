/*
 * Checks the Poisson-series machinery for dwarf-planet orbits on synthetic coefficient streams
 * whose layout and values the tests control. Streams gathers the flat frequency, count and x/y/z
 * streams, MakeStreams lays out one Poisson block and one polynomial block in either order, and
 * Build hands them to InitPoissonSeriesSet with the fixed span constants. The built set is checked
 * against DirectSeries, a term-by-term evaluation, against finite differences, against
 * PropagateTwoBody outside the span, and against NormalisedTime, which mirrors the mapping from
 * Julian day to the series variable x. Damaged streams must throw fit::bad_data.
 */
#include "solarsystem/dwarf_planet_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solarsystem/bodies/body_table.h"

namespace solarsystem {
namespace {

// The series span: the first sample at kT0, samples kStep days apart, kN of them; every Build
// passes these same numbers.
constexpr double kT0 = 442682.5, kStep = 10.0;
constexpr uint32_t kN = 262144;

// Maps the span onto x in [-1, 1], from half a step before kT0 to half a step past the last
// sample. For jd = 442677.5: (-5 · 2/10 + 1)/262144 - 1 = -1; for 3064117.5: (2621435 · 0.2 +
// 1)/262144 - 1 = 524288/262144 - 1 = 1. x then moves 2/(kN · kStep) = 7.62939453125e-7 per day.
double NormalisedTime(double jd) { return ((jd - kT0) * 2.0 / kStep + 1.0) / kN - 1.0; }

// Evaluates at x through the Julian-day entry and undoes the day rate.
struct Streams {
    // Frequency -1.0 marks a polynomial block; any other value is the base frequency of a Poisson
    // block.
    std::vector<double> frequencies;
    // Per block: first the harmonic count (1 for a polynomial block), then one term count per
    // harmonic (K, the number of powers, for a polynomial block).
    std::vector<int32_t> counts;
    // One value per coefficient triple, in the order the counts consume them: a Poisson term takes
    // two triples, sine then cosine, and a polynomial power takes one.
    std::vector<double> x, y, z;
    PoissonSeriesSet Build() const {
        return InitPoissonSeriesSet(kT0, kStep, kN, frequencies, counts, x, y, z);
    }
    // Appends one triple across the three streams so that they stay the same length.
    void Push(double a, double b, double c) {
        x.push_back(a);
        y.push_back(b);
        z.push_back(c);
    }
};

// Deterministic pseudo-random coefficients.
double Coefficient(int i) { return std::sin(1.7 * i + 0.3) * (1.0 + 0.1 * (i % 7)); }

// One Poisson block of frequency f, harmonic term counts m, then a polynomial block of K powers
// (or the reverse), with the same coefficient values either way.
Streams MakeStreams(double f, const std::vector<int32_t>& m, int32_t k, bool polynomialFirst) {
    // The polynomial uses Coefficient(0 .. 3K-1) and the Poisson block starts at Coefficient(100),
    // so the values do not depend on which block comes first.
    Streams poly, block;
    poly.frequencies = {-1.0};
    poly.counts = {1, k};
    for (int i = 0; i < k; ++i) poly.Push(Coefficient(3 * i), Coefficient(3 * i + 1), Coefficient(3 * i + 2));
    block.frequencies = {f};
    block.counts = {static_cast<int32_t>(m.size())};
    // Running coefficient index: it advances by 3 per triple, so by 6 per term.
    int c = 100;
    for (int32_t mh : m) {
        block.counts.push_back(mh);
        for (int32_t l = 0; l < mh; ++l)
            for (int sc = 0; sc < 2; ++sc, c += 3)
                block.Push(Coefficient(c), Coefficient(c + 1), Coefficient(c + 2));
    }
    // Concatenating the two blocks stream by stream keeps each block's entries together in every
    // stream.
    const Streams& a = polynomialFirst ? poly : block;
    const Streams& b = polynomialFirst ? block : poly;
    Streams s = a;
    auto append = [](auto& to, const auto& from) { to.insert(to.end(), from.begin(), from.end()); };
    append(s.frequencies, b.frequencies);
    append(s.counts, b.counts);
    append(s.x, b.x);
    append(s.y, b.y);
    append(s.z, b.z);
    return s;
}

// 21 harmonics with at most three terms each, so the largest term count is 3.
const std::vector<int32_t> kErisLikeCounts = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 1, 1, 1, 1, 1};

TEST(DwarfPlanetSeries, NormalisedTimeOfTheSpanEndsAndJ2000) {
    EXPECT_EQ(NormalisedTime(442677.5), -1.0);
    EXPECT_EQ(NormalisedTime(3064117.5), 1.0);
    EXPECT_EQ(NormalisedTime(2451545.0), 0.5326442718505859);
    // The day rate of x: 2 / (262144 · 10).
    EXPECT_EQ(2.0 / (static_cast<double>(kN) * kStep), 7.62939453125e-7);

    // The Julian-day entry uses that time and rate: a pure line a x gives a and a rate a 2/(N step).
    Streams s;
    s.frequencies = {-1.0};
    // One polynomial block with K = 2: power 0 with coefficients 0, power 1 with (1, 2, 3).
    s.counts = {1, 2};
    s.Push(0.0, 0.0, 0.0);
    s.Push(1.0, 2.0, 3.0);
    PoissonSeriesSet set = s.Build();
    // The span ends the set reports are the Julian days where NormalisedTime gives -1 and 1.
    EXPECT_EQ(SeriesSpanStart(set), 442677.5);
    EXPECT_EQ(SeriesSpanEnd(set), 3064117.5);
    Vector3d p, v;
    EvalSeriesAtJulianDay(set, 2451545.0, p, v);
    EXPECT_EQ(p.x, 0.5326442718505859);
    EXPECT_EQ(p.z, 3 * 0.5326442718505859);
    EXPECT_EQ(v.y, 2 * 7.62939453125e-7);
}

TEST(DwarfPlanetSeries, BuildsTheErisLayoutEitherWay) {
    PoissonSeriesSet first = MakeStreams(40.38, kErisLikeCounts, 1, true).Build();
    PoissonSeriesSet second = MakeStreams(40.38, kErisLikeCounts, 1, false).Build();
    // The set's counts hold the Poisson block only: the polynomial block shows in polynomialCount,
    // not here.
    std::vector<uint32_t> expected = {21};
    for (int32_t m : kErisLikeCounts) expected.push_back(static_cast<uint32_t>(m));
    EXPECT_EQ(first.counts, expected);
    EXPECT_EQ(first.largestCount, 3u);
    EXPECT_EQ(first.polynomialCount, 1u);
    EXPECT_EQ(first.powers.size(), 3u);
    EXPECT_EQ(first.counts, second.counts);
    // Identical coefficient arrays and exactly equal evaluations show that block order in the
    // streams does not change the built set.
    EXPECT_EQ(first.poissonCoefficients, second.poissonCoefficients);
    EXPECT_EQ(first.polynomialCoefficients, second.polynomialCoefficients);
    for (double x : {-1.0, -0.3, 0.53, 1.0}) {
        Vector3d p1, v1, p2, v2;
        EvalPoissonSeries(first, x, p1, v1);
        EvalPoissonSeries(second, x, p2, v2);
        EXPECT_EQ(p1.x, p2.x);
        EXPECT_EQ(p1.y, p2.y);
        EXPECT_EQ(v1.z, v2.z);
    }
}

TEST(DwarfPlanetSeries, MalformedStreamsThrowWithoutOverreading) {
    const Streams good = MakeStreams(7.0, {2, 1}, 3, false);
    ASSERT_NO_THROW(good.Build());
    // Exact-size copies so that any read past the end shows under the address sanitizer.
    auto build = [](const Streams& s) {
        std::vector<double> f(s.frequencies), x(s.x), y(s.y), z(s.z);
        std::vector<int32_t> c(s.counts);
        return InitPoissonSeriesSet(kT0, kStep, kN, f, c, x, y, z);
    };
    struct Case {
        const char* what;
        void (*damage)(Streams&);
    };
    // good has counts {2, 2, 1, 1, 3}: the Poisson block (2 harmonics with 2 and 1 terms) first,
    // then the polynomial marker 1 and K = 3; the indices below damage those entries.
    const Case cases[] = {
        {"polynomial marker 2", [](Streams& s) { s.counts[3] = 2; }},
        {"negative harmonic count", [](Streams& s) { s.counts[0] = -1; }},
        {"negative term count", [](Streams& s) { s.counts[1] = -2; }},
        {"negative K", [](Streams& s) { s.counts[4] = -3; }},
        {"frequency stream short", [](Streams& s) { s.frequencies.pop_back(); }},
        {"count stream short", [](Streams& s) { s.counts.pop_back(); }},
        {"X stream short", [](Streams& s) { s.x.pop_back(); }},
        {"Z stream short", [](Streams& s) { s.z.pop_back(); }},
        {"X value left over", [](Streams& s) { s.x.push_back(1.0); }},
        {"frequency left over", [](Streams& s) { s.frequencies.push_back(3.0); }},
        {"huge count", [](Streams& s) { s.counts[1] = 1 << 30; }},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy of good, so exactly one defect is present.
        Streams s = good;
        c.damage(s);
        EXPECT_THROW(build(s), fit::bad_data) << c.what;
    }
}

// Σ x^l (S sin(h f x) + C cos(h f x)) and its derivative by x, straight from the formula.
void DirectSeries(const PoissonSeriesSet& set, double x, Vector3d& p, Vector3d& d) {
    // Accumulates value and x-derivative per axis with std::pow, without the set's powers buffer.
    double v[3] = {}, dv[3] = {};
    for (uint32_t k = 0; k < set.polynomialCount; ++k)
        for (int a = 0; a < 3; ++a) {
            v[a] += std::pow(x, k) * set.polynomialCoefficients[3 * k + a];
            // k is unsigned, so the k > 0 test keeps k - 1 from wrapping for the constant term.
            if (k > 0) dv[a] += k * std::pow(x, k - 1) * set.polynomialCoefficients[3 * k + a];
        }
    // ci walks set.counts in stream order (harmonic count, then one term count per harmonic); term
    // counts Poisson terms across all blocks, each holding six coefficients, sine triple then
    // cosine triple.
    size_t ci = 0, term = 0;
    for (double f : set.frequencies) {
        const uint32_t harmonics = set.counts[ci++];
        for (uint32_t h = 1; h <= harmonics; ++h) {
            const uint32_t m = set.counts[ci++];
            for (uint32_t l = 0; l < m; ++l, ++term) {
                const double* c = &set.poissonCoefficients[6 * term];
                // Harmonic h multiplies the block's base frequency: h = 3 of f = 40 uses sin(120
                // x).
                const double s = std::sin(h * f * x), co = std::cos(h * f * x), xl = std::pow(x, l);
                const double dxl = l == 0 ? 0.0 : l * std::pow(x, l - 1);
                for (int a = 0; a < 3; ++a) {
                    v[a] += xl * (c[a] * s + c[3 + a] * co);
                    // Product rule: d/dx of x^l (S sin + C cos) is l x^(l-1) (S sin + C cos) + x^l
                    // h f (S cos - C sin).
                    dv[a] += dxl * (c[a] * s + c[3 + a] * co) + xl * h * f * (c[a] * co - c[3 + a] * s);
                }
            }
        }
    }
    p = {v[0], v[1], v[2]};
    d = {dv[0], dv[1], dv[2]};
}

TEST(DwarfPlanetSeries, EvaluationMatchesTheFormulaAndItsDerivative) {
    PoissonSeriesSet set = MakeStreams(40.38393868135865, kErisLikeCounts, 1, true).Build();
    // Poisson block first in the streams, then a K = 4 polynomial, with three harmonics of 3, 2
    // and 1 terms.
    PoissonSeriesSet withPolynomial = MakeStreams(79.7, {3, 2, 1}, 4, false).Build();
    // K = 1: a constant and nothing to the derivative.
    Streams constant;
    constant.frequencies = {-1.0};
    constant.counts = {1, 1};
    constant.Push(40.9, 15.5, -9.7);
    PoissonSeriesSet constantSet = constant.Build();
    Vector3d p, d;
    EvalPoissonSeries(constantSet, 0.77, p, d);
    EXPECT_EQ(p.x, 40.9);
    EXPECT_EQ(p.z, -9.7);
    EXPECT_EQ(d.x, 0.0);
    EXPECT_EQ(d.y, 0.0);

    for (PoissonSeriesSet* s : {&set, &withPolynomial}) {
        // Captured to check that evaluation does not reallocate the powers buffer.
        const double* powersBefore = s->powers.data();
        for (double x : {-1.0, -0.61, 0.0, 0.5326442718505859, 0.93, 1.0}) {
            Vector3d got, rate, want, wantRate;
            EvalPoissonSeries(*s, x, got, rate);
            DirectSeries(*s, x, want, wantRate);
            // Tolerances scale with the position's size, which the coefficients set.
            const double scale = want.Length();
            EXPECT_NEAR(got.x, want.x, 1e-13 * scale) << x;
            EXPECT_NEAR(got.y, want.y, 1e-13 * scale) << x;
            EXPECT_NEAR(got.z, want.z, 1e-13 * scale) << x;
            EXPECT_NEAR((rate - wantRate).Length(), 0.0, 1e-12 * wantRate.Length()) << x;
            // Central differences, step 1e-6 in x, with one Richardson step: harmonic 21 of
            // frequency 40 makes the plain difference's truncation error about 1e-7.
            auto central = [&](double h) {
                Vector3d plus, minus, unused;
                EvalPoissonSeries(*s, x + h, plus, unused);
                EvalPoissonSeries(*s, x - h, minus, unused);
                return (0.5 / h) * (plus - minus);
            };
            // (4 D(h) - D(2h))/3 cancels the h² term of the central difference, leaving an error
            // of order h⁴.
            const Vector3d numeric = (1.0 / 3.0) * (4.0 * central(1e-6) - central(2e-6));
            EXPECT_NEAR((rate - numeric).Length(), 0.0, 1e-8 * rate.Length()) << x;
        }
        EXPECT_EQ(s->powers.data(), powersBefore);
        // The buffer still has exactly largestCount entries after all these evaluations.
        EXPECT_EQ(s->powers.size(), s->largestCount);
    }
}

// A two-body orbit advanced by whole periods comes back to its start; a quarter period matches
// the numerically integrated Kepler problem.
TEST(DwarfPlanetSeries, TwoBodyPropagation) {
    // The Gaussian constant squared: the Sun's GM in AU³/day², so positions are in AU and times in
    // days.
    const double gm = 0.01720209895 * 0.01720209895;
    const Vector3d r0(2.5, 0.3, -0.4), v0(-0.002, 0.0105, 0.001);
    // Vis-viva: 1/a = 2/r - v²/GM. Here r ≈ 2.5495 and v²/GM ≈ 0.3962, so 1/a ≈ 0.3882 and a ≈
    // 2.576 AU, an ellipse.
    const double inverseA = 2.0 / r0.Length() - v0.LengthSquared() / gm;
    // Mean motion n = sqrt(GM/a³) = sqrt(GM · inverseA) · inverseA ≈ 0.004161 rad/day, giving a
    // period of about 1510 days.
    const double period = 2.0 * M_PI / (std::sqrt(gm * inverseA) * inverseA);
    Vector3d r, v;
    PropagateTwoBody(gm, r0, v0, 3.0 * period, r, v);
    EXPECT_NEAR((r - r0).Length(), 0.0, 1e-9);
    EXPECT_NEAR((v - v0).Length(), 0.0, 1e-11);
    // Zero time must return the initial state.
    PropagateTwoBody(gm, r0, v0, 0.0, r, v);
    EXPECT_NEAR((r - r0).Length(), 0.0, 1e-12);
    // Fixed-step RK4 with a tiny step.
    Vector3d x = r0, u = v0;
    // 8000 steps of 0.05 day cover 400 days.
    const double h = 0.05, total = 400.0;
    auto acc = [gm](const Vector3d& p) { return (-gm / std::pow(p.Length(), 3)) * p; };
    for (int i = 0; i < static_cast<int>(total / h); ++i) {
        const Vector3d k1x = u, k1v = acc(x);
        const Vector3d k2x = u + 0.5 * h * k1v, k2v = acc(x + 0.5 * h * k1x);
        const Vector3d k3x = u + 0.5 * h * k2v, k3v = acc(x + 0.5 * h * k2x);
        const Vector3d k4x = u + h * k3v, k4v = acc(x + h * k3x);
        x += (h / 6.0) * (k1x + 2.0 * k2x + 2.0 * k3x + k4x);
        u += (h / 6.0) * (k1v + 2.0 * k2v + 2.0 * k3v + k4v);
    }
    PropagateTwoBody(gm, r0, v0, total, r, v);
    EXPECT_NEAR((r - x).Length(), 0.0, 1e-9);
    EXPECT_NEAR((v - u).Length(), 0.0, 1e-11);
    // Negative times propagate backwards: going back 400 days and forward again must reproduce r0.
    PropagateTwoBody(gm, r0, v0, -total, r, v);
    Vector3d back, backV;
    PropagateTwoBody(gm, r, v, total, back, backV);
    EXPECT_NEAR((back - r0).Length(), 0.0, 1e-9);
}

// A synthetic Ceres-like orbit: a circle of 2.77 AU as a single harmonic, continued outside the
// span on the two-body orbit through the end state.
TEST(DwarfPlanetSeries, OutsideTheSpanContinuesOnTheTwoBodyOrbit) {
    // Multiplies by 86400² and divides by the AU cubed, giving the Sun's GM in AU³/day² for
    // PropagateTwoBody.
    const double gmSun = BodyTable[0].gm * 86400.0 * 86400.0 / std::pow(kAstronomicalUnit, 3);
    const double a = 2.77, n = std::sqrt(gmSun / (a * a * a));  // rad/day
    // x advances 7.62939453125e-7 per day, so dividing the daily rate by it gives radians per unit
    // of x.
    const double f = n / 7.62939453125e-7;                      // rad per unit of x
    Streams s;
    s.frequencies = {f, -1.0};
    // counts {1, 2, 1, 2}: the Poisson block has one harmonic with two terms (powers 0 and 1),
    // then the polynomial marker 1 with K = 2.
    s.counts = {1, 2, 1, 2};
    // With the next line, y = a sin and x = a cos: a circle of radius a in the x-y plane.
    s.Push(0.0, a, 0.0);     // sin, power 0
    s.Push(a, 0.0, 0.0);     // cos, power 0
    s.Push(0.0, 0.0, 0.01);  // small drift, power 1: the end state is not on the circle
    s.Push(0.0, 0.0, 0.0);
    s.Push(0.01, 0.0, 0.0);  // polynomial
    s.Push(0.0, 0.002, 0.0);
    PoissonSeriesSet set = s.Build();
    const double start = SeriesSpanStart(set), end = SeriesSpanEnd(set);
    for (double edge : {start, end}) {
        // sign points away from the span: before the start, after the end.
        const double sign = edge == start ? -1.0 : 1.0;
        Vector3d inside, insideV, outside, outsideV;
        EvalSeriesAtJulianDay(set, edge, inside, insideV);
        // 1e-7 day outside the span, about 8.6 ms.
        EvalSeriesAtJulianDay(set, edge + sign * 1e-7, outside, outsideV);
        // In metres: crossing the span edge may not jump the position by a kilometre.
        EXPECT_LT((inside - outside).Length() * kAstronomicalUnit, 1000.0);
        EXPECT_LT((insideV - outsideV).Length(), 1e-6 * insideV.Length());
        // 1000 years away: finite, on the orbit through the end state.
        const double dt = sign * 365250.0;
        Vector3d far, farV, want, wantV;
        EvalSeriesAtJulianDay(set, edge + dt, far, farV);
        // The continuation must equal a two-body propagation from the series state exactly at the
        // span edge.
        PropagateTwoBody(gmSun, inside, insideV, dt, want, wantV);
        ASSERT_TRUE(std::isfinite(far.x) && std::isfinite(far.y) && std::isfinite(far.z));
        EXPECT_NEAR((far - want).Length(), 0.0, 1e-8);
        // 1000 years out, the position stays within 4 AU of the origin.
        EXPECT_LT(far.Length(), 4.0);
    }
    // Inside: exactly the series.
    for (double jd : {start, 1000000.5, 2451545.0, end}) {
        Vector3d p, v, q, w;
        EvalSeriesAtJulianDay(set, jd, p, v);
        // Inside the span the Julian-day entry must equal EvalPoissonSeries at NormalisedTime(jd)
        // bit for bit, and its velocity must be the x-rate times the per-day rate.
        EvalPoissonSeries(set, NormalisedTime(jd), q, w);
        EXPECT_EQ(p.x, q.x);
        EXPECT_EQ(p.y, q.y);
        EXPECT_EQ(p.z, q.z);
        EXPECT_EQ(v.x, w.x * 7.62939453125e-7);
    }
}

}  // namespace
}  // namespace solarsystem
