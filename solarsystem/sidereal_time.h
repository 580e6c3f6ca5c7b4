#pragma once
// Greenwich apparent sidereal time: the Earth's rotation for the body table, the eclipse
// computations, the satellite propagator and the inner-planets view.

namespace solarsystem {

// Greenwich apparent sidereal time, radians in [0, 2 pi), at jdUt (Julian day, UT): the mean
// sidereal time at 0h UT, advanced by the elapsed UT at the sidereal rate, plus the equation of
// the equinoxes 240 (180/pi) dpsi cos(eps) seconds. dpsi and eps are those of the chart's
// current epoch (NutationLongitude, CosMeanObliquity of chart_inputs.h), not of jdUt: a caller
// wanting another epoch recomputes the epoch terms first.
// The mean sidereal time at 0h is a polynomial in UT centuries T from J2000: 24110.54841 +
// 8640184.7928613 T + 0.0927695 T^2 - 3e-7 T^3 - 2e-6 T^4 seconds. Its constant is that of
// IAU 1982 (Aoki et al., Astron. Astrophys. 105, 359, 1982), but its rate is not (IAU 1982 has
// 8640184.812866 s per century): rate and higher terms follow the IAU 2006 GMST (Capitaine,
// Wallace and Chapront, Astron. Astrophys. 412, 567, 2003; ERFA eraGmst06), from which it stays
// within 5 ms over 1800-2200 (TT taken as UT); it departs from IAU 1982 by up to 0.04 s there.
double GreenwichSiderealTime(double jdUt);

// The same with the nutation in longitude (radians) and the cosine of the mean obliquity given.
double GreenwichSiderealTime(double jdUt, double nutationLongitude, double cosMeanObliquity);

}  // namespace solarsystem
