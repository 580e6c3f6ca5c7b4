/*
 * Keeps the chart's projection state in globals and turns view-frame directions into pixels and
 * back, with one switch on ProjectionKind per call. Going forward, PlanePoint maps a direction to
 * a plane point, and ProjectDirectionSubpixel scales that point about the centre pixel. Going
 * backward, PlaneOfSubpixel undoes the scaling and UnprojectPlane inverts the kind.
 * SetScreenMapping must run after FieldExtent changes, because every projection reads its scales
 * and centre. UpdateProjectionLimits must follow it, because it unprojects pixel (0, 0) to set
 * ConeLimit, which ClipCode reads for every kind except gnomonic.
 */
#include "observer/projection/projection.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace observer {

int32_t ProjectionKind;
int32_t AutoProjection;
double FieldExtent;
int32_t ScreenCentreX, ScreenCentreY;
double EdgeLimitX, EdgeLimitY;
double PixelsPerUnitX, PixelsPerUnitY;
double UnitsPerPixelX, UnitsPerPixelY;
Vector3d CornerDirection;
double CornerCos;
double ConeLimit;
std::array<double, 5> SectorLimits;

void SetProjectionStartValues() {
    ProjectionKind = kAzimuthalEquidistant;
    AutoProjection = 1;
    FieldExtent = 0.0;
    ScreenCentreX = ScreenCentreY = 0;
    EdgeLimitX = EdgeLimitY = 0.0;
    PixelsPerUnitX = PixelsPerUnitY = 0.0;
    UnitsPerPixelX = UnitsPerPixelY = 0.0;
    CornerDirection = {0.0, 0.0, 0.0};
    CornerCos = 0.0;
    ConeLimit = 0.0;
    SectorLimits.fill(0.0);
}

int32_t TruncateToPixel(double value) {
    // Only NaN fails value == value. The range checks come before the cast because converting an
    // out-of-range double to int32 is undefined.
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

void SetScreenMapping(int32_t width, int32_t height) {
    const double w = width, h = height, f = FieldExtent;
    // The longer side gets FieldExtent: at 800 x 600 with FieldExtent 1, EdgeLimitX is 1 and
    // EdgeLimitY is 0.75.
    if (width >= height) {
        EdgeLimitX = f;
        EdgeLimitY = h * f / w;
    } else {
        EdgeLimitY = f;
        EdgeLimitX = w * f / h;
    }
    // Both axes take the x scale, so pixels are square: in that example, 400 pixels per unit and
    // 0.0025 units per pixel.
    PixelsPerUnitX = PixelsPerUnitY = 0.5 * w / EdgeLimitX;
    UnitsPerPixelX = UnitsPerPixelY = 2.0 * EdgeLimitX / w;
    ScreenCentreX = (width - 1) >> 1;
    ScreenCentreY = (height - 1) >> 1;
}

void ApplyAutomaticProjection() {
    if (AutoProjection) ProjectionKind = FieldExtent > 0.25 ? kAzimuthalEquidistant : kGnomonic;
}

void SelectAutomaticProjection() {
    // Unlike ApplyAutomaticProjection, this forces gnomonic when AutoProjection is clear.
    ProjectionKind = (AutoProjection && FieldExtent > 0.25) ? kAzimuthalEquidistant : kGnomonic;
}

namespace {

// The plane point (X, Y) of a view-frame direction for the current kind; false when the
// direction maps to the chart centre (stereographic antipode, azimuthal equidistant axis).
// Snyder, "Map Projections: A Working Manual" (USGS PP 1395), the azimuthal family.
inline bool PlanePoint(double x, double y, double z, double& X, double& Y) {
    switch (ProjectionKind) {
        case kGnomonic: {
            // Nothing guards z here. A z of 0 gives infinities or NaN, which the integer
            // projections saturate or turn into 0.
            const double k = 1.0 / z;
            X = x * k;
            Y = y * k;
            return true;
        }
        case kStereographic: {
            const double r = std::sqrt(x * x + y * y + z * z);
            if (r + z <= 0.0) return false;
            // Dividing by r + z rather than 1 + z lets the direction have any length: a unit
            // direction on the axis gets k = 1, and one at 90 degrees gets k = 2.
            const double k = 2.0 / (r + z);
            X = k * x;
            Y = k * y;
            return true;
        }
        case kAzimuthalEquidistant: {
            const double rho2 = x * x + y * y;
            // rho2 is 0 on the axis in either direction, so the antipode also lands on the centre.
            if (!(rho2 > 0.0)) return false;
            if (z > 0.0 && rho2 < z * z) {
                // A rational stand-in for theta/tan(theta) within 45 degrees of the centre: pi/4 at
                // t = 1, so it meets the exact branch there; 0.99281 at the centre.
                const double tx = x / z, ty = y / z;
                // t is the squared tangent of the angle from the centre, and (tx, ty) times e
                // approximates that angle along the direction of (x, y).
                const double t = tx * tx + ty * ty;
                const double e = (0.4674011002723395 * t + 3.1190179936374323) /
                                 (1.4247779607693793 * t + std::numbers::pi);
                X = tx * e;
                Y = ty * e;
                return true;
            }
            const double rho = std::sqrt(rho2);
            // atan2 gives the angle from the centre, in 0 to pi, so the plane radius equals that
            // angle in radians: (1, 0, 0) maps to X = pi/2.
            const double k = std::atan2(rho, z) / rho;
            X = x * k;
            Y = y * k;
            return true;
        }
        default: {
            // The orthographic kind keeps the normalized x and y, so a back-hemisphere direction
            // lands on the same point as its mirror in front; only the clip code tells them apart.
            const double k = 1.0 / std::sqrt(x * x + y * y + z * z);
            X = x * k;
            Y = y * k;
            return true;
        }
    }
}

inline void PlaneOfSubpixel(double px, double py, double& X, double& Y) {
    // Inverse of the scaling in ProjectDirectionSubpixel. Rows grow downward, so Y is the centre
    // row minus py.
    X = (px - ScreenCentreX) * UnitsPerPixelX;
    Y = (ScreenCentreY - py) * UnitsPerPixelY;
}

inline void UnprojectPlane(double X, double Y, double& x, double& y, double& z) {
    switch (ProjectionKind) {
        case kGnomonic:
            x = X;
            y = Y;
            z = 1.0;
            return;
        case kStereographic: {
            // The plane origin gives (0, 0, 1), and radius 2 gives e = 0.5 and z = 0, a direction
            // at 90 degrees.
            const double e = 4.0 / (X * X + Y * Y + 4.0);
            x = X * e;
            y = Y * e;
            z = 2.0 * e - 1.0;
            return;
        }
        case kAzimuthalEquidistant: {
            const double rho = std::sqrt(X * X + Y * Y);
            if (rho > 0.0) {
                // The plane radius is the angle. The result is rho times the unit direction, which
                // avoids dividing by rho.
                const double s = std::sin(rho);
                x = X * s;
                y = Y * s;
                z = rho * std::cos(rho);
            } else {
                x = 0.0;
                y = 0.0;
                z = 1.0;
            }
            return;
        }
        default: {
            const double d = 1.0 - X * X - Y * Y;
            x = X;
            y = Y;
            // Points outside the unit disk get z = 0, on the rim, with x and y unchanged, so their
            // length exceeds 1.
            z = d < 0.0 ? 0.0 : std::sqrt(d);
            return;
        }
    }
}

template <typename Word>
inline void ClipCode(double x, double y, double z, Word& code) {
    // ConeLimit is the cosine of the visible cone's half-angle, set by UpdateProjectionLimits; the
    // gnomonic case ignores it.
    const double c = ConeLimit;
    switch (ProjectionKind) {
        case kGnomonic: {
            Word bits = 0;
            // Each test is a plane bound such as y / z < EdgeLimitY multiplied through by z. At z
            // of 0 or below, the tests no longer mean that, which is why the in-front bit is
            // tested separately.
            if (y < EdgeLimitY * z) bits |= kClipBelowTop;
            if (y > -EdgeLimitY * z) bits |= kClipAboveBottom;
            if (x < EdgeLimitX * z) bits |= kClipLeftOfRight;
            if (x > -EdgeLimitX * z) bits |= kClipRightOfLeft;
            if (z > 1e-7) bits |= kClipInFront;
            code |= bits;
            return;
        }
        case kStereographic:
            // Directions outside the cone get no bit at all, not even the in-front bit, so they
            // are never projected.
            if (z > c * std::sqrt(x * x + y * y + z * z)) code |= kClipOnChart;
            return;
        case kAzimuthalEquidistant: {
            const double s = x * x + y * y + z * z;
            const double z2 = z * z;
            // With c at or above 0, front directions inside the cone get all five bits and the
            // others get only the in-front bit. Back directions get the in-front bit while z
            // squared is at most a quarter of s, that is, within 120 degrees of the centre, and
            // nothing beyond.
            if (c >= 0.0) {
                if (z >= 0.0)
                    code |= (z2 >= c * c * s) ? kClipOnChart : kClipInFront;
                else if (z2 <= 0.25 * s)
                    code |= kClipInFront;
            } else {
                // A negative c means a cone wider than 90 degrees: every front direction, and
                // every back one inside the cone, is on the chart.
                if (z >= 0.0 || z2 <= c * c * s)
                    code |= kClipOnChart;
                else if (z2 <= 0.25 * s)
                    code |= kClipInFront;
            }
            return;
        }
        default: {
            const double r = std::sqrt(x * x + y * y + z * z);
            // Once UpdateProjectionLimits has clamped ConeLimit to at least 1e-7, a direction with
            // the four edge bits always has the in-front bit too.
            if (z > c * r) code |= 0x0F;
            if (z > 1e-7 * r) code |= kClipInFront;
            return;
        }
    }
}

}  // namespace

void ProjectDirectionSubpixel(double x, double y, double z, double& px, double& py) {
    double X, Y;
    if (!PlanePoint(x, y, z, X, Y)) {
        px = ScreenCentreX;
        py = ScreenCentreY;
        return;
    }
    px = ScreenCentreX + PixelsPerUnitX * X;
    py = ScreenCentreY - PixelsPerUnitY * Y;
}

void ProjectDirection(double x, double y, double z, int32_t& px, int32_t& py) {
    double fx, fy;
    ProjectDirectionSubpixel(x, y, z, fx, fy);
    // Truncation toward zero puts -0.5 on column 0, so a point half a pixel left of the chart
    // still lands on its first column.
    px = TruncateToPixel(fx);
    py = TruncateToPixel(fy);
}

void ProjectDirectionF(float x, float y, float z, int32_t& px, int32_t& py) {
    ProjectDirection(x, y, z, px, py);
}

void ProjectDirectionToFloat(double x, double y, double z, float& px, float& py) {
    double fx, fy;
    ProjectDirectionSubpixel(x, y, z, fx, fy);
    px = static_cast<float>(fx);
    py = static_cast<float>(fy);
}

void UnprojectSubpixel(double px, double py, double& x, double& y, double& z) {
    double X, Y;
    PlaneOfSubpixel(px, py, X, Y);
    UnprojectPlane(X, Y, x, y, z);
}

void UnprojectPixel(int32_t px, int32_t py, double& x, double& y, double& z) {
    UnprojectSubpixel(px, py, x, y, z);
}

void UnprojectPixelF(int32_t px, int32_t py, float& x, float& y, float& z) {
    double dx, dy, dz;
    UnprojectSubpixel(px, py, dx, dy, dz);
    x = static_cast<float>(dx);
    y = static_cast<float>(dy);
    z = static_cast<float>(dz);
}

void GnomonicUnprojectSubpixel(double px, double py, double& x, double& y, double& z) {
    PlaneOfSubpixel(px, py, x, y);
    z = 1.0;
}

double ProjectionScaleAt(double x, double y, double z) {
    const double r = std::sqrt(x * x + y * y + z * z);
    switch (ProjectionKind) {
        case kGnomonic:
            return 1.0 / z;
        case kStereographic:
            return r + z <= 0.0 ? 1.0 : 2.0 / (r + z);
        default:
            return 1.0 / r;
    }
}

void ComputeClipCode(double x, double y, double z, uint32_t& code) { ClipCode(x, y, z, code); }

void ComputeClipCodeF(float x, float y, float z, uint32_t& code) { ClipCode<uint32_t>(x, y, z, code); }

void ComputeClipCodeByte(double x, double y, double z, uint8_t& code) {
    uint32_t word = 0;
    ClipCode(x, y, z, word);
    // All defined bits lie within 0x1F, so narrowing the cleared word to a byte loses none, and
    // the caller's byte keeps its earlier bits.
    code |= static_cast<uint8_t>(word);
}

void UpdateProjectionLimits() {
    double x, y, z;
    UnprojectPixel(0, 0, x, y, z);
    Vector3d corner{x, y, z};
    // The gnomonic and azimuthal equidistant unprojections are not unit length, so normalizing
    // makes z the cosine of the angle between the view axis and the top-left corner.
    corner.Normalize();
    CornerDirection = corner;
    CornerCos = ConeLimit = corner.z;
    switch (ProjectionKind) {
        case kStereographic:
            // Lowering the cosine by 0.025 widens the cone a little past the corner. Stereographic
            // stops at -0.9, short of the antipode where r + z vanishes.
            ConeLimit -= 0.025;
            if (ConeLimit < -0.9) ConeLimit = -0.9;
            break;
        case kAzimuthalEquidistant:
            // The azimuthal cone is not clamped and can fall below -1; ClipCode's negative branch
            // then accepts every back direction.
            ConeLimit -= 0.025;
            break;
        case kOrthographic:
            ConeLimit -= 0.025;
            // Orthographic stays above 1e-7, inside the front hemisphere.
            if (ConeLimit < 1e-7) ConeLimit = 1e-7;
            break;
        default:
            break;
    }
    // The root of the sum 2 - k^2 - c^2 rather than of (1 - k^2)(1 - c^2) errs low, below
    // cos(A + B), so the sector walk keeps every sector that could touch the chart.
    for (size_t i = 0; i < SectorLimits.size(); ++i) {
        const double k = SectorRadiusCos[i], c = ConeLimit;
        const double d = 2.0 - k * k - c * c;
        // d is negative only when c squared exceeds 1, as an unclamped azimuthal ConeLimit can:
        // with c = -1.02 and k = 0.99859, d is about -0.038, and the limit -1 keeps every sector.
        SectorLimits[i] = d >= 0.0 ? k * c - std::sqrt(d) : -1.0;
    }
}

}  // namespace observer
