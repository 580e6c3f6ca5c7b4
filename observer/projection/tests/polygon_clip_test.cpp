/*
 * Tests ClipAndFillPolygon. It puts a polygon's vertices through a frame matrix, clips them at a
 * near plane and at the chart rectangle, projects them gnomonically, and sends the result to
 * spans, outlines, a textured filler or, in vector mode, a canvas. RecordingRaster and
 * RecordingCanvas capture every call. The fixture sets a 64 × 64 screen at 32 pixels per unit with
 * identity view axes, and gives the clipper caller-owned output arrays of 8192 entries. Cases
 * cover culling, border vertices and their edge flags, fill words, bit-identical shared cuts,
 * allocation-free drawing, and abandoning polygons that overflow the pool or the outputs.
 */
#include "observer/projection/polygon_clip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "foundation/geometry/frames.h"
#include "foundation/globals/testing/program_globals_testing.h"
#include "observer/projection/projection.h"
#include "observer/projection/view_frame.h"
#include "platform/testing/allocation_count.h"

namespace observer {
namespace {

constexpr int32_t kSize = 64;

// A 64 x 64 frame buffer with recording writers.
class RecordingRaster : public PolygonRaster {
  public:
    struct Span {
        int32_t x0, row, x1;
        uint32_t value;
        bool additive;
    };
    struct Line {
        int32_t x0, y0, x1, y1;
        uint32_t colour;
    };
    RecordingRaster() { pixels.fill(0); }
    Rectangle ClipRectangle() const override { return {0, 0, kSize - 1, kSize - 1}; }
    void RasterFillSpan(int32_t x0, int32_t row, int32_t x1, uint32_t value) override {
        Record(Span{x0, row, x1, value, false});
    }
    void RasterAddSpan(int32_t x0, int32_t row, int32_t x1, uint32_t value) override {
        Record(Span{x0, row, x1, value, true});
    }
    void RasterLineSmooth(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) override {
        ++calls;
        if (record) lines.push_back({x0, y0, x1, y1, colour});
    }
    void DrawTexturedPolygonGuarded(const TexturedPolygon& p) override {
        ++calls;
        if (!record) return;
        textured.push_back(p);
        texturedX.assign(p.x.begin(), p.x.end());
        texturedU.assign(p.u.begin(), p.u.end());
        tintDuringDraw = tint;
    }
    void FillPolygonScan(const TexturedPolygon& p) override {
        ++calls;
        if (record) scanned.push_back(p);
    }
    uint32_t TintColour() const override { return tint; }
    void SetTintColour(uint32_t colour) override { tint = colour; }

    bool record = true;
    long calls = 0;
    std::vector<Span> spans;
    std::vector<Line> lines;
    std::vector<TexturedPolygon> textured, scanned;
    std::vector<int32_t> texturedX, texturedU;
    uint32_t tint = 0x123456, tintDuringDraw = 0;
    std::array<uint32_t, kSize * kSize> pixels;

  private:
    void Record(const Span& s) {
        ++calls;
        if (!record) return;
        spans.push_back(s);
        // Spans on rows outside the buffer are logged but not painted.
        if (s.row < 0 || s.row >= kSize) return;
        for (int32_t x = std::max(s.x0, 0); x <= std::min(s.x1, kSize - 1); ++x)
            pixels[s.row * kSize + x] = s.value;
    }
};

class RecordingCanvas : public PolygonCanvas {
  public:
    void FillPolygon(std::span<const Point> points, uint32_t rgb) override {
        fills.emplace_back(points.begin(), points.end());
        colours.push_back(rgb);
    }
    void DrawLine(Point from, Point to) override { lines.push_back({from, to}); }
    std::vector<std::vector<Point>> fills;
    std::vector<uint32_t> colours;
    std::vector<std::pair<Point, Point>> lines;
};

class PolygonClipTest : public foundation::globals_testing::ProgramGlobalsTest {
  protected:
    void SetUp() override {
        ProgramGlobalsTest::SetUp();
        ViewState.right = {1, 0, 0};
        ViewState.up = {0, 1, 0};
        ViewState.forward = {0, 0, 1};
        FieldExtent = 1.0;
        SetScreenMapping(kSize, kSize);  // 32 pixels per unit, centre (31, 31)
        ProjectionKind = kGnomonic;
        UpdateProjectionLimits();
        PolygonRasterTarget = &raster_;
        outputs_.resize(8192);
        flags_.resize(8192);
    }
    // The direction whose gnomonic projection is pixel (px, py).
    static Vector3f AtPixel(double px, double py) {
        return {static_cast<float>((px - 31) / 32), static_cast<float>((31 - py) / 32), 1.0f};
    }
    // The vertices are kept in the fixture so the input pointers stay valid, and every edge is
    // flagged for outlining. visible starts at 7, which tests expect to be left unchanged when a
    // polygon is dropped before drawing.
    ClipPolygon Polygon(const std::vector<Vector3f>& vertices, int32_t fillWord = 0x00FF00) {
        vertices_ = vertices;
        edges_.assign(vertices.size(), 1);
        ClipPolygon p;
        p.inputCount = static_cast<uint32_t>(vertices_.size());
        p.inputVertices = vertices_.data();
        p.inputEdgeFlags = edges_.data();
        p.outputVertices = outputs_.data();
        p.outputEdgeFlags = flags_.data();
        p.outputCapacity = static_cast<uint32_t>(outputs_.size());
        p.visible = 7;
        p.fillWord = fillWord;
        p.outlineColour = 0xABCDEF;
        return p;
    }
    static std::vector<ClipVertex> Output(const ClipPolygon& p) {
        std::vector<ClipVertex> v;
        for (int32_t i = 0; i < p.outputCount; ++i) v.push_back(*p.outputVertices[i]);
        return v;
    }

    RecordingRaster raster_;
    std::vector<Vector3f> vertices_;
    std::vector<uint8_t> edges_;
    std::vector<ClipVertex*> outputs_;
    std::vector<uint8_t> flags_;
};

// All three vertices have z = −1: nothing is output, visible stays 7 and the raster is never
// called.
TEST_F(PolygonClipTest, AllBehindDrawsNothing) {
    ClipPolygon p = Polygon({{0, 0, -1}, {0.1f, 0, -1}, {0, 0.1f, -1}});
    ClipAndFillPolygon(p, IdentityMatrix, nullptr);
    EXPECT_EQ(p.visible, 7);
    EXPECT_EQ(p.outputCount, 0);
    EXPECT_EQ(raster_.calls, 0);
}

TEST_F(PolygonClipTest, GnomonicNearPlane) {
    ConeLimit = 0.15;  // plane at max(0.15 - 0.2, 0.001)
    ClipPolygon p = Polygon({{0.0005f, 0, 1}, {0.0005f, 0, -1}, {0, 0.0005f, 1}});
    ClipAndFillPolygon(p, IdentityMatrix, nullptr);
    const auto out = Output(p);
    // One vertex behind the near plane is replaced by two cut points, so the three vertices become
    // four.
    ASSERT_EQ(out.size(), 4u);
    // The cut of (0.0005, 0, z) at z = 0.001 projects to x = 0.5: pixel 47.
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](const ClipVertex& v) {
        return std::fabs(v.sx - 47.0f) < 1e-2 && std::fabs(v.z - 0.001f) < 1e-6;
    }));
    EXPECT_EQ(p.visible, 1);
    EXPECT_FALSE(raster_.spans.empty());
}

// A polygon wholly outside the chart sets visible to 0, which is distinct from the untouched 7,
// and makes no raster call.
TEST_F(PolygonClipTest, WhollyLeftOfTheChart) {
    ClipPolygon p = Polygon({AtPixel(-20, 10), AtPixel(-5, 20), AtPixel(-30, 40)});
    ClipAndFillPolygon(p, IdentityMatrix, nullptr);
    EXPECT_EQ(p.visible, 0);
    EXPECT_EQ(raster_.calls, 0);
}

// The apex at row −20 is replaced by two vertices on row 0, giving four. The edge between them
// runs along the border, so only three outlines are drawn, none on row 0.
TEST_F(PolygonClipTest, TriangleOverTheTopGainsTwoBorderVertices) {
    ClipPolygon p = Polygon({AtPixel(20, 30), AtPixel(40, 30), AtPixel(30, -20)});
    ClipAndFillPolygon(p, IdentityMatrix, nullptr);
    const auto out = Output(p);
    ASSERT_EQ(out.size(), 4u);
    int onTop = 0;
    for (int32_t i = 0; i < p.outputCount; ++i) {
        if (out[i].sy != 0.0f) continue;
        ++onTop;
        // The edge from a border vertex to the other runs along the border: not outlined.
        if (out[(i + 1) % 4].sy == 0.0f) {
            EXPECT_EQ(p.outputEdgeFlags[i], 0) << i;
        }
    }
    EXPECT_EQ(onTop, 2);
    EXPECT_EQ(raster_.lines.size(), 3u);
    for (const auto& line : raster_.lines) {
        EXPECT_FALSE(line.y0 == 0 && line.y1 == 0);
        EXPECT_EQ(line.colour, 0xABCDEFu);
    }
    EXPECT_EQ(p.visible, 1);
}

TEST_F(PolygonClipTest, TopEdgeWithinOneRowMakesNoEdgeAndFillsFromThatRow) {
    // Spans cover rows 10 to 29 and columns 10 to 29: the right edge at column 30 and the bottom
    // edge at row 30.5 bound the fill, and row 9 stays empty.
    ClipPolygon p = Polygon({AtPixel(10, 10.2), AtPixel(30, 10.7), AtPixel(30, 30.5), AtPixel(10, 30.5)});
    ClipAndFillPolygon(p, IdentityMatrix, nullptr);
    ASSERT_FALSE(raster_.spans.empty());
    int32_t first = kSize, last = -1;
    for (const auto& s : raster_.spans) {
        first = std::min(first, s.row);
        last = std::max(last, s.row);
        EXPECT_EQ(s.x0, 10);
        EXPECT_EQ(s.x1, 29);
        EXPECT_FALSE(s.additive);
        EXPECT_EQ(s.value, 0x00FF00u);
    }
    EXPECT_EQ(first, 10);
    EXPECT_EQ(last, 29);
    EXPECT_EQ(raster_.pixels[10 * kSize + 10], 0x00FF00u);
    EXPECT_EQ(raster_.pixels[9 * kSize + 10], 0u);
}

TEST_F(PolygonClipTest, AdditiveAndFlatFillWords) {
    struct Case {
        int32_t word;
        bool additive;
    };
    // Word 0x2000000 | colour goes to additive spans and 0x1000000 | colour to plain fills; in
    // both cases the span value is the whole word, high bits included.
    for (const Case& c : {Case{0x2000000 | 0x102030, true}, Case{0x1000000 | 0x102030, false}}) {
        raster_.spans.clear();
        ClipPolygon p = Polygon({AtPixel(5, 5), AtPixel(20, 5), AtPixel(12, 20)}, c.word);
        ClipAndFillPolygon(p, IdentityMatrix, nullptr);
        ASSERT_FALSE(raster_.spans.empty());
        for (const auto& s : raster_.spans) {
            EXPECT_EQ(s.additive, c.additive);
            EXPECT_EQ(s.value, static_cast<uint32_t>(c.word));
        }
    }
}

// In vector mode the fill goes to the canvas in the fixed colour 0xF5F5FF whatever the word says.
// Edge 1 is unflagged, so two of the three outlines are drawn, and the raster gets no calls.
TEST_F(PolygonClipTest, VectorOutputFillsTheFixedColour) {
    RecordingCanvas canvas;
    PolygonCanvasTarget = &canvas;
    VectorOutputMode = 1;
    ClipPolygon p = Polygon({AtPixel(5, 5), AtPixel(20, 5), AtPixel(12, 20)}, 0x2FF0000);
    edges_[1] = 0;
    ClipAndFillPolygon(p, IdentityMatrix, nullptr);
    ASSERT_EQ(canvas.colours.size(), 1u);
    EXPECT_EQ(canvas.colours[0], 0xF5F5FFu);  // RGB(245, 245, 255)
    ASSERT_EQ(canvas.fills[0].size(), 3u);
    // The near-plane step starts with the edge from the last vertex, so the list turns by one.
    EXPECT_EQ(canvas.fills[0][0].x, 12);
    EXPECT_EQ(canvas.fills[0][0].y, 20);
    EXPECT_EQ(canvas.fills[0][1].x, 5);
    EXPECT_EQ(canvas.lines.size(), 2u);
    EXPECT_EQ(raster_.calls, 0);
}

// The two polygons share edge p–q, run in opposite directions, and its cut on the top row must
// have identical float bits both times.
TEST_F(PolygonClipTest, SharedEdgeIsCutAtTheSamePoint) {
    const Vector3f p = AtPixel(10.3, -10.3), q = AtPixel(50.7, 20.1);
    ClipPolygon a = Polygon({p, q, AtPixel(60, -5)});
    ClipAndFillPolygon(a, IdentityMatrix, nullptr);
    const auto outA = Output(a);
    ClipPolygon b = Polygon({q, p, AtPixel(0, 30)});
    ClipAndFillPolygon(b, IdentityMatrix, nullptr);
    const auto outB = Output(b);
    // The cut of p-q on the top row lies between their columns.
    auto cut = [](const std::vector<ClipVertex>& out) {
        for (const auto& v : out)
            if (v.sy == 0.0f && v.sx > 11 && v.sx < 50) return v.sx;
        return -1.0f;
    };
    const float ca = cut(outA), cb = cut(outB);
    ASSERT_GT(ca, 0.0f);
    uint32_t bitsA, bitsB;
    std::memcpy(&bitsA, &ca, 4);
    std::memcpy(&bitsB, &cb, 4);
    EXPECT_EQ(bitsA, bitsB);
}

// The pixel table, texture pointer and flat colour are forwarded to the textured filler. During
// the draw the tint is the flat colour 0x445566, and afterwards the previous tint 0x123456 is
// back. Outlines are still drawn.
TEST_F(PolygonClipTest, TexturedPolygonGoesToTheFiller) {
    const int32_t uv[] = {0, 0, 100, 0, 0, 64};
    const uint32_t table[4] = {};
    int texture = 0;
    ClipPolygon p =
        Polygon({AtPixel(5, 5), AtPixel(20, 5), AtPixel(12, 20)}, 0x1000000 | 0x4000000 | 0x445566);
    p.inputTexture = uv;
    p.texture = &texture;
    p.shade = 0x10080;
    ClipAndFillPolygon(p, IdentityMatrix, table);
    ASSERT_EQ(raster_.textured.size(), 1u);
    const TexturedPolygon& t = raster_.textured[0];
    EXPECT_EQ(t.count, 3);
    EXPECT_EQ(t.flags, 0x232u | 0x40000800u | 0x1000000u | 0x400u | 0x10000000u);
    EXPECT_EQ(t.flatColour, 0x445566u);
    EXPECT_EQ(t.pixelTable, table);
    EXPECT_EQ(t.texture, &texture);
    // The output list (12, 5, 20 after the near-plane step) reversed, in 16.16 fixed point,
    // texture coordinates halved.
    EXPECT_EQ(raster_.texturedX, (std::vector<int32_t>{20 * 65536, 5 * 65536, 12 * 65536}));
    EXPECT_EQ(raster_.texturedU, (std::vector<int32_t>{50, 0, 0}));
    EXPECT_EQ(raster_.tintDuringDraw, 0x445566u);
    EXPECT_EQ(raster_.tint, 0x123456u);
    EXPECT_EQ(raster_.lines.size(), 3u);
}

// With recording off and after one warm-up call, twenty flat and textured calls on a polygon
// crossing the left, right and bottom edges must not allocate. The call count proves drawing still
// happened.
TEST_F(PolygonClipTest, FrameBufferPathAllocatesNothing) {
    raster_.record = false;
    const int32_t uv[] = {0, 0, 100, 0, 0, 64};
    int texture = 0;
    ClipPolygon flat = Polygon({AtPixel(-5, 5), AtPixel(70, 5), AtPixel(12, 80)}, 0x2000000 | 0x102030);
    ClipAndFillPolygon(flat, IdentityMatrix, nullptr);  // warm-up
    const long before = norvane_testing::AllocationCount();
    for (int i = 0; i < 10; ++i) ClipAndFillPolygon(flat, IdentityMatrix, nullptr);
    flat.inputTexture = uv;
    flat.texture = &texture;
    for (int i = 0; i < 10; ++i) ClipAndFillPolygon(flat, IdentityMatrix, nullptr);
    EXPECT_EQ(norvane_testing::AllocationCount(), before);
    EXPECT_GT(raster_.calls, 20);
}

TEST_F(PolygonClipTest, OversizedPolygonIsAbandoned) {
    // 3000 vertices zig-zagging across the top edge: the pool of 4096 cannot hold their
    // projected copies.
    std::vector<Vector3f> zigzag;
    for (int i = 0; i < 3000; ++i) zigzag.push_back(AtPixel(1 + 60.0 * i / 3000, i % 2 ? -5 : 5));
    zigzag.push_back(AtPixel(60, 40));
    zigzag.push_back(AtPixel(1, 40));
    ClipPolygon p = Polygon(zigzag);
    ClipAndFillPolygon(p, IdentityMatrix, nullptr);
    EXPECT_EQ(p.outputCount, 0);
    EXPECT_EQ(p.visible, 7);
    EXPECT_EQ(raster_.calls, 0);

    // Output arrays too small for the vertices the top edge adds.
    ClipPolygon small = Polygon({AtPixel(20, 30), AtPixel(40, 30), AtPixel(30, -20)});
    // Cutting at the top edge yields four vertices, one more than the capacity of 3, so the
    // polygon is dropped with visible left at 7.
    small.outputCapacity = 3;
    ClipAndFillPolygon(small, IdentityMatrix, nullptr);
    EXPECT_EQ(small.outputCount, 0);
    EXPECT_EQ(small.visible, 7);
    EXPECT_EQ(raster_.calls, 0);
}

TEST_F(PolygonClipTest, FrameAndTimingCounters) {
    // Pointers to counters that clipping and filling add to; the test only checks that something
    // was added.
    uint32_t clip = 0, fill = 0;
    PolygonClipCycles = &clip;
    PolygonFillCycles = &fill;
    // A frame turning the caller's x axis into the view's z axis (row product).
    const Matrix3 frame{0, 0, -1, 0, 1, 0, 1, 0, 0};
    ClipPolygon p = Polygon({{1, 0.1f, 0.1f}, {1, -0.1f, 0.1f}, {1, 0, -0.1f}});
    ClipAndFillPolygon(p, frame, nullptr);
    EXPECT_EQ(p.visible, 1);
    EXPECT_FALSE(raster_.spans.empty());
    EXPECT_GT(clip + fill, 0u);
}

}  // namespace
}  // namespace observer
