/*
 * Evaluate forms seventeen angles that grow linearly in days from kEpoch. From them it sums each
 * satellite's longitude series into sigma and a true longitude, then the latitude series (which
 * needs both) and the radius series, and finally adds precession and the pole angles.
 * ComputeJupiterMoons places each satellite in its plane from those values. It turns the position
 * through four rotations and the chart's ecliptic matrix and offsets it from Jupiter's state.
 * GalileanValuesAt returns only the intermediate values.
 */
#include "solarsystem/galilean_satellites.h"

#include <cmath>

#include "solarsystem/bodies/body_table.h"
#include "solarsystem/bodies/chart_inputs.h"

namespace solarsystem {

namespace {

constexpr double kEpoch = 2443000.5;
constexpr double kSemiMajorAxes[4] = {421769405.4, 671078369.76, 1070427375.2, 1882758120.2};
constexpr double kJupiterPerihelion = 13.469942;  // degrees

// Value at the epoch (degrees) and rate (degrees per day) of l1..l4, pi1..pi4, w1..w4, then
// psi; Pi, G, G' and Phi are formed apart.
struct Linear {
    double at0, rate;
};
constexpr Linear kMeanLongitudes[4] = {
    {106.07947, 203.488955432}, {175.72938, 101.37472455}, {120.55434, 50.31760911}, {84.44868, 21.571071314}};
constexpr Linear kPerijoves[4] = {
    {58.3329, 0.16103936}, {132.8959, 0.04647985}, {187.2887, 0.0071274}, {335.3418, 0.00183998}};
constexpr Linear kNodes[4] = {
    {311.0793, -0.1327943}, {100.5099, -0.03263047}, {119.1688, -0.00717704}, {322.5729, -0.00175934}};
constexpr Linear kPsi{316.5182, -0.00000208};
constexpr Linear kJupiterAnomaly{30.23756, 0.0830925701};
constexpr Linear kSaturnAnomaly{31.97853, 0.0334597339};
constexpr Linear kLibration{191.8132, 0.17390023};

// Slots in the seventeen-angle array a: l_i at kL1 + i, pi_i at kPi1 + i, w_i at kW1 + i, then the
// four single angles. The order must match GalileanTerm::multipliers index for index.
enum Arg { kL1 = 0, kPi1 = 4, kW1 = 8, kPsi_ = 12, kPiJ = 13, kG = 14, kGs = 15, kPhi = 16 };

struct Series {
    std::span<const GalileanTerm> longitude, latitude, radius;
};
const Series kSeries[4] = {
    {GalileanLongitudeTerms1, GalileanLatitudeTerms1, GalileanRadiusTerms1},
    {GalileanLongitudeTerms2, GalileanLatitudeTerms2, GalileanRadiusTerms2},
    {GalileanLongitudeTerms3, GalileanLatitudeTerms3, GalileanRadiusTerms3},
    {GalileanLongitudeTerms4, GalileanLatitudeTerms4, GalileanRadiusTerms4},
};

// Every part is in radians except phase, which is converted from degrees. Longitude and radius
// terms are called with 0 for both extra inputs, so their trueLongitude and sigmaFactor parts
// vanish.
double Argument(const GalileanTerm& term, const double* a, double trueLongitude, double sigma) {
    double x = term.phase * kDegree + term.trueLongitude * trueLongitude + term.sigmaFactor * sigma;
    for (int k = 0; k < 17; ++k)
        if (term.multipliers[k] != 0) x += term.multipliers[k] * a[k];
    return x;
}

struct Theory {
    GalileanValues values;
    double trueLongitude[4];  // rad, with the precession
    double psi;               // rad, with the precession
    double inclinationI, inclination, node, phi;  // rad
};

Theory Evaluate(double jd) {
    Theory th{};
    const double t = jd - kEpoch;
    double a[17];
    for (int i = 0; i < 4; ++i) {
        th.values.meanLongitude[i] = kMeanLongitudes[i].at0 + kMeanLongitudes[i].rate * t;
        th.values.meanMotion[i] = kMeanLongitudes[i].rate * kDegree;
        a[kL1 + i] = th.values.meanLongitude[i] * kDegree;
        a[kPi1 + i] = (kPerijoves[i].at0 + kPerijoves[i].rate * t) * kDegree;
        a[kW1 + i] = (kNodes[i].at0 + kNodes[i].rate * t) * kDegree;
    }
    a[kPsi_] = (kPsi.at0 + kPsi.rate * t) * kDegree;
    a[kPiJ] = kJupiterPerihelion * kDegree;
    // gamma, in degrees, is added to G only; G' stays purely linear.
    const double gamma = 0.33033 * std::sin((163.679 + 0.0010512 * t) * kDegree) +
                         0.03439 * std::sin((34.486 - 0.0161731 * t) * kDegree);
    a[kG] = (kJupiterAnomaly.at0 + kJupiterAnomaly.rate * t + gamma) * kDegree;
    a[kGs] = (kSaturnAnomaly.at0 + kSaturnAnomaly.rate * t) * kDegree;
    a[kPhi] = (kLibration.at0 + kLibration.rate * t) * kDegree;

    double sigma[4];
    for (int i = 0; i < 4; ++i) {
        double s = 0.0;
        // The longitude sums are in degrees and become sigma in radians. L_i = l_i + sigma_i must
        // be complete before the next loop, because the latitude arguments use both.
        for (const GalileanTerm& term : kSeries[i].longitude) s += term.coefficient * std::sin(Argument(term, a, 0, 0));
        sigma[i] = s * kDegree;
        th.trueLongitude[i] = a[kL1 + i] + sigma[i];
    }
    for (int i = 0; i < 4; ++i) {
        double tb = 0.0;
        for (const GalileanTerm& term : kSeries[i].latitude)
            tb += term.coefficient * std::sin(Argument(term, a, th.trueLongitude[i], sigma[i]));
        th.values.tanLatitude[i] = tb;
        double r = 0.0;
        for (const GalileanTerm& term : kSeries[i].radius) r += term.coefficient * std::cos(Argument(term, a, 0, 0));
        // Example: R = 0.001 for Io gives 421769405.4 × 1.001 ≈ 422191174.8 m.
        th.values.radius[i] = kSemiMajorAxes[i] * (1.0 + r);
    }
    const double t1 = (jd - 2433282.423) / 36525.0;
    th.values.t1 = t1;
    // Degrees. For t1 = 0.5: 0.6983313 + 0.0000772 = 0.6984085.
    th.values.precession = 1.3966626 * t1 + 0.0003088 * t1 * t1;
    const double p = th.values.precession * kDegree;
    // The same precession goes into every true longitude and into psi, so lambda = L - psi in
    // ComputeJupiterMoons is unchanged by it; it acts only through phi = psi - node.
    for (double& l : th.trueLongitude) l += p;
    th.psi = a[kPsi_] + p;
    const double t0 = (jd - 2415020.3135) / 36524.2199;
    th.inclinationI = (3.120262 + 0.0006 * t0) * kDegree;
    const double tj = (jd - 2451545.0) / 36525.0;
    th.node = (100.464441 + 1.020955 * tj + 0.00040117 * tj * tj + 0.000000569 * tj * tj * tj) * kDegree;
    th.inclination = (1.30327 - 0.0054966 * tj + 0.00000465 * tj * tj - 0.000000004 * tj * tj * tj) * kDegree;
    th.phi = th.psi - th.node;
    return th;
}

// Rotations by x about the y and x axes. The satellite's latitude lies along y, since the position
// puts r sin B there.
Matrix3 AboutY(double x) { return {std::cos(x), 0, -std::sin(x), 0, 1, 0, std::sin(x), 0, std::cos(x)}; }
Matrix3 AboutX(double x) { return {1, 0, 0, 0, std::cos(x), std::sin(x), 0, -std::sin(x), std::cos(x)}; }

}  // namespace

GalileanValues GalileanValuesAt(double jd) { return Evaluate(jd).values; }

void ComputeJupiterMoons(double jd, std::span<BodyRecord> moons, const BodyRecord& jupiter) {
    const Theory th = Evaluate(jd);
    // Used on row vectors (p * m), so AboutX(inclinationI) acts first and AboutY(node) last.
    const Matrix3 m =
        ((AboutX(th.inclinationI) * AboutY(th.phi)) * AboutX(th.inclination)) * AboutY(th.node);
    const Matrix3& ecliptic = EclipticOfDateMatrix();
    for (size_t i = 0; i < 4; ++i) {
        const double tb = th.values.tanLatitude[i];
        // cos B = 1 / sqrt(1 + tan² B) takes the positive root, which holds because B lies within
        // ±90°; sin B follows as tan B cos B.
        const double cb = 1.0 / std::sqrt(1.0 + tb * tb);
        const double sb = tb * cb;
        const double lambda = th.trueLongitude[i] - th.psi;
        const double r = th.values.radius[i];
        const double n = th.values.meanMotion[i];
        Vector3d p(r * std::cos(lambda) * cb, r * sb, r * std::sin(lambda) * cb);
        // Velocity is the derivative of p with lambda advancing at the mean motion only; the rates
        // of r and B are left out. It is in metres per day until scaled below.
        Vector3d v(-r * std::sin(lambda) * cb * n, 0.0, r * std::cos(lambda) * cb * n);
        p = (p * m) * ecliptic;
        v = (v * m) * ecliptic;
        const Vector3d perSecond = v * (1.0 / 86400.0);
        // previousPosition sets the offset back one second along the linear velocity, matching
        // Jupiter's previous position.
        BodyRecord& moon = moons[i];
        *moon.position = *jupiter.position + p;
        *moon.previousPosition = *jupiter.previousPosition + (p - perSecond);
        moon.velocity = jupiter.velocity + perSecond;
    }
}

}  // namespace solarsystem
