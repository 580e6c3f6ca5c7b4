#pragma once
// Kepler's equation for elliptic orbits, shared by every orbit of the program (fallback orbits
// of the planets, satellites from mean elements, asteroids and comets, star orbits).

// The eccentric anomaly E (radians) for the mean anomaly M (radians, any value) and the
// eccentricity e (0 <= e < 1). M is first reduced to [-pi, pi]; the result has the sign of the
// reduced M and |E| <= pi. Never fails: Newton steps inside a bracket, bisection when a step
// leaves it or shrinks it too little, so it converges also for e close to 1.
// Reference: J. M. A. Danby, Fundamentals of Celestial Mechanics (1988), section 6.6.
double EccentricAnomaly(double M, double e);

// E - e sin E = m for m in [-pi, pi], on the bracket [0, pi] with |m|, to 1e-12.
double SolveKeplerSafeguarded(double m, double e);
