/*
 * Gives satellites whose pole and prime meridian carry periodic terms their orientation at two
 * instants, and places Charon. Each system function hands OrientSystem an angle type and a term
 * function. The angles are built for jd and for an instant earlier by kSecondInDays, and the term
 * function turns them into per-body offsets. ModelMatrix adds these to the body's linear pole and
 * meridian to set orientation and previousOrientation. Bodies whose term function answers false go
 * through ComputeBodyOrientation instead, and ComputeCharon needs Pluto's position and
 * previousPosition already set.
 */
#include "solarsystem/satellite_rotation.h"

#include <cmath>

#include "foundation/geometry/frames.h"
#include "observer/time/time_state.h"
#include "solarsystem/bodies/body_orientation.h"
#include "solarsystem/bodies/body_table.h"

namespace solarsystem {

namespace {

// Periodic additions to the pole's right ascension and declination and to the prime meridian,
// degrees.
struct Offsets {
    double ra = 0.0, dec = 0.0, w = 0.0;
};

// Pole rates are multiplied by t (Julian centuries) and the meridian rate by d (days); everything
// is in degrees until kDegree converts it.
Matrix3 ModelMatrix(const BodyRecord& b, double d, double t, const Offsets& o) {
    const double ra = (b.poleRaRate * t + b.poleRa + o.ra) * kDegree;
    const double dec = (b.poleDecRate * t + b.poleDec + o.dec) * kDegree;
    const double w = (b.meridianRate * d + b.meridian + o.w) * kDegree;
    return OrientationMatrix(ra, dec, w);
}

// Sine and cosine of an angle given in degrees.
struct SinCos {
    double s, c;
    explicit SinCos(double degrees) : s(std::sin(degrees * kDegree)), c(std::cos(degrees * kDegree)) {}
    // Lets Twice and Sum return a pair without calling sine and cosine again.
    SinCos(double s_, double c_) : s(s_), c(c_) {}
};

// The shared procedure: the system's angles once per instant, then each body of first..last.
// `terms(body, angles, T, offsets)` fills the offsets and answers false for a body that keeps
// its linear model.
template <typename Angles, typename Terms>
void OrientSystem(double jd, int32_t first, int32_t last, Terms terms) {
    // d in days and t in centuries from J2000; d1 and t1 move the same instant back by
    // kSecondInDays for previousOrientation.
    const double d = jd - observer::J2000Jd;
    const double t = d / 36525.0;
    const double d1 = d - kSecondInDays;
    const double t1 = t - kSecondInCenturies;
    const Angles now(d, t);
    const Angles before(d1, t1);
    for (int32_t i = first; i <= last; ++i) {
        BodyRecord& body = BodyTable[i];
        Offsets o;
        // A body without terms takes the general path for both of its orientations.
        if (!terms(i, now, t, o)) {
            ComputeBodyOrientation(jd, body);
            continue;
        }
        *body.orientation = ModelMatrix(body, d, t, o);
        Offsets o1;
        // The second answer is ignored: the term functions here decide by body index alone, so it
        // matches the first.
        terms(i, before, t1, o1);
        *body.previousOrientation = ModelMatrix(body, d1, t1, o1);
    }
}

struct MarsAngles {
    SinCos m1, m2, m3;
    // Only the Mars angles use d; the other systems' angles take t alone and leave the day
    // argument unnamed.
    MarsAngles(double d, double t)
        : m1(169.51 - 0.435764 * d), m2(192.93 + 1128.40967 * d + 8.864 * t * t), m3(53.47 - 0.018151 * d) {}
};

struct JupiterAngles {
    SinCos j3, j4, j5, j6, j7, j8;
    JupiterAngles(double, double t)
        : j3(283.9 + 4850.7 * t), j4(355.8 + 1191.3 * t), j5(119.9 + 262.1 * t), j6(229.8 + 64.3 * t),
          j7(352.25 + 2382.6 * t), j8(113.35 + 6070.0 * t) {}
};

struct SaturnAngles {
    SinCos s3, s4, s5, s6, s7;
    SaturnAngles(double, double t)
        : s3(177.4 - 36505.5 * t), s4(300.0 - 7225.9 * t), s5(316.45 + 506.2 * t), s6(345.2 - 1016.3 * t),
          s7(29.8 - 52.1 * t) {}
};

struct UranusAngles {
    SinCos u11, u11x2, u12, u12x2, u13, u14, u15, u16;
    // The doubled angles come from a second sine and cosine evaluation rather than from the single
    // angles.
    UranusAngles(double, double t)
        : u11(102.23 - 2024.22 * t), u11x2(2.0 * (102.23 - 2024.22 * t)), u12(316.41 + 2863.96 * t),
          u12x2(2.0 * (316.41 + 2863.96 * t)), u13(304.01 - 51.94 * t), u14(308.71 - 93.17 * t),
          u15(340.82 - 75.32 * t), u16(259.14 - 504.81 * t) {}
};

SinCos Twice(const SinCos& a) { return {2.0 * a.s * a.c, a.c * a.c - a.s * a.s}; }
SinCos Sum(const SinCos& a, const SinCos& b) { return {a.s * b.c + a.c * b.s, a.c * b.c - a.s * b.s}; }

}  // namespace

// Multiples 1 to 9 of N7 from one sine and one cosine: doubling for 2, 4, 8, sums for the rest.
struct NeptuneAngles {
    SinCos k[10] = {{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}};
    // Entry 0 stays at angle zero and is never read. The fill order matters because each sum needs
    // its parts first: k[7] = k[3] + k[4] comes after k[3] is made.
    NeptuneAngles(double, double t) {
        k[1] = SinCos(177.85 + 52.316 * t);
        k[2] = Twice(k[1]);
        k[4] = Twice(k[2]);
        k[8] = Twice(k[4]);
        k[3] = Sum(k[1], k[2]);
        k[5] = Sum(k[1], k[4]);
        k[6] = Sum(k[2], k[4]);
        k[7] = Sum(k[3], k[4]);
        k[9] = Sum(k[1], k[8]);
    }
};

void ComputeMarsMoonsOrientation(double jd) {
    // Body 30's meridian also carries 8.864 t^2 and body 31's carries -0.52 t^2. They enter
    // through o.w because ModelMatrix keeps the meridian linear in d.
    OrientSystem<MarsAngles>(jd, 30, 31, [](int32_t i, const MarsAngles& a, double t, Offsets& o) {
        if (i == 30) {
            o = {1.79 * a.m1.s, -1.08 * a.m1.c, 8.864 * t * t - 1.42 * a.m1.s - 0.78 * a.m2.s};
        } else {
            o = {2.98 * a.m3.s, -1.78 * a.m3.c, -0.52 * t * t - 2.58 * a.m3.s + 0.19 * a.m3.c};
        }
        return true;
    });
}

void ComputeJupiterMoonsOrientation(double jd) {
    // Bodies 26 to 29, with 29 as the default case; right ascension and meridian use sines of the
    // angles, declination their cosines.
    OrientSystem<JupiterAngles>(jd, 26, 29, [](int32_t i, const JupiterAngles& a, double, Offsets& o) {
        switch (i) {
        case 26:
            o = {0.094 * a.j3.s + 0.024 * a.j4.s, 0.040 * a.j3.c + 0.011 * a.j4.c,
                 -0.085 * a.j3.s - 0.022 * a.j4.s};
            break;
        case 27:
            o = {1.086 * a.j4.s + 0.060 * a.j5.s + 0.015 * a.j6.s + 0.009 * a.j7.s,
                 0.468 * a.j4.c + 0.026 * a.j5.c + 0.007 * a.j6.c + 0.002 * a.j7.c,
                 -0.980 * a.j4.s - 0.054 * a.j5.s - 0.014 * a.j6.s - 0.008 * a.j7.s};
            break;
        case 28:
            o = {-0.037 * a.j4.s + 0.431 * a.j5.s + 0.091 * a.j6.s, -0.016 * a.j4.c + 0.186 * a.j5.c + 0.039 * a.j6.c,
                 0.033 * a.j4.s - 0.389 * a.j5.s - 0.082 * a.j6.s};
            break;
        default:
            o = {-0.068 * a.j5.s + 0.590 * a.j6.s + 0.010 * a.j8.s, -0.029 * a.j5.c + 0.254 * a.j6.c - 0.004 * a.j8.c,
                 0.061 * a.j5.s - 0.533 * a.j6.s - 0.009 * a.j8.s};
            break;
        }
        return true;
    });
}

void ComputeSaturnMoonsOrientation(double jd) {
    // Only bodies 12, 14, 16 and 17 have terms; 13, 15, 18 and 19 answer false and get
    // ComputeBodyOrientation.
    OrientSystem<SaturnAngles>(jd, 12, 19, [](int32_t i, const SaturnAngles& a, double, Offsets& o) {
        switch (i) {
        case 12: o = {13.56 * a.s3.s, -1.53 * a.s3.c, -13.48 * a.s3.s - 44.85 * a.s5.s}; return true;
        case 14: o = {9.66 * a.s4.s, -1.09 * a.s4.c, -9.60 * a.s4.s + 2.23 * a.s5.s}; return true;
        case 16: o = {3.10 * a.s6.s, -0.35 * a.s6.c, -3.08 * a.s6.s}; return true;
        case 17: o = {2.66 * a.s7.s, -0.30 * a.s7.c, -2.64 * a.s7.s}; return true;
        default: return false;
        }
    });
}

void ComputeUranusMoonsOrientation(double jd) {
    // Bodies 20 to 24, with 24 as the default case.
    OrientSystem<UranusAngles>(jd, 20, 24, [](int32_t i, const UranusAngles& a, double, Offsets& o) {
        switch (i) {
        case 20:
            o = {4.41 * a.u11.s - 0.04 * a.u11x2.s, 4.25 * a.u11.c - 0.02 * a.u11x2.c,
                 -1.27 * a.u12.s + 0.15 * a.u12x2.s + 1.15 * a.u11.s - 0.09 * a.u11x2.s};
            break;
        case 21: o = {0.29 * a.u13.s, 0.28 * a.u13.c, 0.05 * a.u12.s + 0.08 * a.u13.s}; break;
        case 22: o = {0.21 * a.u14.s, 0.20 * a.u14.c, -0.09 * a.u12.s + 0.06 * a.u14.s}; break;
        case 23: o = {0.29 * a.u15.s, 0.28 * a.u15.c, 0.08 * a.u15.s}; break;
        default: o = {0.16 * a.u16.s, 0.16 * a.u16.c, 0.04 * a.u16.s}; break;
        }
        return true;
    });
}

void ComputeNeptuneMoonsOrientation(double jd) {
    OrientSystem<NeptuneAngles>(jd, 32, 33, [](int32_t i, const NeptuneAngles& a, double, Offsets& o) {
        // Only body 32 has terms; body 33 takes ComputeBodyOrientation.
        if (i != 32) return false;
        const SinCos* k = a.k;
        o.ra = -32.35 * k[1].s - 6.28 * k[2].s - 2.08 * k[3].s - 0.74 * k[4].s - 0.28 * k[5].s - 0.11 * k[6].s -
               0.07 * k[7].s - 0.02 * k[8].s - 0.01 * k[9].s;
        o.dec = 22.55 * k[1].c + 2.10 * k[2].c + 0.55 * k[3].c + 0.16 * k[4].c + 0.05 * k[5].c + 0.02 * k[6].c +
                0.01 * k[7].c;
        o.w = 22.25 * k[1].s + 6.73 * k[2].s + 2.05 * k[3].s + 0.74 * k[4].s + 0.28 * k[5].s + 0.11 * k[6].s +
              0.05 * k[7].s + 0.02 * k[8].s + 0.01 * k[9].s;
        return true;
    });
}

namespace {

// Charon moves on a circle of fixed radius about Pluto, its angle u growing linearly from
// kCharonU0 at kCharonEpoch by kCharonMotion degrees per day.
constexpr double kCharonEpoch = 2452641.948335551;
constexpr double kCharonU0 = 227.3064209706012;
constexpr double kCharonMotion = 56.3623208840897;
constexpr double kCharonInclination = 115.6023365222061 * kDegree;
constexpr double kCharonNode = 228.3285479158583 * kDegree;
constexpr double kCharonRadius = 19405000.0;

// Charon's offset from Pluto at jd, internal frame, metres.
Vector3d CharonOffset(double jd) {
    const double u = (kCharonU0 + kCharonMotion * (jd - kCharonEpoch)) * kDegree;
    // A point on the circle in the orbit plane, with y the plane's pole and u measured from x
    // towards z.
    const Vector3d c(kCharonRadius * std::cos(u), 0.0, kCharonRadius * std::sin(u));
    const double ci = std::cos(kCharonInclination), si = std::sin(kCharonInclination);
    const double cn = std::cos(kCharonNode), sn = std::sin(kCharonNode);
    // a tilts about x by the inclination and b turns about y by the node. The products apply a,
    // then b, then EclipticMatrix, which brings the offset into the internal frame.
    const Matrix3 a(1, 0, 0, 0, ci, si, 0, -si, ci);
    const Matrix3 b(cn, 0, -sn, 0, 1, 0, sn, 0, cn);
    return ((c * a) * b) * EclipticMatrix;
}

}  // namespace

void ComputeCharon(double jd) {
    BodyRecord& charon = BodyTable[25];
    const BodyRecord& pluto = BodyTable[kPluto];
    *charon.position = CharonOffset(jd) + *pluto.position;
    *charon.previousPosition = CharonOffset(jd - kSecondInDays) + *pluto.previousPosition;
    charon.velocity = *charon.position - *charon.previousPosition;
    ComputeBodyOrientation(jd, charon);
}

}  // namespace solarsystem
