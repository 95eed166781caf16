// Span fill eight pixels at a time with AVX2, for processors that have it
// (the build targets plain x86-64, so these loops are chosen at run time).
// A run of texture coordinates is exactly one vector; its texels come in by
// gathers, and the filter works on two channels per 32-bit lane as the SSE2
// loops do. The last, shorter run of a span is masked rather than done pixel
// by pixel.
#include "platform/rm/RasterizerSpans.h"

#include "platform/rm/RasterizerTexels.h"

#include <immintrin.h>

#include <climits>

#define POMREL_RM_AVX2 __attribute__((target("avx2")))
// The helpers of the loops, inlined whatever the compiler's size heuristics say.
#define POMREL_RM_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

namespace rm {

namespace {

using namespace spans;

POMREL_RM_AVX2_INLINE __m256i Lanes() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }

// (a * wa + b * wb) >> 8 per 16-bit lane; every sum stays below 2^16.
POMREL_RM_AVX2_INLINE __m256i Lerp16(__m256i a, __m256i b, __m256i wa, __m256i wb) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, wa), _mm256_mullo_epi16(b, wb)), 8);
}

// floor(x / 255) per 16-bit lane for x <= 65279.
POMREL_RM_AVX2_INLINE __m256i Div255(__m256i x) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, _mm256_set1_epi16(1)), _mm256_srli_epi16(x, 8)), 8);
}

// A weight 0..255 per pixel into both 16-bit halves, with its complement to 256.
POMREL_RM_AVX2_INLINE void Weights(__m256i f, __m256i& w, __m256i& w0) {
    w = _mm256_or_si256(f, _mm256_slli_epi32(f, 16));
    w0 = _mm256_sub_epi16(_mm256_set1_epi16(256), w);
}

// The four texels around each of eight samples, and the samples' weights.
struct Texels8 {
    __m256i tl, tr, bl, br, fx, fy;
};

// Eight bilinear samples times colour (colour as (b, r) and (g, a) pairs).
POMREL_RM_AVX2_INLINE __m256i FilterModulate(const Texels8& q, __m256i colBR, __m256i colGA) {
    const __m256i low = _mm256_set1_epi32(0x00FF00FF);
    __m256i wx, wx0, wy, wy0;
    Weights(q.fx, wx, wx0);
    Weights(q.fy, wy, wy0);
    const __m256i topBR = Lerp16(_mm256_and_si256(q.tl, low), _mm256_and_si256(q.tr, low), wx0, wx);
    const __m256i topGA = Lerp16(_mm256_srli_epi16(q.tl, 8), _mm256_srli_epi16(q.tr, 8), wx0, wx);
    const __m256i botBR = Lerp16(_mm256_and_si256(q.bl, low), _mm256_and_si256(q.br, low), wx0, wx);
    const __m256i botGA = Lerp16(_mm256_srli_epi16(q.bl, 8), _mm256_srli_epi16(q.br, 8), wx0, wx);
    const __m256i bias = _mm256_set1_epi16(128);
    __m256i br2 = _mm256_add_epi16(_mm256_mullo_epi16(Lerp16(topBR, botBR, wy0, wy), colBR), bias);
    __m256i ga2 = _mm256_add_epi16(_mm256_mullo_epi16(Lerp16(topGA, botGA, wy0, wy), colGA), bias);
    br2 = _mm256_srli_epi16(_mm256_add_epi16(br2, _mm256_srli_epi16(br2, 8)), 8);
    ga2 = _mm256_srli_epi16(_mm256_add_epi16(ga2, _mm256_srli_epi16(ga2, 8)), 8);
    return _mm256_or_si256(br2, _mm256_slli_epi16(ga2, 8));
}

// Untextured colour premultiplied by its alpha; alpha itself times 255 / 255.
POMREL_RM_AVX2_INLINE __m256i Premultiply(__m256i colBR, __m256i colGA) {
    const __m256i a = _mm256_srli_epi32(colGA, 16);
    const __m256i bias = _mm256_set1_epi16(127);
    const __m256i br2 =
        Div255(_mm256_add_epi16(_mm256_mullo_epi16(colBR, _mm256_or_si256(a, _mm256_slli_epi32(a, 16))), bias));
    const __m256i ga2 =
        Div255(_mm256_add_epi16(_mm256_mullo_epi16(colGA, _mm256_or_si256(a, _mm256_set1_epi32(255 << 16))), bias));
    return _mm256_or_si256(br2, _mm256_slli_epi16(ga2, 8));
}

POMREL_RM_AVX2_INLINE __m256i Over(__m256i src, __m256i dst) {
    const __m256i low = _mm256_set1_epi32(0x00FF00FF);
    const __m256i k = _mm256_sub_epi32(_mm256_set1_epi32(255), _mm256_srli_epi32(src, 24));
    const __m256i k2 = _mm256_or_si256(k, _mm256_slli_epi32(k, 16));
    const __m256i bias = _mm256_set1_epi16(127), top = _mm256_set1_epi16(255);
    const __m256i br2 = _mm256_add_epi16(
        Div255(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(dst, low), k2), bias)), _mm256_and_si256(src, low));
    const __m256i ga2 = _mm256_add_epi16(
        Div255(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(dst, 8), k2), bias)), _mm256_srli_epi16(src, 8));
    return _mm256_or_si256(_mm256_min_epu16(br2, top), _mm256_slli_epi16(_mm256_min_epu16(ga2, top), 8));
}

// How the texels of a run are found: in the wrapped layout, where a texel
// and its right neighbour are one 64-bit load, with texel coordinates in
// 32-bit lanes, either masked (sizes powers of two up to 2^16) or wrapped by
// one step (other sizes below 2^14, while a run moves less than the size);
// else sample by sample, as the plain loop does.
enum class Addressing { Pow2, Near, Each };

Addressing AddressingOf(const SpanTexture& t) {
    if (!t.wrapped || (t.width + 1) * (t.height + 1) > INT_MAX) return Addressing::Each;
    if (t.pow2 && t.width <= 65536 && t.height <= 65536) return Addressing::Pow2;
    if (!t.pow2 && t.width < 16384 && t.height < 16384) return Addressing::Near;
    return Addressing::Each;
}

// start + k * step in lane k, modulo 2^32: texel coordinates need no more
// bits for the masks and weights taken from them.
POMREL_RM_AVX2_INLINE __m256i LaneSteps(std::int64_t start, std::int64_t step) {
    return _mm256_add_epi32(_mm256_set1_epi32(static_cast<std::int32_t>(start)),
                            _mm256_mullo_epi32(Lanes(), _mm256_set1_epi32(static_cast<std::int32_t>(step))));
}

POMREL_RM_AVX2_INLINE __m256i Fraction(__m256i u) {
    return _mm256_and_si256(_mm256_srli_epi32(u, 8), _mm256_set1_epi32(255));
}

POMREL_RM_AVX2_INLINE __m256 GatherPairs(const long long* base, __m128i idx) {
    return _mm256_castsi256_ps(_mm256_i32gather_epi64(base, idx, 4));
}

// The texel pairs at the given indices of the wrapped layout and the pairs
// one row below. Pixels 0, 1, 4, 5 share one gather and 2, 3, 6, 7 the
// other, so that one shuffle per 128-bit half parts left from right texels
// in pixel order.
POMREL_RM_AVX2_INLINE void FetchPairs(const SpanTexture& t, __m256i top, Texels8& q) {
    const long long* base = reinterpret_cast<const long long*>(t.wrapped);
    const __m256i order = _mm256_permute4x64_epi64(top, 0xD8);
    const __m256i below = _mm256_add_epi32(order, _mm256_set1_epi32(static_cast<int>(t.width + 1)));
    const __m256 t0 = GatherPairs(base, _mm256_castsi256_si128(order));
    const __m256 t1 = GatherPairs(base, _mm256_extracti128_si256(order, 1));
    const __m256 b0 = GatherPairs(base, _mm256_castsi256_si128(below));
    const __m256 b1 = GatherPairs(base, _mm256_extracti128_si256(below, 1));
    q.tl = _mm256_castps_si256(_mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(2, 0, 2, 0)));
    q.tr = _mm256_castps_si256(_mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 1, 3, 1)));
    q.bl = _mm256_castps_si256(_mm256_shuffle_ps(b0, b1, _MM_SHUFFLE(2, 0, 2, 0)));
    q.br = _mm256_castps_si256(_mm256_shuffle_ps(b0, b1, _MM_SHUFFLE(3, 1, 3, 1)));
}

POMREL_RM_AVX2_INLINE Texels8 FetchPow2(const SpanTexture& t, std::int64_t U, std::int64_t V, std::int64_t dU,
                                        std::int64_t dV) {
    const __m256i u = LaneSteps(U, dU), v = LaneSteps(V, dV);
    const __m256i x = _mm256_and_si256(_mm256_srli_epi32(u, 16), _mm256_set1_epi32(static_cast<int>(t.width - 1)));
    const __m256i y = _mm256_and_si256(_mm256_srli_epi32(v, 16), _mm256_set1_epi32(static_cast<int>(t.height - 1)));
    // y * (width + 1) + x
    const __m256i top = _mm256_add_epi32(_mm256_add_epi32(_mm256_sll_epi32(y, _mm_cvtsi32_si128(t.widthShift)), y), x);
    Texels8 q;
    FetchPairs(t, top, q);
    q.fx = Fraction(u);
    q.fy = Fraction(v);
    return q;
}

// The texel column (or row) of coordinates start + k * step, for size < 2^14
// and |step| < size * 2^16 / 7: once the start is brought into the texture,
// every lane lies within one size of it either way.
POMREL_RM_AVX2_INLINE __m256i NearAxis(std::int64_t start, std::int64_t step, std::int64_t size, __m256i& fraction) {
    const std::int64_t period = size << 16;
    std::int64_t s = start % period;
    if (s < 0) s += period;
    const __m256i u = LaneSteps(s, step);
    const __m256i n = _mm256_set1_epi32(static_cast<int>(size));
    __m256i c = _mm256_srai_epi32(u, 16);
    c = _mm256_add_epi32(c, _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), c), n));
    c = _mm256_sub_epi32(c, _mm256_andnot_si256(_mm256_cmpgt_epi32(n, c), n));
    // u and the coordinates it stands for differ by whole texels, so their
    // fractions agree.
    fraction = Fraction(u);
    return c;
}

inline bool NearStep(std::int64_t step, std::int64_t size) {
    const std::int64_t limit = (size << 16) / 7;
    return step > -limit && step < limit;
}

POMREL_RM_AVX2_INLINE Texels8 FetchNear(const SpanTexture& t, std::int64_t U, std::int64_t V, std::int64_t dU,
                                        std::int64_t dV) {
    Texels8 q;
    const __m256i x = NearAxis(U, dU, t.width, q.fx), y = NearAxis(V, dV, t.height, q.fy);
    FetchPairs(t, _mm256_add_epi32(_mm256_mullo_epi32(y, _mm256_set1_epi32(static_cast<int>(t.width + 1))), x), q);
    return q;
}

POMREL_RM_AVX2_INLINE Texels8 FetchEach(const SpanTexture& t, std::int64_t U, std::int64_t V, std::int64_t dU,
                                        std::int64_t dV) {
    alignas(32) std::int32_t idx[6][8];
    for (int k = 0; k < 8; ++k) {
        const TexelQuad q = Around(t, Advance(U, dU, k), Advance(V, dV, k));
        idx[0][k] = static_cast<std::int32_t>(q.topLeft);
        idx[1][k] = static_cast<std::int32_t>(q.topRight);
        idx[2][k] = static_cast<std::int32_t>(q.bottomLeft);
        idx[3][k] = static_cast<std::int32_t>(q.bottomRight);
        idx[4][k] = q.fx;
        idx[5][k] = q.fy;
    }
    const int* base = reinterpret_cast<const int*>(t.pixels);
    Texels8 q;
    __m256i* texels[4] = {&q.tl, &q.tr, &q.bl, &q.br};
    for (int r = 0; r < 4; ++r)
        *texels[r] = _mm256_i32gather_epi32(base, _mm256_load_si256(reinterpret_cast<const __m256i*>(idx[r])), 4);
    q.fx = _mm256_load_si256(reinterpret_cast<const __m256i*>(idx[4]));
    q.fy = _mm256_load_si256(reinterpret_cast<const __m256i*>(idx[5]));
    return q;
}

POMREL_RM_AVX2_INLINE Texels8 Fetch(Addressing how, const SpanTexture& t, std::int64_t U, std::int64_t V,
                                    std::int64_t dU, std::int64_t dV) {
    if (how == Addressing::Pow2) return FetchPow2(t, U, V, dU, dV);
    if (how == Addressing::Near && NearStep(dU, t.width) && NearStep(dV, t.height)) return FetchNear(t, U, V, dU, dV);
    return FetchEach(t, U, V, dU, dV);
}

// Up to eight whole runs of a perspective walk, stepped exactly as
// TexelWalk::Next steps them: s, t and q are still summed one run after the
// other, but the divisions and the conversions to fixed point are done eight
// runs to a vector. That holds while coordinates stay below 1e6 and the
// texture below 2^14 texels, where every fixed-point value is an integer
// below 2^51, which doubles hold exactly.
struct Runs8 {
    alignas(32) std::int64_t U[8], V[8], dU[8], dV[8];
};

inline bool Batchable(const TexelWalk& w) { return w.width <= 16384 && w.height <= 16384; }

// ToTexel on four coordinates known to be below 1e6, truncated but still doubles.
POMREL_RM_AVX2_INLINE __m256d ToTexel4(__m128 u, double size) {
    __m256d x = _mm256_mul_pd(_mm256_cvtps_pd(u), _mm256_set1_pd(size));
    x = _mm256_mul_pd(_mm256_sub_pd(x, _mm256_set1_pd(0.5)), _mm256_set1_pd(65536.0));
    return _mm256_round_pd(x, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
}

// Whole doubles below 2^51 to 64-bit integers: added to 2^52 + 2^51, they
// are the low bits of the sum.
POMREL_RM_AVX2_INLINE __m256i ToInt64(__m256d whole) {
    const __m256d magic = _mm256_set1_pd(6755399441055744.0);
    return _mm256_sub_epi64(_mm256_castpd_si256(_mm256_add_pd(whole, magic)), _mm256_castpd_si256(magic));
}

// The starts (from the walk's U and the ends of each run) and the steps of
// the runs, from coordinates at their ends.
POMREL_RM_AVX2_INLINE void RunSteps(std::int64_t first, __m256 ends, double size, int runs, std::int64_t* start,
                                    std::int64_t* step, std::int64_t& last) {
    const __m256d endLo = ToTexel4(_mm256_castps256_ps128(ends), size);   // ends of runs 0..3
    const __m256d endHi = ToTexel4(_mm256_extractf128_ps(ends, 1), size);  // ends of runs 4..7
    // Each run starts where the one before it ends, the first at `first`;
    // shuffled in registers, as stores and overlapping loads would stall.
    const __m256d fromLo = _mm256_blend_pd(_mm256_permute4x64_pd(endLo, _MM_SHUFFLE(2, 1, 0, 0)),
                                           _mm256_set1_pd(static_cast<double>(first)), 1);
    const __m256d fromHi = _mm256_blend_pd(_mm256_permute4x64_pd(endHi, _MM_SHUFFLE(2, 1, 0, 0)),
                                           _mm256_permute4x64_pd(endLo, _MM_SHUFFLE(3, 3, 3, 3)), 1);
    const __m256d from[2] = {fromLo, fromHi}, to[2] = {endLo, endHi};
    for (int h = 0; h < 2; ++h) {
        // Dividing by a power of two and truncating is exact, as integer division is.
        const __m256d d = _mm256_round_pd(_mm256_mul_pd(_mm256_sub_pd(to[h], from[h]), _mm256_set1_pd(1.0 / kRun)),
                                          _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        _mm256_store_si256(reinterpret_cast<__m256i*>(start + 4 * h), ToInt64(from[h]));
        _mm256_store_si256(reinterpret_cast<__m256i*>(step + 4 * h), ToInt64(d));
    }
    alignas(32) double ends8[8];
    _mm256_store_pd(ends8, endLo);
    _mm256_store_pd(ends8 + 4, endHi);
    last = static_cast<std::int64_t>(ends8[runs - 1]);
}

// Steps the walk over `runs` (1..8) whole runs into out; false when the
// coordinates go too far for doubles, and then the walk is unchanged.
POMREL_RM_AVX2_INLINE bool NextRuns(TexelWalk& w, int runs, Runs8& out) {
    // s, t and q side by side in one register, summed run after run (the
    // lanes add exactly as single floats do), then turned into one
    // register of eight runs each.
    const float ds = w.ds * static_cast<float>(kRun), dt = w.dt * static_cast<float>(kRun);
    const float dq = w.dq * static_cast<float>(kRun);
    __m128 acc = _mm_setr_ps(w.s, w.t, w.q, 0.0f);
    const __m128 step = _mm_setr_ps(ds, dt, dq, 0.0f);
    __m128 at[8];
    for (int k = 0; k < 8; ++k) {
        if (k < runs) {
            acc = _mm_add_ps(acc, step);
            at[k] = acc;
        } else {
            at[k] = _mm_setzero_ps();  // q = 0 reads as no coordinates at all
        }
    }
    _MM_TRANSPOSE4_PS(at[0], at[1], at[2], at[3]);
    _MM_TRANSPOSE4_PS(at[4], at[5], at[6], at[7]);
    const __m256 sv = _mm256_set_m128(at[4], at[0]), tv = _mm256_set_m128(at[5], at[1]);
    const __m256 qv = _mm256_set_m128(at[6], at[2]);
    const __m256 inv = _mm256_and_ps(_mm256_cmp_ps(qv, _mm256_setzero_ps(), _CMP_GT_OQ),
                                     _mm256_div_ps(_mm256_set1_ps(1.0f), qv));
    const __m256 u = _mm256_mul_ps(sv, inv), v = _mm256_mul_ps(tv, inv);
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF)), limit = _mm256_set1_ps(1e6f);
    const __m256 near = _mm256_and_ps(_mm256_cmp_ps(_mm256_and_ps(u, magnitude), limit, _CMP_LT_OQ),
                                      _mm256_cmp_ps(_mm256_and_ps(v, magnitude), limit, _CMP_LT_OQ));
    if (_mm256_movemask_ps(near) != 0xFF) return false;
    RunSteps(w.U, u, static_cast<double>(w.width), runs, out.U, out.dU, w.U);
    RunSteps(w.V, v, static_cast<double>(w.height), runs, out.V, out.dV, w.V);
    alignas(16) float last[4];
    _mm_store_ps(last, acc);
    w.s = last[0], w.t = last[1], w.q = last[2];
    return true;
}

// The colours of eight neighbouring pixels, stepped a vector at a time.
template <bool kGouraud>
struct Colors8 {
    __m256i r, g, b, a, dr, dg, db, da;
    POMREL_RM_AVX2_INLINE explicit Colors8(const Span& s) {
        const Fixed d = kGouraud ? s.dc : Fixed{0, 0, 0, 0};
        r = LaneSteps(s.c.r, d.r), g = LaneSteps(s.c.g, d.g);
        b = LaneSteps(s.c.b, d.b), a = LaneSteps(s.c.a, d.a);
        dr = _mm256_set1_epi32(8 * d.r), dg = _mm256_set1_epi32(8 * d.g);
        db = _mm256_set1_epi32(8 * d.b), da = _mm256_set1_epi32(8 * d.a);
    }
    POMREL_RM_AVX2_INLINE void Next() {
        if constexpr (kGouraud) {
            r = _mm256_add_epi32(r, dr), g = _mm256_add_epi32(g, dg);
            b = _mm256_add_epi32(b, db), a = _mm256_add_epi32(a, da);
        }
    }
    POMREL_RM_AVX2_INLINE __m256i BR() const {
        return _mm256_or_si256(_mm256_and_si256(r, _mm256_set1_epi32(static_cast<int>(0xFFFF0000u))), _mm256_srli_epi32(b, 16));
    }
    POMREL_RM_AVX2_INLINE __m256i GA() const {
        return _mm256_or_si256(_mm256_and_si256(a, _mm256_set1_epi32(static_cast<int>(0xFFFF0000u))), _mm256_srli_epi32(g, 16));
    }
};

template <bool kTex, bool kBlend, bool kGouraud, bool kPersp>
struct Avx2Loop {
    // Pixels i .. i + count - 1 (count <= 8), texture coordinates U + k * dU,
    // V + k * dV.
    POMREL_RM_AVX2_INLINE static void Block(const Span& s, const Colors8<kGouraud>& colors, Addressing how, int i, int count,
                                     std::int64_t U, std::int64_t V, std::int64_t dU, std::int64_t dV) {
        const bool whole = count == 8;
        const __m256i valid = _mm256_cmpgt_epi32(_mm256_set1_epi32(count), Lanes());
        const __m256 z = _mm256_add_ps(
            _mm256_set1_ps(s.z0),
            _mm256_mul_ps(_mm256_add_ps(_mm256_set1_ps(static_cast<float>(i)), _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7)),
                          _mm256_set1_ps(s.dz)));
        float* depth = s.depth + i;
        const __m256 old = whole ? _mm256_loadu_ps(depth) : _mm256_maskload_ps(depth, valid);
        const __m256 closer = _mm256_and_ps(_mm256_cmp_ps(z, old, _CMP_LT_OQ), _mm256_castsi256_ps(valid));
        const int m = _mm256_movemask_ps(closer);
        if (!m) return;
        __m256i px;
        if constexpr (kTex) px = FilterModulate(Fetch(how, *s.texture, U, V, dU, dV), colors.BR(), colors.GA());
        else if constexpr (kBlend) px = Premultiply(colors.BR(), colors.GA());
        else px = _mm256_or_si256(colors.BR(), _mm256_slli_epi32(colors.GA(), 8));
        std::uint32_t* color = s.color + i;
        __m256i* dst = reinterpret_cast<__m256i*>(color);
        const __m256i mask = _mm256_castps_si256(closer);
        if constexpr (kBlend) {
            const __m256i was = whole ? _mm256_loadu_si256(dst) : _mm256_maskload_epi32(reinterpret_cast<int*>(color), valid);
            px = Over(px, was);
        } else {
            px = _mm256_or_si256(px, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
        }
        if (m == 0xFF) {
            _mm256_storeu_si256(dst, px);
            if constexpr (!kBlend) _mm256_storeu_ps(depth, z);
        } else {
            _mm256_maskstore_epi32(reinterpret_cast<int*>(color), mask, px);
            if constexpr (!kBlend) _mm256_maskstore_ps(depth, mask, z);
        }
    }

    POMREL_RM_AVX2 static void Fill(const Span& s) {
        Colors8<kGouraud> colors(s);
        if constexpr (kTex) {
            const SpanTexture& t = *s.texture;
            // Gathers index with signed 32-bit lanes.
            if (t.width * t.height > INT_MAX) return Sse2SpanFill({true, kBlend, kGouraud, kPersp})(s);
            const Addressing how = AddressingOf(t);
            TexelWalk walk(s, kPersp);
            int i = 0;
            if (kPersp && Batchable(walk)) {
                // Whole runs, eight to a batch; each batch is stepped before
                // the one before it is drawn, so that its divisions overlap
                // the drawing. Coordinates too far off end the batches.
                const int wholeRuns = s.n / kRun;
                Runs8 runs[2];
                int count[2] = {std::min(8, wholeRuns), 0};
                int stepped = count[0] > 0 && NextRuns(walk, count[0], runs[0]) ? count[0] : 0;
                for (int b = 0; stepped > 0; b ^= 1) {
                    count[b ^ 1] = std::min(8, wholeRuns - stepped);
                    if (count[b ^ 1] == 0 || !NextRuns(walk, count[b ^ 1], runs[b ^ 1])) count[b ^ 1] = 0;
                    stepped += count[b ^ 1];
                    for (int k = 0; k < count[b]; ++k, i += kRun) {
                        Block(s, colors, how, i, kRun, runs[b].U[k], runs[b].V[k], runs[b].dU[k], runs[b].dV[k]);
                        colors.Next();
                    }
                    if (count[b ^ 1] == 0) break;
                }
            }
            std::int64_t U, V, dU, dV;
            while (i < s.n) {
                const int run = walk.Next(s.n - i, U, V, dU, dV);
                Block(s, colors, how, i, run, U, V, dU, dV);
                colors.Next();
                i += run;
            }
        } else {
            for (int i = 0; i < s.n; i += 8) {
                Block(s, colors, Addressing::Each, i, std::min(8, s.n - i), 0, 0, 0, 0);
                colors.Next();
            }
        }
    }
};

}  // namespace

SpanFill Avx2SpanFill(const SpanMode& m) {
    return PickLoop<Avx2Loop>(m);
}

}  // namespace rm
