/*
 * Finds the abscissa of a local minimum of a one-dimensional function on a bracket by alternating
 * golden-section steps with parabolic steps fitted through the three best points seen so far. Both
 * public overloads end in one template: the functor overload wraps the pointer in a lambda, so
 * every evaluation calls through it.
 */
#include "observer/projection/fminbr.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace observer {

namespace {

void CheckPreconditions(double a, double b, double tol) {
    // Checked in every build: a release build must not loop on a bad bracket.
    if (!(tol > 0 && b > a)) {
        std::fprintf(stderr, "Assertion failed: tol > 0 && b > a\n");
        std::abort();
    }
}

template <typename F>
double Minimise(double a, double b, F&& f, double tol) {
    CheckPreconditions(a, b, tol);
    // The golden-section fraction, about 0.382: on [0, 1] the first point is 0.382, and each
    // golden step covers 0.382 of the larger segment beside x.
    const double r = (3.0 - std::sqrt(5.0)) * 0.5;
    double v = a + r * (b - a);
    double fv = f(v);
    double x = v, w = v;
    double fx = fv, fw = fv;
    for (;;) {
        const double middle = (a + b) / 2;
        const double tolAct = tol / 3;
        // The test is absolute: it returns once x's distance from the middle plus half the bracket
        // width is at most 2·tol/3, so the bracket around x has shrunk to about tol.
        if (std::fabs(x - middle) + (b - a) / 2 <= 2 * tolAct) return x;
        // The golden step goes from x into the larger of the two segments of the bracket.
        double step = r * (x < middle ? b - x : a - x);
        if (std::fabs(x - w) >= tolAct) {
            double t = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double p = (x - v) * q - (x - w) * t;
            q = 2 * (q - t);
            if (q > 0)
                p = -p;
            else
                q = -q;
            // The parabolic step is taken only if it is shorter than the golden step would be and
            // lands at least 2·tolAct inside both ends.
            if (std::fabs(p) < std::fabs(step * q) && p > q * (a - x + 2 * tolAct) &&
                p < q * (b - x - 2 * tolAct))
                step = p / q;
        }
        // No evaluation falls closer than tol/3 to x, so rounding noise cannot stall the search.
        if (std::fabs(step) < tolAct) step = step > 0 ? tolAct : -tolAct;
        const double u = x + step;
        const double fu = f(u);
        // u is the new best: the bracket drops the side of x away from u, and x, w, v shift down
        // as the best, second and third points.
        if (fu <= fx) {
            if (u < x)
                b = x;
            else
                a = x;
            v = w;
            fv = fw;
            w = x;
            fw = fx;
            x = u;
            fx = fu;
        } else {
            if (u < x)
                a = u;
            else
                b = u;
            // u is worse than x but may still replace w or v, so the next parabola goes through
            // the three best points found.
            if (fu <= fw || w == x) {
                v = w;
                fv = fw;
                w = u;
                fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u;
                fv = fu;
            }
        }
    }
}

}  // namespace

double fminbr(double a, double b, double (*f)(double), double tol) { return Minimise(a, b, f, tol); }

double fminbr(double a, double b, MinimisedFunction* f, double tol) {
    return Minimise(
        a, b, [f](double x) { return (*f)(x); }, tol);
}

}  // namespace observer
