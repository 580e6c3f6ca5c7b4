/*
 * Evaluates the TASS 1.7 theory for Saturn's eight major satellites. LoadSaturnMoonSeries reads
 * the series file once into the global SaturnMoonSeries. ParseSaturnMoonSeries checks the counts,
 * the exact length and that every value is finite before it publishes anything.
 * SaturnMoonElementsAt sums the series into equatorial elements at a date. ComputeSaturnMoons
 * turns those elements into a Keplerian state, rotates it into the internal frame and offsets it
 * by Saturn's state, reading the mean-motion, mass and gravity values that
 * SetSaturnTheoryStartValues fills. When the series cannot be loaded, it uses mean-element rows
 * instead.
 */
#include "solarsystem/saturn_satellites.h"

#include <cmath>
#include <new>

#include "foundation/files/data_files.h"
#include "foundation/files/startup_log.h"
#include "foundation/geometry/frames.h"
#include "platform/files/byte_reader.h"
#include "platform/files/paths.h"
#include "platform/files/whole_file.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/moon_elements.h"
#include "solarsystem/uranus_satellites.h"

namespace solarsystem {

SaturnMoonSeriesSet SaturnMoonSeries;
std::array<double, 9> SaturnMoonMeanMotions;
std::array<double, 9> SaturnMoonMasses;
double SaturnGravityFactor;

namespace {

// Rad per day; SetSaturnTheoryStartValues scales them to rad per Julian year.
constexpr double kMeanMotions[9] = {6.667061728782,  4.585536751534,   3.328306445055,
                                    2.295717646433,  1.390853715957,   0.394042567691,
                                    0.2953088138695, 0.07920197763193, 0.0005839811452566};
constexpr double kReciprocalMasses[9] = {15772870.66246, 6666666.666667, 943396.2264151,
                                         509424.350484,  231481.4814815, 4225.86397789,
                                         33333333.33333, 322580.6451613, 0.0002858130953844};

constexpr double kTwoPi = 6.283185307179586;
// The coupled series take s, in Julian years from this day.
constexpr double kEpoch = 2444240.0;
// Hyperion's series take t in days from this day.
constexpr double kHyperionEpoch = 2451545.0;
constexpr double kHyperionMotion = 0.2953088138695055;  // rad/day
constexpr double kHyperionLambda0 = 4.348683610500939;  // rad
constexpr double kHyperionP0 = -0.001574686065780747;
constexpr double kEquatorNode = 2.9588409729427188;         // rad, on the J2000 ecliptic
constexpr double kEquatorInclination = 0.4895857991354334;  // rad
constexpr double kAuPerYearInMetresPerSecond = 4740.470462265825;
constexpr int32_t kFallbackFirstRow = 62;

// Every float64 of the file must be finite; a refused value fails the cursor.
double Finite(platform::ByteReader& r) {
    const double d = r.Float64();
    if (!std::isfinite(d)) r.Fail();
    return d;
}

// The caller has already bounded count and matched the file length, so the resize only covers
// records the file holds.
void ReadTerms(platform::ByteReader& r, int32_t count, std::vector<PlainTerm>& out) {
    out.resize(static_cast<size_t>(count));
    for (PlainTerm& t : out) {
        t.amplitude = Finite(r);
        t.phase = Finite(r);
        t.frequency = Finite(r);
    }
}

void ReadTerms(platform::ByteReader& r, int32_t count, std::vector<CoupledTerm>& out) {
    out.resize(static_cast<size_t>(count));
    for (CoupledTerm& t : out) {
        t.amplitude = Finite(r);
        t.phase = Finite(r);
        t.frequency = Finite(r);
        for (int32_t& m : t.multipliers) m = r.Int32();
    }
}

// The long-period value L_i at s years (0 without a list).
double LongPeriodValue(const std::vector<PlainTerm>& list, double s) {
    // Starts at record 1 because record 0 is the secular part, which SaturnMoonElementsAt adds on
    // its own for the moon's own longitude.
    double l = 0.0;
    for (size_t j = 1; j < list.size(); ++j)
        l += list[j].amplitude * std::sin(list[j].frequency * s + list[j].phase);
    return l;
}

// Adds each nonzero integer multiplier times the long-period value L_j to the term's linear
// argument; l must hold eight values.
double CoupledArgument(const CoupledTerm& t, double s, const double* l) {
    double x = t.frequency * s + t.phase;
    for (int j = 0; j < 8; ++j)
        if (t.multipliers[j] != 0) x += t.multipliers[j] * l[j];
    return x;
}

void LogFailure(const std::string& reason) {
    foundation::WriteStartupLogText("File [" + std::string(kSaturnSeriesFile) + "] " + reason + "\n");
}

// Saturn's equator into the J2000 ecliptic, stored with y to the ecliptic pole, then into the
// internal frame.
Vector3d EquatorToInternal(const double* v) {
    const double co = std::cos(kEquatorNode), so = std::sin(kEquatorNode);
    const double ci = std::cos(kEquatorInclination), si = std::sin(kEquatorInclination);
    const double x = co * v[0] - so * ci * v[1] + so * si * v[2];
    const double y = so * v[0] + co * ci * v[1] - co * si * v[2];
    const double z = si * v[1] + ci * v[2];
    // Swapping y and z puts y toward the ecliptic pole before EclipticMatrix maps the vector into
    // the internal frame.
    return Vector3d(x, z, y) * EclipticMatrix;
}

}  // namespace

void SetSaturnTheoryStartValues() {
    for (size_t i = 0; i < 9; ++i) {
        SaturnMoonMeanMotions[i] = kMeanMotions[i] * 365.25;
        SaturnMoonMasses[i] = 1.0 / kReciprocalMasses[i];
    }
    // The day-based constant is scaled by 365.25, so its square is per year squared, which matches
    // the per-year mean motions.
    const double k = 0.01720209895 * 365.25;
    SaturnGravityFactor = k * k / 3498.79;
    // Empties the series and clears the read flag, so the next LoadSaturnMoonSeries reads the file
    // again.
    SaturnMoonSeries = SaturnMoonSeriesSet{};
}

std::string ParseSaturnMoonSeries(std::span<const unsigned char> bytes, SaturnMoonSeriesSet& out) {
    if (bytes.size() < kSaturnHeaderBytes) return "is shorter than its header";
    platform::ByteReader r(std::span<const uint8_t>(bytes.data(), bytes.size()));
    std::array<std::array<int32_t, 8>, 5> n{};
    for (auto& list : n)
        for (int32_t& c : list) {
            c = r.Int32();
            // Any count outside 0 to kSaturnSeriesCountLimit stops the parse before the length is
            // computed from it.
            if (c < 0 || c > kSaturnSeriesCountLimit) return "holds a series count out of range";
        }
    const auto& [na, nb, nc, nd, ne] = n;
    // The counts are bounded, so the length cannot overflow; comparing it first keeps a large
    // count from allocating for records the file does not hold.
    if (bytes.size() != SaturnSeriesFileLength(n)) return "has a length that does not match its counts";
    SaturnMoonSeriesSet set;
    // Entry 6 is Hyperion, whose lists have a different layout and come after the other seven
    // moons.
    for (size_t i = 0; i < 8; ++i) {
        if (i == 6) continue;
        auto& m = set.moons[i];
        ReadTerms(r, na[i], m.meanMotion);
        ReadTerms(r, nb[i], m.longPeriod);
        ReadTerms(r, nc[i], m.meanLongitude);
        ReadTerms(r, nd[i], m.eccentricity);
        ReadTerms(r, ne[i], m.inclination);
    }
    // Hyperion has no long-period list, so NB[6] is never read.
    ReadTerms(r, na[6], set.hyperion.meanMotion);
    ReadTerms(r, nc[6], set.hyperion.meanLongitude);
    ReadTerms(r, nd[6], set.hyperion.eccentricity);
    ReadTerms(r, ne[6], set.hyperion.inclination);
    // The cursor fails both on a refused non-finite value and on a read past the end, and one
    // check after all the reads covers every record.
    if (!r.Ok()) return "holds a value that is not a finite number";
    set.read = true;
    set.loaded = true;
    // out is assigned only on success, so a failed parse never leaves partial lists in it.
    out = std::move(set);
    return {};
}

size_t SaturnSeriesFileLength(const std::array<std::array<int32_t, 8>, 5>& counts) {
    const auto& [na, nb, nc, nd, ne] = counts;
    // Worked example: with every count 1, the length is 160 + 7 × (56 × 4 + 24) + 24 × 4 = 1992
    // bytes.
    auto count = [](int32_t c) { return static_cast<size_t>(c < 0 ? 0 : c); };
    size_t length = kSaturnHeaderBytes;
    for (size_t i = 0; i < 8; ++i) {
        const size_t sum = count(na[i]) + count(nc[i]) + count(nd[i]) + count(ne[i]);
        if (i == 6)
            length += kPlainTermBytes * sum;
        else
            length += kCoupledTermBytes * sum + kPlainTermBytes * count(nb[i]);
    }
    return length;
}

bool LoadSaturnMoonSeries() {
    if (SaturnMoonSeries.read) return SaturnMoonSeries.loaded;
    // The flag is set before the read, so a failure is logged once and never retried.
    SaturnMoonSeries.read = true;
    // Only the installed data: a frame must never wait for a disc prompt.
    const std::string path = foundation::ResolveDataFilePath(kSaturnSeriesFile, false, 0);
    if (path.empty()) {
        LogFailure("failed opening");
        return false;
    }
    std::string reason;
    try {
        const platform::WholeFile file =
            platform::ReadWholeFile(platform::ResolvePathForRead(path), kSaturnSeriesMaxBytes);
        if (file.error == platform::FileReadError::TooLarge)
            reason = "is too long";
        else if (!file.Ok())
            reason = std::string("could not be read (") + platform::DescribeFileReadError(file.error) + ")";
        else
            reason = ParseSaturnMoonSeries(file.bytes, SaturnMoonSeries);
    } catch (const std::bad_alloc&) {
        reason = "could not be held in memory";
    }
    if (!reason.empty()) {
        // The reset discards anything left from the attempt, and restoring read keeps the failure
        // final.
        SaturnMoonSeries = SaturnMoonSeriesSet{};
        SaturnMoonSeries.read = true;
        LogFailure(reason);
        return false;
    }
    return true;
}

SaturnMoonElements SaturnMoonElementsAt(double jd, int32_t i) {
    const SaturnMoonSeriesSet& set = SaturnMoonSeries;
    SaturnMoonElements e{};
    if (i == 6) {
        const double t = jd - kHyperionEpoch;
        const auto& h = set.hyperion;
        // Hyperion's mean-motion sum starts from a constant and uses cosines of day-based
        // arguments, unlike the coupled moons.
        e.p = kHyperionP0;
        for (const PlainTerm& term : h.meanMotion)
            e.p += term.amplitude * std::cos(term.frequency * t + term.phase);
        e.lambda = kHyperionMotion * t + kHyperionLambda0;
        for (const PlainTerm& term : h.meanLongitude)
            e.lambda += term.amplitude * std::sin(term.frequency * t + term.phase);
        // fmod keeps the sign, so lambda lies in (-2π, 2π).
        e.lambda = std::fmod(e.lambda, kTwoPi);
        for (const PlainTerm& term : h.eccentricity) {
            const double x = term.frequency * t + term.phase;
            e.k += term.amplitude * std::cos(x);
            e.h += term.amplitude * std::sin(x);
        }
        for (const PlainTerm& term : h.inclination) {
            const double x = term.frequency * t + term.phase;
            e.q += term.amplitude * std::cos(x);
            e.pIncl += term.amplitude * std::sin(x);
        }
        return e;
    }
    const double s = (jd - kEpoch) / 365.25;
    double l[8];
    // All eight long-period values are computed because a coupled term may multiply any of them;
    // Hyperion's slot stays 0.
    for (size_t j = 0; j < 8; ++j) l[j] = j == 6 ? 0.0 : LongPeriodValue(set.moons[j].longPeriod, s);
    const auto& m = set.moons[i];
    e.lambda = l[i];
    // From the secular record, amplitude is the constant and phase is the rate per year.
    if (!m.longPeriod.empty()) e.lambda += m.longPeriod[0].amplitude + m.longPeriod[0].phase * s;
    for (const CoupledTerm& term : m.meanLongitude)
        e.lambda += term.amplitude * std::sin(CoupledArgument(term, s, l));
    e.lambda = std::fmod(e.lambda, kTwoPi);
    for (const CoupledTerm& term : m.meanMotion)
        e.p += term.amplitude * std::cos(CoupledArgument(term, s, l));
    for (const CoupledTerm& term : m.eccentricity) {
        const double x = CoupledArgument(term, s, l);
        e.k += term.amplitude * std::cos(x);
        e.h += term.amplitude * std::sin(x);
    }
    for (const CoupledTerm& term : m.inclination) {
        const double x = CoupledArgument(term, s, l);
        e.q += term.amplitude * std::cos(x);
        e.pIncl += term.amplitude * std::sin(x);
    }
    return e;
}

void ComputeSaturnMoons(double jd, std::span<BodyRecord> moons, const BodyRecord& saturn) {
    if (!LoadSaturnMoonSeries()) {
        for (int32_t i = 0; i < 8; ++i) {
            // Without the series each moon comes from its own mean-element row. Subtracting the
            // velocity (m/s) gives the position one second earlier.
            BodyRecord& moon = moons[static_cast<size_t>(i)];
            *moon.position = ComputeMoonByIndex(jd, kFallbackFirstRow + i, &moon.velocity);
            *moon.previousPosition = *moon.position - moon.velocity;
        }
        return;
    }
    for (int32_t i = 0; i < 8; ++i) {
        const SaturnMoonElements e = SaturnMoonElementsAt(jd, i);
        const size_t u = static_cast<size_t>(i);
        const double n = SaturnMoonMeanMotions[u] * (1.0 + e.p);
        const double mu = (1.0 + SaturnMoonMasses[u]) * SaturnGravityFactor;
        // Kepler's third law in AU and years. Worked example for Titan with p = 0: n =
        // 0.394042567691 × 365.25 ≈ 143.92 rad/yr and mu ≈ 0.011286, so a = cbrt(mu / n²) ≈
        // 0.00817 AU.
        const double a = std::cbrt(mu / (n * n));
        const EquatorialState state = ElementsToState(e.lambda, e.k, e.h, e.q, e.pIncl, a, n * a);
        const Vector3d r = EquatorToInternal(state.position);
        const Vector3d w = EquatorToInternal(state.velocity);
        BodyRecord& moon = moons[u];
        *moon.position = *saturn.position + kAstronomicalUnit * r;
        *moon.previousPosition =
            *saturn.previousPosition + (kAstronomicalUnit * r - kAuPerYearInMetresPerSecond * w);
        moon.velocity = saturn.velocity + kAuPerYearInMetresPerSecond * w;
    }
}

}  // namespace solarsystem
