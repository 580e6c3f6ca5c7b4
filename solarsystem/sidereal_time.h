#pragma once
// Greenwich apparent sidereal time: the Earth's rotation for the body table, the eclipse
// computations, the satellite propagator and the inner-planets view.

namespace solarsystem {

// Greenwich apparent sidereal time, radians in [0, 2 pi), at jdUt (Julian day, UT): the mean
// sidereal time at 0h UT from the IAU 1982 polynomial, advanced by the elapsed UT at the
// sidereal rate, plus the equation of the equinoxes 240 (180/pi) dpsi cos(eps) seconds.
// dpsi and eps are those of the chart's current epoch (NutationLongitude, CosMeanObliquity of
// chart_inputs.h), not of jdUt: a caller wanting another epoch recomputes the epoch terms first.
// Reference: Aoki et al., Astron. Astrophys. 105, 359 (1982); Explanatory Supplement to the
// Astronomical Almanac (1992), section 2.24.
double GreenwichSiderealTime(double jdUt);

// The same with the nutation in longitude (radians) and the cosine of the mean obliquity given.
double GreenwichSiderealTime(double jdUt, double nutationLongitude, double cosMeanObliquity);

}  // namespace solarsystem
