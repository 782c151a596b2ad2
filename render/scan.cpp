#include "render/scan.h"

#include "images/texture.h"
#include "render/raster.h"
#include "render/record_lanes.h"
#include "render/sbuffer.h"
#include "render/scan_testing.h"
#include "render/span.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

Scan_Edge_Chain LeftEdges, RightEdges;

namespace {

Span_Sink sink = nullptr;
void* sink_user = nullptr;

// 16.16 value of a float, truncated toward zero; out-of-range values wrap modulo 2^32
// (exact for texel addressing) and non-finite ones give 0.
int To_Fix(double v) {
    if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) return 0;
    return int(uint32_t(uint64_t(int64_t(v))));
}

// Vertices beyond this are never produced by clipping; they would only overflow the
// integer rows and x values.
constexpr float kCoordLimit = 1 << 20;

struct Gradients {
    float dx, dy, at0;
};
Gradients gU, gV, gS, gT, gQ, gL;

enum { kInvZ, kU, kV, kR, kG, kB };

// Running values of one edge during the row walk, in the order of the span's fields.
struct Edge_Walk {
    uint32_t x; // 16.16, stepped modulo 2^32
    uint32_t dx;
    int count;
    float v[6];    // 1/z, u/z, v/z, r/z, g/z, b/z
    float step[6]; // their steps

    void Load(const Scan_Edge* e) {
        x = uint32_t(e->nX16);
        dx = uint32_t(e->nDX16);
        count = e->nCount;
        const float values[6] = {e->fInvZ, e->fUZ, e->fVZ, e->fRZ, e->fGZ, e->fBZ};
        const float steps[6] = {e->fInvZStep, e->fUZStep, e->fVZStep,
                                e->fRZStep,   e->fGZStep, e->fBZStep};
        for (int i = 0; i < 6; i++) v[i] = values[i], step[i] = steps[i];
    }
    void Step() {
        for (int i = 0; i < 6; i++) v[i] += step[i];
        x += dx;
    }
    // n rows at once (x exactly as n steps give it, the values to their rounding).
    void Skip(int n) {
        for (int i = 0; i < 6; i++) v[i] += float(n) * step[i];
        x += uint32_t(n) * dx;
    }
};

// Rows above the screen are stepped one by one up to this many: clipping leaves a polygon
// within a row of the screen, and only the rounding of corners far outside it (a model's
// vertex at 1e12) puts rows further away, which are passed over in one step.
constexpr int kRowsStepped = 16;

void Emit(Span* span, int y) {
    if (sink)
        sink(span, y, sink_user);
    else
        SBuffer_Add_Span(span, &pSBuffer[y]);
}

// A polygon's spans gathered a few rows at a time before they go to the S-buffer: the
// row walk keeps its values in registers, and the insertions run back to back. A
// polygon's rows are all different, so inserting them later changes nothing. The walk
// keeps the count of filled slots itself, so that it stays in a register.
struct Span_Batch {
    static constexpr int kSize = 32;

    // Every slot gets the level and material of the polygon about to be walked; they
    // stay until the next polygon differs, as the insertion changes only a span's x
    // range. The offset-map fields stay zero throughout.
    void Use(int level, Material* material) {
        if (level == slot_level && material == slot_material) return;
        for (Span& span : spans) span.nMipLevel = level, span.pMaterial = material;
        slot_level = level;
        slot_material = material;
    }
    __attribute__((noinline)) void Flush(int n) {
        if (sink) {
            for (int i = 0; i < n; i++) Emit(&spans[i], rows[i]);
        } else {
            SBuffer_Add_Spans(spans, rows, n);
        }
    }

    Span spans[kSize] = {};
    int rows[kSize] = {};
    int slot_level = 0;
    Material* slot_material = nullptr;
};

// One batch serves every polygon: scan conversion runs on one thread, and a sink never
// scans again.
Span_Batch batch;

// The slots of one polygon's walk, filled in row order; the place is the walk's own.
class Batch_Writer {
public:
    // The slot for row y's span; the caller sets every value but the level and material.
    Span& Next(int y) {
        *row = y;
        return *span;
    }
    void Put(Span& slot, int xs, int xe) {
        slot.nXStart = xs;
        slot.nXEnd = xe;
        span++;
        if (++row == batch.rows + Span_Batch::kSize) {
            batch.Flush(Span_Batch::kSize);
            row = batch.rows;
            span = batch.spans;
        }
    }
    void Finish() { batch.Flush(int(row - batch.rows)); }

private:
    int* row = batch.rows;
    Span* span = batch.spans;
};

// How far short of the screen's right edge a right edge may end and still be taken to
// reach it (1/16 pixel, in 16.16). The right clipping plane projects onto x = width only
// in exact arithmetic: clipped vertices land a few 16.16 units below it, and edges
// stepped down the screen drift by up to a unit a row.
constexpr int kRightEdgeSlack = 4096;

// The end of a row's span: xr, or the screen width when the right edge ends within the
// slack of it, so that the last column is drawn. Only the x range grows: the gradients
// stay those of xr, and every other pixel as it was.
int Span_End(uint32_t right_x, int xr, int width) {
    // The right plane projects onto (width >> 1) + width / 2: the edge itself, or half a
    // pixel short of it for an odd width.
    const int64_t edge = int64_t(width) * 65536 - (width & 1) * 32768;
    if (xr == width - 1 && int32_t(right_x) >= edge - kRightEdgeSlack) return width;
    return xr;
}

// The integer part of a 16.16 x, toward zero as C divides; a shift where x is known not
// to be negative.
template <bool kNonNegative> int Whole(uint32_t x) {
    return kNonNegative ? int(x >> 16) : int32_t(x) / 65536;
}

// Whether an x stepped by dx stays at 0 or above, without wrapping, over n rows: the
// values lie between the first and the last, all of them in range when those are.
bool Stays_Non_Negative(uint32_t x, uint32_t dx, int n) {
    const int64_t first = int32_t(x), last = first + int64_t(n - 1) * int32_t(dx);
    return first >= 0 && last >= 0 && last <= INT32_MAX;
}

// The row walk shared by both paths: `row` fills and emits the span [xl, xe) of one
// scanline from the two running edges, its gradients taken over [xl, xr) (a sliver
// xl = xr in the last column takes the left edge's values). It stops when either chain
// runs out of edges.
template <typename Edge, typename Row> void Walk_Rows(Row row) {
    Scan_Edge_Chain& L = LeftEdges;
    Scan_Edge_Chain& R = RightEdges;
    Edge left, right;
    left.Load(L.pCurrent);
    right.Load(R.pCurrent);
    int left_edges = L.nCount;
    int right_edges = R.nCount;
    int y = L.pCurrent->nFirstY;
    // Read once: the rows write through pointers the compiler cannot tell from these.
    const int width = nRasterWidth;
    const unsigned height = unsigned(nRasterHeight);
    for (;;) {
        // The rows until the first of the two edges ends: both step on every row (an
        // ending edge's x and values are then replaced by its successor's).
        const int n = std::min(left.count, right.count);
        const auto rows = [&]<bool kNonNegative>(int end) {
            const int above = std::min(end, 0) - y;
            if (above > kRowsStepped) {
                left.Skip(above);
                right.Skip(above);
                y += above;
            }
            // Nothing below the screen is drawn: the walk ends at its last row.
            for (end = std::min(end, int(height)); y < end; y++) {
                const int xl = Whole<kNonNegative>(left.x), xr = Whole<kNonNegative>(right.x);
                const int xe = Span_End(right.x, xr, width);
                if (xe - xl > 0 && unsigned(y) < height) row(left, right, xl, xr, xe, y);
                left.Step();
                right.Step();
            }
        };
        if (Stays_Non_Negative(left.x, left.dx, n) && Stays_Non_Negative(right.x, right.dx, n))
            rows.template operator()<true>(y + n);
        else
            rows.template operator()<false>(y + n);
        if (y >= int(height)) break;
        right.count -= n;
        left.count -= n;
        if (right.count == 0) {
            if (--right_edges == 0) break;
            R.pCurrent++;
            right.Load(R.pCurrent);
        }
        if (left.count == 0) {
            if (--left_edges == 0) break;
            L.pCurrent++;
            left.Load(L.pCurrent);
        }
    }
}

bool Drawable(const Material* material) {
    const Texture* t = material ? material->pTexture : nullptr;
    return t && t->nLevels >= 1 && t->pCurFrame;
}

// Determinant of the screen triangle (a, b, c).
float Screen_Det(const Vertex& a, const Vertex& b, const Vertex& c) {
    return (b.fX - a.fX) * (c.fY - a.fY) - (c.fX - a.fX) * (b.fY - a.fY);
}

Gradients Fit(float a0, float a1, float a2, const Vertex& p0, const Vertex& p1, const Vertex& p2,
              float d) {
    Gradients g;
    g.dx = ((a1 - a0) * (p2.fY - p0.fY) - (a2 - a0) * (p1.fY - p0.fY)) / d;
    g.dy = ((a2 - a0) * (p1.fX - p0.fX) - (a1 - a0) * (p2.fX - p0.fX)) / d;
    g.at0 = a0 - p0.fX * g.dx - p0.fY * g.dy;
    return g;
}

// The three vertices the gradients are fitted to: 0, 1, 2, or when those are
// collinear on the screen, the triple of largest area (the quantities are planar, so
// any triple with area gives the same plane). False when no triple has area.
bool Fit_Triple(const Clip_Polygon* p, int out[3], float* det) {
    out[0] = 0, out[1] = 1, out[2] = 2;
    *det = Screen_Det(p->Vertices[0], p->Vertices[1], p->Vertices[2]);
    if (*det != 0 && !std::isnan(*det)) return true;
    float best = 0;
    int n = p->nVertices;
    for (int i = 0; i < n; i++)
        for (int j = i + 1; j < n; j++)
            for (int k = j + 1; k < n; k++) {
                float d = Screen_Det(p->Vertices[i], p->Vertices[j], p->Vertices[k]);
                if (std::fabs(d) > std::fabs(best)) {
                    best = d;
                    out[0] = i, out[1] = j, out[2] = k;
                }
            }
    *det = best;
    return best != 0;
}

} // namespace

void Raster_Set_Span_Sink(Span_Sink s, void* user) {
    sink = s;
    sink_user = user;
}

int Raster_Setup_Edge(const Clip_Polygon* polygon, int upper, int lower, Scan_Edge* edge) {
    const Vertex& a = polygon->Vertices[upper];
    const Vertex& b = polygon->Vertices[lower];
    float y0 = std::ceil(a.fY);
    float rows = std::ceil(b.fY) - y0;
    // Rounding can make a chain run upwards for a moment: such an edge covers no row.
    if (!(rows >= 1.0f && rows < 2 * kCoordLimit) || !(std::fabs(y0) < kCoordLimit)) return 0;
    int count = int(rows);
    float h = b.fY - a.fY;
    float prestep = y0 - a.fY;
    float dxdy = (b.fX - a.fX) / h;
#if defined(__SSE2__)
    // The same divisions, lane by lane: r, g, b, 1 in one vector, u, v of both ends in
    // another.
    const __m128 h4 = _mm_set1_ps(h), prestep4 = _mm_set1_ps(prestep);
    const __m128 start = _mm_div_ps(_mm_setr_ps(a.fR, a.fG, a.fB, 1.0f), _mm_set1_ps(a.fZ));
    const __m128 end = _mm_div_ps(_mm_setr_ps(b.fR, b.fG, b.fB, 1.0f), _mm_set1_ps(b.fZ));
    const __m128 uv =
        _mm_div_ps(_mm_setr_ps(a.fU, a.fV, b.fU, b.fV), _mm_setr_ps(a.fZ, a.fZ, b.fZ, b.fZ));
    const __m128 step = _mm_div_ps(_mm_sub_ps(end, start), h4);
    const __m128 uv_step = _mm_div_ps(_mm_sub_ps(_mm_movehl_ps(uv, uv), uv), h4);
    const __m128 value = _mm_add_ps(start, _mm_mul_ps(prestep4, step));
    const __m128 uv_value = _mm_add_ps(uv, _mm_mul_ps(prestep4, uv_step));
    Edge_Store(edge, value, step, uv_value, uv_step);
#else
    // The six carried values of an edge and their steps, in the order r, g, b, 1, u, v.
    static constexpr float Scan_Edge::*kValue[6] = {&Scan_Edge::fRZ, &Scan_Edge::fGZ,
                                                    &Scan_Edge::fBZ, &Scan_Edge::fInvZ,
                                                    &Scan_Edge::fUZ, &Scan_Edge::fVZ};
    static constexpr float Scan_Edge::*kStep[6] = {&Scan_Edge::fRZStep, &Scan_Edge::fGZStep,
                                                   &Scan_Edge::fBZStep, &Scan_Edge::fInvZStep,
                                                   &Scan_Edge::fUZStep, &Scan_Edge::fVZStep};
    float qa[6] = {a.fR, a.fG, a.fB, 1.0f, a.fU, a.fV};
    float qb[6] = {b.fR, b.fG, b.fB, 1.0f, b.fU, b.fV};
    for (int i = 0; i < 6; i++) {
        float start = qa[i] / a.fZ;
        float step = (qb[i] / b.fZ - start) / h;
        edge->*kValue[i] = start + prestep * step;
        edge->*kStep[i] = step;
    }
#endif
    edge->nX16 = To_Fix((a.fX + prestep * dxdy) * 65536.0f);
    edge->nDX16 = To_Fix(dxdy * 65536.0f);
    edge->nFirstY = int(y0);
    edge->nCount = count;
    return 1;
}

int Raster_Build_Edge_Chains(const Clip_Polygon* polygon) {
    LeftEdges.nCount = 0;
    RightEdges.nCount = 0;
    int n = polygon->nVertices;
    if (n < 3 || n > CLIP_POLYGON_MAX) return 0;
    int top = 0, bottom = 0;
    float min_y = 65536.0f, max_y = -65536.0f;
    for (int i = 0; i < n; i++) {
        const Vertex& v = polygon->Vertices[i];
        if (!(std::fabs(v.fX) < kCoordLimit && std::fabs(v.fY) < kCoordLimit)) return 0;
        if (v.fY < min_y) min_y = v.fY, top = i;
        if (v.fY > max_y) max_y = v.fY, bottom = i;
    }
    if (std::ceil(min_y) > std::ceil(max_y) - 1) return 0;

    for (int i = top; i != bottom;) {
        int next = i + 1 < n ? i + 1 : 0;
        if (Raster_Setup_Edge(polygon, i, next, &LeftEdges.Edges[LeftEdges.nCount]))
            LeftEdges.nCount++;
        i = next;
    }
    for (int i = bottom; i != top;) {
        int next = i + 1 < n ? i + 1 : 0;
        Scan_Edge* slot = &RightEdges.Edges[n - 1 - RightEdges.nCount];
        if (Raster_Setup_Edge(polygon, next, i, slot)) RightEdges.nCount++;
        i = next;
    }
    if (LeftEdges.nCount == 0 || RightEdges.nCount == 0) return 0;
    LeftEdges.pCurrent = &LeftEdges.Edges[0];
    RightEdges.pCurrent = &RightEdges.Edges[n - RightEdges.nCount];
    return 1;
}

int Raster_Select_Mip_Level(const Clip_Polygon* polygon, const Material* material) {
    const Texture* t = material ? material->pTexture : nullptr;
    if (!t) return 0;
    double w = t->nWidth, h = t->nHeight;
    double texel = 0, screen = 0;
    int n = polygon->nVertices;
    for (int i = 0, p = n - 1; i < n; p = i, i++) {
        const Vertex& a = polygon->Vertices[p];
        const Vertex& b = polygon->Vertices[i];
        texel += (w * a.fU) * (h * b.fV) - (w * b.fU) * (h * a.fV);
        screen += double(a.fX) * b.fY - double(b.fX) * a.fY;
    }
    double a = std::sqrt(std::fabs(texel / screen));
    int level = 0;
    for (double limit = 2; level < 9 && a > limit; limit *= 2) level++;
    return level;
}

namespace {

#if defined(__SSE2__)
// An edge's running values in vectors: 1/z, u/z, v/z, r/z and g/z, b/z, 0, 0, with their
// steps; the same float additions as Edge_Walk::Step, lane by lane.
struct Edge_Vectors {
    uint32_t x, dx;
    int count;
    __m128 v1, v2, s1, s2;

    void Load(const Scan_Edge* e) {
        x = uint32_t(e->nX16);
        dx = uint32_t(e->nDX16);
        count = e->nCount;
        v1 = _mm_setr_ps(e->fInvZ, e->fUZ, e->fVZ, e->fRZ);
        v2 = _mm_setr_ps(e->fGZ, e->fBZ, 0, 0);
        s1 = _mm_setr_ps(e->fInvZStep, e->fUZStep, e->fVZStep, e->fRZStep);
        s2 = _mm_setr_ps(e->fGZStep, e->fBZStep, 0, 0);
    }
    void Step() {
        v1 = _mm_add_ps(v1, s1);
        v2 = _mm_add_ps(v2, s2);
        x += dx;
    }
    void Skip(int n) {
        const __m128 k = _mm_set1_ps(float(n));
        v1 = _mm_add_ps(v1, _mm_mul_ps(k, s1));
        v2 = _mm_add_ps(v2, _mm_mul_ps(k, s2));
        x += uint32_t(n) * dx;
    }
};

// The rows of the polygon with their spans made in place: the gradients over [xl, xr)
// (a sliver in the last column over a width of 1), its values at x = 0.
void Scan_Rows(__m128 scale) {
    Batch_Writer out;
    Walk_Rows<Edge_Vectors>(
        [&](const Edge_Vectors& left, const Edge_Vectors& right, int xl, int xr, int xe, int y) {
            Span& span = out.Next(y);
            const __m128 w = _mm_set1_ps(float(std::max(xr - xl, 1)));
            const __m128 x = _mm_set1_ps(float(xl));
            const __m128 l1 = _mm_mul_ps(left.v1, scale);
            const __m128 g1 = _mm_div_ps(_mm_sub_ps(_mm_mul_ps(right.v1, scale), l1), w);
            const __m128 g2 = _mm_div_ps(_mm_sub_ps(right.v2, left.v2), w);
            Span_Store_Row(span, _mm_sub_ps(l1, _mm_mul_ps(x, g1)), g1,
                           _mm_sub_ps(left.v2, _mm_mul_ps(x, g2)), g2);
            out.Put(span, xl, xe);
        });
    out.Finish();
}
#endif

} // namespace

int Raster_Scan_Polygon(const Clip_Polygon* polygon, Material* material) {
    if (!Drawable(material) || !Raster_Build_Edge_Chains(polygon)) return 0;
    const Texture* t = material->pTexture;
    int level = bMipMapping == 1 ? Raster_Select_Mip_Level(polygon, material) : 0;
    if (level >= t->nLevels) level = t->nLevels - 1;
    float wl = float(t->nWidth >> level), hl = float(t->nHeight >> level);
    batch.Use(level, material);
#if defined(__SSE2__)
    Scan_Rows(_mm_setr_ps(1, wl, hl, 1));
#else
    Batch_Writer out;
    Walk_Rows<Edge_Walk>(
        [&](const Edge_Walk& l, const Edge_Walk& r, int xl, int xr, int xe, int y) {
            Span& span = out.Next(y);
            const float width = float(std::max(xr - xl, 1));
            float gi = (r.v[kInvZ] - l.v[kInvZ]) / width;
            float gu = (r.v[kU] * wl - l.v[kU] * wl) / width;
            float gv = (r.v[kV] * hl - l.v[kV] * hl) / width;
            float gr = (r.v[kR] - l.v[kR]) / width;
            float gg = (r.v[kG] - l.v[kG]) / width;
            float gb = (r.v[kB] - l.v[kB]) / width;
            span.fInvZDx = gi;
            span.fUZDx = gu;
            span.fVZDx = gv;
            span.fRZDx = gr;
            span.fGZDx = gg;
            span.fBZDx = gb;
            span.fInvZ0 = l.v[kInvZ] - float(xl) * gi;
            span.fUZ0 = l.v[kU] * wl - float(xl) * gu;
            span.fVZ0 = l.v[kV] * hl - float(xl) * gv;
            span.fRZ0 = l.v[kR] - float(xl) * gr;
            span.fGZ0 = l.v[kG] - float(xl) * gg;
            span.fBZ0 = l.v[kB] - float(xl) * gb;
            out.Put(span, xl, xe);
        });
    out.Finish();
#endif
    return 1;
}

namespace {

// One quantity fitted over the screen: scale times a vertex field, over z.
struct Fitted {
    Gradients* out;
    float Vertex::*field;
    float scale;
};

// 1/z and each quantity's gradients, fitted to the polygon's best triple of corners. One
// copy for each list, so that each is compiled with its quantities known.
template <size_t N> int Fit_Gradients(const Clip_Polygon* polygon, const Fitted (&quantities)[N]) {
    if (polygon->nVertices < 3) return 0;
    int k[3];
    float d;
    if (!Fit_Triple(polygon, k, &d)) return 0;
    const Vertex& p0 = polygon->Vertices[k[0]];
    const Vertex& p1 = polygon->Vertices[k[1]];
    const Vertex& p2 = polygon->Vertices[k[2]];
    const float q[3] = {1.0f / p0.fZ, 1.0f / p1.fZ, 1.0f / p2.fZ};
    gQ = Fit(q[0], q[1], q[2], p0, p1, p2, d);
    for (const Fitted& f : quantities)
        *f.out = Fit(f.scale * (p0.*f.field) * q[0], f.scale * (p1.*f.field) * q[1],
                     f.scale * (p2.*f.field) * q[2], p0, p1, p2, d);
    return 1;
}

} // namespace

int Grad_Setup(const Clip_Polygon* polygon, float width, float height) {
    return Fit_Gradients(polygon, {{&gU, &Vertex::fU, width},
                                   {&gV, &Vertex::fV, height},
                                   {&gS, &Vertex::fS, 1.0f},
                                   {&gT, &Vertex::fT, 1.0f},
                                   {&gL, &Vertex::fR, 1.0f}});
}

int Grad_Setup_RGB(const Clip_Polygon* polygon, float width, float height) {
    return Fit_Gradients(polygon, {{&gU, &Vertex::fU, width}, {&gV, &Vertex::fV, height}});
}

int Raster_Scan_Polygon_Bump(const Clip_Polygon* polygon, Material* material) {
    if (!Drawable(material) || !Raster_Build_Edge_Chains(polygon)) return 0;
    const Texture* t = material->pTexture;
    if (!Grad_Setup(polygon, float(t->nWidth), float(t->nHeight))) return 0;
    int y0 = LeftEdges.pCurrent->nFirstY;
    float row_u = gU.at0 + float(y0) * gU.dy;
    float row_v = gV.at0 + float(y0) * gV.dy;
    float row_s = gS.at0 + float(y0) * gS.dy;
    float row_t = gT.at0 + float(y0) * gT.dy;

    Span span{};
    span.nMipLevel = 0;
    span.pMaterial = material;
    span.fUZDx = gU.dx;
    span.fVZDx = gV.dx;
    span.fSZDx = gS.dx;
    span.fTZDx = gT.dx;
    int next_y = y0;
    Walk_Rows<Edge_Walk>(
        [&](const Edge_Walk& l, const Edge_Walk& r, int xl, int xr, int xe, int y) {
            // The row values grow by their y-gradient on every scanline, drawn or not;
            // rows far above the screen in one step, as the walk passes them.
            if (-next_y > kRowsStepped) {
                const float k = float(-next_y);
                row_u += k * gU.dy;
                row_v += k * gV.dy;
                row_s += k * gS.dy;
                row_t += k * gT.dy;
                next_y = 0;
            }
            for (; next_y < y; next_y++) {
                row_u += gU.dy;
                row_v += gV.dy;
                row_s += gS.dy;
                row_t += gT.dy;
            }
            float width = float(xr > xl ? xr - xl : 1);
            float gi = (r.v[kInvZ] - l.v[kInvZ]) / width;
            float gr = (r.v[kR] - l.v[kR]) / width;
            span.fInvZDx = gi;
            span.fRZDx = gr;
            span.fInvZ0 = l.v[kInvZ] - float(xl) * gi;
            span.fRZ0 = l.v[kR] - float(xl) * gr;
            span.fUZ0 = row_u;
            span.fVZ0 = row_v;
            span.fSZ0 = row_s;
            span.fTZ0 = row_t;
            span.nXStart = xl;
            span.nXEnd = xe;
            Emit(&span, y);
        });
    return 1;
}

float Grad_U_dX() {
    return gU.dx;
}
float Grad_U_dY() {
    return gU.dy;
}
float Grad_U_0() {
    return gU.at0;
}
float Grad_V_dX() {
    return gV.dx;
}
float Grad_V_dY() {
    return gV.dy;
}
float Grad_V_0() {
    return gV.at0;
}
float Grad_S_dX() {
    return gS.dx;
}
float Grad_S_dY() {
    return gS.dy;
}
float Grad_S_0() {
    return gS.at0;
}
float Grad_T_dX() {
    return gT.dx;
}
float Grad_T_dY() {
    return gT.dy;
}
float Grad_T_0() {
    return gT.at0;
}
float Grad_W_dX() {
    return gQ.dx;
}
float Grad_W_dY() {
    return gQ.dy;
}
float Grad_W_0() {
    return gQ.at0;
}
float Grad_Light_dX() {
    return gL.dx;
}
float Grad_Light_dY() {
    return gL.dy;
}
float Grad_Light_0() {
    return gL.at0;
}
