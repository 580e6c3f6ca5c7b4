/*
 * Tests the compiled planet and lunar series tables, the term walker that sums them, and the daily
 * mean-argument cache. Each table is a byte stream of terms plus up to three coefficient arrays.
 * WalkStream reads the stream apart from the evaluator, and its counts are compared with each
 * table's header and with fixed numbers. Walker tests build small tables by hand and compare
 * WalkSeriesTerms and EvalPlanetSeries with closed forms, after FillMultipleAngles fills the sine
 * and cosine rows that the walker reads. Mean-argument tests check the once-per-day cache, the
 * values at J2000, and that the rates are derivatives.
 */
#include "solarsystem/planet_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "solarsystem/generated/series_tables.h"
#include "solarsystem/tests/series_test_support.h"

namespace solarsystem {
namespace {

// One arcsecond in radians; the series coefficients and mean arguments below are given in
// arcseconds.
constexpr double kArcsec = 4.84813681109536e-6;

// Counts from one pass over a stream: terms, bytes read including the final -1, coefficients each
// variable needs, the highest power, and the largest harmonic for each argument.
struct Walked {
    int32_t terms = 0, bytes = 0, perVariable = 0, highestPower = 0;
    std::vector<int32_t> maxHarmonic = std::vector<int32_t>(kSeriesArgumentCount, 0);
};

// Walks a stream independently of the evaluator.
Walked WalkStream(const PlanetSeriesTable& t) {
    // Each term starts with its pair count k, and a negative count ends the stream. A term with k
    // > 0 has k (harmonic, argument) pairs, with arguments numbered from 1, and every term ends in
    // a power byte. A polynomial of power p uses p + 1 coefficients; a periodic term uses 2(p +
    // 1), a cosine and a sine for each power. Mercury starts 0,3, then 3,1,1,-10,3,11,4,0: a cubic
    // using 4 coefficients, then a three-pair term of power 0 using 2.
    Walked w;
    const int8_t* p = t.arguments.data();
    for (;;) {
        const int k = *p++;
        if (k < 0) break;
        ++w.terms;
        if (k > 0) {
            for (int i = 0; i < k; ++i) {
                const int j = *p++, m = *p++;
                // Signs do not count: a harmonic of -10 counts as 10.
                w.maxHarmonic[static_cast<size_t>(m - 1)] =
                    std::max(w.maxHarmonic[static_cast<size_t>(m - 1)], std::abs(j));
            }
        }
        const int power = *p++;
        w.highestPower = std::max(w.highestPower, power);
        w.perVariable += (k == 0 ? 1 : 2) * (power + 1);
    }
    // p is already past the -1 terminator here, so the byte count includes it.
    w.bytes = static_cast<int32_t>(p - t.arguments.data());
    return w;
}

// Expected description of one compiled table. harmonics holds the maximum for each argument, and
// usedVariables lists the variables that hold coefficients.
struct TableRow {
    const char* name;
    const PlanetSeriesTable* table;
    int32_t arguments;
    std::vector<int32_t> harmonics;
    int32_t power, terms, bytes, perVariable;
    double distance, coefficientScale;
    bool integer;
    std::vector<int> usedVariables;
};

TEST(SeriesTables, EveryCompiledStreamHasTheDescribedStructure) {
    // The lunar tables fill only variables 0 and 2, or only 0. The other variables must have count
    // 0 and no arrays. Tables marked integer hold int32 coefficients and use a scale of 0.0001;
    // the others hold doubles with scale 1.
    const std::vector<TableRow> rows = {
        {"Mercury",
         &MercurySeries,
         9,
         {11, 14, 10, 11, 4, 5, 2, 0, 0},
         6,
         130,
         747,
         400,
         0.3870983098,
         1.0,
         false,
         {0, 1, 2}},
        {"Venus",
         &VenusSeries,
         9,
         {5, 14, 13, 8, 4, 5, 1, 0, 0},
         5,
         108,
         639,
         284,
         0.72332982,
         1.0,
         false,
         {0, 1, 2}},
        {"Barycentre",
         &BarycentreSeries,
         12,
         {2, 11, 14, 19, 6, 10, 2, 2, 0, 1, 1, 4},
         3,
         233,
         1483,
         738,
         1.000139872959708,
         0.0001,
         true,
         {0, 1, 2}},
        {"Mars",
         &MarsSeries,
         9,
         {0, 5, 12, 24, 9, 7, 3, 2, 0},
         5,
         201,
         1291,
         677,
         1.53033488271,
         1.0,
         false,
         {0, 1, 2}},
        {"Jupiter",
         &JupiterSeries,
         9,
         {0, 0, 1, 0, 9, 16, 7, 5, 0},
         6,
         142,
         905,
         595,
         5.2026032092,
         1.0,
         false,
         {0, 1, 2}},
        {"Saturn",
         &SaturnSeries,
         9,
         {0, 0, 1, 0, 8, 18, 9, 5, 0},
         7,
         215,
         1453,
         788,
         9.55758135486,
         1.0,
         false,
         {0, 1, 2}},
        {"Uranus",
         &UranusSeries,
         9,
         {0, 0, 0, 0, 5, 10, 9, 12, 0},
         6,
         177,
         1167,
         532,
         19.2184460618,
         1.0,
         false,
         {0, 1, 2}},
        {"Neptune",
         &NeptuneSeries,
         9,
         {0, 0, 0, 0, 3, 8, 7, 9, 0},
         3,
         59,
         369,
         162,
         30.1103868694,
         1.0,
         false,
         {0, 1, 2}},
        {"Pluto",
         &PlutoSeries,
         9,
         {0, 0, 0, 0, 2, 2, 9, 13, 13},
         7,
         173,
         1087,
         604,
         39.54,
         1.0,
         false,
         {0, 1, 2}},
        {"Lunar longitude and radius",
         &LunarLongitudeRadiusSeries,
         14,
         {3, 26, 29, 23, 5, 10, 0, 0, 0, 8, 4, 4, 6, 2},
         3,
         632,
         5019,
         1562,
         0.00257356868953,
         0.0001,
         true,
         {0, 2}},
        {"Lunar latitude",
         &LunarLatitudeSeries,
         14,
         {0, 26, 29, 8, 3, 5, 0, 0, 0, 6, 5, 3, 5, 1},
         3,
         361,
         3157,
         850,
         0.0,
         0.0001,
         true,
         {0}},
    };
    for (const TableRow& r : rows) {
        SCOPED_TRACE(r.name);
        const PlanetSeriesTable& t = *r.table;
        EXPECT_EQ(t.argumentCount, r.arguments);
        std::vector<int32_t> harmonics = r.harmonics;
        // Expected harmonics are padded with zeros, so any argument not listed must have no
        // harmonic at all.
        harmonics.resize(kSeriesArgumentCount, 0);
        for (size_t i = 0; i < harmonics.size(); ++i) EXPECT_EQ(t.maximumHarmonic[i], harmonics[i]) << i + 1;
        EXPECT_EQ(t.highestPower, r.power);
        const Walked w = WalkStream(t);
        EXPECT_EQ(w.terms, r.terms);
        EXPECT_EQ(w.bytes, r.bytes);
        // The stored size must equal the walked bytes and the last byte must be -1, so nothing
        // follows the terminator.
        EXPECT_EQ(static_cast<int32_t>(t.arguments.size()), r.bytes);
        EXPECT_EQ(t.arguments.back(), -1);
        EXPECT_EQ(w.perVariable, r.perVariable);
        EXPECT_EQ(w.highestPower, r.power);
        EXPECT_EQ(w.maxHarmonic, harmonics);
        for (int v = 0; v < 3; ++v) {
            const SeriesVariable& var = t.variables[static_cast<size_t>(v)];
            const bool used =
                std::find(r.usedVariables.begin(), r.usedVariables.end(), v) != r.usedVariables.end();
            // A used variable holds exactly the number of coefficients the stream consumes, and an
            // unused one holds none.
            EXPECT_EQ(used ? r.perVariable : 0, var.count) << "variable " << v + 1;
            EXPECT_EQ(used && r.integer, var.integer != nullptr);
            EXPECT_EQ(used && !r.integer, var.real != nullptr);
        }
        EXPECT_DOUBLE_EQ(t.distance, r.distance);
        EXPECT_EQ(t.timeScale, 3652500.0);
        EXPECT_EQ(t.coefficientScale, r.coefficientScale);
        EXPECT_EQ(t.arguments[0], 0) << "starts with its polynomial";
    }
}

TEST(SeriesTables, TellingRows) {
    const double* ml = MercurySeries.variables[0].real;
    const double* mb = MercurySeries.variables[1].real;
    const double* mr = MercurySeries.variables[2].real;
    // These ten bytes are a cubic and one three-pair term of power 0. So each variable's first six
    // coefficients are four polynomial values, highest power first as in the Horner test, then one
    // cosine and sine.
    EXPECT_EQ(std::vector<int>(MercurySeries.arguments.begin(), MercurySeries.arguments.begin() + 10),
              (std::vector<int>{0, 3, 3, 1, 1, -10, 3, 11, 4, 0}));
    EXPECT_EQ(std::vector<double>(ml, ml + 6), (std::vector<double>{35.85255, -163.26379, 53810162857.56026,
                                                                    908082.18475, 0.05214, -0.07712}));
    EXPECT_EQ(std::vector<double>(mb, mb + 6),
              (std::vector<double>{68.33369, 422.77623, -2057.26405, -2522.29068, -0.0003, -0.00009}));
    EXPECT_EQ(std::vector<double>(mr, mr + 6),
              (std::vector<double>{-8.3049, -11.68232, 86.5488, 4361.05018, 0.00002, -0.00001}));
    // Pluto's stream opens with a polynomial of power 7, so eight coefficients.
    EXPECT_EQ(PlutoSeries.arguments[1], 7);
    const double* pl = PlutoSeries.variables[0].real;
    EXPECT_EQ(std::vector<double>(pl, pl + 8),
              (std::vector<double>{74986469.33577, 100898343.7369, 48199471.54076, 9520076.03177, 690431.6734,
                                   -427355.12716, 52266623.77862, 860190.70714}));

    // The Barycentre stream opens with a cubic and a three-pair term of power 1. So longitude's
    // first eight integers are four polynomial and four periodic coefficients.
    const int32_t* el = BarycentreSeries.variables[0].integer;
    EXPECT_EQ(std::vector<int32_t>(el, el + 8),
              (std::vector<int32_t>{-242809, -178223, -6154, -6547, 15526, -79460, 66185, -19531}));
    const int32_t* eb = BarycentreSeries.variables[1].integer;
    EXPECT_EQ(std::vector<int32_t>(eb, eb + 4), (std::vector<int32_t>{-428091, -488399, 746850, 6}));
    const int32_t* er = BarycentreSeries.variables[2].integer;
    EXPECT_EQ(std::vector<int32_t>(er, er + 4), (std::vector<int32_t>{14575, -26192, -144864, 2}));
    EXPECT_EQ(std::vector<int>(BarycentreSeries.arguments.begin(), BarycentreSeries.arguments.begin() + 10),
              (std::vector<int>{0, 3, 3, 4, 3, -8, 4, 3, 5, 1}));

    const int32_t* ll = LunarLongitudeRadiusSeries.variables[0].integer;
    const int32_t* lr = LunarLongitudeRadiusSeries.variables[2].integer;
    EXPECT_EQ(std::vector<int32_t>(ll, ll + 4), (std::vector<int32_t>{175667, 66453, 5249, -42}));
    EXPECT_EQ(std::vector<int32_t>(lr, lr + 4), (std::vector<int32_t>{-5422, -2120, 1077, 772}));
    const int32_t* bl = LunarLatitudeSeries.variables[0].integer;
    // Latitude opens with a polynomial of power 1, so two coefficients.
    EXPECT_EQ(LunarLatitudeSeries.arguments[1], 1);
    EXPECT_EQ(std::vector<int32_t>(bl, bl + 2), (std::vector<int32_t>{-3, -4}));

    // The single-pair terms (1, 13) and (1, 11) of power 3: their last coefficient pair.
    auto lastPairOf = [](const PlanetSeriesTable& t, int argument, int variable) {
        // Adds up the coefficients used by earlier terms until it finds a term with exactly one
        // pair, harmonic 1 on the given argument, and power 3. That term's last cosine and sine
        // pair sits at used + 2 × power. If no such term exists it returns an empty vector, which
        // fails the comparison.
        const int8_t* p = t.arguments.data();
        int32_t used = 0;
        for (;;) {
            const int k = *p++;
            if (k < 0) break;
            if (k == 0) {
                used += *p++ + 1;
                continue;
            }
            // With k = 1 the pair is p[0] and p[1], so p[2] is the power byte.
            const bool match = k == 1 && p[0] == 1 && p[1] == argument && p[2] == 3;
            p += 2 * k;
            const int power = *p++;
            if (match) {
                const int32_t* c = t.variables[static_cast<size_t>(variable)].integer + used + 2 * power;
                return std::vector<int32_t>{c[0], c[1]};
            }
            used += 2 * (power + 1);
        }
        return std::vector<int32_t>{};
    };
    EXPECT_EQ(lastPairOf(LunarLongitudeRadiusSeries, 13, 0), (std::vector<int32_t>{-2, 226395859}));
    EXPECT_EQ(lastPairOf(LunarLongitudeRadiusSeries, 13, 2), (std::vector<int32_t>{-112000844, -1}));
    EXPECT_EQ(lastPairOf(LunarLatitudeSeries, 11, 0), (std::vector<int32_t>{-1, 184612405}));
}

TEST(SeriesTables, LibrationTableHasTheDescribedForm) {
    // Only upper limits are fixed for this table. The header maxima must stay within limit, and
    // the walked maxima within the header.
    const PlanetSeriesTable& t = LibrationSeries;
    EXPECT_EQ(t.argumentCount, 19);
    const std::vector<int32_t> limit = {7, 39, 39, 33, 5, 10, 2, 0, 0, 4, 5, 3, 4, 2, 2, 1, 1, 1, 1};
    const Walked w = WalkStream(t);
    for (size_t i = 0; i < limit.size(); ++i) {
        EXPECT_LE(t.maximumHarmonic[i], limit[i]) << i + 1;
        EXPECT_LE(w.maxHarmonic[i], t.maximumHarmonic[i]) << i + 1;
    }
    EXPECT_LE(w.highestPower, 3);
    EXPECT_EQ(static_cast<int32_t>(t.arguments.size()), w.bytes);
    EXPECT_EQ(t.timeScale, 3652500.0);
    EXPECT_EQ(t.coefficientScale, 0.0001);
    EXPECT_EQ(t.arguments[0], 0);
    // The stream opens with a cubic, so each variable's first four coefficients are its
    // polynomial.
    EXPECT_EQ(t.arguments[1], 3);
    for (int v = 0; v < 3; ++v) EXPECT_EQ(t.variables[static_cast<size_t>(v)].count, w.perVariable);
    const std::vector<std::vector<int32_t>> first = {
        {-70994, 19085, 8056, -98734}, {-6861, 448, 12886, 55536304}, {106363, 43164, 3905, 640120}};
    for (int v = 0; v < 3; ++v) {
        const int32_t* c = t.variables[static_cast<size_t>(v)].integer;
        EXPECT_EQ(std::vector<int32_t>(c, c + 4), first[static_cast<size_t>(v)]);
    }
}

// --- The walker on small synthetic tables ---

class SeriesWalker : public testing::SeriesTest {};

TEST_F(SeriesWalker, PolynomialTermIsHornersValueAndDerivative) {
    static constexpr int8_t stream[] = {0, 3, -1};
    static constexpr double c[] = {2.0, -3.0, 5.0, 7.0};  // 2T^3 - 3T^2 + 5T + 7
    // All three variables share c, highest power first. There are no periodic terms, so the zero
    // rates play no part. Horner's rule gives both the value and the T-derivative, checked on
    // variable 1.
    const PlanetSeriesTable t{
        9, {}, 3, stream, {{{c, nullptr, 4}, {c, nullptr, 4}, {c, nullptr, 4}}}, 1.0, 3652500.0, 1.0};
    const double rate[kSeriesArgumentCount + 1] = {};
    const double T = 0.37;
    const SeriesSums s = WalkSeriesTerms(t, T, rate, false);
    EXPECT_DOUBLE_EQ(s.value[1], 2 * T * T * T - 3 * T * T + 5 * T + 7);
    EXPECT_DOUBLE_EQ(s.derivative[1], 6 * T * T - 6 * T + 5);
}

TEST_F(SeriesWalker, PeriodicTermEqualsTheCombinedAngle) {
    // The pairs (1,1), (-10,3) and (11,4) with power 0 make one term in the combined angle.
    static constexpr int8_t stream[] = {3, 1, 1, -10, 3, 11, 4, 0, -1};
    static constexpr double c[] = {0.7, -0.4};  // 0.7 cos x - 0.4 sin x
    const PlanetSeriesTable t{9, {}, 0, stream, {{{c, nullptr, 2}, {}, {}}}, 1.0, 3652500.0, 1.0};
    const double a1 = 0.3, a3 = 2.1, a4 = -1.4;
    // Each argument's row is filled only as wide as its largest harmonic, 1, 10 and 11, and the
    // walker takes its sines and cosines from these rows.
    FillMultipleAngles(1, a1, 1);
    FillMultipleAngles(3, a3, 10);
    FillMultipleAngles(4, a4, 11);
    double rate[kSeriesArgumentCount + 1] = {};
    rate[1] = 0.5, rate[3] = -0.2, rate[4] = 0.9;
    const SeriesSums s = WalkSeriesTerms(t, 0.1, rate, false);
    const double x = a1 - 10 * a3 + 11 * a4;
    const double xdot = rate[1] - 10 * rate[3] + 11 * rate[4];
    EXPECT_NEAR(s.value[0], 0.7 * std::cos(x) - 0.4 * std::sin(x), 1e-13);
    // The first coefficient multiplies the cosine and the second the sine. The derivative is the
    // chain rule through the combined rate.
    EXPECT_NEAR(s.derivative[0], (-0.7 * std::sin(x) - 0.4 * std::cos(x)) * xdot, 1e-12);
}

TEST_F(SeriesWalker, HarmonicZeroPairsAddNothing) {
    // mixed adds a zero-harmonic pair to single's term, and zeros has only zero harmonics. zeros
    // must give 0, not 0.25 × cos 0 = 0.25, so pairs with harmonic 0 are skipped.
    static constexpr int8_t mixed[] = {2, 0, 2, 1, 1, 0, -1};
    static constexpr int8_t single[] = {1, 1, 1, 0, -1};
    static constexpr int8_t zeros[] = {2, 0, 1, 0, 2, 0, -1};
    static constexpr double c[] = {0.25, 1.5};
    FillMultipleAngles(1, 0.8, 2);
    FillMultipleAngles(2, 1.7, 2);
    double rate[kSeriesArgumentCount + 1] = {};
    rate[1] = 0.3, rate[2] = 0.6;
    auto walk = [&](std::span<const int8_t> stream) {
        const PlanetSeriesTable t{9, {}, 0, stream, {{{c, nullptr, 2}, {}, {}}}, 1.0, 3652500.0, 1.0};
        return WalkSeriesTerms(t, 0.2, rate, false);
    };
    const SeriesSums a = walk(mixed), b = walk(single), z = walk(zeros);
    EXPECT_EQ(a.value[0], b.value[0]);
    EXPECT_EQ(a.derivative[0], b.derivative[0]);
    EXPECT_EQ(z.value[0], 0.0);
    EXPECT_EQ(z.derivative[0], 0.0);
}

TEST_F(SeriesWalker, MultipleAngleRowsFollowTheAdditionTheorem) {
    // Clearing the tables first shows exactly which entries a narrow fill writes.
    std::memset(&MultipleAngleTables, 0, sizeof MultipleAngleTables);
    FillMultipleAngles(5, 0.9, 1);
    // With width 1, argument 5's row still gets the second multiple, sin 1.8 and cos 1.8, at index
    // 1. Index 2 stays zero.
    EXPECT_DOUBLE_EQ(MultipleAngleTables.S[5][1], std::sin(1.8));
    EXPECT_DOUBLE_EQ(MultipleAngleTables.C[5][1], std::cos(1.8));
    EXPECT_EQ(MultipleAngleTables.S[5][2], 0.0);
    for (double a : {0.0, 0.3, -1.1, 2.9, 6.0}) {
        FillMultipleAngles(19, a, kMultipleAngleWidth);
        // Index k - 1 holds the k-th multiple of the angle, up to kMultipleAngleWidth.
        for (int k = 1; k <= kMultipleAngleWidth; ++k) {
            EXPECT_NEAR(MultipleAngleTables.S[19][k - 1], std::sin(k * a), 1e-12) << a << " " << k;
            EXPECT_NEAR(MultipleAngleTables.C[19][k - 1], std::cos(k * a), 1e-12) << a << " " << k;
        }
    }
}

TEST_F(SeriesWalker, VelocityDoesNotChangeThePosition) {
    for (const PlanetSeriesTable* t : {&MercurySeries, &SaturnSeries, &PlutoSeries}) {
        Vector3d a, b, v;
        EvalPlanetSeries(2460123.25, *t, a, &v);
        // The position and LastSeriesCoordinates from the call with velocity are compared bit for
        // bit with those from the call without.
        const LastSeriesCoordinatesRecord withVelocity = LastSeriesCoordinates;
        EvalPlanetSeries(2460123.25, *t, b);
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
        EXPECT_EQ(std::memcmp(&withVelocity, &LastSeriesCoordinates, sizeof withVelocity), 0);
    }
}

TEST_F(SeriesWalker, AtJ2000EveryPolynomialIsItsConstant) {
    // Two polynomials, of powers 3 and 2, with their constants last. At J2000 T is 0, so only the
    // constants count. Longitude has 1296100 and 3, and 1296100 less a full circle of 1296000
    // leaves 100. Distance is 2.0 × (1 + (1000 + 20) × kArcsec).
    static constexpr int8_t stream[] = {0, 3, 0, 2, -1};
    static constexpr double l[] = {9.0, 8.0, 7.0, 1296100.0, 5.0, 4.0, 3.0};
    static constexpr double b[] = {9.0, 8.0, 7.0, 100.0, 5.0, 4.0, 0.5};
    static constexpr double r[] = {9.0, 8.0, 7.0, 1000.0, 5.0, 4.0, 20.0};
    const PlanetSeriesTable t{
        9, {}, 3, stream, {{{l, nullptr, 7}, {b, nullptr, 7}, {r, nullptr, 7}}}, 2.0, 3652500.0, 1.0};
    Vector3d p;
    EvalPlanetSeries(2451545.0, t, p);
    EXPECT_DOUBLE_EQ(LastSeriesCoordinates.longitude, (100.0 + 3.0) * kArcsec);  // first reduced, second not
    EXPECT_DOUBLE_EQ(LastSeriesCoordinates.latitude, 100.5 * kArcsec);
    EXPECT_DOUBLE_EQ(LastSeriesCoordinates.distance, 2.0 * (1.0 + 1020.0 * kArcsec));
}

TEST_F(SeriesWalker, SeriesLongitudeIsNotReduced) {
    Vector3d p;
    // Mercury's polynomial is reduced, its periodic sum is not: the longitude can leave [0, 2 pi).
    bool left = false;
    // Steps of half a day over up to 1000 days, until the longitude leaves [0, 2π).
    for (int d = 0; d < 2000 && !left; ++d) {
        EvalPlanetSeries(2451545.0 + d * 0.5, MercurySeries, p);
        left = LastSeriesCoordinates.longitude < 0.0 || LastSeriesCoordinates.longitude >= 2 * M_PI;
    }
    EXPECT_TRUE(left);
}

// --- Mean arguments ---

class MeanArgumentsTest : public testing::SeriesTest {};

TEST_F(MeanArgumentsTest, ComputesOncePerDay) {
    // A day of -1e30 means no day has been computed yet. MeanArgumentsComputations counts only the
    // real computations.
    EXPECT_EQ(MeanArguments.day, -1e30);
    const int64_t before = MeanArgumentsComputations;
    ComputeMeanArguments(2451545.0);  // the first call of a run computes
    EXPECT_EQ(MeanArgumentsComputations, before + 1);
    ComputeMeanArguments(2455000.5);
    ComputeMeanArguments(2455000.5);
    EXPECT_EQ(MeanArgumentsComputations, before + 2);
    ComputeMeanArguments(std::nan(""));
    ComputeMeanArguments(std::nan(""));
    EXPECT_EQ(MeanArgumentsComputations, before + 4) << "NaN days never compare equal";
}

TEST_F(MeanArgumentsTest, ArgumentsAtJ2000AndTheirRelations) {
    ComputeMeanArguments(2451545.0);
    // Argument 9 is zero at every date tested. Arguments 10 to 14 have fixed J2000 values given in
    // arcseconds.
    EXPECT_EQ(MeanArguments.angle[9], 0.0);
    EXPECT_EQ(MeanArguments.angle[10], 1072261.2202445078 * kArcsec);
    EXPECT_EQ(MeanArguments.angle[11], 335779.5141288474 * kArcsec);
    EXPECT_EQ(MeanArguments.angle[12], 1287102.7407441526 * kArcsec);
    EXPECT_EQ(MeanArguments.angle[13], 485868.1746582533 * kArcsec);
    EXPECT_EQ(MeanArguments.angle[14], 785939.8092105242 * kArcsec);
    EXPECT_EQ(MeanArguments.rate[13], 1717915922.8846793 * kArcsec);
    for (double jd : {2451545.0, 2000000.5, 2816000.5}) {
        ComputeMeanArguments(jd);
        EXPECT_EQ(MeanArguments.angle[9], 0.0);
        // Argument 18 comes from moonLongitude minus argumentF and must agree with argument 14
        // minus argument 11 within 1e-9.
        EXPECT_EQ(MeanArguments.angle[18], (MeanArguments.moonLongitude - MeanArguments.argumentF) * kArcsec);
        EXPECT_NEAR(MeanArguments.angle[18], MeanArguments.angle[14] - MeanArguments.angle[11], 1e-9);
    }
}

TEST_F(MeanArgumentsTest, RatesAreTheDerivativesOfTheAngles) {
    // A central difference over one day; dividing by the step in Julian centuries gives rates per
    // century.
    const double jd = 2300000.5, h = 0.5;  // days
    ComputeMeanArguments(jd + h);
    MeanArgumentsRecord plus = MeanArguments;
    ComputeMeanArguments(jd - h);
    MeanArgumentsRecord minus = MeanArguments;
    // Computing jd last leaves its rates in MeanArguments. Each of the three calls is for a new
    // day, so none is served from the cache.
    ComputeMeanArguments(jd);
    for (int i = 1; i <= kSeriesArgumentCount; ++i) {
        double d = plus.angle[i] - minus.angle[i];
        // The difference is wrapped into [-π, π], so an angle that crosses a full turn between the
        // samples does not spoil the estimate.
        d -= 2 * M_PI * std::round(d / (2 * M_PI));
        EXPECT_NEAR(d / (2 * h / 36525.0), MeanArguments.rate[i],
                    1e-6 * std::fabs(MeanArguments.rate[i]) + 1e-9)
            << i;
    }
}

}  // namespace
}  // namespace solarsystem
