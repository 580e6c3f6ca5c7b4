#pragma once
// Series ephemerides of the dwarf planets Haumea, Makemake, Eris and Ceres (bodies 34 to 37): a
// polynomial plus Poisson series in one normalised time spanning Julian days 442677.5 to
// 3064117.5 (TT), and a two-body orbit about the Sun beyond that span.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "foundation/geometry/vector.h"

namespace fit {

// A series set's streams do not match their counts.
class bad_data : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace fit

namespace solarsystem {

// One body's series. Evaluation overwrites `powers`, so a set is evaluated by one thread (the GUI
// thread) only.
struct PoissonSeriesSet {
    double origin = 0.0;  // t0, Julian day (TT)
    double step = 0.0;    // sample step, days
    uint32_t sampleCount = 0;
    std::vector<double> frequencies;             // per Poisson block, radians per unit of x
    std::vector<uint32_t> counts;                // per block: H, then m_1 .. m_H
    std::vector<double> poissonCoefficients;     // per term: sin X, Y, Z, then cos X, Y, Z
    uint32_t polynomialCount = 0;                // K
    std::vector<double> polynomialCoefficients;  // per power: X, Y, Z
    std::vector<double> powers;                  // scratch: x^0 .. x^(L-1)
    uint32_t largestCount = 0;                   // L
};

// Builds a set from its five streams (see dwarf_planet_streams.h for the layout). Throws
// fit::bad_data when a polynomial block's marker count is not 1, on a negative count, when any
// stream ends before the counts are satisfied, and when values are left over once the count
// stream ends; it never reads past a stream.
PoissonSeriesSet InitPoissonSeriesSet(double origin, double step, uint32_t sampleCount,
                                      std::span<const double> frequencyStream,
                                      std::span<const int32_t> countStream, std::span<const double> xStream,
                                      std::span<const double> yStream, std::span<const double> zStream);

// The series at normalised time x: position (AU) and its derivative by x (AU per unit of x), J2000
// equator and equinox with the pole as the third component. No check of x; allocates nothing.
void EvalPoissonSeries(PoissonSeriesSet& set, double x, Vector3d& position, Vector3d& rate);

// First and last Julian day (TT) of a set's span, where x = -1 and x = +1.
double SeriesSpanStart(const PoissonSeriesSet& set);
double SeriesSpanEnd(const PoissonSeriesSet& set);

// The body at Julian day jd (TT): heliocentric position (AU) and velocity (AU per day), J2000
// equator with the pole third. Inside the span: the series at x = ((jd - t0) 2 / step + 1) / N - 1,
// its derivatives times 2 / (N step). Outside: the two-body orbit about the Sun (GM of the body
// table) through the series' state at the nearer end, so that far dates stay on a plausible orbit
// instead of following powers of x without bound.
void EvalSeriesAtJulianDay(PoissonSeriesSet& set, double jd, Vector3d& position, Vector3d& velocity);

// Keplerian motion about a centre of gravitational parameter gm (AU^3/day^2): the state reached
// dt days after (position, velocity) (AU, AU per day). Elliptic orbits only; an unbound state
// moves on a straight line.
// Reference: J. M. A. Danby, Fundamentals of Celestial Mechanics (1988), sections 6.3-6.8.
void PropagateTwoBody(double gm, const Vector3d& position, const Vector3d& velocity, double dt,
                      Vector3d& newPosition, Vector3d& newVelocity);

// The four sets, built at program start by InitDwarfPlanetSeries in the order Ceres, Eris,
// Haumea, Makemake.
extern PoissonSeriesSet CeresSeries;
extern PoissonSeriesSet ErisSeries;
extern PoissonSeriesSet HaumeaSeries;
extern PoissonSeriesSet MakemakeSeries;

// Builds the four sets from the shipped streams. A fit::bad_data here is a defect of the shipped
// data.
void InitDwarfPlanetSeries();

// Each body's EvalSeriesAtJulianDay.
void EvalHaumeaSeries(double jd, Vector3d& position, Vector3d& velocity);
void EvalMakemakeSeries(double jd, Vector3d& position, Vector3d& velocity);
void EvalErisSeries(double jd, Vector3d& position, Vector3d& velocity);
void EvalCeresSeries(double jd, Vector3d& position, Vector3d& velocity);

// Assigns the body table's dwarf-planet source (bodies 34 to 37) when the shipped streams are
// present.
void RegisterDwarfPlanetSeries();

}  // namespace solarsystem
