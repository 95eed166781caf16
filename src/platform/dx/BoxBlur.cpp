#include "platform/dx/Vectorize.h"

#include "platform/dx/BoxBlur.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define POMREL_DX_AVX2 1
#endif

namespace dx {

namespace {

// ceil(65536 / size): sum * recip >> 16 divides a window sum by its size,
// never exceeding the largest sample, and keeps channel <= alpha since it is
// monotonic in the sum.
inline std::uint32_t Reciprocal(int size) { return (65536u + size - 1) / size; }

// Vertical pass: one 16-bit running sum per byte of a row (four per pixel).
// A window of up to 255 rows of 8-bit values fits 16 bits, and the add, the
// subtract and the high-half multiply all vectorise over the row. Rows are
// `bytes` long, so the pass serves pixels and single-byte planes alike.
#if defined(POMREL_DX_AVX2)
// One row of the vertical pass, 32 bytes per step, for processors that have
// AVX2 (chosen at run time). Unpacks work within 128-bit halves, and so do the
// packs, so sums and bytes pair up as in the SSE2 steps. Returns how many
// leading bytes it did.
__attribute__((target("avx2"))) long VerticalRowAvx2(std::uint16_t* s, std::uint8_t* out, const std::uint8_t* in,
                                                     const std::uint8_t* gone, long bytes, std::uint32_t recip) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i rv = _mm256_set1_epi16(static_cast<short>(recip));
    long i = 0;
    for (; i + 32 <= bytes; i += 32) {
        const __m256i add = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i sub = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(gone + i));
        // Sums of bytes i .. i + 7 and i + 16 .. i + 23 (lo), i + 8 .. i + 15 and i + 24 .. i + 31 (hi).
        const __m256i s0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i s1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 16));
        __m256i lo = _mm256_permute2x128_si256(s0, s1, 0x20), hi = _mm256_permute2x128_si256(s0, s1, 0x31);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_packus_epi16(_mm256_mulhi_epu16(lo, rv), _mm256_mulhi_epu16(hi, rv)));
        lo = _mm256_sub_epi16(_mm256_add_epi16(lo, _mm256_unpacklo_epi8(add, zero)), _mm256_unpacklo_epi8(sub, zero));
        hi = _mm256_sub_epi16(_mm256_add_epi16(hi, _mm256_unpackhi_epi8(add, zero)), _mm256_unpackhi_epi8(sub, zero));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(s + i), _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(s + i + 16), _mm256_permute2x128_si256(lo, hi, 0x31));
    }
    return i;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

void VerticalBytes(const std::uint8_t* src, std::uint8_t* dst, long bytes, long height, int r) {
    std::vector<std::uint16_t> sums(bytes, 0);
    auto row = [&](long y) { return src + std::clamp(y, 0L, height - 1) * bytes; };
    for (long k = -r; k <= r; ++k) {
        const std::uint8_t* in = row(k);
        for (long i = 0; i < bytes; ++i) sums[i] = static_cast<std::uint16_t>(sums[i] + in[i]);
    }
    const std::uint32_t recip = Reciprocal(2 * r + 1);
    std::uint16_t* s = sums.data();
    for (long y = 0; y < height; ++y) {
        std::uint8_t* out = dst + y * bytes;
        const std::uint8_t* in = row(y + r + 1);
        const std::uint8_t* gone = row(y - r);
        long i = 0;
#if defined(POMREL_DX_AVX2)
        if (HasAvx2()) i = VerticalRowAvx2(s, out, in, gone, bytes, recip);
#endif
#if defined(__SSE2__)
        // Sixteen bytes per step: divide the current sums into the output,
        // then slide the window by one row.
        const __m128i zero = _mm_setzero_si128();
        const __m128i rv = _mm_set1_epi16(static_cast<short>(recip));
        for (; i + 16 <= bytes; i += 16) {
            __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 8));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                             _mm_packus_epi16(_mm_mulhi_epu16(lo, rv), _mm_mulhi_epu16(hi, rv)));
            const __m128i add = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            const __m128i sub = _mm_loadu_si128(reinterpret_cast<const __m128i*>(gone + i));
            lo = _mm_sub_epi16(_mm_add_epi16(lo, _mm_unpacklo_epi8(add, zero)), _mm_unpacklo_epi8(sub, zero));
            hi = _mm_sub_epi16(_mm_add_epi16(hi, _mm_unpackhi_epi8(add, zero)), _mm_unpackhi_epi8(sub, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(s + i), lo);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(s + i + 8), hi);
        }
#endif
        for (; i < bytes; ++i) {
            out[i] = static_cast<std::uint8_t>((static_cast<std::uint32_t>(s[i]) * recip) >> 16);
            s[i] = static_cast<std::uint16_t>(s[i] + in[i] - gone[i]);
        }
    }
}

void VerticalPass(const std::uint32_t* src, std::uint32_t* dst, long width, long height, int r) {
    VerticalBytes(reinterpret_cast<const std::uint8_t*>(src), reinterpret_cast<std::uint8_t*>(dst), width * 4, height, r);
}

// Horizontal pass: the window slides along a row, so each step depends on
// the last. Four rows travel together: their pixels at one column are
// interleaved into a 16-byte group, so one step of the window advances four
// independent sums (two registers of 16-bit lanes) with whole-group loads,
// and the chains of the four rows overlap instead of following each other.
#if defined(__SSE2__)
// Transposes a 4 x 4 block of pixels: rows in, columns out (and back).
inline void Transpose4(__m128i& a, __m128i& b, __m128i& c, __m128i& d) {
    const __m128i t0 = _mm_unpacklo_epi32(a, b), t1 = _mm_unpacklo_epi32(c, d);
    const __m128i t2 = _mm_unpackhi_epi32(a, b), t3 = _mm_unpackhi_epi32(c, d);
    a = _mm_unpacklo_epi64(t0, t1);
    b = _mm_unpackhi_epi64(t0, t1);
    c = _mm_unpacklo_epi64(t2, t3);
    d = _mm_unpackhi_epi64(t2, t3);
}

#if defined(POMREL_DX_AVX2)
// Transpose4 in each 128-bit half.
__attribute__((target("avx2"))) inline void Transpose4x2(__m256i& a, __m256i& b, __m256i& c, __m256i& d) {
    const __m256i t0 = _mm256_unpacklo_epi32(a, b), t1 = _mm256_unpacklo_epi32(c, d);
    const __m256i t2 = _mm256_unpackhi_epi32(a, b), t3 = _mm256_unpackhi_epi32(c, d);
    a = _mm256_unpacklo_epi64(t0, t1);
    b = _mm256_unpackhi_epi64(t0, t1);
    c = _mm256_unpacklo_epi64(t2, t3);
    d = _mm256_unpackhi_epi64(t2, t3);
}

// Four pixels from lo in the low half, four from hi in the high half.
__attribute__((target("avx2"))) inline __m256i Pair(const std::uint32_t* lo, const std::uint32_t* hi) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lo))),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(hi)), 1);
}
__attribute__((target("avx2"))) inline __m256i Group8(const std::uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
__attribute__((target("avx2"))) inline void Put8(std::uint32_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// The same pass eight rows at a time, for processors that have AVX2: rows 0-3
// of a group in the low half of a register and rows 4-7 in the high half, so
// every step stays within halves as the SSE2 steps do.
__attribute__((target("avx2"))) void HorizontalPassAvx2(const std::uint32_t* src, std::uint32_t* dst, long width,
                                                        long height, int r) {
    const long padded = width + 2 * r + 1;
    std::vector<std::uint32_t> groups(static_cast<std::size_t>(padded) * 8), outs(static_cast<std::size_t>(width) * 8);
    std::uint32_t* in = groups.data();
    std::uint32_t* out = outs.data();
    const __m256i zero = _mm256_setzero_si256();
    const __m256i rv = _mm256_set1_epi16(static_cast<short>(Reciprocal(2 * r + 1)));
    for (long y = 0; y < height; y += 8) {
        // Past the last row a group repeats that row, so those lanes come out
        // equal to its own and storing them again is harmless.
        const std::uint32_t* rows[8];
        for (long k = 0; k < 8; ++k) rows[k] = src + std::min(y + k, height - 1) * width;
        std::uint32_t* body = in + 8 * r;
        long x = 0;
        for (; x + 4 <= width; x += 4) {
            __m256i a = Pair(rows[0] + x, rows[4] + x), b = Pair(rows[1] + x, rows[5] + x),
                    c = Pair(rows[2] + x, rows[6] + x), d = Pair(rows[3] + x, rows[7] + x);
            Transpose4x2(a, b, c, d);
            Put8(body + 8 * x, a);
            Put8(body + 8 * x + 8, b);
            Put8(body + 8 * x + 16, c);
            Put8(body + 8 * x + 24, d);
        }
        for (; x < width; ++x)
            for (long k = 0; k < 8; ++k) body[8 * x + k] = rows[k][x];
        for (long i = 0; i < r; ++i) std::memcpy(in + 8 * i, body, 32);
        for (long i = r + width; i < padded; ++i) std::memcpy(in + 8 * i, body + 8 * (width - 1), 32);

        __m256i lo = zero, hi = zero;
        for (long i = 0; i <= 2 * r; ++i) {
            const __m256i g = Group8(in + 8 * i);
            lo = _mm256_add_epi16(lo, _mm256_unpacklo_epi8(g, zero));
            hi = _mm256_add_epi16(hi, _mm256_unpackhi_epi8(g, zero));
        }
        for (x = 0; x < width; ++x) {
            Put8(out + 8 * x, _mm256_packus_epi16(_mm256_mulhi_epu16(lo, rv), _mm256_mulhi_epu16(hi, rv)));
            const __m256i add = Group8(in + 8 * (x + 2 * r + 1)), sub = Group8(in + 8 * x);
            lo = _mm256_sub_epi16(_mm256_add_epi16(lo, _mm256_unpacklo_epi8(add, zero)), _mm256_unpacklo_epi8(sub, zero));
            hi = _mm256_sub_epi16(_mm256_add_epi16(hi, _mm256_unpackhi_epi8(add, zero)), _mm256_unpackhi_epi8(sub, zero));
        }

        std::uint32_t* to[8];
        for (long k = 0; k < 8; ++k) to[k] = dst + std::min(y + k, height - 1) * width;
        for (x = 0; x + 4 <= width; x += 4) {
            __m256i a = Group8(out + 8 * x), b = Group8(out + 8 * x + 8), c = Group8(out + 8 * x + 16),
                    d = Group8(out + 8 * x + 24);
            Transpose4x2(a, b, c, d);
            const __m256i v[4] = {a, b, c, d};
            for (long k = 0; k < 4; ++k) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to[k] + x), _mm256_castsi256_si128(v[k]));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to[k + 4] + x), _mm256_extracti128_si256(v[k], 1));
            }
        }
        for (; x < width; ++x)
            for (long k = 0; k < 8; ++k) to[k][x] = out[8 * x + k];
    }
}
#endif

void HorizontalPass(const std::uint32_t* src, std::uint32_t* dst, long width, long height, int r) {
#if defined(POMREL_DX_AVX2)
    if (HasAvx2()) {
        HorizontalPassAvx2(src, dst, width, height, r);
        return;
    }
#endif
    const long padded = width + 2 * r + 1;
    // Group i holds column clamp(i - r) of the four rows; out group x column x.
    std::vector<std::uint32_t> groups(static_cast<std::size_t>(padded) * 4), outs(static_cast<std::size_t>(width) * 4);
    std::uint32_t* in = groups.data();
    std::uint32_t* out = outs.data();
    const std::uint32_t recip = Reciprocal(2 * r + 1);
    const __m128i zero = _mm_setzero_si128();
    const __m128i rv = _mm_set1_epi16(static_cast<short>(recip));
    auto group = [](const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    for (long y = 0; y < height; y += 4) {
        // Past the last row a group repeats that row, so those lanes come out
        // equal to its own and storing them again is harmless.
        const std::uint32_t* rows[4];
        for (long k = 0; k < 4; ++k) rows[k] = src + std::min(y + k, height - 1) * width;
        std::uint32_t* body = in + 4 * r;
        long x = 0;
        for (; x + 4 <= width; x += 4) {
            __m128i a = group(rows[0] + x), b = group(rows[1] + x), c = group(rows[2] + x), d = group(rows[3] + x);
            Transpose4(a, b, c, d);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(body + 4 * x), a);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(body + 4 * x + 4), b);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(body + 4 * x + 8), c);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(body + 4 * x + 12), d);
        }
        for (; x < width; ++x)
            for (long k = 0; k < 4; ++k) body[4 * x + k] = rows[k][x];
        for (long i = 0; i < r; ++i) std::memcpy(in + 4 * i, body, 16);
        for (long i = r + width; i < padded; ++i) std::memcpy(in + 4 * i, body + 4 * (width - 1), 16);

        __m128i lo = zero, hi = zero;
        for (long i = 0; i <= 2 * r; ++i) {
            const __m128i g = group(in + 4 * i);
            lo = _mm_add_epi16(lo, _mm_unpacklo_epi8(g, zero));
            hi = _mm_add_epi16(hi, _mm_unpackhi_epi8(g, zero));
        }
        for (x = 0; x < width; ++x) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x),
                             _mm_packus_epi16(_mm_mulhi_epu16(lo, rv), _mm_mulhi_epu16(hi, rv)));
            const __m128i add = group(in + 4 * (x + 2 * r + 1)), sub = group(in + 4 * x);
            lo = _mm_sub_epi16(_mm_add_epi16(lo, _mm_unpacklo_epi8(add, zero)), _mm_unpacklo_epi8(sub, zero));
            hi = _mm_sub_epi16(_mm_add_epi16(hi, _mm_unpackhi_epi8(add, zero)), _mm_unpackhi_epi8(sub, zero));
        }

        const long count = std::min(4L, height - y);
        std::uint32_t* to[4];
        for (long k = 0; k < 4; ++k) to[k] = dst + (y + std::min(k, count - 1)) * width;
        for (x = 0; x + 4 <= width; x += 4) {
            __m128i a = group(out + 4 * x), b = group(out + 4 * x + 4), c = group(out + 4 * x + 8),
                    d = group(out + 4 * x + 12);
            Transpose4(a, b, c, d);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to[3] + x), d);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to[2] + x), c);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to[1] + x), b);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to[0] + x), a);
        }
        for (; x < width; ++x)
            for (long k = 0; k < 4; ++k) to[k][x] = out[4 * x + k];
    }
}
#else
void HorizontalPass(const std::uint32_t* src, std::uint32_t* dst, long width, long height, int r) {
    const long padded = width + 2 * r + 1;
    std::vector<std::uint32_t> pad0(padded);
    const std::uint32_t recip = Reciprocal(2 * r + 1);
    for (long y = 0; y < height; ++y) {
        const std::uint32_t* in = src + y * width;
        for (long i = 0; i < padded; ++i) pad0[i] = in[std::clamp(i - r, 0L, width - 1)];
        std::uint32_t s[4] = {0, 0, 0, 0};
        for (long i = 0; i <= 2 * r; ++i)
            for (int c = 0; c < 4; ++c) s[c] += (pad0[i] >> (8 * c)) & 255;
        std::uint32_t* out = dst + y * width;
        for (long x = 0; x < width; ++x) {
            std::uint32_t v = 0;
            for (int c = 0; c < 4; ++c) {
                v |= ((s[c] * recip) >> 16) << (8 * c);
                s[c] += ((pad0[x + 2 * r + 1] >> (8 * c)) & 255) - ((pad0[x] >> (8 * c)) & 255);
            }
            out[x] = v;
        }
    }
}
#endif

}  // namespace

void BoxBlur(const std::uint32_t* src, std::uint32_t* dst, long width, long height, int rx, int ry,
             std::vector<std::uint32_t>& tmp) {
    rx = std::clamp(rx, 0, 127);
    ry = std::clamp(ry, 0, 127);
    const std::size_t count = static_cast<std::size_t>(width) * height;
    if (rx == 0 && ry == 0) {
        std::memcpy(dst, src, count * 4);
        return;
    }
    if (rx == 0) {
        VerticalPass(src, dst, width, height, ry);
        return;
    }
    if (ry == 0) {
        HorizontalPass(src, dst, width, height, rx);
        return;
    }
    tmp.resize(count);
    VerticalPass(src, tmp.data(), width, height, ry);
    HorizontalPass(tmp.data(), dst, width, height, rx);
}

void BoxBlurPlane(const std::uint8_t* src, std::uint8_t* dst, long width, long height, int rx, int ry,
                  std::vector<std::uint32_t>& tmp) {
    rx = std::clamp(rx, 0, 127);
    ry = std::clamp(ry, 0, 127);
    const std::size_t count = static_cast<std::size_t>(width) * height;
    if (rx == 0 && ry == 0) {
        std::memcpy(dst, src, count);
        return;
    }
    // Vertically the plane is just rows of bytes; horizontally four rows are
    // packed into the four bytes of one sample, so the pixel pass blurs each
    // row on its own lane.
    const long quads = (height + 3) / 4;
    const std::size_t packed = static_cast<std::size_t>(width) * quads;
    tmp.resize(2 * packed + (count + 3) / 4);
    std::uint8_t* vertical = reinterpret_cast<std::uint8_t*>(tmp.data() + 2 * packed);
    const std::uint8_t* rows = src;
    if (ry > 0) {
        VerticalBytes(src, rx > 0 ? vertical : dst, width, height, ry);
        if (rx == 0) return;
        rows = vertical;
    }
    std::uint32_t* in = tmp.data();
    std::uint32_t* out = in + packed;
    for (long q = 0; q < quads; ++q) {
        const std::uint8_t* r[4];
        for (long k = 0; k < 4; ++k) r[k] = rows + std::min(4 * q + k, height - 1) * width;
        std::uint32_t* p = in + q * width;
        for (long x = 0; x < width; ++x)
            p[x] = r[0][x] | (static_cast<std::uint32_t>(r[1][x]) << 8) | (static_cast<std::uint32_t>(r[2][x]) << 16) |
                   (static_cast<std::uint32_t>(r[3][x]) << 24);
    }
    HorizontalPass(in, out, width, quads, rx);
    for (long y = 0; y < height; ++y) {
        const std::uint32_t* p = out + (y / 4) * width;
        const int shift = 8 * static_cast<int>(y % 4);
        std::uint8_t* d = dst + y * width;
        for (long x = 0; x < width; ++x) d[x] = static_cast<std::uint8_t>(p[x] >> shift);
    }
}

}  // namespace dx
