/*
 * Tests the projection functions through the globals they share. Configure sets FieldExtent, the
 * screen mapping and ProjectionKind, then recomputes the limits last. The cases check the radial
 * law of each kind, pixel truncation and saturation, and round trips through the inverse. They
 * also check the clip codes, the sector limits and the automatic choice of kind. Finally, the
 * float, byte and pixel variants must give the same answers as the double forms.
 */
#include "observer/projection/projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "foundation/globals/testing/program_globals_testing.h"

namespace observer {
namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

class ProjectionTest : public foundation::globals_testing::ProgramGlobalsTest {
  protected:
    static void Configure(int32_t kind, int32_t w, int32_t h, double f) {
        FieldExtent = f;
        SetScreenMapping(w, h);
        ProjectionKind = kind;
        UpdateProjectionLimits();
    }
    // The plane distance from the centre of the direction at angle c from it.
    static double PlaneDistance(double c) {
        double px, py;
        ProjectDirectionSubpixel(std::sin(c), 0.0, std::cos(c), px, py);
        // Dividing the pixel offset by PixelsPerUnitX gives the distance in plane units, so tests
        // compare it with tan, sin and the like directly.
        return (px - ScreenCentreX) / PixelsPerUnitX;
    }
};

TEST_F(ProjectionTest, CentreDirectionGivesTheCentrePixel) {
    // An 800-pixel width puts the centre at pixel 399 and a 600 height at 299, for every kind.
    for (int32_t kind = 0; kind < 4; ++kind) {
        Configure(kind, 800, 600, 1.0);
        int32_t px, py;
        ProjectDirection(0, 0, 1, px, py);
        EXPECT_EQ(px, 399) << kind;
        EXPECT_EQ(py, 299) << kind;
    }
}

TEST_F(ProjectionTest, CentreFallbacksAndBranches) {
    int32_t px, py;
    Configure(kStereographic, 800, 600, 1.0);
    // The stereographic antipode falls back to the centre pixel and to a clip code of 0.
    ProjectDirection(0, 0, -1, px, py);
    EXPECT_EQ(px, 399);
    EXPECT_EQ(py, 299);
    uint32_t code = 0;
    ComputeClipCode(0, 0, -1, code);
    EXPECT_EQ(code, 0u);

    Configure(kAzimuthalEquidistant, 800, 600, 1.0);
    // A non-unit direction along +z still maps to the centre pixel.
    ProjectDirection(0, 0, 5, px, py);
    EXPECT_EQ(px, 399);
    EXPECT_EQ(py, 299);
    // Exactly 45 degrees takes the exact branch: pi/4.
    EXPECT_DOUBLE_EQ(PlaneDistance(45 * kDeg), std::numbers::pi / 4);
    // 44.9 degrees takes the rational branch, nearly the same point.
    EXPECT_NEAR(PlaneDistance(44.9 * kDeg), 44.9 * kDeg, 2e-3);
    EXPECT_NE(PlaneDistance(44.9 * kDeg), 44.9 * kDeg);
    // At the centre the rational term is 0.99281.
    EXPECT_NEAR(PlaneDistance(1e-6) / std::tan(1e-6), 0.99281, 1e-5);
}

TEST_F(ProjectionTest, OrthographicOutsideTheDiscGivesZ0) {
    Configure(kOrthographic, 800, 600, 2.0);
    double x, y, z;
    // With FieldExtent 2 there are 200 pixels per unit, so pixel 0 is 399/200 = 1.995 units left
    // of centre. That is outside the unit disc, so z comes back 0 and x lies beyond -1.
    UnprojectPixel(0, 0, x, y, z);
    EXPECT_EQ(z, 0.0);
    EXPECT_LT(x, -1.0);
}

TEST_F(ProjectionTest, TruncatesTowardZeroAndSaturates) {
    Configure(kGnomonic, 800, 600, 1.0);
    int32_t px, py;
    // -399.7/400 lands 399.7 pixels left of centre 399, at -0.7, which truncates to 0 rather than
    // flooring to -1. Likewise -400.7/400 gives -1.7 and so -1.
    ProjectDirection(-399.7 / 400.0, 0, 1, px, py);
    EXPECT_EQ(px, 0);
    ProjectDirection(-400.7 / 400.0, 0, 1, px, py);
    EXPECT_EQ(px, -1);
    // z of 1e-12 throws the point far off screen, and the conversion saturates at the int32
    // limits. Negative y gives the growing py, so screen rows run downwards.
    ProjectDirection(1.0, -1.0, 1e-12, px, py);
    EXPECT_EQ(px, INT32_MAX);
    EXPECT_EQ(py, INT32_MAX);
    ProjectDirection(-1.0, 1.0, 1e-12, px, py);
    EXPECT_EQ(px, INT32_MIN);
    EXPECT_EQ(py, INT32_MIN);
}

TEST_F(ProjectionTest, RadialLawOfEachKind) {
    struct Case {
        int32_t kind;
        double angle;
        double distance;
    };
    // With FieldExtent 1 the plane distance is the radial law itself, checked to 1e-12: tan c, 2
    // tan(c/2), c and sin c.
    const Case cases[] = {
        {kGnomonic, 10 * kDeg, std::tan(10 * kDeg)},
        {kGnomonic, 60 * kDeg, std::tan(60 * kDeg)},
        {kStereographic, 30 * kDeg, 2 * std::tan(15 * kDeg)},
        {kStereographic, 150 * kDeg, 2 * std::tan(75 * kDeg)},
        {kAzimuthalEquidistant, 45 * kDeg, 45 * kDeg},
        {kAzimuthalEquidistant, 90 * kDeg, 90 * kDeg},
        {kAzimuthalEquidistant, 170 * kDeg, 170 * kDeg},
        {kOrthographic, 20 * kDeg, std::sin(20 * kDeg)},
        {kOrthographic, 80 * kDeg, std::sin(80 * kDeg)},
    };
    for (const Case& c : cases) {
        Configure(c.kind, 800, 600, 1.0);
        EXPECT_NEAR(PlaneDistance(c.angle), c.distance, 1e-12) << c.kind << " " << c.angle;
    }
}

TEST_F(ProjectionTest, SubpixelRoundTrip) {
    // A fixed seed keeps the sampled directions the same on every run.
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int32_t kind = 0; kind < 4; ++kind) {
        Configure(kind, 800, 600, 1.0);
        for (int i = 0; i < 200; ++i) {
            // Directions within 80 degrees of the centre (the orthographic and gnomonic reach).
            Vector3d d{unit(rng), unit(rng), 0.0};
            const double angle = 80 * kDeg * std::fabs(unit(rng));
            d.Normalize();
            const Vector3d dir{d.x * std::sin(angle), d.y * std::sin(angle), std::cos(angle)};
            double px, py, x, y, z;
            ProjectDirectionSubpixel(dir.x, dir.y, dir.z, px, py);
            UnprojectSubpixel(px, py, x, y, z);
            Vector3d back{x, y, z};
            back.Normalize();
            // Below 45 degrees the azimuthal equidistant kind takes its rational branch, which the
            // inverse does not undo exactly, hence the looser tolerance.
            const double tolerance = (kind == kAzimuthalEquidistant && angle < 45 * kDeg) ? 1.5e-3 : 1e-12;
            EXPECT_NEAR(back.x, dir.x, tolerance) << kind;
            EXPECT_NEAR(back.y, dir.y, tolerance) << kind;
            EXPECT_NEAR(back.z, dir.z, tolerance) << kind;
        }
    }
}

TEST_F(ProjectionTest, GnomonicUnprojectWhateverTheKind) {
    Configure(kOrthographic, 800, 600, 1.0);
    double x, y, z;
    // Pixel 799 is 400 pixels right of centre 399, and row 0 is 299 above centre row 299, each
    // pixel 0.0025 units. The result lies on the tangent plane z = 1 even though the kind is
    // orthographic.
    GnomonicUnprojectSubpixel(799, 0, x, y, z);
    EXPECT_DOUBLE_EQ(x, 400 * 0.0025);
    EXPECT_DOUBLE_EQ(y, 299 * 0.0025);
    EXPECT_EQ(z, 1.0);
}

TEST_F(ProjectionTest, ScaleAtPerKind) {
    struct Case {
        int32_t kind;
        Vector3d v;
        double k;
    };
    // The expected scales equal 1/z in the gnomonic case. The stereographic ones equal 2/(|v| +
    // z), giving 2/(2+2) = 0.5 and 2/(5+4) = 2/9, except the antipode, which expects 1.0. The last
    // two equal 1/|v| = 1/5.
    const Case cases[] = {
        {kGnomonic, {0.3, 0.1, 0.5}, 2.0},       {kStereographic, {0, 0, 2}, 0.5},
        {kStereographic, {0, 0, -1}, 1.0},       {kStereographic, {3, 0, 4}, 2.0 / 9.0},
        {kAzimuthalEquidistant, {3, 4, 0}, 0.2}, {kOrthographic, {0, 3, 4}, 0.2},
    };
    for (const Case& c : cases) {
        ProjectionKind = c.kind;
        EXPECT_DOUBLE_EQ(ProjectionScaleAt(c.v.x, c.v.y, c.v.z), c.k) << c.kind;
    }
}

TEST_F(ProjectionTest, ScreenMapping) {
    FieldExtent = 1.0;
    // The longer side spans FieldExtent each side of centre: 800 pixels over 2 units gives 400
    // pixels per unit. The shorter edge then reaches 600/800 = 0.75.
    SetScreenMapping(800, 600);
    EXPECT_EQ(EdgeLimitX, 1.0);
    EXPECT_EQ(EdgeLimitY, 0.75);
    EXPECT_EQ(PixelsPerUnitX, 400.0);
    EXPECT_EQ(PixelsPerUnitY, 400.0);
    EXPECT_EQ(UnitsPerPixelX, 0.0025);
    EXPECT_EQ(UnitsPerPixelY, 0.0025);
    EXPECT_EQ(ScreenCentreX, 399);
    EXPECT_EQ(ScreenCentreY, 299);
    // Turning the screen upright swaps the edge limits and centres, while pixels per unit stay
    // 400.
    SetScreenMapping(600, 800);
    EXPECT_EQ(EdgeLimitY, 1.0);
    EXPECT_EQ(EdgeLimitX, 0.75);
    EXPECT_EQ(PixelsPerUnitX, 400.0);
    EXPECT_EQ(UnitsPerPixelX, 0.0025);
    EXPECT_EQ(ScreenCentreX, 299);
    EXPECT_EQ(ScreenCentreY, 399);
}

TEST_F(ProjectionTest, AutomaticChoicePerFrameAndAtZoomChange) {
    struct Case {
        int32_t automatic;
        double extent;
        int32_t perFrame;
        int32_t atZoom;
    };
    // When automatic, FieldExtent 0.3 selects kind 2 and 0.2 selects kind 0. With AutoProjection 0
    // the per-frame call leaves kind 3 alone, while the zoom-change call still sets 0.
    const Case cases[] = {{1, 0.3, 2, 2}, {1, 0.2, 0, 0}, {0, 0.3, 3, 0}, {0, 0.2, 3, 0}};
    for (const Case& c : cases) {
        AutoProjection = c.automatic;
        FieldExtent = c.extent;
        ProjectionKind = kOrthographic;
        ApplyAutomaticProjection();
        EXPECT_EQ(ProjectionKind, c.perFrame) << c.automatic << " " << c.extent;
        ProjectionKind = kOrthographic;
        SelectAutomaticProjection();
        EXPECT_EQ(ProjectionKind, c.atZoom) << c.automatic << " " << c.extent;
    }
}

TEST_F(ProjectionTest, LimitsStereographicFloorAndOrthographicDisc) {
    // At FieldExtent 20 the corner cosine is so low that CornerCos - 0.025 falls under -0.9, so
    // ConeLimit stops at -0.9. cos 154 degrees is about -0.899, just inside, and cos 155 degrees
    // about -0.906, just outside.
    Configure(kStereographic, 800, 600, 20.0);
    EXPECT_LT(CornerCos - 0.025, -0.9);
    EXPECT_EQ(ConeLimit, -0.9);
    uint32_t code = 0;
    ComputeClipCode(std::sin(154 * kDeg), 0, std::cos(154 * kDeg), code);
    EXPECT_EQ(code, kClipOnChart);
    code = 0;
    ComputeClipCode(std::sin(155 * kDeg), 0, std::cos(155 * kDeg), code);
    EXPECT_EQ(code, 0u);

    Configure(kOrthographic, 800, 600, 2.0);
    // At FieldExtent 2 the orthographic corner lies outside the disc, so CornerCos is 0 and
    // ConeLimit is held just above it.
    EXPECT_EQ(CornerCos, 0.0);
    EXPECT_EQ(ConeLimit, 1e-7);

    Configure(kGnomonic, 800, 600, 1.0);
    // 0.7475 is 299 × 0.0025, the height of row 0 above the centre row. The expected value is the
    // normalised direction through the top-left corner.
    const Vector3d corner =
        Vector3d{-1.0 + 0.0, 0.7475, 1.0} * (1.0 / std::sqrt(1.0 + 0.7475 * 0.7475 + 1.0));
    EXPECT_NEAR(CornerDirection.x, corner.x, 1e-3);
    EXPECT_NEAR(CornerDirection.y, corner.y, 1e-3);
    // The gnomonic cone limit is the corner cosine unchanged.
    EXPECT_EQ(ConeLimit, CornerCos);
}

TEST_F(ProjectionTest, SectorLimitsFormulaAndNegativeRoot) {
    Configure(kGnomonic, 800, 600, 1.0);
    for (size_t i = 0; i < 5; ++i) {
        const double k = SectorRadiusCos[i], c = ConeLimit;
        // Each sector limit is k·c - sqrt(2 - k² - c²), for its radius cosine k and the cone limit
        // c.
        EXPECT_DOUBLE_EQ(SectorLimits[i], k * c - std::sqrt(2 - k * k - c * c));
    }
    // An azimuthal equidistant corner near 180 degrees: c about -1.025, so 2 - k^2 - c^2 < 0 for
    // the innermost levels.
    Configure(kAzimuthalEquidistant, 800, 600, std::numbers::pi / 1.25 - 1e-4);
    ASSERT_LT(ConeLimit, -1.02);
    for (size_t i = 0; i < 5; ++i) {
        const double k = SectorRadiusCos[i], c = ConeLimit, d = 2 - k * k - c * c;
        // A negative radicand gives -1 rather than a NaN; in this configuration that happens at
        // index 4 but not at index 0.
        if (d < 0)
            EXPECT_EQ(SectorLimits[i], -1.0) << i;
        else
            EXPECT_DOUBLE_EQ(SectorLimits[i], k * c - std::sqrt(d)) << i;
    }
    EXPECT_EQ(SectorLimits[4], -1.0);
    EXPECT_NE(SectorLimits[0], -1.0);
}

TEST_F(ProjectionTest, GnomonicClipCodeNeedsZAbove1e7) {
    Configure(kGnomonic, 800, 600, 1.0);
    uint32_t code = 0;
    // z of 1e-8 is not above 1e-7, so the gnomonic code lacks the in-front bit.
    ComputeClipCode(0, 0, 1e-8, code);
    EXPECT_EQ(code, 0x0Fu);
    EXPECT_FALSE(IsClipCodeInFront(code));
    code = 0;
    ComputeClipCode(0.5, 0.5, 1.0, code);
    EXPECT_EQ(code, kClipOnChart);
    code = 0;
    ComputeClipCode(1.5, 0.0, 1.0, code);  // beyond the right edge
    EXPECT_EQ(code, 0x1Bu);
}

TEST_F(ProjectionTest, AzimuthalEquidistantClipCodes) {
    ProjectionKind = kAzimuthalEquidistant;
    struct Case {
        double cone;
        double angle;
        uint32_t code;
    };
    const Case cases[] = {
        {0.5, 30, kClipOnChart},    // inside the cone
        {0.5, 70, kClipInFront},    // in front, off the chart
        {0.5, 110, kClipInFront},   // behind but within 120 degrees
        {0.5, 125, 0},              // beyond 120 degrees
        {-0.3, 10, kClipOnChart},   // C < 0: z >= 0
        {-0.3, 100, kClipOnChart},  // C < 0: z^2 <= C^2 s
        {-0.3, 110, kClipInFront},
        {-0.3, 130, 0},
    };
    for (const Case& c : cases) {
        // Only the kind and ConeLimit are set, without Configure, so each case tests the clip rule
        // alone. The length-2 vectors show it does not assume unit input.
        ConeLimit = c.cone;
        uint32_t code = 0;
        ComputeClipCode(2 * std::sin(c.angle * kDeg), 0, 2 * std::cos(c.angle * kDeg), code);
        EXPECT_EQ(code, c.code) << c.cone << " " << c.angle;
    }
}

TEST_F(ProjectionTest, VariantsAgree) {
    std::mt19937_64 rng(11);
    std::uniform_int_distribution<int> grid(-64, 64);
    for (int32_t kind = 0; kind < 4; ++kind) {
        Configure(kind, 640, 480, 1.2);
        for (int i = 0; i < 500; ++i) {
            // Multiples of 1/64 are exact in float32.
            const float x = grid(rng) / 64.0f, y = grid(rng) / 64.0f, z = grid(rng) / 64.0f;
            uint32_t code = 0, codeF = 0;
            uint8_t byte = 0;
            ComputeClipCode(x, y, z, code);
            ComputeClipCodeF(x, y, z, codeF);
            ComputeClipCodeByte(x, y, z, byte);
            // The byte form keeps the low 8 bits of the full code, and the float form matches the
            // double code exactly.
            EXPECT_EQ(byte, code & 0xFF);
            EXPECT_EQ(codeF, code);
            // Projection is compared only for directions with the in-front bit, as a drawing pass
            // would call it.
            if (!IsClipCodeInFront(code)) continue;
            int32_t px, py, pxF, pyF;
            ProjectDirection(x, y, z, px, py);
            ProjectDirectionF(x, y, z, pxF, pyF);
            EXPECT_EQ(px, pxF);
            EXPECT_EQ(py, pyF);
            double sx, sy;
            float fx, fy;
            ProjectDirectionSubpixel(x, y, z, sx, sy);
            ProjectDirectionToFloat(x, y, z, fx, fy);
            EXPECT_EQ(fx, static_cast<float>(sx));
            EXPECT_EQ(fy, static_cast<float>(sy));
            double ux, uy, uz;
            float vx, vy, vz;
            // The float unprojection must equal the double one rounded to float.
            UnprojectPixel(px, py, ux, uy, uz);
            UnprojectPixelF(px, py, vx, vy, vz);
            EXPECT_EQ(vx, static_cast<float>(ux));
            EXPECT_EQ(vz, static_cast<float>(uz));
        }
    }
}

}  // namespace
}  // namespace observer
