/*
 * Blends two rows of 32-bit pixels into a third, either with one weight for the whole row or with
 * a weight per pixel worked out from a field of floats. Both entry points hand a single index down
 * a chain: an AVX2 loop takes groups of eight if the processor has it, an SSE2 loop takes groups
 * of four, and a scalar loop finishes the row. Weights run from 0 (all a) to 256 (all b). The
 * loops must compute the same weights and mixes, or a seam would show where one takes over from
 * another.
 */
#include "platform/dx/Vectorize.h"

#include "platform/dx/BlendKernels.h"

#include "platform/dx/PixelKernels.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
// Says only that the compiler can build the AVX2 functions; whether the processor can run them is
// asked by HasAvx2.
#define POMREL_DX_AVX2 1
#endif

namespace dx {

namespace {

// Weight of b for one field value. The soft ramp lies below the edge: full at edge - soft, zero at
// edge. With edge 0.5, soft 0.25 and v 0.4 it gives 0.1 * 1024 = 102.4, so 102.
inline std::int32_t ScalarWeight(float f, bool inward, float edge, float soft) {
    float v = f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
    v = inward ? 1.0f - v : v;
    // A hard edge is strict: a pixel exactly at edge stays a. Returning here also keeps the
    // division below from seeing zero.
    if (soft <= 0.0f) return v < edge ? 256 : 0;
    float c = (edge - v) * (256.0f / soft);
    c = c < 0.0f ? 0.0f : c > 256.0f ? 256.0f : c;
    // c is never negative here, so adding a half and truncating rounds to nearest; 256.5 still
    // ends at 256.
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
    // The two weights add up to 256, so a channel's sum is at most 255 * 256 = 65280 and fits an
    // unsigned lane. The shift must be the logical one, since sums above 32767 have the top bit
    // set. It truncates: 100 and 200 at weight 64 give 32000 >> 8 = 125.
    const __m128i lo = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(aLo, _mm_sub_epi16(full, wLo)), _mm_mullo_epi16(bLo, wLo)), 8);
    const __m128i hi = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(aHi, _mm_sub_epi16(full, wHi)), _mm_mullo_epi16(bHi, wHi)), 8);
    return _mm_packus_epi16(lo, hi);
}
#endif

#if defined(POMREL_DX_AVX2)
// The same steps eight pixels at a time, for processors that have AVX2 (the
// build targets plain x86-64, so these are chosen at run time). Unpacks and
// packs work within 128-bit halves, and so do the weight shuffles: each half
// pairs up exactly as in Mix4.
__attribute__((target("avx2"))) inline __m256i Mix8(__m256i a, __m256i b, __m256i w) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi16(256);
    // In register order wLo ends up with weights 0, 1, 4, 5 and wHi with 2, 3, 6, 7, the same
    // pixels the byte unpacks put in aLo and aHi. The final pack undoes that split, so no permute
    // across halves is needed.
    const __m256i w16 = _mm256_packs_epi32(w, w);
    const __m256i pairs = _mm256_unpacklo_epi16(w16, w16);
    const __m256i wLo = _mm256_unpacklo_epi32(pairs, pairs);
    const __m256i wHi = _mm256_unpackhi_epi32(pairs, pairs);
    const __m256i aLo = _mm256_unpacklo_epi8(a, zero), aHi = _mm256_unpackhi_epi8(a, zero);
    const __m256i bLo = _mm256_unpacklo_epi8(b, zero), bHi = _mm256_unpackhi_epi8(b, zero);
    const __m256i lo = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(aLo, _mm256_sub_epi16(full, wLo)), _mm256_mullo_epi16(bLo, wLo)), 8);
    const __m256i hi = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(aHi, _mm256_sub_epi16(full, wHi)), _mm256_mullo_epi16(bHi, wHi)), 8);
    return _mm256_packus_epi16(lo, hi);
}

// Returns how many leading pixels it did (a multiple of 8).
__attribute__((target("avx2"))) long MixRowFastAvx2(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t w,
                                                    std::uint32_t* dst, long n) {
    const __m256i wv = _mm256_set1_epi32(static_cast<int>(w));
    long i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        // Both inputs are loaded before the store, so dst may be a or b itself.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), Mix8(va, vb, wv));
    }
    return i;
}

// Vector form of ScalarWeight followed by Mix8; returns the count of leading pixels done, a
// multiple of 8.
__attribute__((target("avx2"))) long MixRowByFieldAvx2(const float* f, bool inward, float edge, float soft,
                                                       const std::uint32_t* a, const std::uint32_t* b,
                                                       std::uint32_t* dst, long n) {
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f), top = _mm256_set1_ps(256.0f);
    const __m256 half = _mm256_set1_ps(0.5f), edgeV = _mm256_set1_ps(edge);
    // For a hard edge k is not used; the zero just avoids dividing by soft.
    const __m256 k = _mm256_set1_ps(soft > 0.0f ? 256.0f / soft : 0.0f);
    const __m256i allA = _mm256_setzero_si256(), allB = _mm256_set1_epi32(256);
    long i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256 v = _mm256_min_ps(_mm256_max_ps(_mm256_loadu_ps(f + i), zero), one);
        if (inward) v = _mm256_sub_ps(one, v);
        __m256i w;
        if (soft > 0.0f) {
            const __m256 c = _mm256_min_ps(_mm256_max_ps(_mm256_mul_ps(_mm256_sub_ps(edgeV, v), k), zero), top);
            // Truncating after adding a half matches ScalarWeight; the rounding conversion would
            // by default send ties to the even number.
            w = _mm256_cvttps_epi32(_mm256_add_ps(c, half));
        } else {
            // The comparison yields all ones or all zeros per lane, and masking with 256 turns
            // that into a weight of 256 or 0.
            w = _mm256_and_si256(_mm256_castps_si256(_mm256_cmp_ps(v, edgeV, _CMP_LT_OQ)), allB);
        }
        __m256i out;
        // A mask of -1 means all 32 bytes compared equal, so all eight weights are 0. Copying
        // gives what mixing would, as a * 256 >> 8 is a.
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(w, allA)) == -1)
            out = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        else if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(w, allB)) == -1)
            out = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        else
            out = Mix8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i)),
                       _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i)), w);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
    }
    return i;
}

bool HasAvx2() {
    // Asked once and kept, as this is consulted for each row. The AVX2 functions may be called
    // only after it returns true: elsewhere their instructions would fault.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace

void MixRowFast(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t w, std::uint32_t* dst, long n) {
    // An empty row may come with null rows; memmove must not see them.
    if (n <= 0) return;
    if (w == 0) {
        if (dst != a) std::memmove(dst, a, n * 4);
        return;
    }
    // Also catches weights above 256, for which 256 - w would wrap around in the mix.
    if (w >= 256) {
        if (dst != b) std::memmove(dst, b, n * 4);
        return;
    }
    long i = 0;
#if defined(POMREL_DX_AVX2)
    // i carries the progress from loop to loop: of 15 pixels AVX2 does 8, SSE2 the next 4 and the
    // scalar loop the last 3.
    if (HasAvx2()) i = MixRowFastAvx2(a, b, w, dst, n);
#endif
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
    // No check for an empty row is needed: with n at 0 none of the loops touches a pointer.
    long i = 0;
#if defined(POMREL_DX_AVX2)
    if (HasAvx2()) i = MixRowByFieldAvx2(f, inward, edge, soft, a, b, dst, n);
#endif
#if defined(__SSE2__)
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), top = _mm_set1_ps(256.0f);
    const __m128 half = _mm_set1_ps(0.5f), edgeV = _mm_set1_ps(edge);
    const __m128 k = _mm_set1_ps(soft > 0.0f ? 256.0f / soft : 0.0f);
    const __m128i allA = _mm_setzero_si128(), allB = _mm_set1_epi32(256);
    // After the AVX2 loop at most seven pixels are left, so this runs once at most; without AVX2
    // it does the bulk of the row.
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
    // The remaining pixels take their weight from ScalarWeight; a change to the ramp has to be
    // made there and in both vector loops.
    for (; i < n; ++i) dst[i] = Mix(a[i], b[i], static_cast<std::uint32_t>(ScalarWeight(f[i], inward, edge, soft)));
}

}  // namespace dx
