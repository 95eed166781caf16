#include "platform/rm/Rasterizer.h"

#include "platform/rm/RasterizerSpans.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace rm {

namespace {

// floor(n / d) for d > 0 from a quotient f within one of n / d. A 64-bit
// integer division costs as much as the rest of a small triangle's set-up:
// the quotient comes from doubles (operands stay far below 2^53, so it is
// off by far less than one) and is corrected to be exact.
inline std::int64_t FloorFrom(double f, std::int64_t n, std::int64_t d) {
    // Truncation corrected downwards is floor, without a call into libm
    // (the baseline instruction set has no rounding instruction).
    std::int64_t q = static_cast<std::int64_t>(f);
    q -= static_cast<double>(q) > f;
    if (q * d > n) --q;
    else if ((q + 1) * d <= n) ++q;
    return q;
}

// Division by the sub-pixel size is a shift (an arithmetic one: floor).
inline std::int64_t FloorSubpixel(std::int64_t n) { return n >> kSubpixelBits; }
inline std::int64_t CeilSubpixel(std::int64_t n) { return -(-n >> kSubpixelBits); }

// floor(n / d) for d > 0, stepped along n += step without dividing again.
struct FloorDivStepper {
    std::int64_t q = 0, r = 0, dq = 0, dr = 0, d = 1;
    void Init(std::int64_t n, std::int64_t den, std::int64_t step) {
        d = den;
        const double inv = 1.0 / static_cast<double>(den);
        q = FloorFrom(static_cast<double>(n) * inv, n, d);
        r = n - q * d;
        dq = FloorFrom(static_cast<double>(step) * inv, step, d);
        dr = step - dq * d;
    }
    // Without a branch: whether the remainder carries is as good as random
    // from row to row.
    void Next() {
        q += dq;
        r += dr;
        const std::int64_t carry = r >= d;
        q += carry;
        r -= d & -carry;
    }
};

// One edge function E(X, Y) = a * (X - X0) + b * (Y - Y0) in sub-pixel units,
// positive inside. Pixels with E == 0 belong to the triangle only when the
// edge owns them; the edge with the opposite direction never does. Row by
// row it yields the first or last pixel column inside, exactly, by stepping.
struct Edge {
    std::int64_t a, b, x0, y0, bias;
    FloorDivStepper step;
    std::int64_t c = 0;  // for a == 0: the row's constant, stepped
    Edge(std::int64_t xa, std::int64_t ya, std::int64_t xb, std::int64_t yb)
        : a(yb - ya), b(xa - xb), x0(xa), y0(ya) {
        const bool owns = a > 0 || (a == 0 && b > 0);
        bias = owns ? 0 : -1;
    }
    // The inside columns satisfy A * px + C >= 0 with A = a * kSubpixel and
    // C the row's constant; C grows by b * kSubpixel from row to row.
    void Start(std::int64_t Y) {
        const std::int64_t A = a * kSubpixel;
        const std::int64_t C = a * (kSubpixel / 2 - x0) + b * (Y - y0) + bias;
        const std::int64_t dC = b * kSubpixel;
        if (A > 0) step.Init(-C, A, -dC);  // px >= ceil(-C / A)
        else if (A < 0) step.Init(C, -A, dC);  // px <= floor(C / -A)
        else {
            c = C;
            step.dq = dC;
        }
    }
    void Narrow(std::int64_t& lo, std::int64_t& hi) const {
        if (a > 0) lo = std::max(lo, step.q + (step.r != 0));
        else if (a < 0) hi = std::min(hi, step.q);
        else if (c < 0) hi = lo - 1;
    }
    void Next() {
        if (a != 0) step.Next();
        else c += step.dq;
    }
};

// f(x, y) = f0 + dx * (x - x0) + dy * (y - y0)
struct Plane {
    float f0 = 0, dx = 0, dy = 0;
    float At(float x, float y, float x0, float y0) const { return f0 + dx * (x - x0) + dy * (y - y0); }
};

struct Setup {
    float x0, y0;
    Plane z, q, r, g, b, a, s, t;
    Fixed dColor{0, 0, 0, 0};  // colour step per pixel along a row
};

Plane MakePlane(double f0, double f1, double f2, double ex1, double ey1, double ex2, double ey2, double inv) {
    Plane p;
    p.f0 = static_cast<float>(f0);
    p.dx = static_cast<float>(((f1 - f0) * ey2 - (f2 - f0) * ey1) * inv);
    p.dy = static_cast<float>(((f2 - f0) * ex1 - (f1 - f0) * ex2) * inv);
    return p;
}

constexpr std::int64_t kFixedMax = 255 * 65536;

inline std::int32_t ToFixed(float v) {
    const float c = std::clamp(v, 0.0f, 1.0f);
    return static_cast<std::int32_t>(c * (255.0f * 65536.0f) + 0.5f);
}

// The row y from column xl to xr of a triangle, its values taken at the
// first pixel's centre.
Span MakeSpan(const RasterTarget& target, const Setup& s, const SpanMode& mode, const SpanTexture* texture, int y,
              int xl, int xr, const Fixed& flat) {
    const float cy = static_cast<float>(y) + 0.5f;
    const float cx0 = static_cast<float>(xl) + 0.5f;
    Span span;
    span.n = xr - xl + 1;
    const std::size_t first = static_cast<std::size_t>(y) * target.pitch + static_cast<std::size_t>(xl);
    span.color = target.color + first;
    span.depth = target.depth + first;
    span.z0 = s.z.At(cx0, cy, s.x0, s.y0);
    span.dz = s.z.dx;
    span.c = flat;
    if (mode.gouraud) {
        span.c = {ToFixed(s.r.At(cx0, cy, s.x0, s.y0)), ToFixed(s.g.At(cx0, cy, s.x0, s.y0)),
                  ToFixed(s.b.At(cx0, cy, s.x0, s.y0)), ToFixed(s.a.At(cx0, cy, s.x0, s.y0))};
        span.dc = s.dColor;
        // The colour steps between the clamped values at both ends of the
        // span, so no pixel leaves 0..255 whatever the rounding: rounding may
        // carry the last pixel a hair outside, and then that channel steps to
        // its clamped end value instead.
        const int n = span.n;
        auto fit = [n](std::int32_t start, std::int32_t& step) {
            const std::int64_t end = start + static_cast<std::int64_t>(step) * (n - 1);
            if (end < 0 || end > kFixedMax) step = static_cast<std::int32_t>((std::clamp<std::int64_t>(end, 0, kFixedMax) - start) / std::max(1, n - 1));
        };
        fit(span.c.r, span.dc.r);
        fit(span.c.g, span.dc.g);
        fit(span.c.b, span.dc.b);
        fit(span.c.a, span.dc.a);
    }
    if (mode.texture) {
        span.texture = texture;
        span.s = s.s.At(cx0, cy, s.x0, s.y0);
        span.t = s.t.At(cx0, cy, s.x0, s.y0);
        span.ds = s.s.dx;
        span.dt = s.t.dx;
        if (mode.perspective) {
            span.q = s.q.At(cx0, cy, s.x0, s.y0);
            span.dq = s.q.dx;
        }
    }
    return span;
}

}  // namespace

std::vector<std::uint32_t> WrapTexels(const std::uint32_t* pixels, int width, int height) {
    const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    std::vector<std::uint32_t> out((w + 1) * (h + 1));
    for (std::size_t y = 0; y <= h; ++y) {
        const std::uint32_t* row = pixels + (y == h ? 0 : y) * w;
        std::uint32_t* to = out.data() + y * (w + 1);
        std::copy(row, row + w, to);
        to[w] = row[0];
    }
    return out;
}

void DrawTriangle(const RasterTarget& target, const RasterState& state, const RasterVertex& v0,
                  const RasterVertex& v1, const RasterVertex& v2) {
    auto snap = [](float v) {
        const float f = v * static_cast<float>(kSubpixel);
        return static_cast<std::int64_t>(f >= 0 ? f + 0.5f : f - 0.5f);
    };
    const RasterVertex* p[3] = {&v0, &v1, &v2};
    std::int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        if (!(std::fabs(p[i]->x) <= kGuardBand * 2) || !(std::fabs(p[i]->y) <= kGuardBand * 2)) return;
        X[i] = snap(p[i]->x);
        Y[i] = snap(p[i]->y);
    }
    std::int64_t area = (X[2] - X[0]) * (Y[1] - Y[0]) - (Y[2] - Y[0]) * (X[1] - X[0]);
    if (area == 0) return;
    if (area < 0) {
        std::swap(p[1], p[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        area = -area;
    }
    Edge edges[3] = {Edge(X[1], Y[1], X[2], Y[2]), Edge(X[2], Y[2], X[0], Y[0]), Edge(X[0], Y[0], X[1], Y[1])};

    const std::int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
    const std::int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
    const int rowLo = static_cast<int>(std::max<std::int64_t>(target.top, CeilSubpixel(minY - kSubpixel / 2)));
    const int rowHi = static_cast<int>(std::min<std::int64_t>(target.bottom - 1, FloorSubpixel(maxY - kSubpixel / 2)));
    const std::int64_t colLo = std::max<std::int64_t>(target.left, CeilSubpixel(minX - kSubpixel / 2));
    const std::int64_t colHi = std::min<std::int64_t>(target.right - 1, FloorSubpixel(maxX - kSubpixel / 2));
    if (rowLo > rowHi || colLo > colHi) return;

    // Attribute planes over the snapped positions, so that what is
    // interpolated matches what is covered.
    Setup s;
    const double x0 = static_cast<double>(X[0]) / kSubpixel, y0 = static_cast<double>(Y[0]) / kSubpixel;
    const double ex1 = static_cast<double>(X[1]) / kSubpixel - x0, ey1 = static_cast<double>(Y[1]) / kSubpixel - y0;
    const double ex2 = static_cast<double>(X[2]) / kSubpixel - x0, ey2 = static_cast<double>(Y[2]) / kSubpixel - y0;
    const double inv = 1.0 / (ex1 * ey2 - ex2 * ey1);
    s.x0 = static_cast<float>(x0);
    s.y0 = static_cast<float>(y0);
    auto plane = [&](float RasterVertex::*f) {
        return MakePlane(p[0]->*f, p[1]->*f, p[2]->*f, ex1, ey1, ex2, ey2, inv);
    };
    s.z = plane(&RasterVertex::z);
    // Equal colours at the corners interpolate to that colour everywhere:
    // the flat path draws the same pixels for less.
    auto sameColor = [](const RasterVertex& a, const RasterVertex& b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    const bool gouraud = state.gouraud && !(sameColor(v0, v1) && sameColor(v0, v2));
    if (gouraud) {
        s.r = plane(&RasterVertex::r);
        s.g = plane(&RasterVertex::g);
        s.b = plane(&RasterVertex::b);
        s.a = plane(&RasterVertex::a);
        auto step = [](float dx) { return static_cast<std::int32_t>(dx * (255.0f * 65536.0f)); };
        s.dColor = {step(s.r.dx), step(s.g.dx), step(s.b.dx), step(s.a.dx)};
    }
    SpanMode mode;
    mode.texture = state.texture && state.texture->pixels && state.texture->width > 0 && state.texture->height > 0;
    mode.blend = state.blend;
    mode.gouraud = gouraud;
    mode.perspective = mode.texture && state.perspective;
    const bool persp = mode.perspective;
    if (mode.texture) {
        if (persp) {
            s.q = plane(&RasterVertex::q);
            s.s = MakePlane(p[0]->u * p[0]->q, p[1]->u * p[1]->q, p[2]->u * p[2]->q, ex1, ey1, ex2, ey2, inv);
            s.t = MakePlane(p[0]->v * p[0]->q, p[1]->v * p[1]->q, p[2]->v * p[2]->q, ex1, ey1, ex2, ey2, inv);
        } else {
            s.s = plane(&RasterVertex::u);
            s.t = plane(&RasterVertex::v);
        }
    }
    // Flat colour comes from the first vertex as given, before any reordering.
    const Fixed flat{ToFixed(v0.r), ToFixed(v0.g), ToFixed(v0.b), ToFixed(v0.a)};
    const SpanFill fill = PickSpanFill(BestSpanLevel(), mode);
    const SpanTexture texture = mode.texture ? SpanTexture(*state.texture) : SpanTexture();

    const std::int64_t firstRow = static_cast<std::int64_t>(rowLo) * kSubpixel + kSubpixel / 2;
    for (Edge& e : edges) e.Start(firstRow);
    for (int y = rowLo; y <= rowHi; ++y) {
        std::int64_t lo = colLo, hi = colHi;
        for (const Edge& e : edges) e.Narrow(lo, hi);
        if (lo <= hi) fill(MakeSpan(target, s, mode, &texture, y, static_cast<int>(lo), static_cast<int>(hi), flat));
        for (Edge& e : edges) e.Next();
    }
}

}  // namespace rm
