#pragma once
// Sky polygons (textured patches, image quads, tinted areas) into screen space and onto the
// chart: every vertex goes through the chart sequence (frame rotation, ApplyAberrationXYZ,
// RotateIntoViewXYZ, ComputeClipCode, projection of in-front vertices only), is clipped against
// a near plane (gnomonic) and the clip rectangle, then filled by the raster layer or, in
// vector output, drawn on a canvas. The raster writers, the textured fillers and the canvas
// belong to higher libraries and are reached through the interfaces below.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "foundation/geometry/matrix.h"
#include "foundation/geometry/vector.h"

namespace observer {

struct ClipVertex {
    float x, y, z;  // view frame
    float sx, sy;   // screen position, pixels
    uint8_t flags;  // screen-side flags 0x1 top, 0x2 bottom, 0x4 left, 0x8 right ("inside")
    int32_t u, v;   // texture coordinates
};

struct ClipPolygon {
    uint32_t inputCount = 0;
    const Vector3f* inputVertices = nullptr;  // directions in the caller's frame
    const uint8_t* inputEdgeFlags = nullptr;  // non-zero: outline the edge to the next vertex
    const int32_t* inputTexture = nullptr;    // u, v per vertex (used only with a texture)
    const void* texture = nullptr;            // the texture image, or null
    int32_t outputCount = 0;                  // written: vertices after the last step reached
    ClipVertex** outputVertices = nullptr;    // caller's arrays, filled here
    uint8_t* outputEdgeFlags = nullptr;
    // Slots in the two output arrays. A polygon that would need more is abandoned undrawn.
    uint32_t outputCapacity = 0;
    uint8_t visible = 0;   // 1 when it reaches the clip rectangle; left alone under 2 vertices
    int32_t fillWord = 0;  // colour in the low 24 bits; 0x1000000 flat, 0x2000000 additive,
                           // 0x4000000 passed to the textured filler
    uint32_t outlineColour = 0;
    uint32_t shade = 128;  // light of a textured polygon, 128 full
};

inline constexpr uint32_t kFillFlat = 0x1000000;
inline constexpr uint32_t kFillAdditive = 0x2000000;
inline constexpr uint32_t kFillTextureFlag = 0x4000000;
inline constexpr int32_t kClipBufferSize = 4096;

// The record the textured fillers receive: vertex positions in 16.16 fixed point.
struct TexturedPolygon {
    int32_t count = 0;
    std::span<const int32_t> x, y, u, v;  // count entries each
    std::span<const int16_t> shade;
    const void* texture = nullptr;
    uint32_t flags = 0;
    uint32_t flatColour = 0;
    const uint32_t* pixelTable = nullptr;
};

// The frame buffer side: its clip rectangle (inclusive) and its writers.
class PolygonRaster {
  public:
    virtual ~PolygonRaster() = default;
    struct Rectangle {
        int32_t left, top, right, bottom;
    };
    virtual Rectangle ClipRectangle() const = 0;
    virtual void RasterFillSpan(int32_t x0, int32_t row, int32_t x1, uint32_t value) = 0;
    virtual void RasterAddSpan(int32_t x0, int32_t row, int32_t x1, uint32_t value) = 0;
    virtual void RasterLineSmooth(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) = 0;
    virtual void DrawTexturedPolygonGuarded(const TexturedPolygon& polygon) = 0;
    virtual void FillPolygonScan(const TexturedPolygon& polygon) = 0;
    virtual uint32_t TintColour() const = 0;
    virtual void SetTintColour(uint32_t colour) = 0;
};

// The vector output (printing, SVG and PDF export) of the chart.
class PolygonCanvas {
  public:
    virtual ~PolygonCanvas() = default;
    struct Point {
        int32_t x, y;
    };
    // Fills with no outline.
    virtual void FillPolygon(std::span<const Point> points, uint32_t rgb) = 0;
    // A line with the chart's current line pen.
    virtual void DrawLine(Point from, Point to) = 0;
};

// Where polygons go: registered by the raster layer and the printing code (not owned).
extern PolygonRaster* PolygonRasterTarget;
extern PolygonCanvas* PolygonCanvasTarget;
// While set, polygons are drawn on PolygonCanvasTarget instead of the frame buffer.
extern int32_t VectorOutputMode;
// The renderer's two cycle counters for clipping and filling, or null.
extern uint32_t* PolygonClipCycles;
extern uint32_t* PolygonFillCycles;

// The working buffers, allocated once and reused by every polygon.
struct FillEdge {
    int32_t x0, y0, x1, y1;
    int32_t x, dx;  // 16.16 fixed point
    int32_t spare[8];
};
static_assert(sizeof(FillEdge) * kClipBufferSize == 229376);
struct ClippingBufferSet {
    std::vector<ClipVertex> vertexPool;
    std::vector<ClipVertex*> vertexCopy;  // the current list, copied before each clipping step
    std::vector<uint8_t> edgeFlagCopy;
    // The filler's lists: sorted and active edges and span positions, or the textured
    // polygon's x, y, u, v.
    std::array<std::vector<int32_t>, 5> integerLists;
    std::vector<FillEdge> fillerBlock;
    std::vector<int16_t> shadeList;
};
extern ClippingBufferSet ClippingBuffers;

// Allocates the buffers (in the order the start-up gives) and clears the targets and flags.
void SetClippingStartValues();

// Clips and fills `polygon`; `frame` is applied to each vertex by the row product before the
// aberration, `pixelTable` (may be null) is passed to the textured filler. A polygon that would
// exceed the vertex pool or the output arrays is abandoned: nothing drawn, output count 0,
// visible byte unchanged.
void ClipAndFillPolygon(ClipPolygon& polygon, const Matrix3& frame, const uint32_t* pixelTable);

// Other name of the same record.
using SkyPolygon = ClipPolygon;

}  // namespace observer
