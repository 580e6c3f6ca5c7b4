/*
 * Builds the Poisson-series sets of four dwarf planets from generated streams and evaluates them
 * at Julian days, using a Kepler orbit about the Sun outside the series span. InitPoissonSeriesSet
 * consumes the streams under the control of the count stream. EvalSeriesAtJulianDay maps a date
 * onto normalised time x and calls EvalPoissonSeries, which fills the set's shared powers scratch.
 * InitDwarfPlanetSeries must fill the four global sets before the callback installed by
 * RegisterDwarfPlanetSeries is used.
 */
#include "solarsystem/dwarf_planet_series.h"

#include <algorithm>
#include <cmath>

#include "foundation/geometry/kepler.h"
#include "solarsystem/bodies/body_sources.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/generated/dwarf_planet_streams.h"

namespace solarsystem {

// Empty until InitDwarfPlanetSeries assigns them; the evaluators read these globals and write
// their powers scratch.
PoissonSeriesSet CeresSeries;
PoissonSeriesSet ErisSeries;
PoissonSeriesSet HaumeaSeries;
PoissonSeriesSet MakemakeSeries;

namespace {

// Reads a stream in order and refuses to go past its end.
template <class T>
class StreamReader {
  public:
    // The span is only viewed, so the stream data must outlive the reader.
    StreamReader(std::span<const T> values, const char* name) : values_(values), name_(name) {}
    T Next() {
        if (next_ == values_.size()) throw fit::bad_data(std::string("series stream ends early: ") + name_);
        return values_[next_++];
    }
    bool AtEnd() const { return next_ == values_.size(); }
    void ExpectEnd() const {
        if (!AtEnd()) throw fit::bad_data(std::string("values left over in series stream: ") + name_);
    }

  private:
    std::span<const T> values_;
    const char* name_;
    size_t next_ = 0;
};

// Rejecting negatives keeps the cast from turning a value such as -1 into about 4.29e9 iterations.
uint32_t NextCount(StreamReader<int32_t>& counts) {
    const int32_t c = counts.Next();
    if (c < 0) throw fit::bad_data("negative count in series stream");
    return static_cast<uint32_t>(c);
}

// Seconds-free unit of the continuation: GM of the Sun in AU^3 per day^2.
double SunGmAuDay() {
    // Multiplying by 86400 squared turns a per-second-squared GM into per-day-squared; dividing by
    // the cube of kAstronomicalUnit turns its length cube into AU cubed.
    constexpr double kSecondsPerDay = 86400.0;
    return BodyTable[0].gm * kSecondsPerDay * kSecondsPerDay /
           (kAstronomicalUnit * kAstronomicalUnit * kAstronomicalUnit);
}

}  // namespace

// The count stream drives the loop, and each pass takes one frequency. A negative frequency marks
// a polynomial block: count 1, then K, then K triples. Otherwise a frequency is followed by H,
// then for each harmonic a count m and m pairs of sine and cosine triples. Example: frequencies
// {-1, 0.5} and counts {1, 2, 1, 1} give K = 2 (two triples), then f = 0.5 with H = 1 and m = 1
// (two more triples), so each of X, Y and Z must hold exactly 4 values.
PoissonSeriesSet InitPoissonSeriesSet(double origin, double step, uint32_t sampleCount,
                                      std::span<const double> frequencyStream,
                                      std::span<const int32_t> countStream, std::span<const double> xStream,
                                      std::span<const double> yStream, std::span<const double> zStream) {
    PoissonSeriesSet set;
    set.origin = origin;
    set.step = step;
    set.sampleCount = sampleCount;
    StreamReader<double> frequencies(frequencyStream, "frequencies");
    StreamReader<int32_t> counts(countStream, "counts");
    StreamReader<double> xs(xStream, "X"), ys(yStream, "Y"), zs(zStream, "Z");
    auto nextTriple = [&](std::vector<double>& into) {
        into.push_back(xs.Next());
        into.push_back(ys.Next());
        into.push_back(zs.Next());
    };
    // Only the count stream ends the loop; the other streams are checked for leftovers afterwards.
    while (!counts.AtEnd()) {
        const double f = frequencies.Next();
        if (f < 0.0) {
            if (counts.Next() != 1) throw fit::bad_data("polynomial block marker is not 1");
            const uint32_t k = NextCount(counts);
            set.polynomialCount = k;
            // largestCount covers both the polynomial powers and the Poisson powers, since both
            // index the same powers array.
            set.largestCount = std::max(set.largestCount, k);
            // A later polynomial block replaces an earlier one instead of appending to it.
            set.polynomialCoefficients.clear();
            for (uint32_t i = 0; i < k; ++i) nextTriple(set.polynomialCoefficients);
            continue;
        }
        set.frequencies.push_back(f);
        const uint32_t harmonics = NextCount(counts);
        // Stored as H followed by m_1 .. m_H, the order in which EvalPoissonSeries reads them with
        // *count++.
        set.counts.push_back(harmonics);
        for (uint32_t h = 0; h < harmonics; ++h) {
            const uint32_t m = NextCount(counts);
            set.largestCount = std::max(set.largestCount, m);
            set.counts.push_back(m);
            for (uint32_t l = 0; l < m; ++l) {
                nextTriple(set.poissonCoefficients);  // sine
                nextTriple(set.poissonCoefficients);  // cosine
            }
        }
    }
    frequencies.ExpectEnd();
    xs.ExpectEnd();
    ys.ExpectEnd();
    zs.ExpectEnd();
    // Sized once here so that evaluation needs no allocation.
    set.powers.assign(set.largestCount, 0.0);
    return set;
}

void EvalPoissonSeries(PoissonSeriesSet& set, double x, Vector3d& position, Vector3d& rate) {
    double* p = set.powers.data();
    // With no terms at all, powers is empty and p[0] must not be written.
    if (set.largestCount > 0) p[0] = 1.0;
    for (uint32_t k = 1; k < set.largestCount; ++k) p[k] = p[k - 1] * x;

    double X = 0.0, Y = 0.0, Z = 0.0, dX = 0.0, dY = 0.0, dZ = 0.0;
    const double* a = set.polynomialCoefficients.data();
    for (uint32_t k = 0; k < set.polynomialCount; ++k) {
        X += p[k] * a[3 * k];
        Y += p[k] * a[3 * k + 1];
        Z += p[k] * a[3 * k + 2];
        // The constant term has no derivative; term k adds k x^(k-1) a_k.
        if (k > 0) {
            dX += k * p[k - 1] * a[3 * k];
            dY += k * p[k - 1] * a[3 * k + 1];
            dZ += k * p[k - 1] * a[3 * k + 2];
        }
    }

    const uint32_t* count = set.counts.data();
    const double* c = set.poissonCoefficients.data();
    for (double f : set.frequencies) {
        const double theta = x * f;
        const double s1 = std::sin(theta), c1 = std::cos(theta);
        double sh = s1, ch = c1;
        const uint32_t harmonics = *count++;
        for (uint32_t h = 1; h <= harmonics; ++h) {
            const double hf = h * f;
            const uint32_t m = *count++;
            // u and w hold x^l sin(h f x) and x^l cos(h f x); uPrev and wPrev hold the l - 1
            // power, and start at 0 so the l = 0 derivative has no power term.
            double u = sh, w = ch, uPrev = 0.0, wPrev = 0.0;
            for (uint32_t l = 0; l < m; ++l, c += 6) {
                X += c[0] * u + c[3] * w;
                Y += c[1] * u + c[4] * w;
                Z += c[2] * u + c[5] * w;
                const double du = hf * w + l * uPrev;  // d/dx of x^l sin(h f x)
                const double dw = l * wPrev - hf * u;  // d/dx of x^l cos(h f x)
                dX += c[0] * du + c[3] * dw;
                dY += c[1] * du + c[4] * dw;
                dZ += c[2] * du + c[5] * dw;
                uPrev = u;
                wPrev = w;
                u *= x;
                w *= x;
            }
            // Angle addition steps sin and cos from h f x to (h + 1) f x without calling sin and
            // cos again.
            const double next = sh * c1 + ch * s1;
            ch = ch * c1 - sh * s1;
            sh = next;
        }
    }
    position = {X, Y, Z};
    rate = {dX, dY, dZ};
}

double SeriesSpanStart(const PoissonSeriesSet& set) { return set.origin - set.step / 2.0; }

double SeriesSpanEnd(const PoissonSeriesSet& set) {
    return set.origin + (static_cast<double>(set.sampleCount) - 0.5) * set.step;
}

void EvalSeriesAtJulianDay(PoissonSeriesSet& set, double jd, Vector3d& position, Vector3d& velocity) {
    const double n = static_cast<double>(set.sampleCount);
    const double dxdt = 2.0 / (n * set.step);
    const double start = SeriesSpanStart(set), end = SeriesSpanEnd(set);
    if (jd >= start && jd <= end) {
        // At jd = start this gives (0 + 1) / N - 1... more exactly ((-1) + 1) / N - 1 = -1; at jd
        // = end, (2N - 1 + 1) / N - 1 = +1. dxdt is the chain-rule factor that turns rates per
        // unit of x into rates per day.
        const double x = ((jd - set.origin) * 2.0 / set.step + 1.0) / n - 1.0;
        EvalPoissonSeries(set, x, position, velocity);
        velocity *= dxdt;
        return;
    }
    const bool before = jd < start;
    Vector3d p, v;
    // The state at the nearer end is propagated by a negative dt before the span and a positive dt
    // after it.
    EvalPoissonSeries(set, before ? -1.0 : 1.0, p, v);
    PropagateTwoBody(SunGmAuDay(), p, v * dxdt, jd - (before ? start : end), position, velocity);
}

void PropagateTwoBody(double gm, const Vector3d& position, const Vector3d& velocity, double dt,
                      Vector3d& newPosition, Vector3d& newVelocity) {
    const double r = position.Length();
    const double inverseA = 2.0 / r - velocity.LengthSquared() / gm;
    // Vis-viva gives 1/a = 2/r - v^2/gm. A non-positive or NaN value, or r = 0, fails these tests
    // and falls back to straight-line motion.
    if (!(inverseA > 0.0) || !(r > 0.0)) {
        newPosition = position + dt * velocity;
        newVelocity = velocity;
        return;
    }
    const double a = 1.0 / inverseA;
    const Vector3d h = Cross(position, velocity);
    const Vector3d eVector = (1.0 / gm) * Cross(velocity, h) - (1.0 / r) * position;
    const double e = eVector.Length();
    // Perihelion direction P and the direction Q of motion 90 degrees later; a circle takes the
    // present direction as its origin.
    Vector3d P = e > 1e-12 ? (1.0 / e) * eVector : (1.0 / r) * position;
    Vector3d Q = Cross(h, P);
    Q.NormalizeInPlace();
    // From r.v = sqrt(gm a) e sinE and r = a (1 - e cosE), which gives the eccentric anomaly now;
    // Kepler's equation M = E - e sinE gives the mean anomaly.
    const double esinE = Dot(position, velocity) / std::sqrt(gm * a);
    const double ecosE = 1.0 - r / a;
    const double E0 = std::atan2(esinE, ecosE);
    const double M0 = E0 - esinE;
    // sqrt(gm / a^3), written with inverseA to avoid a division.
    const double meanMotion = std::sqrt(gm * inverseA) * inverseA;
    const double E = EccentricAnomaly(M0 + meanMotion * dt, e);
    const double cosE = std::cos(E), sinE = std::sin(E);
    const double b = a * std::sqrt(1.0 - e * e);
    newPosition = (a * (cosE - e)) * P + (b * sinE) * Q;
    // Differentiating E - e sinE = M gives dE/dt = n / (1 - e cosE).
    const double Edot = meanMotion / (1.0 - e * cosE);
    newVelocity = (-a * sinE * Edot) * P + (b * cosE * Edot) * Q;
}

namespace {

PoissonSeriesSet Build(const DwarfPlanetStreams& s) {
    // All four sets share the same origin, step and sample count, and so the same span.
    return InitPoissonSeriesSet(442682.5, 10.0, 262144, s.frequencies, s.counts, s.x, s.y, s.z);
}

}  // namespace

void InitDwarfPlanetSeries() {
    CeresSeries = Build(kCeresStreams);
    ErisSeries = Build(kErisStreams);
    HaumeaSeries = Build(kHaumeaStreams);
    MakemakeSeries = Build(kMakemakeStreams);
}

void EvalHaumeaSeries(double jd, Vector3d& position, Vector3d& velocity) {
    EvalSeriesAtJulianDay(HaumeaSeries, jd, position, velocity);
}
void EvalMakemakeSeries(double jd, Vector3d& position, Vector3d& velocity) {
    EvalSeriesAtJulianDay(MakemakeSeries, jd, position, velocity);
}
void EvalErisSeries(double jd, Vector3d& position, Vector3d& velocity) {
    EvalSeriesAtJulianDay(ErisSeries, jd, position, velocity);
}
void EvalCeresSeries(double jd, Vector3d& position, Vector3d& velocity) {
    EvalSeriesAtJulianDay(CeresSeries, jd, position, velocity);
}

void RegisterDwarfPlanetSeries() {
    if (kCeresStreams.counts.empty()) return;  // streams not generated yet
    // Bodies other than 34 to 37 leave position and velocity untouched; the sets must already be
    // built by InitDwarfPlanetSeries.
    TheBodySources.evalDwarfPlanetSeries = [](int32_t body, double jd, Vector3d& position,
                                              Vector3d& velocity) {
        switch (body) {
            case 34:
                EvalHaumeaSeries(jd, position, velocity);
                break;
            case 35:
                EvalMakemakeSeries(jd, position, velocity);
                break;
            case 36:
                EvalErisSeries(jd, position, velocity);
                break;
            case 37:
                EvalCeresSeries(jd, position, velocity);
                break;
            default:
                break;
        }
    };
}

}  // namespace solarsystem
