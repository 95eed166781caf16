#include "platform/rm/Rasterizer.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace rm {

namespace {

// floor(n / d) for d > 0. A 64-bit integer division costs as much as the
// rest of a small triangle's set-up: the quotient comes from a double
// division (operands stay far below 2^53) and is corrected to be exact.
inline std::int64_t FloorDiv(std::int64_t n, std::int64_t d) {
    std::int64_t q = static_cast<std::int64_t>(std::floor(static_cast<double>(n) / static_cast<double>(d)));
    if (q * d > n) --q;
    else if ((q + 1) * d <= n) ++q;
    return q;
}
std::int64_t CeilDiv(std::int64_t n, std::int64_t d) { return -FloorDiv(-n, d); }

// floor(n / d) for d > 0, stepped along n += step without dividing again.
struct FloorDivStepper {
    std::int64_t q = 0, r = 0, dq = 0, dr = 0, d = 1;
    void Init(std::int64_t n, std::int64_t den, std::int64_t step) {
        d = den;
        q = FloorDiv(n, d);
        r = n - q * d;
        dq = FloorDiv(step, d);
        dr = step - dq * d;
    }
    void Next() {
        q += dq;
        r += dr;
        if (r >= d) {
            r -= d;
            ++q;
        }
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

// Bilinear fetch at texel coordinates in 16.16 fixed point (texel centres
// at .5), wrapping.
struct Sampler {
    const std::uint32_t* pixels;
    std::int64_t width, height;
    bool pow2;
    explicit Sampler(const RasterTexture& t)
        : pixels(t.pixels), width(t.width), height(t.height),
          pow2((t.width & (t.width - 1)) == 0 && (t.height & (t.height - 1)) == 0) {}

    // The filtered texel times colour (0x00AA00RR00GG00BB in 16-bit lanes,
    // each 0..255), rounded exactly as t * c / 255.
    __attribute__((always_inline)) inline std::uint32_t FetchModulated(std::int64_t U, std::int64_t V,
                                                                       __m128i color) const {
        std::int64_t x0 = U >> 16, y0 = V >> 16;
        const int fx = static_cast<int>((U >> 8) & 255), fy = static_cast<int>((V >> 8) & 255);
        std::int64_t x1, y1;
        if (pow2) {
            x0 &= width - 1;
            y0 &= height - 1;
            x1 = (x0 + 1) & (width - 1);
            y1 = (y0 + 1) & (height - 1);
        } else {
            x0 %= width;
            if (x0 < 0) x0 += width;
            y0 %= height;
            if (y0 < 0) y0 += height;
            x1 = x0 + 1 == width ? 0 : x0 + 1;
            y1 = y0 + 1 == height ? 0 : y0 + 1;
        }
        const std::uint32_t* r0 = pixels + y0 * width;
        const std::uint32_t* r1 = pixels + y1 * width;
        const __m128i zero = _mm_setzero_si128();
        // Both rows side by side: left texels in the low half, right in the high.
        const __m128i top = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(r0[x0])), zero);
        const __m128i topR = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(r0[x1])), zero);
        const __m128i bot = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(r1[x0])), zero);
        const __m128i botR = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(r1[x1])), zero);
        const __m128i left = _mm_unpacklo_epi64(top, bot), right = _mm_unpacklo_epi64(topR, botR);
        const __m128i wx = _mm_set1_epi16(static_cast<short>(fx)), wx0 = _mm_set1_epi16(static_cast<short>(256 - fx));
        // Each lane at most 255 * 256: fits 16 bits unsigned.
        const __m128i h = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(left, wx0), _mm_mullo_epi16(right, wx)), 8);
        const __m128i hb = _mm_unpackhi_epi64(h, h);
        const __m128i wy = _mm_set1_epi16(static_cast<short>(fy)), wy0 = _mm_set1_epi16(static_cast<short>(256 - fy));
        const __m128i v = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(h, wy0), _mm_mullo_epi16(hb, wy)), 8);
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(v, color), _mm_set1_epi16(128));
        t = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
        return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(t, zero)));
    }
};

// Texture coordinates to 16.16 fixed texels; far-off coordinates are first
// brought near the texture so that nothing overflows.
inline std::int64_t ToTexel(float u, std::int64_t size) {
    if (!(std::fabs(u) < 1e6f)) u = std::isfinite(u) ? std::fmod(u, 1.0f) : 0.0f;
    return static_cast<std::int64_t>((static_cast<double>(u) * static_cast<double>(size) - 0.5) * 65536.0);
}

// Colour as 8.16 fixed point per channel.
struct Fixed {
    std::int32_t r, g, b, a;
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

inline std::uint32_t Channel(std::uint32_t c, int shift) { return (c >> shift) & 255u; }

constexpr std::int64_t kFixedMax = 255 * 65536;

inline std::int32_t ToFixed(float v) {
    const float c = std::clamp(v, 0.0f, 1.0f);
    return static_cast<std::int32_t>(c * (255.0f * 65536.0f) + 0.5f);
}

inline std::uint32_t Over(std::uint32_t src, std::uint32_t dst) {
    const std::uint32_t k = 255 - (src >> 24);
    auto mix = [&](int shift) { return std::min<std::uint32_t>(255, Channel(src, shift) + (Channel(dst, shift) * k + 127) / 255); };
    return (mix(24) << 24) | (mix(16) << 16) | (mix(8) << 8) | mix(0);
}

template <bool kTex, bool kBlend, bool kGouraud, bool kPersp>
void FillSpan(const RasterTarget& target, const RasterState& state, const Setup& s, int y, int xl, int xr,
              const Fixed& flat) {
    const float cy = static_cast<float>(y) + 0.5f;
    const float cx0 = static_cast<float>(xl) + 0.5f;
    const int n = xr - xl + 1;
    std::uint32_t* color = target.color + static_cast<std::size_t>(y) * target.pitch;
    float* depth = target.depth + static_cast<std::size_t>(y) * target.pitch;

    // Depth at pixel i of the span is z0 + i * dz, computed alike by the
    // four-wide and the one-wide loop.
    const float z0 = s.z.At(cx0, cy, s.x0, s.y0);
    const float dz = s.z.dx;

    // Colour steps between the clamped values at both ends of the span, so
    // no pixel leaves 0..255 whatever the rounding.
    Fixed c = flat, dc{0, 0, 0, 0};
    if constexpr (kGouraud) {
        c = {ToFixed(s.r.At(cx0, cy, s.x0, s.y0)), ToFixed(s.g.At(cx0, cy, s.x0, s.y0)),
             ToFixed(s.b.At(cx0, cy, s.x0, s.y0)), ToFixed(s.a.At(cx0, cy, s.x0, s.y0))};
        dc = s.dColor;
        // Rounding may carry the last pixel a hair outside 0..255: then that
        // channel steps to its clamped end value instead.
        auto fit = [n](std::int32_t start, std::int32_t& step) {
            const std::int64_t end = start + static_cast<std::int64_t>(step) * (n - 1);
            if (end < 0 || end > kFixedMax) step = static_cast<std::int32_t>((std::clamp<std::int64_t>(end, 0, kFixedMax) - start) / std::max(1, n - 1));
        };
        fit(c.r, dc.r);
        fit(c.g, dc.g);
        fit(c.b, dc.b);
        fit(c.a, dc.a);
    }
    // Texture coordinates in fixed point, stepped linearly over runs of
    // kRun pixels; with perspective the ends of each run are exact.
    constexpr int kRun = 8;
    std::int64_t U = 0, V = 0, dU = 0, dV = 0;
    float ss = 0, st = 0, sq = 0;
    int runLeft = 0;
    const Sampler sampler = kTex ? Sampler(*state.texture) : Sampler(RasterTexture{nullptr, 1, 1});
    if constexpr (kTex) {
        ss = s.s.At(cx0, cy, s.x0, s.y0);
        st = s.t.At(cx0, cy, s.x0, s.y0);
        if constexpr (kPersp) {
            sq = s.q.At(cx0, cy, s.x0, s.y0);
        } else {
            U = ToTexel(ss, sampler.width);
            V = ToTexel(st, sampler.height);
            dU = static_cast<std::int64_t>(static_cast<double>(s.s.dx) * static_cast<double>(sampler.width) * 65536.0);
            dV = static_cast<std::int64_t>(static_cast<double>(s.t.dx) * static_cast<double>(sampler.height) * 65536.0);
        }
    }
    int x = xl;
    if constexpr (!kTex && !kBlend) {
        // Opaque colour: four pixels at a time.
        auto ramp = [](std::int32_t v, std::int32_t d) { return _mm_setr_epi32(v, v + d, v + 2 * d, v + 3 * d); };
        __m128i vr = ramp(c.r, dc.r), vg = ramp(c.g, dc.g), vb = ramp(c.b, dc.b);
        const __m128i step4r = _mm_set1_epi32(dc.r * 4), step4g = _mm_set1_epi32(dc.g * 4), step4b = _mm_set1_epi32(dc.b * 4);
        const __m128 laneF = _mm_setr_ps(0, 1, 2, 3);
        const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        for (; x + 3 <= xr; x += 4) {
            const float i = static_cast<float>(x - xl);
            const __m128 z = _mm_add_ps(_mm_set1_ps(z0), _mm_mul_ps(_mm_add_ps(_mm_set1_ps(i), laneF), _mm_set1_ps(dz)));
            const __m128 old = _mm_loadu_ps(depth + x);
            const __m128 closer = _mm_cmplt_ps(z, old);
            const int m = _mm_movemask_ps(closer);
            if (m) {
                const __m128i px = _mm_or_si128(
                    _mm_or_si128(opaque, _mm_slli_epi32(_mm_srli_epi32(vr, 16), 16)),
                    _mm_or_si128(_mm_slli_epi32(_mm_srli_epi32(vg, 16), 8), _mm_srli_epi32(vb, 16)));
                const __m128i mask = _mm_castps_si128(closer);
                __m128i* dst = reinterpret_cast<__m128i*>(color + x);
                const __m128i was = _mm_loadu_si128(dst);
                _mm_storeu_si128(dst, _mm_or_si128(_mm_and_si128(mask, px), _mm_andnot_si128(mask, was)));
                _mm_storeu_ps(depth + x, _mm_or_ps(_mm_and_ps(closer, z), _mm_andnot_ps(closer, old)));
            }
            vr = _mm_add_epi32(vr, step4r);
            vg = _mm_add_epi32(vg, step4g);
            vb = _mm_add_epi32(vb, step4b);
        }
        const std::int32_t done = x - xl;
        c.r += dc.r * done;
        c.g += dc.g * done;
        c.b += dc.b * done;
        c.a += dc.a * done;
    }
    for (; x <= xr; ++x) {
        const float z = z0 + static_cast<float>(x - xl) * dz;
        if constexpr (kTex && kPersp) {
            if (runLeft == 0) {
                runLeft = std::min(kRun, xr - x + 1);
                const float w0 = sq > 0 ? 1.0f / sq : 0.0f;
                const float u0 = ss * w0, v0 = st * w0;
                ss += s.s.dx * static_cast<float>(runLeft);
                st += s.t.dx * static_cast<float>(runLeft);
                sq += s.q.dx * static_cast<float>(runLeft);
                const float w1 = sq > 0 ? 1.0f / sq : 0.0f;
                const float u1 = ss * w1, v1 = st * w1;
                U = ToTexel(u0, sampler.width);
                V = ToTexel(v0, sampler.height);
                dU = (ToTexel(u1, sampler.width) - U) / runLeft;
                dV = (ToTexel(v1, sampler.height) - V) / runLeft;
            }
            --runLeft;
        }
        if (z < depth[x]) {
            std::uint32_t r = static_cast<std::uint32_t>(c.r) >> 16, g = static_cast<std::uint32_t>(c.g) >> 16;
            std::uint32_t b = static_cast<std::uint32_t>(c.b) >> 16, a = static_cast<std::uint32_t>(c.a) >> 16;
            std::uint32_t px;
            if constexpr (kTex) {
                px = sampler.FetchModulated(U, V, _mm_setr_epi16(static_cast<short>(b), static_cast<short>(g),
                                                                  static_cast<short>(r), static_cast<short>(a), 0, 0, 0, 0));
            } else {
                px = (a << 24) | (((r * a + 127) / 255) << 16) | (((g * a + 127) / 255) << 8) | ((b * a + 127) / 255);
            }
            if constexpr (kBlend) {
                color[x] = Over(px, color[x]);
            } else {
                if constexpr (kTex) color[x] = 0xFF000000u | px;
                else color[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
                depth[x] = z;
            }
        }
        if constexpr (kGouraud) {
            c.r += dc.r;
            c.g += dc.g;
            c.b += dc.b;
            c.a += dc.a;
        }
        if constexpr (kTex) {
            U += dU;
            V += dV;
        }
    }
}

using SpanFn = void (*)(const RasterTarget&, const RasterState&, const Setup&, int, int, int, const Fixed&);

template <bool kTex, bool kBlend>
SpanFn PickShading(bool gouraud, bool persp) {
    if (gouraud) return persp ? FillSpan<kTex, kBlend, true, true> : FillSpan<kTex, kBlend, true, false>;
    return persp ? FillSpan<kTex, kBlend, false, true> : FillSpan<kTex, kBlend, false, false>;
}

SpanFn PickSpan(bool tex, bool blend, bool gouraud, bool persp) {
    if (tex) return blend ? PickShading<true, true>(gouraud, persp) : PickShading<true, false>(gouraud, persp);
    return blend ? PickShading<false, true>(gouraud, false) : PickShading<false, false>(gouraud, false);
}

}  // namespace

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
    const int rowLo = static_cast<int>(std::max<std::int64_t>(target.top, CeilDiv(minY - kSubpixel / 2, kSubpixel)));
    const int rowHi = static_cast<int>(std::min<std::int64_t>(target.bottom - 1, FloorDiv(maxY - kSubpixel / 2, kSubpixel)));
    const std::int64_t colLo = std::max<std::int64_t>(target.left, CeilDiv(minX - kSubpixel / 2, kSubpixel));
    const std::int64_t colHi = std::min<std::int64_t>(target.right - 1, FloorDiv(maxX - kSubpixel / 2, kSubpixel));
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
    const bool tex = state.texture && state.texture->pixels && state.texture->width > 0 && state.texture->height > 0;
    const bool persp = tex && state.perspective;
    if (tex) {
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
    const SpanFn span = PickSpan(tex, state.blend, gouraud, persp);

    const std::int64_t firstRow = static_cast<std::int64_t>(rowLo) * kSubpixel + kSubpixel / 2;
    for (Edge& e : edges) e.Start(firstRow);
    for (int y = rowLo; y <= rowHi; ++y) {
        std::int64_t lo = colLo, hi = colHi;
        for (const Edge& e : edges) e.Narrow(lo, hi);
        if (lo <= hi) span(target, state, s, y, static_cast<int>(lo), static_cast<int>(hi), flat);
        for (Edge& e : edges) e.Next();
    }
}

}  // namespace rm
