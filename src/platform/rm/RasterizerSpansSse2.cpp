// Span fill four pixels at a time with SSE2, which every x86-64 has. Two
// channels share each 32-bit lane (blue and red, green and alpha, one per
// 16-bit half), so one multiply serves two channels and no product carries
// into the next. Texels are fetched one by one.
#include "platform/rm/RasterizerSpans.h"

#include "platform/rm/RasterizerTexels.h"

#include <emmintrin.h>

namespace rm {

namespace {

using namespace spans;

// (a * wa + b * wb) >> 8 per 16-bit lane; every sum stays below 2^16.
inline __m128i Lerp16(__m128i a, __m128i b, __m128i wa, __m128i wb) {
    // The weights add up to 256, so the largest sum is 255 * 256 = 65280. The shift truncates: 10
    // and 20 weighted 192 and 64 give 3200 >> 8 = 12.
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, wa), _mm_mullo_epi16(b, wb)), 8);
}

// floor(x / 255) per 16-bit lane for x <= 65279.
inline __m128i Div255(__m128i x) {
    // At the limit 65279 the sum is 65279 + 1 + 254 = 65534, giving 255; an x of 65280 would reach
    // 65536 and wrap to 0.
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// A weight 0..255 per pixel into both 16-bit halves, with its complement to 256.
inline void Weights(__m128i f, __m128i& w, __m128i& w0) {
    w = _mm_or_si128(f, _mm_slli_epi32(f, 16));
    // A weight of 0 has the complement 256, which needs nine bits but leaves the first texel
    // exactly as it was after Lerp16's shift.
    w0 = _mm_sub_epi16(_mm_set1_epi16(256), w);
}

// Four bilinear samples times colour (colour as (b, r) and (g, a) pairs).
inline __m128i FilterModulate(__m128i tl, __m128i tr, __m128i bl, __m128i br, __m128i fx, __m128i fy, __m128i colBR,
                              __m128i colGA) {
    const __m128i low = _mm_set1_epi32(0x00FF00FF);
    __m128i wx, wx0, wy, wy0;
    Weights(fx, wx, wx0);
    Weights(fy, wy, wy0);
    // Rows are blended first, then the two results by fy. Each Lerp16 truncates, so swapping the
    // directions could change pixels.
    const __m128i topBR = Lerp16(_mm_and_si128(tl, low), _mm_and_si128(tr, low), wx0, wx);
    const __m128i topGA = Lerp16(_mm_srli_epi16(tl, 8), _mm_srli_epi16(tr, 8), wx0, wx);
    const __m128i botBR = Lerp16(_mm_and_si128(bl, low), _mm_and_si128(br, low), wx0, wx);
    const __m128i botGA = Lerp16(_mm_srli_epi16(bl, 8), _mm_srli_epi16(br, 8), wx0, wx);
    const __m128i bias = _mm_set1_epi16(128);
    __m128i br2 = _mm_add_epi16(_mm_mullo_epi16(Lerp16(topBR, botBR, wy0, wy), colBR), bias);
    __m128i ga2 = _mm_add_epi16(_mm_mullo_epi16(Lerp16(topGA, botGA, wy0, wy), colGA), bias);
    // With the 128 added above, this divides by 255 to the nearest integer: 200 * 128 + 128 =
    // 25728, plus 25728 >> 8 = 100, then >> 8 gives 100. The largest input, 255 * 255 + 128, still
    // fits 16 bits.
    br2 = _mm_srli_epi16(_mm_add_epi16(br2, _mm_srli_epi16(br2, 8)), 8);
    ga2 = _mm_srli_epi16(_mm_add_epi16(ga2, _mm_srli_epi16(ga2, 8)), 8);
    return _mm_or_si128(br2, _mm_slli_epi16(ga2, 8));
}

// Untextured colour premultiplied by its alpha; alpha itself times 255 / 255.
inline __m128i Premultiply(__m128i colBR, __m128i colGA) {
    const __m128i a = _mm_srli_epi32(colGA, 16);
    // Adding 127 makes Div255 round to nearest; 255 * 255 + 127 = 65152 stays within its range.
    const __m128i bias = _mm_set1_epi16(127);
    const __m128i br2 = Div255(_mm_add_epi16(_mm_mullo_epi16(colBR, _mm_or_si128(a, _mm_slli_epi32(a, 16))), bias));
    const __m128i ga2 =
        Div255(_mm_add_epi16(_mm_mullo_epi16(colGA, _mm_or_si128(a, _mm_set1_epi32(255 << 16))), bias));
    return _mm_or_si128(br2, _mm_slli_epi16(ga2, 8));
}

// Source over target for a premultiplied source: the target is scaled by 255 minus the source
// alpha, then the source is added. Alpha 255 leaves nothing of the target and alpha 0 keeps it
// exactly. The clamp matters because FilterModulate does not hold a channel at or below its alpha:
// 255 over 255 at alpha 128 sums to 382.
inline __m128i Over(__m128i src, __m128i dst) {
    const __m128i low = _mm_set1_epi32(0x00FF00FF);
    const __m128i k = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(src, 24));
    const __m128i k2 = _mm_or_si128(k, _mm_slli_epi32(k, 16));
    const __m128i bias = _mm_set1_epi16(127), top = _mm_set1_epi16(255);
    const __m128i br2 = _mm_add_epi16(Div255(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(dst, low), k2), bias)),
                                      _mm_and_si128(src, low));
    const __m128i ga2 = _mm_add_epi16(Div255(_mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(dst, 8), k2), bias)),
                                      _mm_srli_epi16(src, 8));
    // Sums stay below 2^15, so the signed minimum serves.
    return _mm_or_si128(_mm_min_epi16(br2, top), _mm_slli_epi16(_mm_min_epi16(ga2, top), 8));
}

// Takes a where mask bits are set and b elsewhere. Lanes of the mask must be all ones or all
// zeros, as SSE2 comparisons leave them.
inline __m128i Select(__m128i mask, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// The colours of four neighbouring pixels.
template <bool kGouraud>
struct Colors4 {
    __m128i stepR, stepG, stepB, stepA;  // 0, 1, 2, 3 times the step
    explicit Colors4(const Span& s) {
        // Without gouraud the steps stay unset, and At does not read them.
        if constexpr (kGouraud) {
            stepR = _mm_setr_epi32(0, s.dc.r, 2 * s.dc.r, 3 * s.dc.r);
            stepG = _mm_setr_epi32(0, s.dc.g, 2 * s.dc.g, 3 * s.dc.g);
            stepB = _mm_setr_epi32(0, s.dc.b, 2 * s.dc.b, 3 * s.dc.b);
            stepA = _mm_setr_epi32(0, s.dc.a, 2 * s.dc.a, 3 * s.dc.a);
        }
    }
    // Pixels i .. i + 3 as (b, r) and (g, a) pairs.
    void At(const Span& s, int i, __m128i& br, __m128i& ga) const {
        // The colour is worked out afresh from the pixel index, so groups can start at any pixel
        // and skipped groups leave no state behind.
        const Fixed c = ColorAt<kGouraud>(s, i);
        __m128i r = _mm_set1_epi32(c.r), g = _mm_set1_epi32(c.g), b = _mm_set1_epi32(c.b), a = _mm_set1_epi32(c.a);
        if constexpr (kGouraud) {
            r = _mm_add_epi32(r, stepR);
            g = _mm_add_epi32(g, stepG);
            b = _mm_add_epi32(b, stepB);
            a = _mm_add_epi32(a, stepA);
        }
        // The high half of an 8.16 value is its whole part, so red and alpha are only masked while
        // blue and green shift down; 128.5 becomes 128.
        const __m128i high = _mm_set1_epi32(static_cast<int>(0xFFFF0000u));
        br = _mm_or_si128(_mm_and_si128(r, high), _mm_srli_epi32(b, 16));
        ga = _mm_or_si128(_mm_and_si128(a, high), _mm_srli_epi32(g, 16));
    }
};

template <bool kTex, bool kBlend, bool kGouraud, bool kPersp>
struct Sse2Loop {
    // Pixels i .. i + 3, texture coordinates U + k * dU, V + k * dV.
    static void Group(const Span& s, const Colors4<kGouraud>& colors, int i, std::int64_t U, std::int64_t V,
                      std::int64_t dU, std::int64_t dV) {
        // Depth comes from the pixel index rather than a running sum, so rounding errors do not
        // build up along the row.
        const __m128 z = _mm_add_ps(_mm_set1_ps(s.z0), _mm_mul_ps(_mm_add_ps(_mm_set1_ps(static_cast<float>(i)),
                                                                             _mm_setr_ps(0, 1, 2, 3)),
                                                                  _mm_set1_ps(s.dz)));
        const __m128 old = _mm_loadu_ps(s.depth + i);
        // Strictly less: a pixel at equal depth keeps what is already there.
        const __m128 closer = _mm_cmplt_ps(z, old);
        if (!_mm_movemask_ps(closer)) return;
        const __m128i mask = _mm_castps_si128(closer);
        __m128i br, ga;
        colors.At(s, i, br, ga);
        __m128i px;
        if constexpr (kTex) {
            const SpanTexture& t = *s.texture;
            TexelQuad q[4];
            // Texels are fetched for all four pixels even if just one passed the depth test;
            // Select drops the others at the store.
            for (int k = 0; k < 4; ++k) q[k] = Around(t, Advance(U, dU, k), Advance(V, dV, k));
            auto texels = [&](std::int64_t TexelQuad::*corner) {
                return _mm_setr_epi32(static_cast<int>(t.pixels[q[0].*corner]), static_cast<int>(t.pixels[q[1].*corner]),
                                      static_cast<int>(t.pixels[q[2].*corner]), static_cast<int>(t.pixels[q[3].*corner]));
            };
            px = FilterModulate(texels(&TexelQuad::topLeft), texels(&TexelQuad::topRight),
                                texels(&TexelQuad::bottomLeft), texels(&TexelQuad::bottomRight),
                                _mm_setr_epi32(q[0].fx, q[1].fx, q[2].fx, q[3].fx),
                                _mm_setr_epi32(q[0].fy, q[1].fy, q[2].fy, q[3].fy), br, ga);
        } else if constexpr (kBlend) {
            // Over expects a premultiplied source. Texels already are, so only plain colour needs
            // this step.
            px = Premultiply(br, ga);
        } else {
            px = _mm_or_si128(br, _mm_slli_epi32(ga, 8));  // alpha is made opaque below
        }
        __m128i* dst = reinterpret_cast<__m128i*>(s.color + i);
        // The store writes all four pixels, so those that failed the test must get their old
        // values back. This also means four pixels must remain in the span, which Fill ensures.
        const __m128i was = _mm_loadu_si128(dst);
        if constexpr (kBlend) {
            _mm_storeu_si128(dst, Select(mask, Over(px, was), was));
        } else {
            _mm_storeu_si128(dst, Select(mask, _mm_or_si128(px, _mm_set1_epi32(static_cast<int>(0xFF000000u))), was));
            _mm_storeu_ps(s.depth + i, _mm_or_ps(_mm_and_ps(closer, z), _mm_andnot_ps(closer, old)));
        }
    }

    static void Fill(const Span& s) {
        const Colors4<kGouraud> colors(s);
        if constexpr (kTex) {
            TexelWalk walk(s, kPersp);
            std::int64_t U, V, dU, dV;
            for (int i = 0; i < s.n;) {
                // Each run has its own start and step, so a group must not reach across two runs.
                // The walk carries state from run to run and has to be called in pixel order.
                const int run = walk.Next(s.n - i, U, V, dU, dV);
                int k = 0;
                for (; k + 4 <= run; k += 4) Group(s, colors, i + k, Advance(U, dU, k), Advance(V, dV, k), dU, dV);
                // The one to three pixels left in a run go singly: a run of 5 is one group and one
                // pixel.
                for (; k < run; ++k)
                    PlainPixel<true, kBlend>(s, i + k, ColorAt<kGouraud>(s, i + k), Advance(U, dU, k), Advance(V, dV, k));
                i += run;
            }
        } else {
            int i = 0;
            // Ten pixels make groups at 0 and 4, then pixels 8 and 9 singly; an empty span draws
            // nothing.
            for (; i + 4 <= s.n; i += 4) Group(s, colors, i, 0, 0, 0, 0);
            for (; i < s.n; ++i) PlainPixel<false, kBlend>(s, i, ColorAt<kGouraud>(s, i), 0, 0);
        }
    }
};

}  // namespace

// Avx2Loop also calls this for textures with more than INT_MAX texels, so the loops here must keep
// indexing texels with 64 bits.
SpanFill Sse2SpanFill(const SpanMode& m) {
    return PickLoop<Sse2Loop>(m);
}

}  // namespace rm
