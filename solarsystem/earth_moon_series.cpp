/*
 * Evaluates integer-argument series for the Earth–Moon barycentre, the Moon's longitude, latitude
 * and radius, and its libration angles. It turns these into positions, velocities and a lunar
 * orientation matrix stored in the body table and MoonGeocentricState. Every series evaluation
 * first recomputes the shared MeanArguments for its date, and the callers read mean longitudes and
 * rates from there afterwards. Each stored previous state is one second before the present one,
 * taken as the present state minus the per-second rate.
 */
#include "solarsystem/earth_moon_series.h"

#include <cmath>
#include <numbers>

#include "foundation/geometry/frames.h"
#include "observer/time/time_state.h"
#include "solarsystem/bodies/body_position.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/bodies/chart_inputs.h"
#include "solarsystem/generated/series_tables.h"
#include "solarsystem/rotations.h"
#include "solarsystem/series_fallback.h"

namespace solarsystem {

namespace {

// pi / 648000, one arcsecond in radians; the century is 36525 * 86400 = 3155760000 seconds.
constexpr double kRadiansPerArcsecond = 4.84813681109536e-6;
constexpr double kSecondsPerCentury = 3155760000.0;
constexpr double kAu = 149597870660.0;

// Steps 1 to 5 common to the integer series: value sums in arcseconds, rates per second.
SeriesSums EvalIntegerSeries(double jd, const PlanetSeriesTable& table) {
    ComputeMeanArguments(jd);
    double rate[kSeriesArgumentCount + 1] = {};
    const double perUnit = table.timeScale / 36525.0;
    for (int32_t i = 1; i <= table.argumentCount; ++i) {
        const int32_t n = table.maximumHarmonic[static_cast<size_t>(i - 1)];
        // Arguments with no harmonics get no multiple angles, and their rate stays 0.
        if (n <= 0) continue;
        FillMultipleAngles(i, MeanArguments.angle[i], n);
        rate[i] = MeanArguments.rate[i] * perUnit;
    }
    const double T = (jd - observer::J2000Jd) / table.timeScale;
    SeriesSums sums = WalkSeriesTerms(table, T, rate, false);
    const double perSecond = table.coefficientScale / (86400.0 * table.timeScale);
    for (int v = 0; v < 3; ++v) {
        sums.value[v] *= table.coefficientScale;
        sums.derivative[v] *= perSecond;
    }
    return sums;
}

}  // namespace

// One turn, 1296000 arcseconds, is added or removed at most once; for example 700000 becomes
// -596000.
double WrapLunarArcseconds(double x) {
    if (x < -645000.0) x += 1296000.0;
    if (x > 645000.0) x -= 1296000.0;
    return x;
}

double ReduceEulerAngle(double a) {
    constexpr double twoPi = 2.0 * std::numbers::pi;
    // trunc removes whole turns toward zero, leaving a within (-2pi, 2pi); then only values above
    // pi move down a turn, for example 4 becomes about -2.28.
    a -= twoPi * std::trunc(a / twoPi);
    return a > std::numbers::pi ? a - twoPi : a;
}

int32_t EvalBarycentreSeries(double jd, const PlanetSeriesTable& table, Vector3d& position, int32_t n,
                             Vector3d* velocity) {
    const SeriesSums s = EvalIntegerSeries(jd, table);
    const double L = MeanArguments.angle[n] + s.value[0] * kRadiansPerArcsecond;
    const double B = s.value[1] * kRadiansPerArcsecond;
    // The radius series is a relative correction in arcsecond units: R = distance (1 + s arcsec).
    const double R = table.distance * (1.0 + s.value[2] * kRadiansPerArcsecond);
    position = SphericalToVector(L, B, R);
    if (velocity != nullptr) {
        const double Ldot =
            MeanArguments.rate[n] / kSecondsPerCentury + s.derivative[0] * kRadiansPerArcsecond;
        const double Bdot = s.derivative[1] * kRadiansPerArcsecond;
        const double Rdot = table.distance * s.derivative[2] * kRadiansPerArcsecond;
        *velocity = SphericalRateToVelocity(L, B, R, Ldot, Bdot, Rdot);
    }
    return 0;
}

int32_t EvalLunarLongitudeRadius(double jd, const PlanetSeriesTable& table, double (&values)[3],
                                 double (*rates)[3]) {
    const SeriesSums s = EvalIntegerSeries(jd, table);
    values[0] = s.value[0];
    // values[1] and rates[1] are not written; latitude comes from its own series.
    values[2] = s.value[2];
    if (rates != nullptr) {
        (*rates)[0] = s.derivative[0];
        (*rates)[2] = s.derivative[2];
    }
    return 0;
}

double EvalLunarLatitude(double jd, const PlanetSeriesTable& table, double* rate) {
    const SeriesSums s = EvalIntegerSeries(jd, table);
    if (rate != nullptr) *rate = s.derivative[0];
    return s.value[0];
}

int32_t EvalLibrationSeries(double jd, const PlanetSeriesTable& table, double (&values)[3],
                            double (*rates)[3]) {
    const SeriesSums s = EvalIntegerSeries(jd, table);
    for (int v = 0; v < 3; ++v) {
        values[v] = s.value[v];
        if (rates != nullptr) (*rates)[v] = s.derivative[v];
    }
    return 0;
}

int32_t ComputeMoonGeocentric(double jd, Vector3d& position, Vector3d* velocity) {
    double lr[3] = {}, lrRate[3] = {};
    EvalLunarLongitudeRadius(jd, LunarLongitudeRadiusSeries, lr, &lrRate);
    // The mean lunar longitude is read from MeanArguments only after the series call above has
    // recomputed it for jd.
    const double lambda = WrapLunarArcseconds(lr[0] + MeanArguments.moonLongitude) * kRadiansPerArcsecond;
    const double lambdaDot =
        (MeanArguments.moonLongitudeRate / kSecondsPerCentury + lrRate[0]) * kRadiansPerArcsecond;
    double betaRate = 0.0;
    const double beta = EvalLunarLatitude(jd, LunarLatitudeSeries, &betaRate) * kRadiansPerArcsecond;
    const double betaDot = betaRate * kRadiansPerArcsecond;
    const double scale = LunarLongitudeRadiusSeries.distance;
    const double r = (1.0 + lr[2] * kRadiansPerArcsecond) * scale;
    const double rDot = lrRate[2] * kRadiansPerArcsecond * scale;
    // Saved before conversion so that ComputeMoon can copy the spherical values into the Moon's
    // record.
    LastSeriesCoordinates = {lambda, beta, r};
    position = SphericalToVector(lambda, beta, r);
    if (velocity != nullptr) *velocity = SphericalRateToVelocity(lambda, beta, r, lambdaDot, betaDot, rDot);
    return 0;
}

void ComputeMoonOrientation(double jd, Matrix3& orientation, Matrix3& rate) {
    double p[3] = {}, r[3] = {};
    EvalLibrationSeries(jd, LibrationSeries, p, &r);
    const double L = MeanArguments.moonLongitude;
    const double Ldot = MeanArguments.moonLongitudeRate / kSecondsPerCentury;
    const double Fdot = MeanArguments.argumentFRate / kSecondsPerCentury;
    // 648000 arcseconds is a half turn; the third Euler angle below is taken as the difference
    // p[2] - p[0].
    p[2] = WrapLunarArcseconds(L + 648000.0 + p[2]);
    r[2] = Ldot + r[2];
    p[0] = WrapLunarArcseconds((L - MeanArguments.argumentF) + 648000.0 + p[0]);
    r[0] = Ldot - Fdot + r[0];
    for (int v = 0; v < 3; ++v) {
        p[v] *= kRadiansPerArcsecond;
        r[v] *= kRadiansPerArcsecond;
    }
    double angle[3] = {p[0], p[1], p[2] - p[0]};
    const double angleRate[3] = {r[0], r[1], r[2] - r[0]};
    for (double& a : angle) a = ReduceEulerAngle(a);
    const Matrix3 Yphi = RotationY(angle[0]), Xtheta = RotationX(angle[1]), Ypsi = RotationY(angle[2]);
    const Matrix3 Qt = EclipticOfDateMatrix().Transposed();
    orientation = (Qt * Yphi * Xtheta * Ypsi).Transposed();
    // Product rule: each angle's rate multiplies the chain with that angle's rotation replaced by
    // its derivative.
    const Matrix3 derivative = angleRate[0] * (RotationYDerivative(angle[0]) * Xtheta * Ypsi) +
                               angleRate[1] * (Yphi * RotationXDerivative(angle[1]) * Ypsi) +
                               angleRate[2] * (Yphi * Xtheta * RotationYDerivative(angle[2]));
    rate = (Qt * derivative).Transposed();
}

void ComputeEarthMoonBarycentre(double jd) {
    BarycentreDayValue = jd;
    BodyRecord& b = BodyTable[kBarycentre];
    Vector3d velocity;
    const PlanetSeriesTable* table = BodyTable[kEarth].source.series;
    // The Earth's own table, when set, replaces the default barycentre series.
    EvalBarycentreSeries(jd, table != nullptr ? *table : BarycentreSeries, *b.position, 3, &velocity);
    *b.previousPosition = *b.position - velocity;
    // Velocity is per second, so the previous position is one second earlier.
    b.velocity = velocity;
    *b.position = (kAu * *b.position) * EclipticMatrix;
    *b.previousPosition = (kAu * *b.previousPosition) * EclipticMatrix;
    b.velocity = (kAu * b.velocity) * EclipticMatrix;
    // Applied after the scaling and rotation, so it works on the final ecliptic-frame state of
    // body 3.
    ExtrapolateOutsideSeriesRange(jd, 3, *b.position, *b.previousPosition, b.velocity);
}

void ComputeMoon(double jd, int32_t withOrientation) {
    MoonDayValue = jd;
    MoonGeocentricStateRecord& g = MoonGeocentricState;
    Vector3d velocity;
    ComputeMoonGeocentric(jd, g.position, &velocity);
    BodyRecord& moon = BodyTable[kMoon];
    moon.seriesLongitude = LastSeriesCoordinates.longitude;
    moon.seriesLatitude = LastSeriesCoordinates.latitude;
    moon.seriesDistance = LastSeriesCoordinates.distance;
    g.previousPosition = g.position - velocity;
    g.velocity = velocity;
    const Matrix3& Q = EclipticOfDateMatrix();
    g.position = (kAu * g.position) * Q;
    g.previousPosition = (kAu * g.previousPosition) * Q;
    g.velocity = (kAu * g.velocity) * Q;
    ExtrapolateOutsideSeriesRange(jd, 10, g.position, g.previousPosition, g.velocity);
    // Orientation is optional; previousOrientation is again one second earlier, by subtracting the
    // per-second rate.
    if (withOrientation != 0) {
        Matrix3 rate;
        ComputeMoonOrientation(jd, *moon.orientation, rate);
        *moon.previousOrientation = *moon.orientation - rate;
    }
}

}  // namespace solarsystem
