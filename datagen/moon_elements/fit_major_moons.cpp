// fit_major_moons <sat_sat.dat> <fitted_rows.txt>: fits Keplerian mean-element rows to the
// program's own theories of the major satellites: Europa, Ganymede and Callisto (E2x3, rows
// 1-3), Saturn I-VIII (TASS 1.7 from the series file, rows 62-69) and Umbriel, Titania, Oberon
// and Miranda (GUST86, rows 124-127). Each row is of frame kind 0, its Laplace pole the planet's
// pole at J2000 (the one about which the satellites move prograde), epoch J2000.
//
// Method: (1) in windows of three revolutions every 40 days over J2000 +- 20 years, fixed
// ellipses are fitted by Gauss-Newton to the theory's positions; (2) straight lines through the
// windows' unwrapped node, longitude of periapsis and mean longitude give the rates; (3) all
// nine values (a, n, lambda0, e cos pi, e sin pi, sin(i/2) cos node, sin(i/2) sin node and the
// two rates) are fitted together to the positions over +- 20 years, with the program's
// ComputeMoonFromElements as the model, then reweighted towards the smallest largest error
// (Lawson), each sample's error taken against its span's limit. Limits, as fractions of the
// orbit radius: 5 % within a year of J2000, 15 % within 20 years; Hyperion 25 % in both (its
// mean longitude librates by 0.16 rad over 640 days in its resonance with Titan); Mimas only
// bounded beyond the year (43 degrees of libration over 71 years with Tethys). A row that misses
// its limits stops the tool before anything is written. The rows go to a text file that
// make_moon_elements.py reads.

#include <erfa.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "foundation/geometry/frames.h"
#include "foundation/geometry/testing/erfa_matrix.h"
#include "foundation/globals/program_globals.h"
#include "observer/time/time_state.h"
#include "platform/files/atomic_write.h"
#include "platform/files/whole_file.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/bodies/chart_inputs.h"
#include "solarsystem/galilean_satellites.h"
#include "solarsystem/moon_elements.h"
#include "solarsystem/saturn_satellites.h"
#include "solarsystem/uranus_satellites.h"

namespace {

using namespace solarsystem;

constexpr double kJ2000 = 2451545.0;
constexpr double kDeg = std::numbers::pi / 180.0;
constexpr double kDaysPerYear = 365.25;
constexpr double kSpan = 20.0 * kDaysPerYear;  // days each side of J2000
constexpr double kNear = kDaysPerYear;         // the year about J2000
constexpr double kWindowStep = 20.0;           // days between the windows of step 1

struct Target {
    int32_t row;
    const char* theory;
    int32_t parent;
    std::function<Vector3d(double)> offset;  // m, internal frame, from the planet
    double nearLimit, farLimit;              // fractions of the orbit radius
};

// The nine fitted values. Angles in degrees, rates in degrees per day, a in km.
struct Fit {
    double a, n, lambda0, k, h, p, q, perihelionRate, nodeRate;
};
constexpr size_t kFitValues = 9;

double& Value(Fit& f, size_t i) {
    double* v[kFitValues] = {&f.a, &f.n, &f.lambda0, &f.k, &f.h, &f.p, &f.q, &f.perihelionRate, &f.nodeRate};
    return *v[i];
}

// The chart's ecliptic-of-date matrix for the E2x3 theory: ERFA's mean ecliptic of date on our
// axes (x equinox, y pole, z RA 90), for the row product.
Matrix3 EclipticOfDate;
void SetEclipticOfDate(double jd) {
    double rm[3][3];
    eraEcm06(jd, 0.0, rm);
    EclipticOfDate = geometry_testing::FromErfa(rm);
}

void ClearPlanet(int32_t p) {
    *BodyTable[p].position = Vector3d(0, 0, 0);
    *BodyTable[p].previousPosition = Vector3d(0, 0, 0);
    BodyTable[p].velocity = Vector3d(0, 0, 0);
}

MoonElementRow RowFrom(const Fit& f, int32_t parent, double poleRa, double poleDec) {
    MoonElementRow r{};
    r.name = "fit";
    r.parent = parent;
    r.frameKind = 0;
    r.epoch = kJ2000;
    r.a = f.a;
    r.e = std::hypot(f.k, f.h);
    const double pi = std::atan2(f.h, f.k) / kDeg;
    const double s = std::min(1.0, std::hypot(f.p, f.q));
    r.inclination = 2.0 * std::asin(s) / kDeg;
    r.node0 = std::atan2(f.q, f.p) / kDeg;
    r.omega0 = pi - r.node0;
    r.meanAnomaly0 = f.lambda0 - pi;
    r.meanMotion = f.n;
    const double omegaRate = f.perihelionRate - f.nodeRate;
    r.periodOmega = omegaRate == 0 ? 0.0 : 360.0 / (kDaysPerYear * omegaRate);
    r.periodNode = f.nodeRate == 0 ? 0.0 : 360.0 / (kDaysPerYear * f.nodeRate);
    r.laplaceRa = poleRa;
    r.laplaceDec = poleDec;
    r.poleRa = -1;
    return r;
}

// The row's angles back into the reduced ones, so that the periods given in whole text agree
// with the rates the fit used.
double Wrap(double deg) {
    double x = std::fmod(deg, 360.0);
    return x < 0 ? x + 360.0 : x;
}

struct Sample {
    double jd;
    Vector3d offset;
    double weight;
};

// The weighted sum of squared position errors; infinite for an orbit that is no ellipse.
double Squares(const Fit& fit, const std::vector<Sample>& samples, int32_t parent, double poleRa,
               double poleDec) {
    const MoonElementRow row = RowFrom(fit, parent, poleRa, poleDec);
    if (!(row.e < 0.9) || !(row.a > 0) || !std::isfinite(row.meanMotion)) return HUGE_VAL;
    double sum = 0;
    for (const Sample& s : samples) {
        const Vector3d d = ComputeMoonFromElements(s.jd, row, nullptr) - s.offset;
        sum += s.weight * (d.x * d.x + d.y * d.y + d.z * d.z);
    }
    return std::isfinite(sum) ? sum : HUGE_VAL;
}

// Gauss-Newton on the positions, numeric derivatives; `free` marks the values fitted.
void Solve(Fit& fit, const std::vector<Sample>& samples, const std::array<bool, kFitValues>& free,
           int32_t parent, double poleRa, double poleDec, int iterations) {
    std::vector<size_t> idx;
    for (size_t i = 0; i < kFitValues; ++i)
        if (free[i]) idx.push_back(i);
    const size_t m = idx.size();
    for (int it = 0; it < iterations; ++it) {
        std::vector<double> ata(m * m, 0.0), atb(m, 0.0);
        const MoonElementRow base = RowFrom(fit, parent, poleRa, poleDec);
        std::vector<Fit> shifted(m, fit);
        std::vector<double> steps(m);
        std::vector<MoonElementRow> rows;
        for (size_t c = 0; c < m; ++c) {
            double& v = Value(shifted[c], idx[c]);
            const size_t i = idx[c];
            steps[c] = i == 0 ? 1e-6 * fit.a : i == 1 ? 1e-9 * fit.n : i == 2 ? 1e-6 : i <= 6 ? 1e-7 : 1e-10;
            v += steps[c];
            rows.push_back(RowFrom(shifted[c], parent, poleRa, poleDec));
        }
        for (const Sample& s : samples) {
            const Vector3d r0 = ComputeMoonFromElements(s.jd, base, nullptr);
            const Vector3d d = s.offset - r0;
            std::vector<Vector3d> cols(m);
            for (size_t c = 0; c < m; ++c)
                cols[c] = (ComputeMoonFromElements(s.jd, rows[c], nullptr) - r0) * (1.0 / steps[c]);
            for (size_t a = 0; a < m; ++a) {
                atb[a] += s.weight * (cols[a].x * d.x + cols[a].y * d.y + cols[a].z * d.z);
                for (size_t b = 0; b <= a; ++b)
                    ata[a * m + b] +=
                        s.weight * (cols[a].x * cols[b].x + cols[a].y * cols[b].y + cols[a].z * cols[b].z);
            }
        }
        // Cholesky with a scaled diagonal.
        std::vector<double> scale(m);
        for (size_t a = 0; a < m; ++a) scale[a] = 1.0 / std::sqrt(ata[a * m + a]);
        std::vector<double> l(m * m, 0.0);
        for (size_t a = 0; a < m; ++a)
            for (size_t b = 0; b <= a; ++b) {
                double sum = ata[a * m + b] * scale[a] * scale[b];
                for (size_t k = 0; k < b; ++k) sum -= l[a * m + k] * l[b * m + k];
                l[a * m + b] = a == b ? std::sqrt(std::max(sum, 1e-30)) : sum / l[b * m + b];
            }
        std::vector<double> y(m);
        for (size_t a = 0; a < m; ++a) {
            double sum = atb[a] * scale[a];
            for (size_t k = 0; k < a; ++k) sum -= l[a * m + k] * y[k];
            y[a] = sum / l[a * m + a];
        }
        for (size_t a = m; a-- > 0;) {
            double sum = y[a];
            for (size_t k = a + 1; k < m; ++k) sum -= l[k * m + a] * y[k];
            y[a] = sum / l[a * m + a];
        }
        // Halve the step until the weighted squares no longer grow (a step can overshoot from
        // a circle to an eccentricity past 1).
        const double before = Squares(fit, samples, parent, poleRa, poleDec);
        for (int halving = 0; halving < 30; ++halving) {
            Fit next = fit;
            for (size_t c = 0; c < m; ++c) Value(next, idx[c]) += y[c] * scale[c];
            const double after = Squares(next, samples, parent, poleRa, poleDec);
            if (after <= before) {
                fit = next;
                break;
            }
            for (double& v : y) v *= 0.5;
        }
    }
}

// The fit's first guess at jd from the theory's state: a circle through the position in the
// plane of the orbit, in the frame of the Laplace plane.
Fit FirstGuess(const Target& t, double jd, double poleRa, double poleDec) {
    MoonElementRow probe = RowFrom(Fit{1, 0, 0, 0, 0, 0, 0, 0, 0}, t.parent, poleRa, poleDec);
    const Matrix3 frame = ReferencePlaneMatrix(probe, jd);
    const double dt = 0.001;
    const Vector3d r = frame * t.offset(jd);
    const Vector3d v = frame * ((t.offset(jd + dt) - t.offset(jd - dt)) * (1.0 / (2 * dt)));  // m/day
    // The frame's y is the pole; its in-plane angles run from x towards z.
    const double rx = r.x, ry = r.z, rz = r.y, vx = v.x, vy = v.z, vz = v.y;
    const double hx = ry * vz - rz * vy, hy = rz * vx - rx * vz, hz = rx * vy - ry * vx;
    const double hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    const double incl = std::acos(hz / hl);
    const double node = std::atan2(hx, -hy);
    const double u = std::atan2(rz / std::sin(incl), rx * std::cos(node) + ry * std::sin(node));
    const double rl = std::sqrt(rx * rx + ry * ry + rz * rz);
    Fit f{};
    f.a = rl / 1000.0;
    f.n = hl / (rl * rl) / kDeg;
    f.lambda0 = (u + node) / kDeg;
    f.k = 1e-4;
    f.h = 0;
    f.p = std::sin(incl / 2) * std::cos(node);
    f.q = std::sin(incl / 2) * std::sin(node);
    return f;
}

struct Accuracy {
    double nearError, farError;  // fractions of a
};

Accuracy Measure(const Target& t, const MoonElementRow& row) {
    Accuracy acc{0, 0};
    for (double d = -kSpan; d <= kSpan; d += 0.37) {
        const double jd = kJ2000 + d;
        const double err =
            (ComputeMoonFromElements(jd, row, nullptr) - t.offset(jd)).Length() / (row.a * 1000.0);
        acc.farError = std::max(acc.farError, err);
        if (std::abs(d) <= kNear) acc.nearError = std::max(acc.nearError, err);
    }
    return acc;
}

double Unwrap(double value, double previous) {
    return value + 360.0 * std::round((previous - value) / 360.0);
}

// Least-squares line through (x, y): the slope and the value at x = 0.
void Line(const std::vector<double>& x, const std::vector<double>& y, double& slope, double& at0) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const double n = static_cast<double>(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    at0 = (sy - slope * sx) / n;
}

bool FitTarget(const Target& t, std::string& line, std::string& report) {
    ClearPlanet(t.parent);
    const BodyRecord& planet = BodyTable[t.parent];
    double poleRa = planet.poleRa, poleDec = planet.poleDec;
    // The pole about which the satellite moves prograde.
    {
        Fit guess = FirstGuess(t, kJ2000, poleRa, poleDec);
        if (std::hypot(guess.p, guess.q) > std::sin(45 * kDeg)) {
            poleRa = std::fmod(poleRa + 180.0, 360.0);
            poleDec = -poleDec;
        }
    }
    // Step 1: fixed ellipses in short windows.
    const double period = 360.0 / FirstGuess(t, kJ2000, poleRa, poleDec).n;
    std::vector<double> times, nodes, perihelia, longitudes;
    Fit previous{};
    bool first = true;
    for (double c = -kSpan; c <= kSpan + 1e-9; c += kWindowStep) {
        const double centre = kJ2000 + c;
        Fit f = FirstGuess(t, centre, poleRa, poleDec);
        f.lambda0 -= f.n * c;  // the fit's angles count from J2000
        std::vector<Sample> samples;
        for (int k = -60; k <= 60; ++k) {
            const double jd = centre + 1.5 * period * k / 60.0;
            samples.push_back({jd, t.offset(jd), 1.0});
        }
        Solve(f, samples, {true, true, true, true, true, true, true, false, false}, t.parent, poleRa, poleDec,
              8);
        const double node = std::atan2(f.q, f.p) / kDeg;
        const double peri = std::atan2(f.h, f.k) / kDeg;
        const double lam = f.lambda0 + f.n * c;
        if (first) {
            nodes.push_back(node);
            perihelia.push_back(peri);
            longitudes.push_back(lam);
        } else {
            nodes.push_back(Unwrap(node, nodes.back()));
            perihelia.push_back(Unwrap(peri, perihelia.back()));
            longitudes.push_back(Unwrap(lam, longitudes.back() + previous.n * kWindowStep));
        }
        times.push_back(c);
        previous = f;
        first = false;
    }
    // Step 2: the rates from the drift.
    Fit fit = FirstGuess(t, kJ2000, poleRa, poleDec);
    double at0 = 0;
    Line(times, nodes, fit.nodeRate, at0);
    Line(times, perihelia, fit.perihelionRate, at0);
    Line(times, longitudes, fit.n, fit.lambda0);
    // Step 3: the shape near J2000 with the rates held, then everything over +-20 years.
    {
        std::vector<Sample> local;
        for (int k = -60; k <= 60; ++k) {
            const double jd = kJ2000 + 1.5 * period * k / 60.0;
            local.push_back({jd, t.offset(jd), 1.0});
        }
        Solve(fit, local, {true, false, false, true, true, true, true, false, false}, t.parent, poleRa,
              poleDec, 8);
    }
    // Then towards the smallest largest error, each sample's error taken as a fraction of its
    // span's limit (Lawson's reweighting of least squares).
    std::vector<Sample> samples;
    std::vector<double> limits, lawson;
    for (double d = -kSpan; d <= kSpan; d += 1.37) {
        const double jd = kJ2000 + d;
        const double limit = std::abs(d) <= kNear ? t.nearLimit : t.farLimit;
        samples.push_back({jd, t.offset(jd), 1.0 / (limit * limit)});
        limits.push_back(limit);
        lawson.push_back(1.0);
    }
    Solve(fit, samples, {true, true, true, true, true, true, true, true, true}, t.parent, poleRa, poleDec,
          10);
    Fit best = fit;
    double bestRatio = 1e300;
    for (int round = 0; round < 20; ++round) {
        const MoonElementRow r = RowFrom(fit, t.parent, poleRa, poleDec);
        double worst = 0, sum = 0;
        std::vector<double> ratio(samples.size());
        for (size_t i = 0; i < samples.size(); ++i) {
            ratio[i] = (ComputeMoonFromElements(samples[i].jd, r, nullptr) - samples[i].offset).Length() /
                       (r.a * 1000.0 * limits[i]);
            worst = std::max(worst, ratio[i]);
        }
        if (worst < bestRatio) {
            bestRatio = worst;
            best = fit;
        }
        for (size_t i = 0; i < samples.size(); ++i) {
            lawson[i] *= ratio[i];
            sum += lawson[i];
        }
        for (size_t i = 0; i < samples.size(); ++i) {
            lawson[i] *= static_cast<double>(samples.size()) / sum;
            samples[i].weight = lawson[i] / (limits[i] * limits[i]);
        }
        Solve(fit, samples, {true, true, true, true, true, true, true, true, true}, t.parent, poleRa, poleDec,
              2);
    }
    fit = best;

    MoonElementRow row = RowFrom(fit, t.parent, poleRa, poleDec);
    row.omega0 = Wrap(row.omega0);
    row.meanAnomaly0 = Wrap(row.meanAnomaly0);
    row.node0 = Wrap(row.node0);
    const Accuracy acc = Measure(t, row);
    char text[512];
    std::snprintf(
        text, sizeof text,
        "row %3d (%s): a %.1f km, e %.5f, i %.4f deg; %.4f of a within a year of J2000, %.4f within "
        "20 years\n",
        t.row, t.theory, row.a, row.e, row.inclination, acc.nearError, acc.farError);
    report += text;
    std::snprintf(text, sizeof text,
                  "%d|fitted to %s, J2000 +- 20 "
                  "years|0|%.17g|%.17g|%.17g|%.17g|%.17g|%.17g|%.17g|%.17g|%.17g|%.17g|%.17g|%.17g\n",
                  t.row, t.theory, row.epoch, row.a, row.e, row.omega0, row.meanAnomaly0, row.inclination,
                  row.node0, row.meanMotion, row.periodOmega, row.periodNode, row.laplaceRa, row.laplaceDec);
    line = text;
    return acc.nearError <= t.nearLimit && acc.farError <= t.farLimit;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fit_major_moons <sat_sat.dat> <fitted_rows.txt>\n");
        return 2;
    }
    foundation::InitProgramGlobals();
    observer::J2000Jd = kJ2000;
    observer::CurrentJd = kJ2000;
    TheChartInputs.eclipticOfDateMatrix = &EclipticOfDate;
    const platform::WholeFile file = platform::ReadWholeFile(argv[1], kSaturnSeriesMaxBytes);
    if (!file.Ok()) {
        std::fprintf(stderr, "fit_major_moons: %s: %s\n", argv[1],
                     platform::DescribeFileReadError(file.error));
        return 1;
    }
    SetSaturnTheoryStartValues();
    const std::string reason = ParseSaturnMoonSeries(file.bytes, SaturnMoonSeries);
    if (!reason.empty()) {
        std::fprintf(stderr, "fit_major_moons: %s %s\n", argv[1], reason.c_str());
        return 1;
    }
    auto galilean = [](size_t i) {
        return [i](double jd) {
            SetEclipticOfDate(jd);
            ComputeJupiterMoons(jd, BodyTable.Range(26, 29), BodyTable[kJupiter]);
            return *BodyTable[26 + static_cast<int32_t>(i)].position;
        };
    };
    auto saturnian = [](int32_t i) {
        return [i](double jd) {
            ComputeSaturnMoons(jd, BodyTable.Range(12, 19), BodyTable[kSaturn]);
            return *BodyTable[12 + i].position;
        };
    };
    auto uranian = [](int32_t body) {
        return [body](double jd) {
            ComputeUranusMoons(jd, BodyTable.Range(20, 24), BodyTable[kUranus]);
            return *BodyTable[body].position;
        };
    };
    std::vector<Target> targets;
    for (size_t i = 1; i <= 3; ++i)
        targets.push_back({int32_t(i), "E2x3", kJupiter, galilean(i), 0.05, 0.15});
    // Mimas's mean longitude librates by 43 degrees over 71 years in its resonance with Tethys:
    // no fixed rate follows it over 40 years, so its row keeps the year about J2000 and is
    // only bounded beyond. Hyperion librates by 0.16 rad over 640 days in its resonance with
    // Titan.
    for (int32_t i = 0; i < 8; ++i) {
        const double nearLimit = i == 6 ? 0.25 : 0.05;
        const double farLimit = i == 0 ? 1.0 : i == 6 ? 0.25 : 0.15;
        targets.push_back({62 + i, "TASS 1.7", kSaturn, saturnian(i), nearLimit, farLimit});
    }
    // Rows 124-127: Umbriel, Titania, Oberon, Miranda (bodies 22, 23, 24, 20).
    const int32_t uranusBodies[] = {22, 23, 24, 20};
    for (int32_t k = 0; k < 4; ++k)
        targets.push_back({124 + k, "GUST86", kUranus, uranian(uranusBodies[k]), 0.05, 0.15});

    std::string rows =
        "# Written by fit_major_moons; do not edit. row|source|kind|epoch|a_km|e|omega0|M0|i|node0|"
        "n_deg_per_day|P_omega_yr|P_node_yr|alphaL|deltaL\n";
    std::string report;
    bool ok = true;
    for (const Target& t : targets) {
        std::string line;
        if (!FitTarget(t, line, report)) ok = false;
        rows += line;
    }
    std::fputs(report.c_str(), stderr);
    if (!ok) {
        std::fprintf(stderr, "fit_major_moons: a row misses its acceptance; nothing written\n");
        return 1;
    }
    if (!platform::WriteFileAtomically(argv[2], rows)) {
        std::fprintf(stderr, "fit_major_moons: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
