#include "platform/dx/Vectorize.h"

#include "platform/dx/BlendKernels.h"

#include "platform/dx/PixelKernels.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dx {

namespace {

inline std::int32_t ScalarWeight(float f, bool inward, float edge, float soft) {
    float v = f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
    v = inward ? 1.0f - v : v;
    if (soft <= 0.0f) return v < edge ? 256 : 0;
    float c = (edge - v) * (256.0f / soft);
    c = c < 0.0f ? 0.0f : c > 256.0f ? 256.0f : c;
    return static_cast<std::int32_t>(c + 0.5f);
}

#if defined(__SSE2__)
// Four pixels of a and b mixed by four 32-bit weights (0..256) in w.
// Channels are widened to 16 bits; products stay below 2^16.
inline __m128i Mix4(__m128i a, __m128i b, __m128i w) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(256);
    const __m128i w16 = _mm_packs_epi32(w, w);           // w0 w1 w2 w3 w0 w1 w2 w3
    const __m128i pairs = _mm_unpacklo_epi16(w16, w16);  // w0 w0 w1 w1 w2 w2 w3 w3
    const __m128i wLo = _mm_unpacklo_epi32(pairs, pairs);  // w0 x4, w1 x4
    const __m128i wHi = _mm_unpackhi_epi32(pairs, pairs);  // w2 x4, w3 x4
    const __m128i aLo = _mm_unpacklo_epi8(a, zero), aHi = _mm_unpackhi_epi8(a, zero);
    const __m128i bLo = _mm_unpacklo_epi8(b, zero), bHi = _mm_unpackhi_epi8(b, zero);
    const __m128i lo = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(aLo, _mm_sub_epi16(full, wLo)), _mm_mullo_epi16(bLo, wLo)), 8);
    const __m128i hi = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(aHi, _mm_sub_epi16(full, wHi)), _mm_mullo_epi16(bHi, wHi)), 8);
    return _mm_packus_epi16(lo, hi);
}
#endif

}  // namespace

void MixRowFast(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t w, std::uint32_t* dst, long n) {
    if (w == 0) {
        if (dst != a) std::memmove(dst, a, n * 4);
        return;
    }
    if (w >= 256) {
        if (dst != b) std::memmove(dst, b, n * 4);
        return;
    }
    long i = 0;
#if defined(__SSE2__)
    const __m128i wv = _mm_set1_epi32(static_cast<int>(w));
    for (; i + 4 <= n; i += 4) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), Mix4(va, vb, wv));
    }
#endif
    for (; i < n; ++i) dst[i] = Mix(a[i], b[i], w);
}

void MixRowByField(const float* f, bool inward, float edge, float soft, const std::uint32_t* a,
                   const std::uint32_t* b, std::uint32_t* dst, long n) {
    long i = 0;
#if defined(__SSE2__)
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), top = _mm_set1_ps(256.0f);
    const __m128 half = _mm_set1_ps(0.5f), edgeV = _mm_set1_ps(edge);
    const __m128 k = _mm_set1_ps(soft > 0.0f ? 256.0f / soft : 0.0f);
    const __m128i allA = _mm_setzero_si128(), allB = _mm_set1_epi32(256);
    for (; i + 4 <= n; i += 4) {
        __m128 v = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(f + i), zero), one);
        if (inward) v = _mm_sub_ps(one, v);
        __m128i w;
        if (soft > 0.0f) {
            const __m128 c = _mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_sub_ps(edgeV, v), k), zero), top);
            w = _mm_cvttps_epi32(_mm_add_ps(c, half));
        } else {
            w = _mm_and_si128(_mm_castps_si128(_mm_cmplt_ps(v, edgeV)), allB);
        }
        // Most pixels of a wipe lie wholly on one side of the edge: copy them.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(w, allA)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)));
        } else if (_mm_movemask_epi8(_mm_cmpeq_epi32(w, allB)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)));
        } else {
            const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
            const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), Mix4(va, vb, w));
        }
    }
#endif
    for (; i < n; ++i) dst[i] = Mix(a[i], b[i], static_cast<std::uint32_t>(ScalarWeight(f[i], inward, edge, soft)));
}

}  // namespace dx
