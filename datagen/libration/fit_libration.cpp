// Fits the periodic terms of the Moon's libration series to the IAU rotation model of the Moon
// and writes solarsystem/generated/libration_table.cpp.
//
// Usage: fit_libration OUTPUT.cpp
//
// The model (pole right ascension and declination and prime meridian with the periodic terms
// E1-E13) is that of Archinal et al., "Report of the IAU Working Group on Cartographic
// Coordinates and Rotational Elements: 2009", Celest. Mech. Dyn. Astr. 109, 101 (2010), as
// transcribed in poliastro/core/fixed.py (python3-poliastro, MIT licence, Copyright (c) 2012
// Juan Luis Cano Rodriguez and the poliastro development team). The model is sampled every day
// over 1600-2400 and turned into the Euler angles of its body axes (x at the prime meridian, y at
// the north pole) relative to the mean ecliptic and equinox of date (ERFA's eraEcm06). The series
// sums are those angles less the mean parts that the orientation adds (L - F + 180 degrees,
// L + 180 degrees) and less the polynomial first term, which is kept as published. Each model
// term gets the integer combination of the fundamental arguments whose rate matches it best,
// within the largest multiples the series allows; the terms and their couplings with the node
// are fitted by least squares in units of 0.0001 arcsecond.

#include <erfa.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "solarsystem/planet_series.h"

namespace {

using solarsystem::ComputeMeanArguments;
using solarsystem::MeanArguments;

constexpr double kDeg = M_PI / 180.0;
constexpr double kArcsec = M_PI / 648000.0;
constexpr double kJ2000 = 2451545.0;
constexpr std::array<int, 19> kMaxHarmonic = {7, 39, 39, 33, 5, 10, 2, 0, 0, 4, 5, 3, 4, 2, 2, 1, 1, 1, 1};
// The published polynomial term: T^3 first, per angle, 0.0001 arcsecond, T in 10 000 years.
constexpr double kPolynomial[3][4] = {
    {-70994, 19085, 8056, -98734}, {-6861, 448, 12886, 55536304}, {106363, 43164, 3905, 640120}};

using Combination = std::array<int, 20>;  // harmonic by argument number (index 0 unused)

// IAU 2009 rotation model of the Moon (degrees), d days and T centuries from J2000 (TDB).
void MoonModel(double d, double& ra, double& dec, double& w) {
    const double T = d / 36525.0;
    const double E[14] = {0,
                          (125.045 - 0.0529921 * d) * kDeg,
                          (250.089 - 0.1059842 * d) * kDeg,
                          (260.008 + 13.0120009 * d) * kDeg,
                          (176.625 + 13.3407154 * d) * kDeg,
                          (357.529 + 0.9856003 * d) * kDeg,
                          (311.589 + 26.4057084 * d) * kDeg,
                          (134.963 + 13.0649930 * d) * kDeg,
                          (276.617 + 0.3287146 * d) * kDeg,
                          (34.226 + 1.7484877 * d) * kDeg,
                          (15.134 - 0.1589763 * d) * kDeg,
                          (119.743 + 0.0036096 * d) * kDeg,
                          (239.961 + 0.1643573 * d) * kDeg,
                          (25.053 + 12.9590088 * d) * kDeg};
    ra = 269.9949 + 0.0031 * T - 3.8787 * std::sin(E[1]) - 0.1204 * std::sin(E[2]) + 0.0700 * std::sin(E[3]) -
         0.0172 * std::sin(E[4]) + 0.0072 * std::sin(E[6]) - 0.0052 * std::sin(E[10]) +
         0.0043 * std::sin(E[13]);
    dec = 66.5392 + 0.0130 * T + 1.5419 * std::cos(E[1]) + 0.0239 * std::cos(E[2]) - 0.0278 * std::cos(E[3]) +
          0.0068 * std::cos(E[4]) - 0.0029 * std::cos(E[6]) + 0.0009 * std::cos(E[7]) +
          0.0008 * std::cos(E[10]) - 0.0009 * std::cos(E[13]);
    w = 38.3213 + 13.17635815 * d - 1.4e-12 * d * d + 3.5610 * std::sin(E[1]) + 0.1208 * std::sin(E[2]) -
        0.0642 * std::sin(E[3]) + 0.0158 * std::sin(E[4]) + 0.0252 * std::sin(E[5]) -
        0.0066 * std::sin(E[6]) - 0.0047 * std::sin(E[7]) - 0.0046 * std::sin(E[8]) +
        0.0028 * std::sin(E[9]) + 0.0052 * std::sin(E[10]) + 0.0040 * std::sin(E[11]) +
        0.0019 * std::sin(E[12]) - 0.0044 * std::sin(E[13]);
}
constexpr double kModelRates[14] = {0,          -0.0529921, -0.1059842, 13.0120009, 13.3407154,
                                    0.9856003,  26.4057084, 13.0649930, 0.3287146,  1.7484877,
                                    -0.1589763, 0.0036096,  0.1643573,  12.9590088};

struct Vec {
    double x, y, z;
};
Vec Mul(const double m[3][3], const Vec& v) {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}
double Angle(const Vec& a, const Vec& b) {
    const Vec c{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    return std::atan2(std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z), a.x * b.x + a.y * b.y + a.z * b.z);
}
double Wrap(double arcsec) { return std::remainder(arcsec, 1296000.0); }

// Body x axis and pole of the model on the ecliptic of date, our axes (y to the ecliptic pole).
void ModelAxes(double jd, Vec& x, Vec& pole) {
    double ra, dec, w;
    MoonModel(jd - kJ2000, ra, dec, w);
    double r[3][3];
    eraIr(r);
    eraRz((90.0 + ra) * kDeg, r);
    eraRx((90.0 - dec) * kDeg, r);
    eraRz(w * kDeg, r);
    double ecm[3][3];
    eraEcm06(jd, 0.0, ecm);
    const Vec bx = Mul(ecm, {r[0][0], r[0][1], r[0][2]});
    const Vec bz = Mul(ecm, {r[2][0], r[2][1], r[2][2]});
    x = {bx.x, bx.z, bx.y};
    pole = {bz.x, bz.z, bz.y};
}

// Our Euler angles of those axes (radians), as the orientation composes them.
void EulerAngles(const Vec& x, const Vec& pole, double& phi, double& theta, double& psi) {
    theta = std::acos(std::clamp(pole.y, -1.0, 1.0));
    phi = std::atan2(pole.x, -pole.z);
    // Undo Y(phi) then X(theta): x becomes (cos psi, 0, sin psi).
    const double c = std::cos(phi), s = std::sin(phi);
    const Vec a{c * x.x + s * x.z, x.y, -s * x.x + c * x.z};
    const double ct = std::cos(theta), st = std::sin(theta);
    const Vec b{a.x, ct * a.y - st * a.z, st * a.y + ct * a.z};
    psi = std::atan2(b.z, b.x);
}
void AxesFromAngles(double phi, double theta, double psi, Vec& x, Vec& pole) {
    const double cf = std::cos(phi), sf = std::sin(phi), ct = std::cos(theta), st = std::sin(theta);
    const double cp = std::cos(psi), sp = std::sin(psi);
    pole = {sf * st, ct, -cf * st};
    x = {cf * cp - sf * ct * sp, st * sp, sf * cp + cf * ct * sp};
}

double RateDegPerDay(const Combination& c) {
    double r = 0;
    for (int i = 1; i <= 19; ++i) r += c[i] * MeanArguments.rate[i];
    return r / kDeg / 36525.0;
}

// The combination of the lunar arguments (and at most one planet) nearest to `rate`.
Combination Match(double rate) {
    Combination best{};
    double bestError = 1e9;
    int bestWeight = 1 << 30;
    Combination c{};
    for (int planet = 0; planet <= 6; ++planet) {
        const int pmax = planet == 0 ? 0 : std::min(2, kMaxHarmonic[planet - 1]);
        for (int jp = -pmax; jp <= pmax; ++jp) {
            for (int j10 = -4; j10 <= 4; ++j10)
                for (int j11 = -5; j11 <= 5; ++j11)
                    for (int j12 = -3; j12 <= 3; ++j12)
                        for (int j13 = -4; j13 <= 4; ++j13)
                            for (int j14 = -2; j14 <= 2; ++j14) {
                                c.fill(0);
                                if (planet) c[planet] = jp;
                                c[10] = j10, c[11] = j11, c[12] = j12, c[13] = j13, c[14] = j14;
                                const double error = std::fabs(RateDegPerDay(c) - rate);
                                int weight = 0;
                                for (int v : c) weight += std::abs(v);
                                if (weight == 0) continue;
                                if (error < bestError - 1e-9 ||
                                    (std::fabs(error - bestError) <= 1e-9 && weight < bestWeight)) {
                                    best = c, bestError = error, bestWeight = weight;
                                }
                            }
        }
    }
    return best;
}

bool Fits(const Combination& c) {
    for (int i = 1; i <= 19; ++i)
        if (std::abs(c[i]) > kMaxHarmonic[i - 1]) return false;
    for (int v : c)
        if (v != 0) return true;
    return false;
}
Combination Normalised(Combination c) {
    for (int v : c) {
        if (v == 0) continue;
        if (v < 0)
            for (int& w : c) w = -w;
        break;
    }
    return c;
}

// Solves the symmetric positive system A x = b in place (Cholesky).
std::vector<double> Solve(std::vector<double> A, std::vector<double> b, int n) {
    for (int j = 0; j < n; ++j) {
        double d = A[j * n + j];
        for (int k = 0; k < j; ++k) d -= A[j * n + k] * A[j * n + k];
        d = std::sqrt(d);
        A[j * n + j] = d;
        for (int i = j + 1; i < n; ++i) {
            double s = A[i * n + j];
            for (int k = 0; k < j; ++k) s -= A[i * n + k] * A[j * n + k];
            A[i * n + j] = s / d;
        }
    }
    for (int i = 0; i < n; ++i) {
        double s = b[i];
        for (int k = 0; k < i; ++k) s -= A[i * n + k] * b[k];
        b[i] = s / A[i * n + i];
    }
    for (int i = n - 1; i >= 0; --i) {
        double s = b[i];
        for (int k = i + 1; k < n; ++k) s -= A[k * n + i] * b[k];
        b[i] = s / A[i * n + i];
    }
    return b;
}

double Polynomial(int v, double T) {
    const double* c = kPolynomial[v];
    return ((c[0] * T + c[1]) * T + c[2]) * T + c[3];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fit_libration OUTPUT.cpp\n");
        return 2;
    }
    ComputeMeanArguments(kJ2000);

    // Candidate arguments: each model term, and its couplings with the node term E1.
    std::vector<Combination> matched(14);
    for (int k = 1; k <= 13; ++k) {
        matched[k] = Match(kModelRates[k]);
        std::fprintf(stderr, "E%-2d rate %+.7f matched %+.7f deg/day\n", k, kModelRates[k],
                     RateDegPerDay(matched[k]));
    }
    std::map<Combination, int> seen;
    std::vector<Combination> terms;
    auto add = [&](const Combination& c) {
        if (!Fits(c)) return;
        const Combination n = Normalised(c);
        if (seen.count(n)) return;
        seen[n] = 1;
        terms.push_back(n);
    };
    for (int k = 1; k <= 13; ++k) add(matched[k]);
    for (int k = 2; k <= 13; ++k) {
        Combination plus{}, minus{};
        for (int i = 0; i < 20; ++i)
            plus[i] = matched[k][i] + matched[1][i], minus[i] = matched[k][i] - matched[1][i];
        add(plus), add(minus);
    }
    for (int j = 2; j <= 3; ++j) {  // harmonics of the node
        Combination c{};
        for (int i = 0; i < 20; ++i) c[i] = j * matched[1][i];
        add(c);
    }
    const int nTerms = static_cast<int>(terms.size());
    const int n = 2 * nTerms;

    // Samples and normal equations, one system per angle.
    const double start = 2305447.5, end = 2597641.5;  // 1600 to 2400
    std::vector<double> A(static_cast<size_t>(n * n), 0.0);
    std::vector<std::vector<double>> b(3, std::vector<double>(static_cast<size_t>(n), 0.0));
    std::vector<double> row(static_cast<size_t>(n));
    auto targets = [&](double jd, double(&s)[3]) {
        Vec x, pole;
        ModelAxes(jd, x, pole);
        double phi, theta, psi;
        EulerAngles(x, pole, phi, theta, psi);
        ComputeMeanArguments(jd);
        const double L = MeanArguments.moonLongitude, F = MeanArguments.argumentF;
        const double T = (jd - kJ2000) / 3652500.0;
        s[0] = Wrap(phi / kArcsec - (L - F) - 648000.0) - Polynomial(0, T) * 1e-4;
        s[1] = theta / kArcsec - Polynomial(1, T) * 1e-4;
        s[2] = Wrap((phi + psi) / kArcsec - L - 648000.0) - Polynomial(2, T) * 1e-4;
    };
    auto basis = [&](double jd) {
        ComputeMeanArguments(jd);
        for (int t = 0; t < nTerms; ++t) {
            double a = 0;
            for (int i = 1; i <= 19; ++i) a += terms[static_cast<size_t>(t)][i] * MeanArguments.angle[i];
            row[static_cast<size_t>(2 * t)] = std::cos(a);
            row[static_cast<size_t>(2 * t + 1)] = std::sin(a);
        }
    };
    for (double jd = start; jd <= end; jd += 1.0) {
        double s[3];
        targets(jd, s);
        basis(jd);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j <= i; ++j) A[static_cast<size_t>(i * n + j)] += row[i] * row[j];
            for (int v = 0; v < 3; ++v) b[v][static_cast<size_t>(i)] += row[i] * s[v];
        }
    }
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) A[static_cast<size_t>(i * n + j)] = A[static_cast<size_t>(j * n + i)];
    std::vector<std::vector<long>> coefficients(3);
    for (int v = 0; v < 3; ++v) {
        const std::vector<double> x = Solve(A, b[v], n);
        for (double c : x) coefficients[v].push_back(std::lround(c * 1e4));
    }

    // Residual of the body axes with the rounded coefficients, as it stands and without the
    // constant offset of each angle: the published polynomial belongs to the principal-axis frame
    // of the Moon, the model to the mean-Earth frame, which differ by a fixed rotation of about
    // 0.02 degrees that no periodic term can take up.
    auto residual = [&](const double(&offset)[3], double(&meanError)[3], double& worst, double& rms) {
        worst = 0;
        double sumSquares = 0;
        long count = 0;
        std::fill(meanError, meanError + 3, 0.0);
        for (double jd = start + 0.37; jd <= end; jd += 3.0) {
            double s[3];
            targets(jd, s);
            basis(jd);
            const double T = (jd - kJ2000) / 3652500.0;
            const double L = MeanArguments.moonLongitude, F = MeanArguments.argumentF;
            double sums[3];
            for (int v = 0; v < 3; ++v) {
                double fit = 0;
                for (int i = 0; i < n; ++i) fit += coefficients[v][static_cast<size_t>(i)] * row[i];
                meanError[v] += s[v] - fit * 1e-4;
                sums[v] = (Polynomial(v, T) + fit) * 1e-4 + offset[v];
            }
            const double phi = ((L - F) + 648000.0 + sums[0]) * kArcsec;
            const double theta = sums[1] * kArcsec;
            const double psi = (L + 648000.0 + sums[2]) * kArcsec - phi;
            Vec x, pole, mx, mpole;
            AxesFromAngles(phi, theta, psi, x, pole);
            ModelAxes(jd, mx, mpole);
            const double e = std::max(Angle(x, mx), Angle(pole, mpole)) / kDeg;
            worst = std::max(worst, e);
            sumSquares += e * e;
            ++count;
        }
        rms = std::sqrt(sumSquares / static_cast<double>(count));
        for (double& m : meanError) m /= static_cast<double>(count);
    };
    double meanError[3], worst, rms, frameOffset[3], worstFree, rmsFree, unused[3];
    const double none[3] = {0, 0, 0};
    residual(none, meanError, worst, rms);
    std::copy(meanError, meanError + 3, frameOffset);
    residual(frameOffset, unused, worstFree, rmsFree);
    std::fprintf(stderr,
                 "%d terms; body axes against the model: max %.5f deg, rms %.5f deg; without the constant\n"
                 "offsets (%.2f, %.2f, %.2f arcsec) of the frames: max %.5f deg, rms %.5f deg\n",
                 nTerms, worst, rms, frameOffset[0], frameOffset[1], frameOffset[2], worstFree, rmsFree);
    if (worstFree > 0.005) {
        std::fprintf(stderr, "acceptance (0.005 deg) not met; nothing written\n");
        return 1;
    }

    // The table.
    std::array<int, 19> maxHarmonic{};
    std::vector<int> stream = {0, 3};
    for (const Combination& c : terms) {
        int pairs = 0;
        for (int i = 1; i <= 19; ++i) pairs += c[i] != 0;
        stream.push_back(pairs);
        for (int i = 1; i <= 19; ++i) {
            if (c[i] == 0) continue;
            stream.push_back(c[i]);
            stream.push_back(i);
            maxHarmonic[static_cast<size_t>(i - 1)] =
                std::max(maxHarmonic[static_cast<size_t>(i - 1)], std::abs(c[i]));
        }
        stream.push_back(0);
    }
    stream.push_back(-1);
    const int perVariable = 4 + n;
    FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(
        out,
        "// Generated by datagen/libration/fit_libration. Do not edit.\n"
        "//\n"
        "// The Moon's libration series: the published polynomial term, and %d periodic terms fitted\n"
        "// to the IAU 2009 rotation model of the Moon (Archinal et al., Celest. Mech. Dyn. Astr. 109,\n"
        "// 101), transcribed from poliastro (MIT licence), sampled daily over 1600-2400.\n"
        "// Body axes against the model: max %.5f deg, rms %.5f deg; less the constant offsets of\n"
        "// the principal-axis frame of the polynomial term from the model's mean-Earth frame\n"
        "// (%.2f, %.2f, %.2f arcsec in the three angles): max %.5f deg, rms %.5f deg.\n\n"
        "#include \"solarsystem/generated/series_tables.h\"\n\nnamespace solarsystem {\n\n",
        nTerms, worst, rms, frameOffset[0], frameOffset[1], frameOffset[2], worstFree, rmsFree);
    std::fprintf(out, "// %d terms, %zu stream bytes, %d coefficients per variable.\n", nTerms + 1,
                 stream.size(), perVariable);
    std::fprintf(out, "constexpr int8_t kLibrationArguments[] = {");
    for (size_t i = 0; i < stream.size(); ++i)
        std::fprintf(out, "%s%d,", i % 20 == 0 ? "\n    " : " ", stream[i]);
    std::fprintf(out, "\n};\n");
    for (int v = 0; v < 3; ++v) {
        std::fprintf(out, "constexpr int32_t kLibrationVariable%d[] = {\n    %.0f, %.0f, %.0f, %.0f,", v + 1,
                     kPolynomial[v][0], kPolynomial[v][1], kPolynomial[v][2], kPolynomial[v][3]);
        for (int i = 0; i < n; ++i)
            std::fprintf(out, "%s%ld,", i % 8 == 0 ? "\n    " : " ", coefficients[v][static_cast<size_t>(i)]);
        std::fprintf(out, "\n};\n");
    }
    std::fprintf(out, "\nconstexpr PlanetSeriesTable LibrationSeries{\n    19,\n    {");
    for (int i = 0; i < 19; ++i)
        std::fprintf(out, "%s%d", i ? ", " : "", maxHarmonic[static_cast<size_t>(i)]);
    std::fprintf(out,
                 "},\n    3,\n    kLibrationArguments,\n"
                 "    {{{nullptr, kLibrationVariable1, %d},\n"
                 "      {nullptr, kLibrationVariable2, %d},\n"
                 "      {nullptr, kLibrationVariable3, %d}}},\n"
                 "    0.0,\n    3652500.0,\n    0.0001,\n};\n"
                 "static_assert(FitsMultipleAngleRows(LibrationSeries));\n\n}  // namespace solarsystem\n",
                 perVariable, perVariable, perVariable);
    std::fclose(out);
    return 0;
}
