// Per-pixel building blocks on premultiplied 0xAARRGGBB samples. Each works
// on two channels per 32-bit multiply (0x00FF00FF lanes), so no lane can
// carry into the next, and each loop is plain enough to vectorise.
// Platform-internal.
#pragma once

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dx {

// a * (256 - w) + b * w, w in 0..256; exact at both ends.
inline std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    const std::uint32_t iw = 256 - w;
    const std::uint32_t rb = (((a & 0x00FF00FFu) * iw + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const std::uint32_t ag = (((a >> 8) & 0x00FF00FFu) * iw + ((b >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return rb | ag;
}

// Every channel times w / 256, w in 0..256.
inline std::uint32_t Scale(std::uint32_t a, std::uint32_t w) {
    const std::uint32_t rb = (((a & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const std::uint32_t ag = (((a >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return rb | ag;
}


// src over dst: src + dst * (255 - alpha(src)) / 255 (rounded).
inline std::uint32_t Over(std::uint32_t src, std::uint32_t dst) {
    const std::uint32_t ia = 255 - (src >> 24);
    std::uint32_t rb = (dst & 0x00FF00FFu) * ia + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    std::uint32_t ag = ((dst >> 8) & 0x00FF00FFu) * ia + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return src + (rb | ag);
}

inline void OverRow(const std::uint32_t* src, const std::uint32_t* dst, std::uint32_t* out, long n) {
    for (long i = 0; i < n; ++i) out[i] = Over(src[i], dst[i]);
}

inline std::uint32_t Pack(int a, int r, int g, int b) {
    return (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(r) << 16) |
           (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
}

// Builds a valid premultiplied sample from straight-ish channel values:
// clamps each to 0..255 and the colour channels to alpha.
inline std::uint32_t PackClamped(int a, int r, int g, int b) {
    a = std::clamp(a, 0, 255);
    return Pack(a, std::clamp(r, 0, a), std::clamp(g, 0, a), std::clamp(b, 0, a));
}

inline int ChA(std::uint32_t c) { return static_cast<int>(c >> 24); }
inline int ChR(std::uint32_t c) { return static_cast<int>((c >> 16) & 255); }
inline int ChG(std::uint32_t c) { return static_cast<int>((c >> 8) & 255); }
inline int ChB(std::uint32_t c) { return static_cast<int>(c & 255); }

// Rec. 601 luma of a premultiplied sample, 0..255.
inline int Luma(std::uint32_t c) { return (ChR(c) * 77 + ChG(c) * 150 + ChB(c) * 29) >> 8; }

// Progress as a 0..256 weight, exactly 0 at 0 and 256 at 1.
inline std::uint32_t Weight(float p) {
    const float w = p * 256.0f + 0.5f;
    return w <= 0 ? 0u : w >= 256 ? 256u : static_cast<std::uint32_t>(w);
}

#if defined(__SSE2__)
// Four per-pixel 32-bit values (each below 2^15) spread over the 16-bit lanes
// of the pixels they belong to, as the channels of pixels 0-1 (lo) and 2-3
// (hi) lie once widened to 16 bits.
inline void SpreadPerPixel(__m128i v, __m128i& lo, __m128i& hi) {
    const __m128i v16 = _mm_packs_epi32(v, v);             // v0 v1 v2 v3 v0 v1 v2 v3
    const __m128i pairs = _mm_unpacklo_epi16(v16, v16);  // v0 v0 v1 v1 v2 v2 v3 v3
    lo = _mm_unpacklo_epi32(pairs, pairs);               // v0 x4, v1 x4
    hi = _mm_unpackhi_epi32(pairs, pairs);               // v2 x4, v3 x4
}

// Mix() of two pixels widened to 16-bit lanes (channels at most 255), with
// the weight w and 256 - w in every lane.
inline __m128i Mix16(__m128i a16, __m128i b16, __m128i w, __m128i iw) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a16, iw), _mm_mullo_epi16(b16, w)), 8);
}

// Scale() of four pixels, each by its own weight (0..256) in w: every
// channel c becomes c * w >> 8, which fits 16 bits.
inline __m128i Scale4(__m128i px, __m128i w) {
    const __m128i zero = _mm_setzero_si128();
    __m128i wLo, wHi;
    SpreadPerPixel(w, wLo, wHi);
    const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(px, zero), wLo), 8);
    const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(px, zero), wHi), 8);
    return _mm_packus_epi16(lo, hi);
}
#endif

}  // namespace dx
