#pragma once
// Brent's one-dimensional minimisation without derivatives: golden-section steps combined with
// parabolic interpolation.
// Reference: R. P. Brent, "Algorithms for Minimization without Derivatives" (1973), ch. 5; the
// widely published C routine fminbr. The tolerance is absolute (tol/3 per step, no term in |x|),
// as the callers' time searches expect.

namespace observer {

// A function object evaluated by fminbr; passed by pointer, never copied.
class MinimisedFunction {
  public:
    virtual ~MinimisedFunction() = default;
    virtual double operator()(double x) = 0;
};

// The abscissa of a local minimum of f in [a, b], to within about tol. Requires tol > 0 and
// b > a: anything else is a programming error and stops the program in every build.
double fminbr(double a, double b, double (*f)(double), double tol);
double fminbr(double a, double b, MinimisedFunction* f, double tol);

// Other names of the same routine.
inline double BrentMinimise(double a, double b, double (*f)(double), double tol) {
    return fminbr(a, b, f, tol);
}
inline double BrentMinimiseFunctor(double a, double b, MinimisedFunction* f, double tol) {
    return fminbr(a, b, f, tol);
}

}  // namespace observer
