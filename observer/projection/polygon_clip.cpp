/*
 * Clips, projects and fills one polygon. The input vertices are taken through the frame,
 * aberration and the view rotation; in the gnomonic projection they are clipped against a near
 * plane. Vertices not in front are then dropped, the rest are projected to the screen and clipped
 * against the four sides of the raster's clip rectangle, and the result is filled (textured,
 * scan-filled or drawn on the canvas) and outlined. Every vertex comes from one pool in
 * ClippingBuffers, and the working lists are shared and reused by each polygon.
 * SetClippingStartValues must size them first.
 */
#include "observer/projection/polygon_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "observer/projection/projection.h"
#include "observer/projection/view_frame.h"

namespace observer {

PolygonRaster* PolygonRasterTarget = nullptr;
PolygonCanvas* PolygonCanvasTarget = nullptr;
// When nonzero, textured polygons go to the raster's FillPolygonScan and untextured ones to the
// canvas, with no outline on the raster.
int32_t VectorOutputMode = 0;
// Optional counters that add up clip and fill time in cycle-counter units.
uint32_t* PolygonClipCycles = nullptr;
uint32_t* PolygonFillCycles = nullptr;
ClippingBufferSet ClippingBuffers;

// Until this runs the pool is empty and ClipAndFillPolygon returns at once.
void SetClippingStartValues() {
    ClippingBufferSet& b = ClippingBuffers;
    const size_t n = kClipBufferSize;
    b.integerLists[0].assign(n, 0);
    b.integerLists[1].assign(n, 0);
    b.vertexPool.assign(n, ClipVertex{});
    b.edgeFlagCopy.assign(n, 0);
    b.vertexCopy.assign(n, nullptr);
    b.fillerBlock.assign(n, FillEdge{});
    b.integerLists[2].assign(n, 0);
    b.integerLists[3].assign(n, 0);
    b.integerLists[4].assign(n, 0);
    b.shadeList.assign(n, 0);
    PolygonRasterTarget = nullptr;
    PolygonCanvasTarget = nullptr;
    VectorOutputMode = 0;
    PolygonClipCycles = nullptr;
    PolygonFillCycles = nullptr;
}

namespace {

// One polygon's work: the current vertex list lives in the caller's output arrays and is
// copied into the working lists before each clipping step.
class PolygonClipper {
  public:
    // The pool count starts at 0, so each polygon reuses the pool from its start and earlier
    // vertices are overwritten.
    explicit PolygonClipper(ClipPolygon& p) : p_(p), b_(ClippingBuffers) {}

    // False when the pool or an output array would overflow.
    bool overflow = false;

    ClipVertex* NewVertex() {
        if (poolUsed_ >= b_.vertexPool.size()) {
            overflow = true;
            return nullptr;
        }
        return &b_.vertexPool[poolUsed_++];
    }
    // A null v means the pool overflowed, and it is recorded as an overflow too.
    bool Append(int32_t& count, ClipVertex* v, uint8_t edge) {
        if (v == nullptr || static_cast<uint32_t>(count) >= p_.outputCapacity) {
            overflow = true;
            return false;
        }
        p_.outputVertices[count] = v;
        p_.outputEdgeFlags[count] = edge;
        ++count;
        return true;
    }
    // Copies the current list (count vertices) into the working lists.
    int32_t TakeCopy() {
        // The copy is needed because ClipStep writes its result into the same output arrays it
        // would otherwise be reading.
        const int32_t n = p_.outputCount;
        std::copy_n(p_.outputVertices, n, b_.vertexCopy.begin());
        std::copy_n(p_.outputEdgeFlags, n, b_.edgeFlagCopy.begin());
        return n;
    }

    // Sutherland-Hodgman over the closed list, starting with the edge from the last vertex to
    // the first. `inside` tests a vertex, `cut` makes the intersection of (previous, current).
    template <typename Inside, typename Cut>
    void ClipStep(Inside inside, Cut cut) {
        const int32_t n = TakeCopy();
        int32_t out = 0;
        // Needs n ≥ 1; the callers only clip lists of more than one vertex.
        ClipVertex* prev = b_.vertexCopy[n - 1];
        uint8_t prevEdge = b_.edgeFlagCopy[n - 1];
        bool prevIn = inside(*prev);
        for (int32_t i = 0; i < n && !overflow; ++i) {
            ClipVertex* cur = b_.vertexCopy[i];
            const bool curIn = inside(*cur);
            if (prevIn) Append(out, prev, prevEdge);
            if (prevIn != curIn) {
                ClipVertex* v = NewVertex();
                if (v != nullptr) cut(*prev, *cur, *v);
                // Edge flag i belongs to the edge from vertex i to vertex i+1. A cut made while
                // leaving starts an edge along the clip boundary, which gets 0 (not outlined); a
                // cut made while entering continues the original edge and keeps its flag.
                Append(out, v, prevIn ? 0 : prevEdge);
            }
            prev = cur;
            prevEdge = b_.edgeFlagCopy[i];
            prevIn = curIn;
        }
        // On overflow the list is emptied.
        p_.outputCount = overflow ? 0 : out;
    }

  private:
    ClipPolygon& p_;
    ClippingBufferSet& b_;
    size_t poolUsed_ = 0;
};

// One bit per side the point is inside of (top, bottom, left, right), so 0xF means inside all
// four. The right and bottom tests allow one pixel more: with bottom 99, sy = 100 gets 0x2 but sy
// = 100.5 does not.
uint8_t ScreenFlags(float sx, float sy, const PolygonRaster::Rectangle& r) {
    uint8_t f = 0;
    if (sy >= r.top) f |= 0x1;
    if (sy <= r.bottom + 1) f |= 0x2;
    if (sx >= r.left) f |= 0x4;
    if (sx <= r.right + 1) f |= 0x8;
    return f;
}

// The intersection with a horizontal line Y: ordered by screen x, so that two polygons sharing
// an edge cut it at the same point whichever way they run along it.
void CutAtRow(const ClipVertex& prev, const ClipVertex& cur, float row, ClipVertex& out) {
    const ClipVertex& a = cur.sx >= prev.sx ? cur : prev;
    const ClipVertex& b = &a == &cur ? prev : cur;
    // Texture coordinates are interpolated and truncated. x, y and z are zeroed because they are
    // no longer read after projection.
    const float t = (row - a.sy) / (b.sy - a.sy);
    out.sx = a.sx + (b.sx - a.sx) * t;
    out.sy = row;
    out.u = static_cast<int32_t>(a.u + (b.u - a.u) * t);
    out.v = static_cast<int32_t>(a.v + (b.v - a.v) * t);
    out.x = out.y = out.z = 0.0f;
}

// The same as CutAtRow with the axes swapped, the pair ordered by screen y.
void CutAtColumn(const ClipVertex& prev, const ClipVertex& cur, float column, ClipVertex& out) {
    const ClipVertex& a = cur.sy >= prev.sy ? cur : prev;
    const ClipVertex& b = &a == &cur ? prev : cur;
    const float t = (column - a.sx) / (b.sx - a.sx);
    out.sx = column;
    out.sy = a.sy + (b.sy - a.sy) * t;
    out.u = static_cast<int32_t>(a.u + (b.u - a.u) * t);
    out.v = static_cast<int32_t>(a.v + (b.v - a.v) * t);
    out.x = out.y = out.z = 0.0f;
}

// Scan-line fill of an untextured polygon with the fill word as pixel value.
void ScanFill(const ClipPolygon& p, PolygonRaster& raster, const PolygonRaster::Rectangle& r) {
    ClippingBufferSet& b = ClippingBuffers;
    std::vector<FillEdge>& edges = b.fillerBlock;
    std::vector<int32_t>& sorted = b.integerLists[0];
    std::vector<int32_t>& active = b.integerLists[1];
    std::vector<int32_t>& spans = b.integerLists[2];
    const int32_t n = p.outputCount;
    int32_t edgeCount = 0;
    // The row range is half-open, [least, greatest): each edge's last row is never filled.
    int32_t least = r.bottom + 1, greatest = r.top - 1;
    for (int32_t i = 0; i < n; ++i) {
        const ClipVertex& prev = *p.outputVertices[(i + n - 1) % n];
        const ClipVertex& cur = *p.outputVertices[i];
        int32_t x0 = TruncateToPixel(prev.sx), y0 = TruncateToPixel(prev.sy);
        int32_t x1 = TruncateToPixel(cur.sx), y1 = TruncateToPixel(cur.sy);
        // Horizontal edges are skipped, and each edge is stored top to bottom.
        if (y0 == y1) continue;
        if (y0 > y1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        FillEdge& e = edges[edgeCount];
        e.x0 = x0;
        e.y0 = y0;
        e.x1 = x1;
        e.y1 = y1;
        sorted[edgeCount] = edgeCount;
        ++edgeCount;
        least = std::min(least, y0);
        greatest = std::max(greatest, y1);
    }
    std::sort(sorted.begin(), sorted.begin() + edgeCount,
              [&](int32_t a, int32_t c) { return edges[a].y0 < edges[c].y0; });
    const bool additive = (static_cast<uint32_t>(p.fillWord) & kFillAdditive) != 0;
    // The whole fill word is passed as the pixel value, flag bits included.
    const uint32_t value = static_cast<uint32_t>(p.fillWord);
    int32_t activeCount = 0, pending = 0;
    for (int32_t row = least; row < greatest; ++row) {
        int32_t kept = 0;
        for (int32_t k = 0; k < activeCount; ++k)
            if (edges[active[k]].y1 != row) active[kept++] = active[k];
        activeCount = kept;
        while (pending < edgeCount && edges[sorted[pending]].y0 == row) {
            FillEdge& e = edges[sorted[pending++]];
            e.x = e.x0 * 65536;
            // x is kept in 16.16 fixed point. With x0 = 10, x1 = 20, y0 = 0 and y1 = 5, dx =
            // 10·65536/5 = 131072, which is 2 pixels per row. The int64 product cannot overflow.
            e.dx = static_cast<int32_t>((int64_t(e.x1 - e.x0) * 65536) / (e.y1 - e.y0));
            active[activeCount++] = static_cast<int32_t>(&e - edges.data());
        }
        for (int32_t k = 0; k < activeCount; ++k) spans[k] = edges[active[k]].x >> 16;
        // Sorted crossings are paired (0–1, 2–3, …), an even-odd fill. Each span covers its start
        // up to one pixel before its end.
        std::sort(spans.begin(), spans.begin() + activeCount);
        for (int32_t k = 0; k + 1 < activeCount; k += 2) {
            if (spans[k] >= spans[k + 1]) continue;
            if (additive)
                raster.RasterAddSpan(spans[k], row, spans[k + 1] - 1, value);
            else
                raster.RasterFillSpan(spans[k], row, spans[k + 1] - 1, value);
        }
        for (int32_t k = 0; k < activeCount; ++k) edges[active[k]].x += edges[active[k]].dx;
    }
}

// The textured polygon for the fillers, from the output list (in reverse for the frame buffer).
TexturedPolygon BuildTextured(const ClipPolygon& p, bool reverse, bool fixedPoint, int16_t shade) {
    // This overwrites the same integer lists that ScanFill uses. The spans returned point into
    // them and stay valid only until the next polygon.
    ClippingBufferSet& b = ClippingBuffers;
    const int32_t n = p.outputCount;
    for (int32_t i = 0; i < n; ++i) {
        const ClipVertex& v = *p.outputVertices[reverse ? n - 1 - i : i];
        // The fixed-point path gives 16.16 screen coordinates; u and v are halved.
        const double scale = fixedPoint ? 65536.0 : 1.0;
        b.integerLists[0][i] = TruncateToPixel(v.sx * scale);
        b.integerLists[1][i] = TruncateToPixel(v.sy * scale);
        b.integerLists[2][i] = v.u >> 1;
        b.integerLists[3][i] = v.v >> 1;
        b.shadeList[i] = shade;
    }
    TexturedPolygon t;
    t.count = n;
    t.x = {b.integerLists[0].data(), size_t(n)};
    t.y = {b.integerLists[1].data(), size_t(n)};
    t.u = {b.integerLists[2].data(), size_t(n)};
    t.v = {b.integerLists[3].data(), size_t(n)};
    t.shade = {b.shadeList.data(), size_t(n)};
    t.texture = p.texture;
    return t;
}

void Outline(const ClipPolygon& p, PolygonRaster& raster) {
    const int32_t n = p.outputCount;
    for (int32_t i = 0; i < n; ++i) {
        // Only edges with a nonzero flag are drawn, from vertex i to the next, wrapping to 0.
        if (!p.outputEdgeFlags[i]) continue;
        const ClipVertex& a = *p.outputVertices[i];
        const ClipVertex& c = *p.outputVertices[(i + 1) % n];
        raster.RasterLineSmooth(TruncateToPixel(a.sx), TruncateToPixel(a.sy), TruncateToPixel(c.sx),
                                TruncateToPixel(c.sy), p.outlineColour);
    }
}

void FillOnCanvas(const ClipPolygon& p, PolygonCanvas& canvas) {
    const int32_t n = p.outputCount;
    std::vector<PolygonCanvas::Point> points(n);
    for (int32_t i = 0; i < n; ++i)
        points[i] = {TruncateToPixel(p.outputVertices[i]->sx), TruncateToPixel(p.outputVertices[i]->sy)};
    // The canvas fill uses a fixed colour and ignores the fill word.
    canvas.FillPolygon(points, 0xF5F5FF);
    for (int32_t i = 0; i < n; ++i)
        if (p.outputEdgeFlags[i]) canvas.DrawLine(points[i], points[(i + 1) % n]);
}

void Fill(const ClipPolygon& p, const uint32_t* pixelTable, const PolygonRaster::Rectangle& r) {
    const uint32_t word = static_cast<uint32_t>(p.fillWord);
    if (VectorOutputMode) {
        if (p.texture != nullptr) {
            if (PolygonRasterTarget == nullptr) return;
            // In vector output the vertex order is not reversed, the shade is fixed at 128 and no
            // pixel table is used.
            TexturedPolygon t = BuildTextured(p, false, true, 128);
            t.flags = 0x230;
            PolygonRasterTarget->FillPolygonScan(t);
        } else if (PolygonCanvasTarget != nullptr) {
            FillOnCanvas(p, *PolygonCanvasTarget);
        }
        return;
    }
    // Not null here: ClipAndFillPolygon returns early without a raster target unless vector output
    // has a canvas.
    PolygonRaster& raster = *PolygonRasterTarget;
    if (p.texture != nullptr) {
        // The raster path reverses the vertex order and uses the low 16 bits of shade.
        TexturedPolygon t = BuildTextured(p, true, true, static_cast<int16_t>(p.shade & 0xFFFF));
        t.flags = 0x232;
        if (pixelTable != nullptr) t.flags |= 0x40000800;
        t.pixelTable = pixelTable;
        const bool flat = (word & kFillFlat) != 0, flagged = (word & kFillTextureFlag) != 0;
        if (flat) {
            t.flags |= 0x1000000;
            t.flatColour = word & 0xFFFFFF;
        }
        if (flagged) t.flags |= 0x400;
        // With both bits set, the raster's tint is switched to the fill colour for this draw and
        // then restored.
        if (flat && flagged) {
            t.flags |= 0x10000000;
            const uint32_t previous = raster.TintColour();
            raster.SetTintColour(word & 0xFFFFFF);
            raster.DrawTexturedPolygonGuarded(t);
            raster.SetTintColour(previous);
        } else {
            raster.DrawTexturedPolygonGuarded(t);
        }
    } else {
        ScanFill(p, raster, r);
    }
    // In raster mode the outline is drawn over both textured and scan fills.
    Outline(p, raster);
}

}  // namespace

void ClipAndFillPolygon(ClipPolygon& p, const Matrix3& frame, const uint32_t* pixelTable) {
    const uint32_t start = ReadCycleCounter();
    PolygonClipper clipper(p);
    const bool textured = p.texture != nullptr;
    const bool gnomonic = ProjectionKind == kGnomonic;
    // Emptied first, so every early return leaves no output.
    p.outputCount = 0;
    if (PolygonRasterTarget == nullptr && !(VectorOutputMode && PolygonCanvasTarget != nullptr)) return;
    if (ClippingBuffers.vertexPool.empty()) return;

    // Into the view frame.
    int32_t count = 0;
    for (uint32_t i = 0; i < p.inputCount && !clipper.overflow; ++i) {
        Vector3d w = Vector3d(p.inputVertices[i]) * frame;
        ApplyAberrationXYZ(w.x, w.y, w.z);
        double x, y, z;
        RotateIntoViewXYZ(w.x, w.y, w.z, x, y, z);
        ClipVertex* v = clipper.NewVertex();
        if (v == nullptr) break;
        *v = ClipVertex{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), 0, 0, 0, 0, 0};
        if (textured) {
            v->u = p.inputTexture[2 * i];
            v->v = p.inputTexture[2 * i + 1];
        }
        // Without input edge flags no edge is outlined.
        clipper.Append(count, v, p.inputEdgeFlags ? p.inputEdgeFlags[i] : 0);
    }
    p.outputCount = clipper.overflow ? 0 : count;
    if (clipper.overflow || p.outputCount < 2) return;

    // Near plane of the gnomonic projection.
    if (gnomonic) {
        // The near plane sits at ConeLimit − 0.2, but no nearer than z = 0.001: a ConeLimit of 0.1
        // gives 0.001.
        const float plane = static_cast<float>(std::max(ConeLimit - 0.2, 0.001));
        clipper.ClipStep([plane](const ClipVertex& v) { return v.z > plane; },
                         [plane](const ClipVertex& a, const ClipVertex& c, ClipVertex& out) {
                             const float t = (plane - a.z) / (c.z - a.z);
                             out = ClipVertex{a.x + (c.x - a.x) * t,
                                              a.y + (c.y - a.y) * t,
                                              a.z + (c.z - a.z) * t,
                                              0,
                                              0,
                                              0,
                                              static_cast<int32_t>(a.u + (c.u - a.u) * t),
                                              static_cast<int32_t>(a.v + (c.v - a.v) * t)};
                         });
        if (clipper.overflow || p.outputCount <= 1) return;
    }

    // Project the vertices in front.
    const PolygonRaster::Rectangle rect =
        PolygonRasterTarget ? PolygonRasterTarget->ClipRectangle() : PolygonRaster::Rectangle{0, 0, -1, -1};
    const int32_t n = clipper.TakeCopy();
    count = 0;
    // In the gnomonic projection a vertex is also treated as not in front when |x| or |y| in
    // pixels exceeds z·2^30. At z = 1e-9 the limit is about 1.07 pixels, which keeps projected
    // coordinates bounded near the plane.
    constexpr double kLimit = 1073741824.0;  // 2^30: no projected coordinate beyond it
    for (int32_t i = 0; i < n && !clipper.overflow; ++i) {
        const ClipVertex& s = *ClippingBuffers.vertexCopy[i];
        uint32_t code = 0;
        ComputeClipCode(s.x, s.y, s.z, code);
        if (gnomonic) {
            const double zl = double(s.z) * kLimit;
            const double xs = double(s.x) * PixelsPerUnitX, ys = double(s.y) * PixelsPerUnitY;
            if (xs * xs > zl * zl || ys * ys > zl * zl) code &= ~kClipInFront;
        }
        // Vertices not in front are dropped, not cut: their neighbours are joined directly.
        if (!IsClipCodeInFront(code)) continue;
        ClipVertex* v = clipper.NewVertex();
        if (v == nullptr) break;
        *v = s;
        ProjectDirectionToFloat(s.x, s.y, s.z, v->sx, v->sy);
        v->flags = ScreenFlags(v->sx, v->sy, rect);
        clipper.Append(count, v, ClippingBuffers.edgeFlagCopy[i]);
    }
    p.outputCount = clipper.overflow ? 0 : count;
    if (clipper.overflow || p.outputCount <= 1) return;

    // Against the clip rectangle.
    uint8_t any = 0, all = 0xF;
    // any lacks a bit only when every vertex is outside that side, and the polygon is then
    // invisible. A bit set in all means every vertex is inside that side, so its clipping step is
    // skipped.
    for (int32_t i = 0; i < p.outputCount; ++i) {
        any |= p.outputVertices[i]->flags;
        all &= p.outputVertices[i]->flags;
    }
    // On overflow the earlier visible value is restored.
    const uint8_t visibleBefore = p.visible;
    p.visible = 0;
    if (any != 0xF) return;
    p.visible = 1;
    const float top = static_cast<float>(rect.top), bottom = static_cast<float>(rect.bottom + 1);
    const float left = static_cast<float>(rect.left), right = static_cast<float>(rect.right + 1);
    auto sideFlags = [&](const ClipVertex& v) { return ScreenFlags(v.sx, v.sy, rect); };
    if (!(all & 0x1)) {
        clipper.ClipStep([](const ClipVertex& v) { return (v.flags & 0x1) != 0; },
                         [&](const ClipVertex& a, const ClipVertex& c, ClipVertex& out) {
                             CutAtRow(a, c, top, out);
                             // A point cut on the top line counts as inside the top. The later
                             // steps force the bits of sides already clipped (0x3, 0x7, 0xF),
                             // since every vertex is inside those by then.
                             out.flags = static_cast<uint8_t>(0x1 | (sideFlags(out) & 0xE));
                         });
    }
    if (!clipper.overflow && p.outputCount > 1 && !(all & 0x2)) {
        clipper.ClipStep([](const ClipVertex& v) { return (v.flags & 0x2) != 0; },
                         [&](const ClipVertex& a, const ClipVertex& c, ClipVertex& out) {
                             CutAtRow(a, c, bottom, out);
                             out.flags = static_cast<uint8_t>(0x3 | (sideFlags(out) & 0xC));
                         });
    }
    if (!clipper.overflow && p.outputCount > 1 && !(all & 0x4)) {
        clipper.ClipStep([](const ClipVertex& v) { return (v.flags & 0x4) != 0; },
                         [&](const ClipVertex& a, const ClipVertex& c, ClipVertex& out) {
                             CutAtColumn(a, c, left, out);
                             out.flags = static_cast<uint8_t>(0x7 | (out.sx <= right ? 0x8 : 0));
                         });
    }
    if (!clipper.overflow && p.outputCount > 1 && !(all & 0x8)) {
        clipper.ClipStep([](const ClipVertex& v) { return (v.flags & 0x8) != 0; },
                         [&](const ClipVertex& a, const ClipVertex& c, ClipVertex& out) {
                             CutAtColumn(a, c, right, out);
                             out.flags = 0xF;
                         });
    }
    if (clipper.overflow) p.visible = visibleBefore;
    if (clipper.overflow || p.outputCount <= 1) return;
    // The clip time starts before the transforms. uint32 subtraction wraps, so a counter rollover
    // still gives the right difference.
    const uint32_t clipped = ReadCycleCounter();
    if (PolygonClipCycles) *PolygonClipCycles += clipped - start;
    Fill(p, pixelTable, rect);
    if (PolygonFillCycles) *PolygonFillCycles += ReadCycleCounter() - clipped;
}

}  // namespace observer
