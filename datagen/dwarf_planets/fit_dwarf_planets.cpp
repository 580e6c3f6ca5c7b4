// Integrates the orbits of Haumea, Makemake, Eris and Ceres from osculating elements under the
// Sun and the planets of the project's series, fits each body's polynomial-plus-Poisson series to
// the integration and writes solarsystem/generated/dwarf_planet_streams.cpp with its fit report.
//
// Usage: fit_dwarf_planets <ssystem_minor.ini> <output.cpp>
//
// Elements: ssystem_minor.ini of Debian's stellarium-data 0.22.2 (GPL-2-or-later), heliocentric,
// J2000 ecliptic, epoch TT. Integration: Adams-Bashforth-Moulton of order 12 (PECE) on a fixed
// grid, started by fine Runge-Kutta steps. Fit: frequency analysis (Hann-windowed FFT, refined
// frequency) and linear least squares; see datagen/dwarf_planets/README.md.

#include <algorithm>
#include <array>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/geometry/frames.h"
#include "foundation/geometry/kepler.h"
#include "foundation/globals/program_globals.h"
#include "observer/time/time_state.h"
#include "solarsystem/bodies/body_position.h"
#include "solarsystem/bodies/body_sources.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/bodies/chart_inputs.h"
#include "solarsystem/dwarf_planet_series.h"

namespace {

using solarsystem::BodyTable;
using solarsystem::kAstronomicalUnit;

constexpr double kT0 = 442682.5, kStep = 10.0;
constexpr int kN = 262144;
constexpr double kDay = 86400.0;
constexpr int kOrder = 12;

struct Elements {
    const char* section;
    const char* name;
    int body;
    double stepDays;
    double a, e, i, node, peri, meanAnomaly, epoch, meanMotion;
};

double GmAuDay(double gmSi) { return gmSi * kDay * kDay / std::pow(kAstronomicalUnit, 3); }

// ---- Elements -------------------------------------------------------------------------------

std::map<std::string, std::map<std::string, std::string>> ReadIni(const char* path) {
    std::ifstream in(path);
    std::map<std::string, std::map<std::string, std::string>> ini;
    std::string line, section;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 2 && line.front() == '[') {
            section = line.substr(1, line.find(']') - 1);
        } else if (auto eq = line.find('='); eq != std::string::npos) {
            auto trim = [](std::string s) {
                s.erase(0, s.find_first_not_of(" \t"));
                s.erase(s.find_last_not_of(" \t") + 1);
                return s;
            };
            ini[section][trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
        }
    }
    return ini;
}

// Heliocentric state (AU, AU/day) on the J2000 equator (z to the pole) from ecliptic elements.
void ElementsToState(const Elements& el, double gm, Vector3d& r, Vector3d& v) {
    const double d2r = M_PI / 180.0;
    const double M = el.meanAnomaly * d2r, e = el.e, a = el.a;
    const double E = EccentricAnomaly(M, e);
    const double n = std::sqrt(gm / (a * a * a));
    const double b = a * std::sqrt(1 - e * e);
    const double xp = a * (std::cos(E) - e), yp = b * std::sin(E);
    const double Edot = n / (1 - e * std::cos(E));
    const double vxp = -a * std::sin(E) * Edot, vyp = b * std::cos(E) * Edot;
    const double W = el.node * d2r, w = el.peri * d2r, inc = el.i * d2r;
    const Vector3d P(std::cos(w) * std::cos(W) - std::sin(w) * std::sin(W) * std::cos(inc),
                     std::cos(w) * std::sin(W) + std::sin(w) * std::cos(W) * std::cos(inc),
                     std::sin(w) * std::sin(inc));
    const Vector3d Q(-std::sin(w) * std::cos(W) - std::cos(w) * std::sin(W) * std::cos(inc),
                     -std::sin(w) * std::sin(W) + std::cos(w) * std::cos(W) * std::cos(inc),
                     std::cos(w) * std::sin(inc));
    // Ecliptic to equator on axes with z to the pole: the column product with EclipticMatrix
    // (which takes the internal frame, y to the pole, from the equator to the ecliptic by the row
    // product). The ecliptic pole must come out at declination 90 - obliquity, towards right
    // ascension 270.
    const Matrix3& toEquator = EclipticMatrix;
    const Vector3d pole = toEquator * Vector3d(0, 0, 1);
    if (!(pole.y < 0 && pole.z > 0.9)) {
        std::fputs("EclipticMatrix convention unexpected\n", stderr);
        std::exit(2);
    }
    r = toEquator * (xp * P + yp * Q);
    v = toEquator * (vxp * P + vyp * Q);
}

// ---- Planets ---------------------------------------------------------------------------------

struct Perturbers {
    std::array<double, 9> gm{};   // AU^3/day^2
    std::array<Vector3d, 9> r{};  // AU, J2000 equator, z to the pole
    bool on = true;
};

const int kPlanetBodies[9] = {1, 2, 11, 4, 5, 6, 7, 8, 9};

void SetPlanetGms(Perturbers& p) {
    for (int j = 0; j < 9; ++j) {
        const int b = kPlanetBodies[j];
        p.gm[j] = b == 11 ? GmAuDay(BodyTable[3].gm + BodyTable[10].gm) : GmAuDay(BodyTable[b].gm);
    }
}

void PlanetsAt(double jd, Perturbers& p) {
    if (!p.on) return;
    for (int b : {1, 2, 3, 4, 5, 6, 7, 8, 9}) solarsystem::ComputeBodyPosition(jd, b);
    for (int j = 0; j < 9; ++j) {
        const Vector3d& q = *BodyTable[kPlanetBodies[j]].position;
        p.r[j] = (1.0 / kAstronomicalUnit) * Vector3d(q.x, q.z, q.y);
    }
}

// Heliocentric acceleration (AU/day^2) in extended precision: the sums run over millions of
// steps.
std::array<long double, 3> Acceleration(const long double r[3], double gmSun, const Perturbers& p) {
    const long double d2 = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
    const long double f = -gmSun / (d2 * std::sqrt(d2));
    std::array<long double, 3> acc = {f * r[0], f * r[1], f * r[2]};
    if (!p.on) return acc;
    for (int j = 0; j < 9; ++j) {
        if (p.gm[j] == 0.0) continue;
        const long double q[3] = {p.r[j].x, p.r[j].y, p.r[j].z};
        const long double d[3] = {q[0] - r[0], q[1] - r[1], q[2] - r[2]};
        const long double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        const long double qq = q[0] * q[0] + q[1] * q[1] + q[2] * q[2];
        const long double a = p.gm[j] / (dd * std::sqrt(dd)), b = p.gm[j] / (qq * std::sqrt(qq));
        for (int c = 0; c < 3; ++c) acc[c] += a * d[c] - b * q[c];
    }
    return acc;
}

// ---- Integrator ------------------------------------------------------------------------------

// Adams-Bashforth (explicit) or Adams-Moulton (implicit) weights of order kOrder for a unit step,
// newest value first: the backward-difference coefficients (Hairer, Norsett, Wanner, Solving
// ODEs I, section III.1) turned into weights of the values.
std::array<long double, kOrder> AdamsWeights(bool implicit) {
    std::array<long double, kOrder> gamma{};
    for (int j = 0; j < kOrder; ++j) {
        long double g = implicit ? (j == 0 ? 1.0L : 0.0L) : 1.0L;
        for (int i = 0; i < j; ++i) g -= gamma[i] / (j + 1 - i);
        gamma[j] = g;
    }
    std::array<long double, kOrder> w{};
    for (int i = 0; i < kOrder; ++i) {
        long double binomial = 1;  // C(j, i), j from i up
        for (int j = i; j < kOrder; ++j) {
            w[i] += gamma[j] * binomial;
            binomial = binomial * (j + 1) / (j + 1 - i);
        }
        if (i % 2) w[i] = -w[i];
    }
    return w;
}

const auto kBashforth = AdamsWeights(false);
const auto kMoulton = AdamsWeights(true);

struct Body {
    Elements el;
    long double r[3], v[3];                           // state at the current grid time
    std::vector<std::array<long double, 6>> history;  // derivatives, newest first
    std::vector<Vector3d> samples;                    // the output grid, AU
};

std::array<long double, 6> Derivative(const long double r[3], const long double v[3], double gmSun,
                                      const Perturbers& p) {
    const auto a = Acceleration(r, gmSun, p);
    return {v[0], v[1], v[2], a[0], a[1], a[2]};
}

// Classical RK4 from t over dt in `sub` substeps, the planets recomputed at each stage.
void RungeKutta(long double r[3], long double v[3], double t, double dt, int sub, double gmSun,
                Perturbers& p) {
    const double h = dt / sub;
    for (int s = 0; s < sub; ++s) {
        const double ts = t + s * h;
        long double y[6] = {r[0], r[1], r[2], v[0], v[1], v[2]}, k[4][6], tmp[6];
        const double stageT[4] = {ts, ts + h / 2, ts + h / 2, ts + h};
        const double stageF[4] = {0, 0.5, 0.5, 1};
        for (int st = 0; st < 4; ++st) {
            for (int c = 0; c < 6; ++c) tmp[c] = y[c] + (st ? stageF[st] * h * k[st - 1][c] : 0.0L);
            PlanetsAt(stageT[st], p);
            const auto d = Derivative(tmp, tmp + 3, gmSun, p);
            for (int c = 0; c < 6; ++c) k[st][c] = d[c];
        }
        for (int c = 0; c < 6; ++c) y[c] += h / 6.0L * (k[0][c] + 2 * k[1][c] + 2 * k[2][c] + k[3][c]);
        for (int c = 0; c < 3; ++c) r[c] = y[c], v[c] = y[c + 3];
    }
}

struct Run {
    double from, to;     // the grid times reached, jd
    double sampleFirst;  // first output sample jd
    int sampleEvery;     // output every so many grid times of the finest step
};

// Integrates all bodies from their element epochs over [start, end] on grid times g0 + k*h, g0
// the output grid point nearest the epoch. Samples on the output grid are stored in body.samples
// (index by (jd - kT0) / kStep), those outside [sampleFrom, sampleTo] left unset.
void Integrate(std::vector<Body>& bodies, double start, double end, double stepScale, Perturbers& p,
               double gmSun) {
    for (Body& b : bodies) b.samples.assign(kN, Vector3d(NAN, NAN, NAN));
    for (int direction : {+1, -1}) {
        // Starts: epoch state carried to the grid point, then kOrder - 1 grid steps by RK4.
        struct Cursor {
            Body* body;
            double h, t;
            long double r[3], v[3];
        };
        std::vector<Cursor> cursors;
        for (Body& b : bodies) {
            Vector3d r, v;
            ElementsToState(b.el, gmSun, r, v);
            Cursor c{&b, direction * b.el.stepDays * stepScale, 0, {r.x, r.y, r.z}, {v.x, v.y, v.z}};
            const double g0 = kT0 + kStep * std::round((b.el.epoch - kT0) / kStep);
            RungeKutta(c.r, c.v, b.el.epoch, g0 - b.el.epoch, 64, gmSun, p);
            c.t = g0;
            b.history.clear();
            cursors.push_back(c);
        }
        auto store = [&](Cursor& c) {
            const double k = (c.t - kT0) / kStep;
            if (std::fabs(k - std::round(k)) < 1e-9 && k >= 0 && k < kN)
                c.body->samples[static_cast<int>(std::round(k))] =
                    Vector3d(double(c.r[0]), double(c.r[1]), double(c.r[2]));
        };
        for (Cursor& c : cursors) {
            store(c);
            PlanetsAt(c.t, p);
            c.body->history.insert(c.body->history.begin(), Derivative(c.r, c.v, gmSun, p));
            for (int s = 1; s < kOrder; ++s) {
                RungeKutta(c.r, c.v, c.t, c.h, 64, gmSun, p);
                c.t += c.h;
                store(c);
                PlanetsAt(c.t, p);
                c.body->history.insert(c.body->history.begin(), Derivative(c.r, c.v, gmSun, p));
            }
        }
        // All cursors advance on the finest step; coarser bodies step when their grid time comes.
        double hFine = 1e300;
        for (const Cursor& c : cursors) hFine = std::min(hFine, std::fabs(c.h));
        hFine *= direction;
        double t = cursors[0].t;
        for (const Cursor& c : cursors) t = direction > 0 ? std::min(t, c.t) : std::max(t, c.t);
        const double limit = direction > 0 ? end : start;
        while (direction > 0 ? t < limit : t > limit) {
            t += hFine;
            bool planetsReady = false;
            for (Cursor& c : cursors) {
                const double next = c.t + c.h;
                if (std::fabs(next - t) > 1e-6) continue;
                if (!planetsReady) PlanetsAt(next, p), planetsReady = true;
                auto& H = c.body->history;
                long double y[6] = {c.r[0], c.r[1], c.r[2], c.v[0], c.v[1], c.v[2]}, pred[6];
                for (int k = 0; k < 6; ++k) {
                    long double s = 0;
                    for (int j = 0; j < kOrder; ++j) s += kBashforth[j] * H[j][k];
                    pred[k] = y[k] + c.h * s;
                }
                const auto fPred = Derivative(pred, pred + 3, gmSun, p);
                long double corr[6];
                for (int k = 0; k < 6; ++k) {
                    long double s = kMoulton[0] * fPred[k];
                    for (int j = 1; j < kOrder; ++j) s += kMoulton[j] * H[j - 1][k];
                    corr[k] = y[k] + c.h * s;
                }
                for (int k = 0; k < 3; ++k) c.r[k] = corr[k], c.v[k] = corr[k + 3];
                c.t = next;
                H.pop_back();
                H.insert(H.begin(), Derivative(c.r, c.v, gmSun, p));
                store(c);
            }
        }
    }
}

// ---- Fit -------------------------------------------------------------------------------------

double NormalisedTime(int k) { return (2.0 * k + 1.0) / kN - 1.0; }
double SampleJd(int k) { return kT0 + kStep * k; }
constexpr double kJd1700 = 2341972.5, kJd2300 = 2561117.5;
bool Present(int k) { return SampleJd(k) >= kJd1700 && SampleJd(k) <= kJd2300; }

struct Block {
    double f;
    std::vector<int> m;  // term count per harmonic
};

struct Fit {
    int K = 4;
    std::vector<Block> blocks;
    std::vector<std::array<double, 3>> coefficients;           // per column
    double worstPresent = 0, worstAll = 0, worstDistance = 0;  // arcsec, arcsec, relative
};

int ColumnCount(const Fit& fit) {
    int c = fit.K;
    for (const Block& b : fit.blocks)
        for (int m : b.m) c += 2 * m;
    return c;
}

// Column values at x, in the stream's order: polynomial powers, then per block, harmonic, power:
// sine, cosine.
void Columns(const Fit& fit, double x, std::vector<double>& out) {
    out.clear();
    double p = 1;
    for (int k = 0; k < fit.K; ++k, p *= x) out.push_back(p);
    for (const Block& b : fit.blocks) {
        const double s1 = std::sin(b.f * x), c1 = std::cos(b.f * x);
        double s = s1, c = c1;
        for (int m : b.m) {
            double u = s, w = c;
            for (int l = 0; l < m; ++l, u *= x, w *= x) {
                out.push_back(u);
                out.push_back(w);
            }
            const double next = s * c1 + c * s1;
            c = c * c1 - s * s1;
            s = next;
        }
    }
}

void Fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double ang = -2 * M_PI / len;
        for (size_t i = 0; i < n; i += len)
            for (size_t j = 0; j < len / 2; ++j) {
                const std::complex<double> w = std::polar(1.0, ang * j);
                const auto u = a[i + j], v = a[i + j + len / 2] * w;
                a[i + j] = u + v;
                a[i + j + len / 2] = u - v;
            }
    }
}

int ThreadCount() { return std::max(1u, std::thread::hardware_concurrency()); }

// Cholesky solve of G c = B (three right-hand sides) with Jacobi scaling. The rows below each
// pivot are shared among threads.
bool Solve(std::vector<double> G, int n, const std::vector<std::array<double, 3>>& B,
           std::vector<std::array<double, 3>>& c) {
    std::vector<double> d(n);
    for (int i = 0; i < n; ++i) d[i] = 1.0 / std::sqrt(G[size_t(i) * n + i]);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) G[size_t(i) * n + j] *= d[i] * d[j];
    // A little ridge keeps nearly collinear Poisson columns (close frequencies) solvable.
    for (int i = 0; i < n; ++i) G[size_t(i) * n + i] += 1e-12;
    const int threads = ThreadCount();
    std::vector<double> pivot(n);
    std::barrier sync(threads);
    std::atomic<bool> failed = false;
    auto factor = [&](int t) {
        for (int j = 0; j < n; ++j) {
            // Every thread forms the pivot from the finished row j, so all agree on a failure.
            const double* gj = &G[size_t(j) * n];
            double s = gj[j];
            for (int k = 0; k < j; ++k) s -= gj[k] * gj[k];
            if (!(s > 0)) {
                failed = true;
                return;
            }
            const double l = std::sqrt(s);
            if (t == 0) pivot[j] = l;
            for (int i = j + 1 + t; i < n; i += threads) {
                double* gi = &G[size_t(i) * n];
                double v = gi[j];
                for (int k = 0; k < j; ++k) v -= gi[k] * gj[k];
                gi[j] = v / l;
            }
            sync.arrive_and_wait();
        }
    };
    {
        std::vector<std::jthread> pool;
        for (int t = 1; t < threads; ++t) pool.emplace_back(factor, t);
        factor(0);
    }
    if (failed) return false;
    for (int j = 0; j < n; ++j) G[size_t(j) * n + j] = pivot[j];
    c.assign(n, {0, 0, 0});
    for (int a = 0; a < 3; ++a) {
        std::vector<double> y(n);
        for (int i = 0; i < n; ++i) {
            double s = B[i][a] * d[i];
            for (int k = 0; k < i; ++k) s -= G[size_t(i) * n + k] * y[k];
            y[i] = s / G[size_t(i) * n + i];
        }
        for (int i = n - 1; i >= 0; --i) {
            double s = y[i];
            for (int k = i + 1; k < n; ++k) s -= G[size_t(k) * n + i] * y[k];
            y[i] = s / G[size_t(i) * n + i];
        }
        for (int i = 0; i < n; ++i) c[i][a] = y[i] * d[i];
    }
    return true;
}

// Normal equations of the weighted fit (lower triangle of G, right-hand sides B), grown by
// columns as blocks are added.
struct NormalEquations {
    int n = 0;
    std::vector<double> G;
    std::vector<std::array<double, 3>> B;
};

// Adds the rows of the columns from `first` on, over the samples k = s * stride (those in
// 1700-2300 weighing presentWeight). Threads take tiles of 8 rows; each sample column read serves
// the 8 rows of a tile.
NormalEquations Accumulate(const Fit& fit, const std::vector<Vector3d>& samples, int stride,
                           double presentWeight, int first, const NormalEquations& old) {
    constexpr int kTile = 8, kBatch = 128;
    const int m = ColumnCount(fit), L = kN / stride, threads = ThreadCount();
    NormalEquations eq;
    eq.n = m;
    eq.G.assign(size_t(m) * m, 0.0);
    for (int i = 0; i < old.n; ++i)
        for (int j = 0; j <= i; ++j) eq.G[size_t(i) * m + j] = old.G[size_t(i) * old.n + j];
    eq.B = old.B;
    eq.B.resize(m, {0, 0, 0});
    auto work = [&](int t) {
        std::vector<double> cols, colT(size_t(m) * kBatch), wr(kBatch * kTile), target(kBatch * 3);
        for (int s0 = 0; s0 < L; s0 += kBatch) {
            const int S = std::min(kBatch, L - s0);
            std::vector<double> weight(S);
            for (int s = 0; s < S; ++s) {
                const int k = (s0 + s) * stride;
                Columns(fit, NormalisedTime(k), cols);
                for (int j = 0; j < m; ++j) colT[size_t(j) * kBatch + s] = cols[j];
                weight[s] = Present(k) ? presentWeight : 1.0;
                target[s * 3] = samples[k].x, target[s * 3 + 1] = samples[k].y, target[s * 3 + 2] = samples[k].z;
            }
            for (int r0 = first + t * kTile; r0 < m; r0 += threads * kTile) {
                for (int s = 0; s < S; ++s)
                    for (int k = 0; k < kTile; ++k)
                        wr[s * kTile + k] = r0 + k < m ? weight[s] * colT[size_t(r0 + k) * kBatch + s] : 0.0;
                const int last = std::min(r0 + kTile, m);
                for (int j = 0; j < last; ++j) {
                    const double* cj = &colT[size_t(j) * kBatch];
                    double acc[kTile] = {};
                    for (int s = 0; s < S; ++s)
                        for (int k = 0; k < kTile; ++k) acc[k] += wr[s * kTile + k] * cj[s];
                    for (int k = 0; k < kTile && r0 + k < m; ++k)
                        if (j <= r0 + k) eq.G[size_t(r0 + k) * m + j] += acc[k];
                }
                for (int k = 0; k < kTile && r0 + k < m; ++k)
                    for (int a = 0; a < 3; ++a) {
                        double acc = 0;
                        for (int s = 0; s < S; ++s) acc += wr[s * kTile + k] * target[s * 3 + a];
                        eq.B[r0 + k][a] += acc;
                    }
            }
        }
    };
    {
        std::vector<std::jthread> pool;
        for (int t = 0; t < threads; ++t) pool.emplace_back(work, t);
    }
    return eq;
}

Vector3d Evaluate(const Fit& fit, double x, std::vector<double>& cols) {
    Columns(fit, x, cols);
    Vector3d v(0.0, 0.0, 0.0);
    for (size_t i = 0; i < cols.size(); ++i)
        v += Vector3d(cols[i] * fit.coefficients[i][0], cols[i] * fit.coefficients[i][1],
                      cols[i] * fit.coefficients[i][2]);
    return v;
}

// Worst direction (arcsec) in 1700-2300 and over all, worst relative distance in 1700-2300, on
// every `stride`-th sample.
void Measure(Fit& fit, const std::vector<Vector3d>& samples, int stride) {
    std::vector<double> cols;
    fit.worstPresent = fit.worstAll = fit.worstDistance = 0;
    for (int k = 0; k < kN; k += stride) {
        const Vector3d s = samples[k], f = Evaluate(fit, NormalisedTime(k), cols);
        const double angle = std::atan2(Cross(s, f).Length(), Dot(s, f)) * 206264.80624709636;
        fit.worstAll = std::max(fit.worstAll, angle);
        if (Present(k)) {
            fit.worstPresent = std::max(fit.worstPresent, angle);
            fit.worstDistance = std::max(fit.worstDistance, std::fabs(f.Length() / s.Length() - 1));
        }
    }
}

// Rates (radians per unit of normalised time) of the mean longitude, the longitude of perihelion
// and the node, from straight lines through the osculating angles on the J2000 ecliptic
// (velocities by central differences of the samples).
struct Rates {
    double n, g, s;
};

Rates SecularRates(const std::vector<Vector3d>& samples, double gmSun) {
    const double eps = 23.4392911 * M_PI / 180, ce = std::cos(eps), se = std::sin(eps);
    auto ecliptic = [&](const Vector3d& q) { return Vector3d(q.x, ce * q.y + se * q.z, -se * q.y + ce * q.z); };
    double sums[3][2] = {}, st = 0, stt = 0, last[3] = {}, turns[3] = {};
    int count = 0;
    for (int k = 1; k + 1 < kN; k += 8) {
        const Vector3d r = ecliptic(samples[k]);
        const Vector3d v = (1.0 / (2 * kStep)) * (ecliptic(samples[k + 1]) - ecliptic(samples[k - 1]));
        const Vector3d h = Cross(r, v);
        const Vector3d ev = (1.0 / gmSun) * Cross(v, h) - (1.0 / r.Length()) * r;
        const double angles[3] = {std::atan2(r.y, r.x), std::atan2(ev.y, ev.x), std::atan2(h.x, -h.y)};
        const double x = NormalisedTime(k);
        for (int a = 0; a < 3; ++a) {
            if (count) turns[a] += std::round((last[a] - angles[a]) / (2 * M_PI));
            last[a] = angles[a];
            const double unwrapped = angles[a] + 2 * M_PI * turns[a];
            sums[a][0] += unwrapped, sums[a][1] += unwrapped * x;
        }
        st += x, stt += x * x, ++count;
    }
    double slope[3];
    for (int a = 0; a < 3; ++a)
        slope[a] = (count * sums[a][1] - st * sums[a][0]) / (count * stt - st * st);
    return {slope[0], slope[1], slope[2]};
}

// Power of the Hann-windowed residual (three axes summed) at the frequencies 2 pi j / (P dx),
// j < P / 2, the residual zero-padded to P samples.
std::vector<double> ResidualPower(const std::vector<double> (&residual)[3], size_t P) {
    const size_t L = residual[0].size();
    std::vector<double> power(P / 2, 0.0);
    std::vector<std::complex<double>> spectrum;
    for (int a = 0; a < 3; ++a) {
        spectrum.assign(P, 0.0);
        for (size_t s = 0; s < L; ++s) spectrum[s] = residual[a][s] * (0.5 - 0.5 * std::cos(2 * M_PI * s / L));
        Fft(spectrum);
        for (size_t j = 0; j < P / 2; ++j) power[j] += std::norm(spectrum[j]);
    }
    return power;
}

// Local maxima of a power spectrum, strongest first, from index 2 on.
std::vector<int> Peaks(const std::vector<double>& power) {
    std::vector<int> peaks;
    for (size_t j = 2; j + 1 < power.size(); ++j)
        if (power[j] > power[j - 1] && power[j] >= power[j + 1]) peaks.push_back(static_cast<int>(j));
    std::sort(peaks.begin(), peaks.end(), [&](int a, int b) { return power[a] > power[b]; });
    return peaks;
}

// The frequency in [lo, hi] (radians per unit of x) that maximises the Hann-windowed projection
// of the residual, sampled at x0 + s dx, by golden-section search.
double RefineFrequency(const std::vector<double> (&residual)[3], double x0, double dx, double lo, double hi) {
    const size_t L = residual[0].size();
    auto projection = [&](double omega) {
        double total = 0;
        for (int a = 0; a < 3; ++a) {
            std::complex<double> sum = 0;
            const std::complex<double> rot = std::polar(1.0, -omega * dx);
            std::complex<double> z = std::polar(1.0, -omega * x0);
            for (size_t s = 0; s < L; ++s, z *= rot)
                sum += residual[a][s] * (0.5 - 0.5 * std::cos(2 * M_PI * s / L)) * z;
            total += std::norm(sum);
        }
        return total;
    };
    const double g = 0.6180339887498949;
    double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo), f1 = projection(x1), f2 = projection(x2);
    for (int it = 0; it < 40; ++it) {
        if (f1 > f2)
            hi = x2, x2 = x1, f2 = f1, x1 = hi - g * (hi - lo), f1 = projection(x1);
        else
            lo = x1, x1 = x2, f1 = f2, x2 = lo + g * (hi - lo), f2 = projection(x2);
    }
    return 0.5 * (lo + hi);
}

// Residual of the fit at the samples ks, per axis.
void Residual(const Fit& fit, const std::vector<Vector3d>& samples, const std::vector<int>& ks,
              std::vector<double> (&residual)[3]) {
    std::vector<double> cols;
    for (int a = 0; a < 3; ++a) residual[a].resize(ks.size());
    for (size_t s = 0; s < ks.size(); ++s) {
        const Vector3d r = samples[ks[s]] - Evaluate(fit, NormalisedTime(ks[s]), cols);
        residual[0][s] = r.x, residual[1][s] = r.y, residual[2][s] = r.z;
    }
}

int TermCount(const Fit& fit) { return (ColumnCount(fit) - fit.K) / 2; }

// How far one body's fit may go: Poisson blocks, terms, terms kept for the second stage, and the
// stride of the samples fitted.
struct FitPlan {
    int maxBlocks, maxTerms, presentTerms, stride;
};

// Fits one body's series to its samples, in two stages. The first takes lines from the whole
// span, up to plan.maxTerms - plan.presentTerms terms, samples in 1700-2300 weighing 25. The
// second, when plan.presentTerms > 0, weighs 1700-2300 by 3000 and adds the remaining terms as
// lines found in the residual of that window alone: the whole-span spectrum leaves a forest of
// small lines there that it does not resolve.
Fit FitBody(const Body& body, const FitPlan& plan, std::string& log) {
    const int maxBlocks = plan.maxBlocks, maxTerms = plan.maxTerms, presentTerms = plan.presentTerms,
              stride = plan.stride;
    Fit fit;
    const int L = kN / stride;
    double presentWeight = 25.0;
    NormalEquations eq;
    // Adds the columns from `first` on to the normal equations and solves them.
    auto extend = [&](int first) {
        NormalEquations grown = Accumulate(fit, body.samples, stride, presentWeight, first, eq);
        std::vector<std::array<double, 3>> solved;
        if (!Solve(grown.G, grown.n, grown.B, solved)) return false;
        eq = std::move(grown);
        fit.coefficients = std::move(solved);
        return true;
    };
    auto progress = [&](const char* stage) {
        Measure(fit, body.samples, stride);
        std::fprintf(stderr, "  %s%s: %zu blocks, %d terms: %.3f\" (1700-2300), %.2f\" (all), %.2e\n",
                     body.el.name, stage, fit.blocks.size(), TermCount(fit), fit.worstPresent, fit.worstAll,
                     fit.worstDistance);
    };
    const double e = body.el.e;
    const int firstHarmonics = std::min(30, static_cast<int>(std::ceil(std::log(1e-10) / std::log(e))));
    // A perihelion and node that turn by a good part of a revolution over the span split every
    // harmonic of the orbit into lines closer than the spectrum resolves (h n - (h - 1) g - l s, l
    // 0 to 2): no power series in time follows that turn, and the frequency search sees one line.
    // Such bodies get those lines from the measured rates, each a block of its own.
    const Rates rates = SecularRates(body.samples, GmAuDay(BodyTable[0].gm));
    const bool turning = std::max(std::fabs(rates.g), std::fabs(rates.s)) > 0.1 * M_PI;
    if (turning) {
        const int H = static_cast<int>(std::ceil(std::log(1e-7) / std::log(e)));
        std::vector<double> seeds;
        for (int h = 2 - H; h <= H; ++h)
            for (int l = 0; l <= 2; ++l) {
                const double f = std::fabs(h * rates.n - (h - 1) * rates.g - l * rates.s);
                if (f > 1e-3) seeds.push_back(f);
            }
        std::sort(seeds.begin(), seeds.end());
        for (double f : seeds) fit.blocks.push_back(Block{f, {3}});
        std::fprintf(stderr, "  %s: n %.6f, g %.6f, s %.6f rad per unit time; %zu lines seeded\n",
                     body.el.name, rates.n, rates.g, rates.s, seeds.size());
    }
    extend(0);
    // DWARF_FIT_SECONDS bounds the time of each fit; the fit then stops where it stands.
    const char* limit = std::getenv("DWARF_FIT_SECONDS");
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(limit ? std::atoi(limit) : 1000000);
    const int stageOneTerms = maxTerms - presentTerms;
    std::vector<int> grid(L);
    for (int s = 0; s < L; ++s) grid[s] = s * stride;
    while (static_cast<int>(fit.blocks.size()) < maxBlocks && TermCount(fit) <= stageOneTerms &&
           std::chrono::steady_clock::now() < deadline) {
        progress("");
        if (fit.worstPresent < 1.2 && fit.worstAll < 40 && fit.worstDistance < 0.6e-5) break;
        std::vector<double> residual[3];
        Residual(fit, body.samples, grid, residual);
        const std::vector<double> power = ResidualPower(residual, L);
        const std::vector<int> peaks = Peaks(power);
        const int firstNew = eq.n;
        int added = 0;
        const int perRound = fit.blocks.empty() ? 1 : std::max(1, maxBlocks / 40);
        for (int j : peaks) {
            if (added == perRound || static_cast<int>(fit.blocks.size()) >= maxBlocks) break;
            if (power[j] < 1e-6 * power[peaks[0]]) break;
            const double omega =
                RefineFrequency(residual, NormalisedTime(0), 2.0 * stride / kN, M_PI * (j - 1), M_PI * (j + 1));
            bool near = false;
            for (const Block& b : fit.blocks)
                for (size_t h = 1; h <= b.m.size(); ++h)
                    if (std::fabs(omega - h * b.f) < 1.5 * M_PI) near = true;
            if (near) continue;
            Block block{omega, {}};
            block.m.assign(fit.blocks.empty() ? firstHarmonics : 1, 3);
            fit.blocks.push_back(block);
            ++added;
            // The line's own splitting by the turning perihelion and node.
            if (turning)
                for (double companion : {omega - rates.g, omega + rates.g, omega - rates.s, omega + rates.s}) {
                    companion = std::fabs(companion);
                    bool taken = companion < 1e-3;
                    for (const Block& b : fit.blocks) taken = taken || std::fabs(companion - b.f) < 0.05;
                    if (!taken) fit.blocks.push_back(Block{companion, {2}});
                }
            if (turning && TermCount(fit) > stageOneTerms) break;
        }
        while (static_cast<int>(fit.blocks.size()) > maxBlocks || TermCount(fit) > stageOneTerms)
            fit.blocks.pop_back();
        if (ColumnCount(fit) == firstNew) break;
        if (!extend(firstNew)) {
            // The new columns made the equations singular: keep the last solution.
            while (ColumnCount(fit) > eq.n) fit.blocks.pop_back();
            break;
        }
    }
    if (presentTerms > 0) {
        presentWeight = 3000.0;
        eq = NormalEquations{};
        if (!extend(0)) {
            std::fprintf(stderr, "%s: the present-weighted equations are singular\n", body.el.name);
            std::exit(1);
        }
        progress(" (present weighted)");
        std::vector<int> window;
        for (int k = 0; k < kN; ++k)
            if (Present(k)) window.push_back(k);
        size_t P = 1;
        while (P < window.size()) P *= 2;
        const double dx = 2.0 / kN, bin = 2 * M_PI / (P * dx);
        while (static_cast<int>(fit.blocks.size()) < maxBlocks && TermCount(fit) + 2 <= maxTerms &&
               std::chrono::steady_clock::now() < deadline) {
            std::vector<double> residual[3];
            Residual(fit, body.samples, window, residual);
            const std::vector<double> power = ResidualPower(residual, P);
            const int firstNew = eq.n;
            int added = 0;
            for (int j : Peaks(power)) {
                if (added == 50 || static_cast<int>(fit.blocks.size()) >= maxBlocks ||
                    TermCount(fit) + 2 > maxTerms)
                    break;
                const double omega =
                    RefineFrequency(residual, NormalisedTime(window[0]), dx, bin * (j - 1), bin * (j + 1));
                fit.blocks.push_back(Block{omega, {2}});
                ++added;
            }
            if (!added) break;
            if (!extend(firstNew)) {
                while (ColumnCount(fit) > eq.n) fit.blocks.pop_back();
                break;
            }
            progress(" (present lines)");
        }
    }
    Measure(fit, body.samples, 1);
    char line[400];
    std::snprintf(
        line, sizeof line,
        "%s: %zu Poisson blocks, %d terms, K = %d; worst direction %.3f\" in 1700-2300 and %.2f\" over "
        "the span, worst relative distance %.2e in 1700-2300\n",
        body.el.name, fit.blocks.size(), TermCount(fit), fit.K, fit.worstPresent, fit.worstAll,
        fit.worstDistance);
    log += line;
    if (presentTerms > 0)
        std::snprintf(line, sizeof line,
                      "  (samples in 1700-2300 weighed 25, then 3000 for the last %d terms, lines of that "
                      "window's own residual)\n",
                      presentTerms);
    else
        std::snprintf(line, sizeof line, "  (samples in 1700-2300 weighed 25)\n");
    log += line;
    return fit;
}

// ---- Output ----------------------------------------------------------------------------------

void WriteArray(std::ostream& out, const char* type, const std::string& name, const std::vector<double>& v) {
    out << "constexpr " << type << " " << name << "[] = {\n";
    char buf[40];
    for (size_t i = 0; i < v.size(); ++i) {
        if (std::string(type) == "int32_t")
            std::snprintf(buf, sizeof buf, "%d,", static_cast<int>(v[i]));
        else
            std::snprintf(buf, sizeof buf, "%.17g,", v[i]);
        out << (i % 4 == 0 ? "    " : " ") << buf << (i % 4 == 3 || i + 1 == v.size() ? "\n" : "");
    }
    out << "};\n";
}

// The streams with the polynomial block second, as most bodies of the published layout.
void WriteBody(std::ostream& out, const Body& body, const Fit& fit) {
    std::vector<double> f, c, xs[3];
    size_t col = fit.K;
    auto pushColumns = [&](size_t first, size_t count) {
        for (size_t i = first; i < first + count; ++i)
            for (int a = 0; a < 3; ++a) xs[a].push_back(fit.coefficients[i][a]);
    };
    for (size_t b = 0; b < fit.blocks.size(); ++b) {
        f.push_back(fit.blocks[b].f);
        c.push_back(static_cast<double>(fit.blocks[b].m.size()));
        for (int m : fit.blocks[b].m) {
            c.push_back(m);
            pushColumns(col, 2 * m);
            col += 2 * m;
        }
        if (b == 0) {
            f.push_back(-1.0);
            c.push_back(1);
            c.push_back(fit.K);
            pushColumns(0, fit.K);
        }
    }
    const std::string n = body.el.name;
    out << "// " << n << ": " << f.size() << " frequencies, " << c.size() << " counts, " << xs[0].size()
        << " coefficients per axis.\n";
    WriteArray(out, "double", "k" + n + "Frequencies", f);
    WriteArray(out, "int32_t", "k" + n + "Counts", c);
    WriteArray(out, "double", "k" + n + "X", xs[0]);
    WriteArray(out, "double", "k" + n + "Y", xs[1]);
    WriteArray(out, "double", "k" + n + "Z", xs[2]);
    out << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: fit_dwarf_planets <ssystem_minor.ini> <dwarf_planet_streams.cpp>\n", stderr);
        return 2;
    }
    foundation::InitProgramGlobals();
    observer::J2000Jd = 2451545.0;
    static const Matrix3 eclipticOfDate = EclipticMatrix;
    static const double noNutation = 0.0, cosObliquity = 0.9174821427316153;
    solarsystem::TheChartInputs.eclipticOfDateMatrix = &eclipticOfDate;
    solarsystem::TheChartInputs.nutationLongitude = &noNutation;
    solarsystem::TheChartInputs.cosMeanObliquity = &cosObliquity;
    // The planets' series are evaluated beyond their ranges (the few centuries to the span's ends)
    // rather than blended into the fallback orbits: the blend moves Jupiter and Saturn within
    // 1000 days onto fixed mean orbits, a kink in the forcing that no series in time follows.
    solarsystem::TheBodySources.extrapolateOutsideSeriesRange = nullptr;

    const auto ini = ReadIni(argv[1]);
    std::vector<Body> bodies;
    const struct {
        const char* section;
        const char* name;
        int body;
        double step;
    } wanted[] = {{"136108haumea", "Haumea", 34, 1},
                  {"136472makemake", "Makemake", 35, 1},
                  {"136199eris", "Eris", 36, 1},
                  {"1ceres", "Ceres", 37, 1}};
    const double gmSun = GmAuDay(BodyTable[0].gm);
    for (const auto& w : wanted) {
        auto it = ini.find(w.section);
        if (it == ini.end()) {
            std::fprintf(stderr, "section [%s] missing\n", w.section);
            return 2;
        }
        auto get = [&](const char* key) { return std::stod(it->second.at(key)); };
        Elements el{w.section,
                    w.name,
                    w.body,
                    w.step,
                    get("orbit_SemiMajorAxis"),
                    get("orbit_Eccentricity"),
                    get("orbit_Inclination"),
                    get("orbit_AscendingNode"),
                    get("orbit_ArgOfPericenter"),
                    get("orbit_MeanAnomaly"),
                    get("orbit_Epoch"),
                    get("orbit_MeanMotion")};
        // Reading check: the mean motion given against k / a^1.5 (degrees per day).
        const double n = 0.01720209895 / std::pow(el.a, 1.5) * 180 / M_PI;
        if (std::fabs(n / el.meanMotion - 1) > 1e-3) {
            std::fprintf(stderr, "%s: mean motion %.8g against k/a^1.5 %.8g\n", w.name, el.meanMotion, n);
            return 2;
        }
        bodies.push_back(Body{el, {}, {}, {}, {}});
    }

    Perturbers perturbers;
    SetPlanetGms(perturbers);
    std::string report;
    char line[300];

    // Self-check 1: without planets the integration is the two-body orbit.
    {
        Perturbers none;
        none.on = false;
        std::vector<Body> test = bodies;
        Integrate(test, kT0 - 5, kT0 + kStep * kN, 1.0, none, gmSun);
        double worst = 0;
        for (const Body& b : test) {
            Vector3d r0, v0;
            ElementsToState(b.el, gmSun, r0, v0);
            double worstBody = 0, at = 0;
            for (int k = 0; k < kN; k += 97) {
                Vector3d r, v;
                solarsystem::PropagateTwoBody(gmSun, r0, v0, SampleJd(k) - b.el.epoch, r, v);
                if ((r - b.samples[k]).Length() > worstBody)
                    worstBody = (r - b.samples[k]).Length(), at = SampleJd(k);
            }
            std::fprintf(stderr, "  %s: %.2e AU at %.1f\n", b.el.name, worstBody, at);
            worst = std::max(worst, worstBody);
        }
        std::snprintf(line, sizeof line,
                      "Self-check, planets' GM 0: largest departure from the two-body orbit %.2e AU\n",
                      worst);
        std::fputs(line, stderr);
        report += line;
        if (!(worst < 1e-10)) return 1;
    }
    // DWARF_SAMPLES names a file that keeps the integration between runs of the fit.
    const char* cache = std::getenv("DWARF_SAMPLES");
    std::ifstream cached(cache ? cache : "", std::ios::binary);
    if (cached) {
        for (Body& b : bodies) {
            b.samples.resize(kN);
            cached.read(reinterpret_cast<char*>(b.samples.data()), sizeof(Vector3d) * kN);
        }
        std::ifstream checks(std::string(cache) + ".report");
        report.assign(std::istreambuf_iterator<char>(checks), std::istreambuf_iterator<char>());
    } else {
        std::fputs("Integrating...\n", stderr);
        const bool quick = std::getenv("DWARF_QUICK") != nullptr;
        Integrate(bodies, quick ? kJd1700 - 20 : kT0 - 5, quick ? kJd2300 + 20 : kT0 + kStep * kN, 1.0,
                  perturbers, gmSun);
        // Self-check 2: half the step in 1700-2300.
        {
            std::vector<Body> half = bodies;
            Integrate(half, kJd1700 - 20, kJd2300 + 20, 0.5, perturbers, gmSun);
            double worst = 0;
            for (size_t i = 0; i < bodies.size(); ++i) {
                double worstBody = 0, at = 0;
                for (int k = 0; k < kN; ++k)
                    if (Present(k) && (half[i].samples[k] - bodies[i].samples[k]).Length() > worstBody)
                        worstBody = (half[i].samples[k] - bodies[i].samples[k]).Length(), at = SampleJd(k);
                std::fprintf(stderr, "  %s: %.2e AU at %.1f\n", bodies[i].el.name, worstBody, at);
                worst = std::max(worst, worstBody);
            }
            std::snprintf(line, sizeof line, "Self-check, half step: largest change in 1700-2300 %.2e AU\n",
                          worst);
            std::fputs(line, stderr);
            report += line;
            if (!(worst < 1e-9)) return 1;
        }
        for (const Body& b : bodies)
            for (const Vector3d& s : b.samples)
                if (!std::isfinite(s.x)) {
                    std::fprintf(stderr, "%s: integration left a gap\n", b.el.name);
                    return 1;
                }
        if (cache) {
            std::ofstream save(cache, std::ios::binary);
            for (const Body& b : bodies)
                save.write(reinterpret_cast<const char*>(b.samples.data()), sizeof(Vector3d) * kN);
            std::ofstream(std::string(cache) + ".report") << report;
        }
    }
    // Fits, one thread per body (they share nothing).
    // Blocks at most twice the published counts. Ceres stays near its published 1035 terms: the
    // evaluation time grows with blocks and terms (about 18 us at 1300 terms, 27 us at 2070).
    const FitPlan plans[] = {{112, 366, 0, 8}, {68, 252, 0, 8}, {112, 384, 0, 8}, {1070, 1300, 300, 4}};
    std::vector<Fit> fits(bodies.size());
    std::vector<std::string> logs(bodies.size());
    {
        std::vector<std::thread> threads;
        for (size_t i = 0; i < bodies.size(); ++i)
            threads.emplace_back([&, i] { fits[i] = FitBody(bodies[i], plans[i], logs[i]); });
        for (auto& t : threads) t.join();
    }
    bool accepted = true;
    for (size_t i = 0; i < bodies.size(); ++i) {
        report += logs[i];
        const Fit& f = fits[i];
        if (!(f.worstPresent <= 2.0 && f.worstAll <= 60.0 && f.worstDistance <= 1e-5)) accepted = false;
    }
    std::fputs(report.c_str(), stderr);
    if (!accepted) report += "ACCEPTANCE FAILED: a fit above stays outside the limits (2\", 1', 1e-5)\n";

    std::ostringstream out;
    out << "// clang-format off\n// Generated by datagen/dwarf_planets/fit_dwarf_planets; do not edit.\n//\n"
           "// Series of Haumea, Makemake, Eris and Ceres: our own fits, not published series. Fitted\n"
           "// to a numerical integration from the osculating elements of ssystem_minor.ini in Debian's\n"
           "// stellarium-data 0.22.2 (GPL-2-or-later), perturbed by Mercury to Pluto placed by the\n"
           "// program's planetary series (GPL-2; beyond their ranges too, without the fallback\n"
           "// orbits), GM values of the body table.\n//\n// Elements (J2000 "
           "ecliptic, TT):\n";
    for (const Body& b : bodies) {
        std::snprintf(line, sizeof line,
                      "//   %s: a %.10g AU, e %.10g, i %.10g, node %.10g, peri %.10g, M %.10g deg at %.1f\n",
                      b.el.name, b.el.a, b.el.e, b.el.i, b.el.node, b.el.peri, b.el.meanAnomaly, b.el.epoch);
        out << line;
    }
    out << "//\n// Fit report:\n";
    std::istringstream rep(report);
    for (std::string l; std::getline(rep, l);) out << "//   " << l << "\n";
    out << "\n#include \"solarsystem/generated/dwarf_planet_streams.h\"\n\nnamespace solarsystem "
           "{\nnamespace {\n\n";
    for (size_t i = 0; i < bodies.size(); ++i) WriteBody(out, bodies[i], fits[i]);
    out << "}  // namespace\n\n";
    for (const Body& b : bodies) {
        const std::string n = b.el.name;
        std::snprintf(line, sizeof line, "{%.17g, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g}", b.el.a, b.el.e,
                      b.el.i, b.el.node, b.el.peri, b.el.meanAnomaly, b.el.epoch);
        out << "const DwarfPlanetStreams k" << n << "Streams{k" << n << "Frequencies, k" << n << "Counts, k"
            << n << "X, k" << n << "Y, k" << n << "Z,\n                                  " << line << "};\n";
    }
    out << "\n}  // namespace solarsystem\n";
    std::ofstream file(argv[2]);
    file << out.str();
    return file && accepted ? 0 : 1;
}
