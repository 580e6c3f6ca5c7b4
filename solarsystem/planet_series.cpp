/*
 * Evaluates the planets' trigonometric series and the fundamental arguments that other series use.
 * ComputeMeanArguments fills MeanArguments once per Julian day. FillMultipleAngles keeps sin and
 * cos of an argument's multiples in MultipleAngleTables, and WalkSeriesTerms sums a term stream
 * against those rows, giving value and derivative of up to three variables. EvalPlanetSeries
 * refreshes rows 1 to 9 for its T, walks the planet table and turns the sums into longitude,
 * latitude and distance. It stores them in LastSeriesCoordinates and returns position and, if
 * asked, velocity. A walk reads whatever the rows hold, so they must be filled for the same
 * instant first.
 */
#include "solarsystem/planet_series.h"

#include <cassert>
#include <cmath>
#include <cstring>

#include "observer/time/time_state.h"

namespace solarsystem {

// Every walk reads these rows; EvalPlanetSeries rewrites only rows 1 to 9 and leaves the others as
// they were last written.
MultipleAngleTablesRecord MultipleAngleTables;
MeanArgumentsRecord MeanArguments;
LastSeriesCoordinatesRecord LastSeriesCoordinates;
int64_t MeanArgumentsComputations = 0;

namespace {

constexpr double kRadiansPerArcsecond = 4.84813681109536e-6;  // pi / 648000
constexpr double kJ2000 = 2451545.0;
constexpr double kArcsecondsPerTurn = 1296000.0;

// Mean longitudes of the planets (Simon et al. 1994): rate in arcseconds per 10 000 Julian
// years and value at J2000 in arcseconds, by argument number 1 to 9.
struct PlanetArgument {
    double rate, atJ2000;
};
// Indexed by argument number, with entry 0 a placeholder. EvalPlanetSeries computes rate * T,
// which is an angle in arcseconds only when T counts the rate's unit of 10 000 Julian years.
constexpr PlanetArgument kPlanetArguments[10] = {
    {0, 0},
    {53810162868.8982, 252.25090552 * 3600.0},
    {21066413643.3548, 181.97980085 * 3600.0},
    {12959774228.3429, 100.46645683 * 3600.0},
    {6890507749.3988, 355.43299958 * 3600.0},
    {1092566037.7991, 34.35151874 * 3600.0},
    {439960985.5372, 50.07744430 * 3600.0},
    {154248119.3933, 314.05500511 * 3600.0},
    {78655032.0744, 304.34866548 * 3600.0},
    {52272245.1795, 860492.1546},
};

// Value and derivative of sum c[k] T^k by Horner's rule, c given highest power first.
template <typename Coefficient>
inline void Horner(const Coefficient* c, int32_t stride, int32_t p, double T, double& value,
                   double& derivative) {
    // For p = 2 and c = (a, b, e): after k = 1, d = a and v = aT + b; after k = 2, d = 2aT + b and
    // v = aT^2 + bT + e. With p = 0 the derivative is 0. Stride 2 reads one column of interleaved
    // (cosine, sine) pairs.
    double v = static_cast<double>(c[0]);
    double d = 0.0;
    for (int32_t k = 1; k <= p; ++k) {
        d = d * T + v;
        v = v * T + static_cast<double>(c[k * stride]);
    }
    value = v;
    derivative = d;
}

// A Walk for one coefficient type sees a variable holding only the other type as null and skips
// it.
template <typename Coefficient>
const Coefficient* Coefficients(const SeriesVariable& v);
template <>
const double* Coefficients<double>(const SeriesVariable& v) {
    return v.real;
}
template <>
const int32_t* Coefficients<int32_t>(const SeriesVariable& v) {
    return v.integer;
}

template <typename Coefficient>
SeriesSums Walk(const PlanetSeriesTable& table, double T, const double (&rate)[kSeriesArgumentCount + 1],
                bool reduceFirstPolynomial) {
    SeriesSums sums{};
    const Coefficient* coefficient[3];
    int32_t used = 0;  // coefficients consumed so far, the same for every variable
    for (int v = 0; v < 3; ++v) coefficient[v] = Coefficients<Coefficient>(table.variables[v]);
    const auto& S = MultipleAngleTables.S;
    const auto& C = MultipleAngleTables.C;
    const int8_t* p = table.arguments.data();
    [[maybe_unused]] const int8_t* const end = p + table.arguments.size();
    for (;;) {
        assert(p < end);
        const int32_t k = *p++;
        if (k < 0) break;
        // Reducing variable 1 removes whole turns only, so its derivative is left as it is.
        if (k == 0) {
            const int32_t power = *p++;
            for (int v = 0; v < 3; ++v) {
                if (coefficient[v] == nullptr) continue;
                assert(used + power + 1 <= table.variables[v].count);
                double value, derivative;
                Horner(coefficient[v] + used, 1, power, T, value, derivative);
                if (v == 0 && reduceFirstPolynomial) value = ReduceArcseconds(value);
                sums.value[v] += value;
                sums.derivative[v] += derivative;
            }
            // used advances even past null variables, since every variable stores its coefficients
            // term by term in the same order.
            used += power + 1;
            continue;
        }
        double sv = 0, cv = 0, dsv = 0, dcv = 0;
        bool first = true;
        // Builds sin and cos of the combined angle with the addition formulas and their
        // derivatives with the product rule. n = |j| - 1 because entry 0 holds the first multiple,
        // and a negative j flips only the sine. Pairs (2, 3) and (-1, 10) give 2 a3 - a10, with
        // rate 2 rate[3] - rate[10]. If every j is 0, sv and cv stay 0 and the term adds nothing.
        for (int32_t pair = 0; pair < k; ++pair) {
            const int32_t j = *p++;
            const int32_t m = *p++;
            if (j == 0) continue;
            const int32_t n = (j < 0 ? -j : j) - 1;
            assert(m >= 1 && m <= kSeriesArgumentCount && n < kMultipleAngleWidth);
            const double s = j < 0 ? -S[m][n] : S[m][n];
            const double c = C[m][n];
            const double ds = j * rate[m] * c;
            const double dc = -j * rate[m] * s;
            if (first) {
                sv = s, cv = c, dsv = ds, dcv = dc;
                first = false;
            } else {
                const double nsv = s * cv + c * sv;
                const double ncv = c * cv - s * sv;
                const double ndsv = ds * cv + s * dcv + dc * sv + c * dsv;
                const double ndcv = dc * cv + c * dcv - ds * sv - s * dsv;
                sv = nsv, cv = ncv, dsv = ndsv, dcv = ndcv;
            }
        }
        // Coefficients alternate cosine, sine for each power, so the two passes use stride 2 from
        // offsets 0 and 1.
        const int32_t power = *p++;
        for (int v = 0; v < 3; ++v) {
            if (coefficient[v] == nullptr) continue;
            assert(used + 2 * (power + 1) <= table.variables[v].count);
            double A, dA, B, dB;
            Horner(coefficient[v] + used, 2, power, T, A, dA);
            Horner(coefficient[v] + used + 1, 2, power, T, B, dB);
            sums.value[v] += A * cv + B * sv;
            sums.derivative[v] += dA * cv + A * dcv + dB * sv + B * dsv;
        }
        used += 2 * (power + 1);
    }
    return sums;
}

// Linear part reduced to one turn, plus T^2 (q0 + q1 T + ...) unreduced; arcseconds, with the
// rate in arcseconds per Julian century.
template <size_t N>
void MeanArgument(double T, double rate, double atJ2000, const double (&q)[N], double& value,
                  double& dvalue) {
    double poly = 0.0, dpoly = 0.0;
    for (size_t k = N; k-- > 0;) {
        dpoly = dpoly * T + poly;
        poly = poly * T + q[k];
    }
    // poly = sum q_k T^k, dpoly its derivative; the part added is T^2 poly.
    value = ReduceArcseconds(rate * T + atJ2000) + T * T * poly;
    // The reduction removes whole turns only, so the rate is untouched; T here is in Julian
    // centuries.
    dvalue = rate + 2.0 * T * poly + T * T * dpoly;
}

void Store(int32_t i, double arcseconds, double rate) {
    MeanArguments.angle[i] = arcseconds * kRadiansPerArcsecond;
    MeanArguments.rate[i] = rate * kRadiansPerArcsecond;
}

}  // namespace

// The result lies in [0, 1296000) for finite x, negatives included: -100 gives 1295900.
double ReduceArcseconds(double x) { return x - kArcsecondsPerTurn * std::floor(x / kArcsecondsPerTurn); }

// The day of -1e30 matches no real Julian day, so the first ComputeMeanArguments call always
// computes.
void SetPlanetSeriesStartValues() {
    std::memset(&MultipleAngleTables, 0, sizeof MultipleAngleTables);
    std::memset(&MeanArguments, 0, sizeof MeanArguments);
    MeanArguments.day = -1e30;
    LastSeriesCoordinates = {0.0, 0.0, 0.0};
}

// Entry k - 1 holds multiple k. Multiples 1 and 2 are written whatever n is, and each higher one
// comes from the one before, e.g. S[2] = sin a cos 2a + cos a sin 2a = sin 3a. Entries beyond n
// keep their earlier values.
int32_t FillMultipleAngles(int32_t i, double a, int32_t n) {
    assert(i >= 1 && i <= kSeriesArgumentCount && n <= kMultipleAngleWidth);
    double* S = MultipleAngleTables.S[i];
    double* C = MultipleAngleTables.C[i];
    const double s = std::sin(a), c = std::cos(a);
    S[0] = s;
    C[0] = c;
    S[1] = 2.0 * s * c;
    C[1] = c * c - s * s;
    for (int32_t k = 3; k <= n; ++k) {
        S[k - 1] = s * C[k - 2] + c * S[k - 2];
        C[k - 1] = c * C[k - 2] - s * S[k - 2];
    }
    return 0;
}

void ComputeMeanArguments(double jd) {
    // Exact equality of Julian days is the whole cache test.
    if (jd == MeanArguments.day) return;
    MeanArguments.day = jd;
    ++MeanArgumentsComputations;
    const double T = (jd - kJ2000) / 36525.0;
    double v, r;

    static constexpr double q1[] = {-0.0192789, 6.39e-6};
    MeanArgument(T, 538101628.6889819, 908103.213, q1, v, r), Store(1, v, r);
    static constexpr double q2[] = {0.0059381, -6.27e-6};
    MeanArgument(T, 210664136.4335482, 655127.236, q2, v, r), Store(2, v, r);
    static constexpr double q3[] = {-0.0204411, -5.23e-6};
    MeanArgument(T, 129597742.283429, 361679.198, q3, v, r), Store(3, v, r);
    static constexpr double q4[] = {0.0094264, -1.043e-5};
    MeanArgument(T, 68905077.493988, 1279558.751, q4, v, r), Store(4, v, r);
    static constexpr double q5[] = {-0.3060378, 5.706e-5, 4.667e-6, 5.91e-8, -3.4e-10};
    MeanArgument(T, 10925660.377991, 123665.42, q5, v, r), Store(5, v, r);
    static constexpr double q6[] = {0.7561614, -1.6618e-4, -1.1484e-5, -1.452e-7, 8.3e-10};
    MeanArgument(T, 4399609.855372, 180278.752, q6, v, r), Store(6, v, r);
    static constexpr double q7[] = {-0.0175083, 2.156e-5};
    MeanArgument(T, 1542481.193933, 1130597.971, q7, v, r), Store(7, v, r);
    static constexpr double q8[] = {0.0021103, -8.95e-6};
    MeanArgument(T, 786550.320744, 1095655.149, q8, v, r), Store(8, v, r);
    Store(9, 0.0, 0.0);  // no table uses it

    // Lunar arguments (Chapront-Touze and Chapront, with Moshier's DE404 adjustments).
    static constexpr double qD[] = {-6.735220237445752, 0.006949274683605842, -3.702060118571e-5,
                                    2.560078201452e-9,  2.555243317839e-11,   -3.207663637426e-13};
    MeanArgument(T, 1602961600.9939659, 1072261.2202445078, qD, v, r), Store(10, v, r);
    static constexpr double qF[] = {-13.117809789650071, -0.0007531187848233799, -2.165750777942e-6,
                                    -2.790392351314e-9,  4.189032191814e-11,     4.474984866301e-13};
    double F, Fdot;
    MeanArgument(T, 1739527262.8437717, 335779.5141288474, qF, F, Fdot), Store(11, F, Fdot);
    static constexpr double qlp[] = {-0.5528130642178309, 8.74737173673247e-5, -1.1297037031e-5,
                                     -4.77258489e-8,      8.8555011e-11,       4.237343e-13,
                                     -3.83508e-15,        -1.039e-17,          1.62e-20};
    MeanArgument(T, 129596581.0230432, 1287102.7407441526, qlp, v, r), Store(12, v, r);
    static constexpr double ql[] = {31.501359071894147, 0.05209964130273582, -0.0002536291235258,
                                    -2.506365935364e-8, 3.452144225877e-11 + (-1.755312760154e-12)};
    MeanArgument(T, 1717915922.8846793, 485868.1746582533, ql, v, r), Store(13, v, r);
    static constexpr double qL[] = {-5.65504600274714,  0.006901724852838049, -6.073960534117e-5,
                                    -1.024222633731e-8, 2.235210987108e-10,   7.200592540556e-14};
    double L, Ldot;
    MeanArgument(T, 1732564372.0442266, 785939.8092105242, qL, L, Ldot), Store(14, L, Ldot);

    // For argument 15, the rate 1736554.99 - 0.224 T is the derivative of (1736554.99 - 0.112 T)
    // T.
    Store(15, ReduceArcseconds((1736554.99 - 0.112 * T) * T - 389552.81), 1736554.99 - 0.224 * T);
    Store(16, ReduceArcseconds(44817540.9 * T + 806045.7), 44817540.9);
    Store(17, ReduceArcseconds(5364867.87 * T - 391702.8), 5364867.87);
    // Neither L - F nor its rate is reduced to one turn.
    Store(18, L - F, Ldot - Fdot);

    // General precession in longitude, pA, and its rate.
    static constexpr double pA[] = {0.0,        5028.791959, 1.105414,  7.6e-5,     -2.35316e-5, -1.8055e-8,
                                    1.7451e-10, 1.3095e-12,  2.424e-15, -4.759e-17, -8.66e-20};
    double precession = 0.0, dprecession = 0.0;
    // pA is stored lowest power first and pA[0] = 0, so the precession is zero at J2000.
    for (size_t k = std::size(pA); k-- > 0;) {
        dprecession = dprecession * T + precession;
        precession = precession * T + pA[k];
    }
    const double node =
        324000.0 - (629543.967373 + T * (-867.919986 + T * (0.153382 + T * (2.6e-5 + T * -4e-6))));
    // Derivative of node term by term: each coefficient times its power, 1 to 4, with the sign
    // flipped by the subtraction.
    const double dnode = -(-867.919986 + T * (2 * 0.153382 + T * (3 * 2.6e-5 + T * 4 * -4e-6)));
    Store(19, node + (L - F) - precession, dnode + (Ldot - Fdot) - dprecession);

    // Kept in arcseconds, unlike the radians of angle[].
    MeanArguments.moonLongitude = L;
    MeanArguments.moonLongitudeRate = Ldot;
    MeanArguments.argumentF = F;
    MeanArguments.argumentFRate = Fdot;
}

SeriesSums WalkSeriesTerms(const PlanetSeriesTable& table, double T,
                           const double (&argumentRate)[kSeriesArgumentCount + 1],
                           bool reduceFirstPolynomial) {
    // The coefficient type comes from the first variable holding a pointer; a table with none
    // gives zero sums.
    for (const SeriesVariable& v : table.variables) {
        if (v.real != nullptr) return Walk<double>(table, T, argumentRate, reduceFirstPolynomial);
        if (v.integer != nullptr) return Walk<int32_t>(table, T, argumentRate, reduceFirstPolynomial);
    }
    return SeriesSums{};
}

Vector3d SphericalToVector(double L, double B, double R) {
    const double cb = std::cos(B);
    return {R * cb * std::cos(L), R * std::sin(B), R * cb * std::sin(L)};
}

// Chain rule on each component of SphericalToVector; y = R sin B, for instance, gives R cos B Bdot
// + sin B Rdot.
Vector3d SphericalRateToVelocity(double L, double B, double R, double Ldot, double Bdot, double Rdot) {
    const double cl = std::cos(L), sl = std::sin(L), cb = std::cos(B), sb = std::sin(B);
    return {-R * cb * sl * Ldot - R * sb * cl * Bdot + cb * cl * Rdot, R * cb * Bdot + sb * Rdot,
            R * cb * cl * Ldot - R * sb * sl * Bdot + cb * sl * Rdot};
}

int32_t EvalPlanetSeries(double jd, const PlanetSeriesTable& table, Vector3d& position, Vector3d* velocity) {
    const double T = (jd - observer::J2000Jd) / table.timeScale;
    double rate[kSeriesArgumentCount + 1] = {};
    // Only arguments 1 to 9 with a positive maximum harmonic are filled; the others keep rate 0
    // and their old rows.
    for (int32_t i = 1; i <= table.argumentCount && i <= 9; ++i) {
        const int32_t n = table.maximumHarmonic[static_cast<size_t>(i - 1)];
        if (n <= 0) continue;
        const PlanetArgument& arg = kPlanetArguments[i];
        FillMultipleAngles(i, kRadiansPerArcsecond * (ReduceArcseconds(arg.rate * T) + arg.atJ2000), n);
        rate[i] = arg.rate * kRadiansPerArcsecond;
    }
    // Only the longitude's polynomial is reduced; the periodic part is added afterwards, so L is
    // not confined to one turn.
    const SeriesSums sums = WalkSeriesTerms(table, T, rate, true);
    const double L = sums.value[0] * kRadiansPerArcsecond;
    const double B = sums.value[1] * kRadiansPerArcsecond;
    // The third variable is a relative correction to the mean distance in the same arcsecond
    // units, hence the same factor.
    const double R = table.distance * (1.0 + sums.value[2] * kRadiansPerArcsecond);
    LastSeriesCoordinates = {L, B, R};
    position = SphericalToVector(L, B, R);
    if (velocity != nullptr) {
        // Seconds per unit of T, which turns per-T derivatives into per-second rates: a time scale
        // of 36525 days gives d = 86400 x 36525 = 3 155 760 000.
        const double d = 86400.0 * table.timeScale;
        *velocity = SphericalRateToVelocity(L, B, R, sums.derivative[0] * kRadiansPerArcsecond / d,
                                            sums.derivative[1] * kRadiansPerArcsecond / d,
                                            table.distance * sums.derivative[2] * kRadiansPerArcsecond / d);
    }
    return 0;
}

}  // namespace solarsystem
