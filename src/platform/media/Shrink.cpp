#include "platform/media/Shrink.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#include <immintrin.h>
#define POMREL_SHRINK_AVX2 1
#endif

namespace platform::media {

namespace {
constexpr int kOne = 1 << ResampleTaps::kBits;
constexpr int kBlock = ResampleTaps::kBlock;
// The vertical pass keeps 7 bits more than the input, so that its rows fit
// signed 16 bits and the horizontal pass can multiply them in pairs (two
// products of at most 2^14 * 2^15 still fit 32 bits); the horizontal pass
// takes the 7 bits off again with its own weights' bits.
constexpr int kMidBits = 7;
constexpr int kMidShift = ResampleTaps::kBits - kMidBits;
constexpr int kOutShift = ResampleTaps::kBits + kMidBits;
// Deeper samples would not fit the vertical pass's 16-bit multiplies.
constexpr int kMostBits = 12;

// Samples are bytes, or words of 9 to 12 bits (little-endian, as the
// machine's own). The vertical pass takes the bits past 8 off with its own
// shift, so that every later pass sees 8-bit samples with kMidBits more
// whatever the input's depth.
uint16_t WordAt(const uint8_t* row, int x) {
    uint16_t v;
    std::memcpy(&v, row + 2 * static_cast<ptrdiff_t>(x), sizeof v);
    return v;
}
int SampleAt(const uint8_t* row, int x, uint8_t) { return row[x]; }
int SampleAt(const uint8_t* row, int x, uint16_t) { return WordAt(row, x); }

// One output row of one plane from Taps() input rows, as 16-bit samples
// with kMidBits more bits than an 8-bit input: shift is kMidShift and the
// input's bits past 8.
template <typename Sample>
void VerticalTail(const uint8_t* src, int stride, const int16_t* w, int taps, int from, int width, int shift,
                  int16_t* mid) {
    for (int x = from; x < width; ++x) {
        int32_t sum = 1 << (shift - 1);
        for (int k = 0; k < taps; ++k) sum += w[k] * SampleAt(src + static_cast<ptrdiff_t>(k) * stride, x, Sample{});
        mid[x] = static_cast<int16_t>(sum >> shift);
    }
}

#if defined(__SSE2__)
// Two 16-bit factors in one 32-bit lane, for a pairwise multiply.
int PairOf(int low, int high) {
    return static_cast<int>(static_cast<uint16_t>(low) | static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16);
}

// Input rows k and k + 1 of an output row with their two weights packed for
// a pairwise multiply (the second row weighs nothing past the last tap).
struct RowPair {
    const uint8_t* top;
    const uint8_t* bottom;
    int weights;
};

RowPair RowPairAt(const uint8_t* src, int stride, const int16_t* w, int n, int k) {
    const uint8_t* top = src + static_cast<ptrdiff_t>(k) * stride;
    const bool pair = k + 1 < n;
    return {top, pair ? top + stride : top, PairOf(w[k], pair ? w[k + 1] : 0)};
}

// Sixteen samples of a row from x on, as two vectors of eight 16-bit ones.
void Load16(const uint8_t* row, int x, uint8_t, __m128i* lo, __m128i* hi) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    *lo = _mm_unpacklo_epi8(a, _mm_setzero_si128());
    *hi = _mm_unpackhi_epi8(a, _mm_setzero_si128());
}
void Load16(const uint8_t* row, int x, uint16_t, __m128i* lo, __m128i* hi) {
    const auto* words = reinterpret_cast<const __m128i*>(row + 2 * static_cast<ptrdiff_t>(x));
    *lo = _mm_loadu_si128(words);
    *hi = _mm_loadu_si128(words + 1);
}
#endif

#if defined(POMREL_SHRINK_AVX2)
bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// As the SSE2 pass below, sixteen pixels per step in one register. The sums
// of a step are kept as pixels 0-3 and 8-11, then 4-7 and 12-15 (the order
// AVX2's in-lane unpacking leaves them in); packing the two halves back to
// 16 bits, again in lanes, puts the pixels in their order again.
//
// With up to kMostPairs pairs of rows (a shrink of up to about fifteen) the
// sums of a step stay in registers over all the rows, and each step is
// written once, as 16-bit samples; the rows are read side by side, one
// stream each. Larger shrinks go over the row once per pair of rows,
// keeping the sums in `sum`.
constexpr int kMostPairs = 16;

__attribute__((target("avx2"))) inline __m256i Widened(const uint8_t* p) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}
// Sixteen samples of a row from x on, as 16-bit ones in their order.
__attribute__((target("avx2"))) inline __m256i Load16Avx2(const uint8_t* row, int x, uint8_t) {
    return Widened(row + x);
}
__attribute__((target("avx2"))) inline __m256i Load16Avx2(const uint8_t* row, int x, uint16_t) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 2 * static_cast<ptrdiff_t>(x)));
}

template <typename Sample>
__attribute__((target("avx2"))) void VerticalAvx2(const uint8_t* src, int stride, const int16_t* w, int n, int width,
                                                  int shift, int32_t* sum, int16_t* mid) {
    const int whole = width / 16 * 16;
    const __m256i round = _mm256_set1_epi32(1 << (shift - 1));
    const __m128i count = _mm_cvtsi32_si128(shift);
    const int pairs = (n + 1) / 2;
    if (pairs <= kMostPairs) {
        RowPair rows[kMostPairs];
        for (int k = 0; k < pairs; ++k) rows[k] = RowPairAt(src, stride, w, n, 2 * k);
        for (int x = 0; x < whole; x += 16) {
            __m256i lo = round, hi = round;
            for (int k = 0; k < pairs; ++k) {
                const __m256i weights = _mm256_set1_epi32(rows[k].weights);
                const __m256i a = Load16Avx2(rows[k].top, x, Sample{}), b = Load16Avx2(rows[k].bottom, x, Sample{});
                lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), weights));
                hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), weights));
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(mid + x),
                                _mm256_packs_epi32(_mm256_sra_epi32(lo, count), _mm256_sra_epi32(hi, count)));
        }
        VerticalTail<Sample>(src, stride, w, n, whole, width, shift, mid);
        return;
    }
    for (int k = 0; k < n; k += 2) {
        const RowPair rows = RowPairAt(src, stride, w, n, k);
        const __m256i weights = _mm256_set1_epi32(rows.weights);
        auto* acc = reinterpret_cast<__m256i*>(sum);
        for (int x = 0; x < whole; x += 16, acc += 2) {
            const __m256i a = Load16Avx2(rows.top, x, Sample{}), b = Load16Avx2(rows.bottom, x, Sample{});
            __m256i lo = _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), weights);
            __m256i hi = _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), weights);
            if (k > 0) {
                lo = _mm256_add_epi32(lo, _mm256_loadu_si256(acc));
                hi = _mm256_add_epi32(hi, _mm256_loadu_si256(acc + 1));
            }
            _mm256_storeu_si256(acc, lo);
            _mm256_storeu_si256(acc + 1, hi);
        }
    }
    for (int x = 0; x < whole; x += 16) {
        const __m256i lo = _mm256_sra_epi32(
            _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(sum + x)), round), count);
        const __m256i hi = _mm256_sra_epi32(
            _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(sum + x + 8)), round), count);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(mid + x), _mm256_packs_epi32(lo, hi));
    }
    VerticalTail<Sample>(src, stride, w, n, whole, width, shift, mid);
}

// (lo + round) >> kBits and (hi + round) >> kBits packed to 16 bits, in lanes.
__attribute__((target("avx2"))) inline __m256i ConvertFinishAvx2(__m256i lo, __m256i hi, __m256i round) {
    constexpr int kBits = YuvToRgb::kBits;
    return _mm256_packs_epi32(_mm256_srai_epi32(_mm256_add_epi32(lo, round), kBits),
                              _mm256_srai_epi32(_mm256_add_epi32(hi, round), kBits));
}

// Eight 16-bit samples from each of two places, the first in the low half.
__attribute__((target("avx2"))) inline __m256i Both(const int16_t* low, const int16_t* high) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

// Eight output samples per step, two to a register: samples j + i and
// j + 4 + i share one, each in its own half, so that adding neighbours
// within the halves three times over leaves samples j to j + 3 in the low
// half and j + 4 to j + 7 in the high one. Returns where it stopped.
__attribute__((target("avx2"))) int HorizontalAvx2(const int16_t* mid, const ResampleTaps& taps, uint8_t* line) {
    static_assert(kBlock == 8, "one half register of 16-bit weights per block");
    const int width = taps.Width();
    const __m256i round = _mm256_set1_epi32(1 << (kOutShift - 1));
    int j = 0;
    for (; j + 8 <= taps.Out(); j += 8) {
        __m256i sum[4];
        for (int i = 0; i < 4; ++i) {
            const int16_t* w0 = taps.Weights(j + i);
            const int16_t* w1 = taps.Weights(j + 4 + i);
            const int16_t* m0 = mid + taps.First(j + i);
            const int16_t* m1 = mid + taps.First(j + 4 + i);
            sum[i] = _mm256_madd_epi16(Both(w0, w1), Both(m0, m1));
            for (int b = kBlock; b < width; b += kBlock)
                sum[i] = _mm256_add_epi32(sum[i], _mm256_madd_epi16(Both(w0 + b, w1 + b), Both(m0 + b, m1 + b)));
        }
        const __m256i total = _mm256_hadd_epi32(_mm256_hadd_epi32(sum[0], sum[1]), _mm256_hadd_epi32(sum[2], sum[3]));
        const __m256i shifted = _mm256_srai_epi32(_mm256_add_epi32(total, round), kOutShift);
        const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(shifted), _mm256_extracti128_si256(shifted, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(line + j), _mm_packus_epi16(words, words));
    }
    return j;
}
#endif

#if defined(__SSE2__)
// Two input rows at a time, each pass along the whole row (one stream per
// row, which the prefetcher follows; the sums, 4 bytes a pixel, stay in the
// first-level cache): the rows' samples interleaved as 16-bit ones and
// multiplied in pairs by the two rows' weights, sixteen pixels per step.
template <typename Sample>
void VerticalOf(const uint8_t* plane, int stride, const ResampleTaps& taps, int row, int width, int shift,
                int32_t* sum, int16_t* mid, [[maybe_unused]] bool avx2) {
    const int16_t* w = taps.Weights(row);
    const uint8_t* src = plane + static_cast<ptrdiff_t>(taps.First(row)) * stride;
    const int n = taps.Taps();
#if defined(POMREL_SHRINK_AVX2)
    if (avx2) {
        VerticalAvx2<Sample>(src, stride, w, n, width, shift, sum, mid);
        return;
    }
#endif
    const int whole = width / 16 * 16;
    for (int k = 0; k < n; k += 2) {
        const RowPair rows = RowPairAt(src, stride, w, n, k);
        const __m128i weights = _mm_set1_epi32(rows.weights);
        auto* acc = reinterpret_cast<__m128i*>(sum);
        for (int x = 0; x < whole; x += 16, acc += 4) {
            __m128i a[2], b[2];
            Load16(rows.top, x, Sample{}, &a[0], &a[1]);
            Load16(rows.bottom, x, Sample{}, &b[0], &b[1]);
            __m128i part[4] = {_mm_madd_epi16(_mm_unpacklo_epi16(a[0], b[0]), weights),
                               _mm_madd_epi16(_mm_unpackhi_epi16(a[0], b[0]), weights),
                               _mm_madd_epi16(_mm_unpacklo_epi16(a[1], b[1]), weights),
                               _mm_madd_epi16(_mm_unpackhi_epi16(a[1], b[1]), weights)};
            for (int i = 0; i < 4; ++i) {
                if (k > 0) part[i] = _mm_add_epi32(part[i], _mm_loadu_si128(acc + i));
                _mm_storeu_si128(acc + i, part[i]);
            }
        }
    }
    const __m128i round = _mm_set1_epi32(1 << (shift - 1));
    const __m128i count = _mm_cvtsi32_si128(shift);
    for (int x = 0; x < whole; x += 8) {
        const __m128i a =
            _mm_sra_epi32(_mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sum + x)), round), count);
        const __m128i b =
            _mm_sra_epi32(_mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sum + x + 4)), round), count);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(mid + x), _mm_packs_epi32(a, b));
    }
    VerticalTail<Sample>(src, stride, w, n, whole, width, shift, mid);
}
#else
template <typename Sample>
void VerticalOf(const uint8_t* plane, int stride, const ResampleTaps& taps, int row, int width, int shift, int32_t*,
                int16_t* mid, bool) {
    VerticalTail<Sample>(plane + static_cast<ptrdiff_t>(taps.First(row)) * stride, stride, taps.Weights(row),
                         taps.Taps(), 0, width, shift, mid);
}
#endif

// One output row of plane p, whatever the depth of its samples.
void Vertical(const YuvPlanes& in, int p, const ResampleTaps& taps, int row, int32_t* sum, int16_t* mid, bool avx2) {
    const int shift = kMidShift + in.bits - 8;
    if (in.bits > 8)
        VerticalOf<uint16_t>(in.data[p], in.stride[p], taps, row, in.width[p], shift, sum, mid, avx2);
    else
        VerticalOf<uint8_t>(in.data[p], in.stride[p], taps, row, in.width[p], shift, sum, mid, avx2);
}

// mid holds at least First(j) + Width() samples for every j (zeros past the row).
void HorizontalTail(const int16_t* mid, const ResampleTaps& taps, int from, uint8_t* line) {
    const int width = taps.Width();
    for (int j = from; j < taps.Out(); ++j) {
        const int16_t* w = taps.Weights(j);
        const int16_t* m = mid + taps.First(j);
        int32_t s = 1 << (kOutShift - 1);
        for (int k = 0; k < width; ++k) s += w[k] * m[k];
        line[j] = static_cast<uint8_t>(std::clamp(s >> kOutShift, 0, 255));
    }
}

#if defined(__SSE2__)
// Four output samples per step: each one's weights and samples multiplied in
// pairs, a block of eight at a time, then the four sums folded together,
// rounded and saturated to bytes at once.
void Horizontal(const int16_t* mid, const ResampleTaps& taps, uint8_t* line, [[maybe_unused]] bool avx2) {
    static_assert(kBlock == 8, "one SSE2 vector of 16-bit weights per block");
    const int width = taps.Width();
    const __m128i round = _mm_set1_epi32(1 << (kOutShift - 1));
    int j = 0;
#if defined(POMREL_SHRINK_AVX2)
    if (avx2) j = HorizontalAvx2(mid, taps, line);
#endif
    for (; j + 4 <= taps.Out(); j += 4) {
        __m128i sum[4];
        for (int i = 0; i < 4; ++i) {
            const int16_t* w = taps.Weights(j + i);
            const int16_t* m = mid + taps.First(j + i);
            sum[i] = _mm_setzero_si128();
            for (int b = 0; b < width; b += kBlock)
                sum[i] =
                    _mm_add_epi32(sum[i], _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(w + b)),
                                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + b))));
        }
        const __m128i ab = _mm_add_epi32(_mm_unpacklo_epi32(sum[0], sum[1]), _mm_unpackhi_epi32(sum[0], sum[1]));
        const __m128i cd = _mm_add_epi32(_mm_unpacklo_epi32(sum[2], sum[3]), _mm_unpackhi_epi32(sum[2], sum[3]));
        const __m128i total = _mm_add_epi32(_mm_unpacklo_epi64(ab, cd), _mm_unpackhi_epi64(ab, cd));
        const __m128i shifted = _mm_srai_epi32(_mm_add_epi32(total, round), kOutShift);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(shifted, shifted), shifted);
        const int four = _mm_cvtsi128_si32(bytes);
        std::memcpy(line + j, &four, 4);
    }
    HorizontalTail(mid, taps, j, line);
}
#else
void Horizontal(const int16_t* mid, const ResampleTaps& taps, uint8_t* line, bool) {
    HorizontalTail(mid, taps, 0, line);
}
#endif

uint32_t Clamp8(int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); }

void ConvertTail(const uint8_t* y, const uint8_t* u, const uint8_t* v, const YuvToRgb& m, uint32_t* out, int from,
                 int width) {
    constexpr int kBits = YuvToRgb::kBits;
    for (int j = from; j < width; ++j) {
        const int l = m.y * (y[j] - m.yOffset) + (1 << (kBits - 1));
        const int cb = u[j] - 128;
        const int cr = v[j] - 128;
        const int r = (l + m.rv * cr) >> kBits;
        const int g = (l - m.gu * cb - m.gv * cr) >> kBits;
        const int b = (l + m.bu * cb) >> kBits;
        out[j] = 0xff000000u | Clamp8(r) << 16 | Clamp8(g) << 8 | Clamp8(b);
    }
}

#if defined(POMREL_SHRINK_AVX2)
// As the SSE2 conversion below, sixteen pixels per step. Widening puts
// pixels 0-7 in the low half and 8-15 in the high one; the in-lane pairing
// and packing that follow leave them there, in their order, until the
// last interleave, whose halves are put together again. Returns where it
// stopped.
__attribute__((target("avx2"))) int ConvertAvx2(const uint8_t* y, const uint8_t* u, const uint8_t* v, const YuvToRgb& m,
                                                uint32_t* out, int width) {
    constexpr int kBits = YuvToRgb::kBits;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lumaOffset = _mm256_set1_epi16(static_cast<int16_t>(m.yOffset));
    const __m256i chromaOffset = _mm256_set1_epi16(128);
    const __m256i round = _mm256_set1_epi32(1 << (kBits - 1));
    const __m256i forR = _mm256_set1_epi32(PairOf(m.y, m.rv)), forB = _mm256_set1_epi32(PairOf(m.y, m.bu)),
                  forG = _mm256_set1_epi32(PairOf(m.y, -m.gu)), forGv = _mm256_set1_epi32(PairOf(-m.gv, 0));
    const __m256i opaque = _mm256_set1_epi8(static_cast<char>(0xff));
    int j = 0;
    for (; j + 16 <= width; j += 16) {
        const __m256i l = _mm256_sub_epi16(Widened(y + j), lumaOffset);
        const __m256i cb = _mm256_sub_epi16(Widened(u + j), chromaOffset);
        const __m256i cr = _mm256_sub_epi16(Widened(v + j), chromaOffset);
        const __m256i lcrLo = _mm256_unpacklo_epi16(l, cr), lcrHi = _mm256_unpackhi_epi16(l, cr);
        const __m256i lcbLo = _mm256_unpacklo_epi16(l, cb), lcbHi = _mm256_unpackhi_epi16(l, cb);
        const __m256i crLo = _mm256_unpacklo_epi16(cr, zero), crHi = _mm256_unpackhi_epi16(cr, zero);
        const __m256i r = ConvertFinishAvx2(_mm256_madd_epi16(lcrLo, forR), _mm256_madd_epi16(lcrHi, forR), round);
        const __m256i b = ConvertFinishAvx2(_mm256_madd_epi16(lcbLo, forB), _mm256_madd_epi16(lcbHi, forB), round);
        const __m256i g =
            ConvertFinishAvx2(_mm256_add_epi32(_mm256_madd_epi16(lcbLo, forG), _mm256_madd_epi16(crLo, forGv)),
                              _mm256_add_epi32(_mm256_madd_epi16(lcbHi, forG), _mm256_madd_epi16(crHi, forGv)), round);
        const __m256i bg = _mm256_unpacklo_epi8(_mm256_packus_epi16(b, zero), _mm256_packus_epi16(g, zero));
        const __m256i ra = _mm256_unpacklo_epi8(_mm256_packus_epi16(r, zero), opaque);
        const __m256i first = _mm256_unpacklo_epi16(bg, ra), second = _mm256_unpackhi_epi16(bg, ra);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), _mm256_permute2x128_si256(first, second, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j + 8), _mm256_permute2x128_si256(first, second, 0x31));
    }
    return j;
}
#endif

#if defined(__SSE2__)
// Eight pixels per step: luma paired with one chroma sample and multiplied
// in pairs (the same sums as ConvertTail, so both give the same pixels).
void Convert(const uint8_t* y, const uint8_t* u, const uint8_t* v, const YuvToRgb& m, uint32_t* out, int width,
             [[maybe_unused]] bool avx2) {
    constexpr int kBits = YuvToRgb::kBits;
    const auto pairOf = [](int low, int high) { return _mm_set1_epi32(PairOf(low, high)); };
    const __m128i zero = _mm_setzero_si128();
    const __m128i lumaOffset = _mm_set1_epi16(static_cast<int16_t>(m.yOffset));
    const __m128i chromaOffset = _mm_set1_epi16(128);
    const __m128i round = _mm_set1_epi32(1 << (kBits - 1));
    const __m128i forR = pairOf(m.y, m.rv), forB = pairOf(m.y, m.bu), forG = pairOf(m.y, -m.gu),
                  forGv = pairOf(-m.gv, 0);
    const __m128i opaque = _mm_set1_epi8(static_cast<char>(0xff));
    int j = 0;
#if defined(POMREL_SHRINK_AVX2)
    if (avx2) j = ConvertAvx2(y, u, v, m, out, width);
#endif
    for (; j + 8 <= width; j += 8) {
        const auto load = [&](const uint8_t* p, __m128i offset) {
            return _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + j)), zero),
                                 offset);
        };
        const __m128i l = load(y, lumaOffset), cb = load(u, chromaOffset), cr = load(v, chromaOffset);
        const __m128i lcrLo = _mm_unpacklo_epi16(l, cr), lcrHi = _mm_unpackhi_epi16(l, cr);
        const __m128i lcbLo = _mm_unpacklo_epi16(l, cb), lcbHi = _mm_unpackhi_epi16(l, cb);
        const __m128i crLo = _mm_unpacklo_epi16(cr, zero), crHi = _mm_unpackhi_epi16(cr, zero);
        const auto finish = [&](__m128i lo, __m128i hi) {
            return _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(lo, round), kBits),
                                   _mm_srai_epi32(_mm_add_epi32(hi, round), kBits));
        };
        const __m128i r = finish(_mm_madd_epi16(lcrLo, forR), _mm_madd_epi16(lcrHi, forR));
        const __m128i b = finish(_mm_madd_epi16(lcbLo, forB), _mm_madd_epi16(lcbHi, forB));
        const __m128i g = finish(_mm_add_epi32(_mm_madd_epi16(lcbLo, forG), _mm_madd_epi16(crLo, forGv)),
                                 _mm_add_epi32(_mm_madd_epi16(lcbHi, forG), _mm_madd_epi16(crHi, forGv)));
        // Saturated to bytes, then interleaved as B, G, R, 0xff.
        const __m128i bg = _mm_unpacklo_epi8(_mm_packus_epi16(b, zero), _mm_packus_epi16(g, zero));
        const __m128i ra = _mm_unpacklo_epi8(_mm_packus_epi16(r, zero), opaque);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm_unpacklo_epi16(bg, ra));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j + 4), _mm_unpackhi_epi16(bg, ra));
    }
    ConvertTail(y, u, v, m, out, j, width);
}
#else
void Convert(const uint8_t* y, const uint8_t* u, const uint8_t* v, const YuvToRgb& m, uint32_t* out, int width, bool) {
    ConvertTail(y, u, v, m, out, 0, width);
}
#endif

// At the picture's own size chroma only doubles, if it is subsampled at all,
// and the two-tap weights are three quarters and a quarter.
uint8_t Near(int a, int b) { return static_cast<uint8_t>((3 * a + b + 2) >> 2); }

#if defined(__SSE2__)
// Near() for sixteen samples at once.
__m128i Near16(__m128i a, __m128i b) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i two = _mm_set1_epi16(2);
    const auto half = [&](__m128i x, __m128i y) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(x, _mm_set1_epi16(3)), y), two), 2);
    };
    return _mm_packus_epi16(half(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)),
                            half(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)));
}
#endif

// One chroma row for a luma row: the nearer chroma row weighted three to one
// with the next nearer, into padded[1..n]; padded[0] and padded[n + 1] repeat
// the edge samples for the horizontal doubling.
void BlendRows(const uint8_t* nearer, const uint8_t* other, int n, uint8_t* padded) {
    int x = 0;
    if (nearer == other) {
        std::memcpy(padded + 1, nearer, static_cast<size_t>(n));
        x = n;
    }
#if defined(__SSE2__)
    for (; x + 16 <= n; x += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(nearer + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(other + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(padded + 1 + x), Near16(a, b));
    }
#endif
    for (; x < n; ++x) padded[1 + x] = Near(nearer[x], other[x]);
    padded[0] = padded[1];
    padded[n + 1] = padded[n];
}

// Doubles a padded row of n samples to 2n. Centred chroma: each sample
// becomes a pair, each leaning a quarter towards its neighbour on that side.
// Chroma on the left: each sample stays with its left luma sample, and the
// right one takes the average of it and the next.
void DoubleRow(const uint8_t* padded, int n, bool left, uint8_t* out) {
    int x = 0;
#if defined(__SSE2__)
    for (; x + 16 <= n; x += 16) {
        const uint8_t* c = padded + 1 + x;
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 1));
        const __m128i even = left ? a : Near16(a, _mm_loadu_si128(reinterpret_cast<const __m128i*>(c - 1)));
        const __m128i odd = left ? _mm_avg_epu8(a, next) : Near16(a, next);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x), _mm_unpacklo_epi8(even, odd));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x + 16), _mm_unpackhi_epi8(even, odd));
    }
#endif
    for (; x < n; ++x) {
        const uint8_t* c = padded + 1 + x;
        out[2 * x] = left ? c[0] : Near(c[0], c[-1]);
        out[2 * x + 1] = left ? static_cast<uint8_t>((c[0] + c[1] + 1) >> 1) : Near(c[0], c[1]);
    }
}

// Samples of 9 to 12 bits rounded to 8.
void Narrow(const uint8_t* words, int n, int bits, uint8_t* out) {
    const int shift = bits - 8;
    int x = 0;
#if defined(__SSE2__)
    const __m128i round = _mm_set1_epi16(static_cast<int16_t>(1 << (shift - 1)));
    const __m128i count = _mm_cvtsi32_si128(shift);
    for (; x + 16 <= n; x += 16) {
        __m128i lo, hi;
        Load16(words, x, uint16_t{}, &lo, &hi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm_packus_epi16(_mm_srl_epi16(_mm_adds_epu16(lo, round), count),
                                          _mm_srl_epi16(_mm_adds_epu16(hi, round), count)));
    }
#endif
    for (; x < n; ++x) out[x] = static_cast<uint8_t>(std::min((WordAt(words, x) + (1 << (shift - 1))) >> shift, 255));
}
}  // namespace

ResampleTaps::ResampleTaps(int in, int out) : m_in(in), m_out(out) {
    if (in <= 0 || out <= 0) return;
    const double scale = double(in) / out;
    const double support = std::max(scale, 1.0);
    const int span = static_cast<int>(std::ceil(2 * support));
    m_taps = std::min(in, span + 1);
    m_width = (m_taps + kBlock - 1) / kBlock * kBlock;
    m_first.resize(out);
    m_weights.assign(static_cast<size_t>(out) * m_width, 0);
    std::vector<double> f(m_taps);
    for (int i = 0; i < out; ++i) {
        const double centre = (i + 0.5) * scale - 0.5;
        const int lo = static_cast<int>(std::floor(centre - support)) + 1;
        const int first = std::clamp(lo, 0, in - m_taps);
        std::fill(f.begin(), f.end(), 0.0);
        double total = 0;
        for (int x = lo; x <= lo + span; ++x) {
            const double weight = 1.0 - std::abs(x - centre) / support;
            if (weight <= 0) continue;
            f[std::clamp(x, 0, in - 1) - first] += weight;
            total += weight;
        }
        m_first[i] = first;
        int16_t* w = &m_weights[static_cast<size_t>(i) * m_width];
        int given = 0;
        int largest = 0;
        for (int k = 0; k < m_taps; ++k) {
            w[k] = static_cast<int16_t>(std::lround(f[k] / total * kOne));
            given += w[k];
            if (w[k] > w[largest]) largest = k;
        }
        w[largest] = static_cast<int16_t>(w[largest] + kOne - given);
    }
}

YuvToRgb YuvToRgb::For(double kr, double kb, bool fullRange) {
    const double kg = 1.0 - kr - kb;
    const double luma = fullRange ? 1.0 : 255.0 / 219.0;
    const double chroma = fullRange ? 1.0 : 255.0 / 224.0;
    const auto fixed = [](double v) { return static_cast<int>(std::lround(v * (1 << kBits))); };
    return YuvToRgb{fullRange ? 0 : 16,
                    fixed(luma),
                    fixed(chroma * 2 * (1 - kr)),
                    fixed(chroma * 2 * kb * (1 - kb) / kg),
                    fixed(chroma * 2 * kr * (1 - kr) / kg),
                    fixed(chroma * 2 * (1 - kb))};
}

Shrinker::Shrinker([[maybe_unused]] ShrinkVectors vectors) {
#if defined(POMREL_SHRINK_AVX2)
    m_avx2 = vectors == ShrinkVectors::Widest && HasAvx2();
#endif
}

void Shrinker::Prepare(const YuvPlanes& in, int outWidth, int outHeight) {
    int widest = 0;
    for (int p = 0; p < 3; ++p) {
        if (m_rows[p].In() != in.height[p] || m_rows[p].Out() != outHeight)
            m_rows[p] = ResampleTaps(in.height[p], outHeight);
        if (m_columns[p].In() != in.width[p] || m_columns[p].Out() != outWidth)
            m_columns[p] = ResampleTaps(in.width[p], outWidth);
        m_line[p].resize(outWidth);
        widest = std::max(widest, in.width[p]);
    }
    m_sum.resize(widest);
    // Room for the last block of weights past the widest row, kept zero
    // (the passes write only inside a row), so set once per size.
    if (m_mid.size() != static_cast<size_t>(widest + kBlock)) m_mid.assign(widest + kBlock, 0);
}

bool Shrinker::Run(const YuvPlanes& in, const YuvToRgb& matrix, uint32_t* out, int outStride, int outWidth,
                   int outHeight) {
    if (!out || outWidth <= 0 || outHeight <= 0) return false;
    if (in.bits != 8 && (in.bits < 9 || in.bits > kMostBits)) return false;
    for (int p = 0; p < 3; ++p)
        if (!in.data[p] || in.width[p] <= 0 || in.height[p] <= 0) return false;
    if (RunAtOwnSize(in, matrix, out, outStride, outWidth, outHeight)) return true;
    Prepare(in, outWidth, outHeight);
    for (int row = 0; row < outHeight; ++row) {
        for (int p = 0; p < 3; ++p) {
            Vertical(in, p, m_rows[p], row, m_sum.data(), m_mid.data(), m_avx2);
            Horizontal(m_mid.data(), m_columns[p], m_line[p].data(), m_avx2);
        }
        auto* line =
            reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out) + static_cast<ptrdiff_t>(row) * outStride);
        Convert(m_line[0].data(), m_line[1].data(), m_line[2].data(), matrix, line, outWidth, m_avx2);
    }
    return true;
}

// Luma goes straight to the colour matrix; chroma is at most doubled each
// way, with the same two-tap weights the resampling passes would use, or
// with the left-sited ones when the stream says so. Deeper samples are
// rounded to 8 bits row by row first, as the resampling passes round theirs.
bool Shrinker::RunAtOwnSize(const YuvPlanes& in, const YuvToRgb& matrix, uint32_t* out, int outStride, int outWidth,
                            int outHeight) {
    if (outWidth != in.width[0] || outHeight != in.height[0]) return false;
    for (int p = 1; p < 3; ++p) {
        const bool fullWidth = in.width[p] == outWidth, halfWidth = 2 * in.width[p] == outWidth;
        const bool fullHeight = in.height[p] == outHeight, halfHeight = 2 * in.height[p] == outHeight;
        if (!(fullWidth || halfWidth) || !(fullHeight || halfHeight)) return false;
    }
    for (int p = 0; p < 3; ++p) {
        if (p > 0) {
            m_line[p].resize(static_cast<size_t>(outWidth) + 2);
            m_padded[p].resize(static_cast<size_t>(in.width[p]) + 2);
        }
        if (in.bits > 8)
            for (auto& narrowed : m_narrowed[p]) narrowed.resize(static_cast<size_t>(in.width[p]));
    }
    // Row r of plane p as bytes: the plane's own, or rounded into the
    // shrinker's rows, kept for the next luma rows (a luma row blends
    // chroma rows r - 1 to r + 1 of the half-height plane, so each one is
    // rounded once).
    int narrowedRow[3][kNarrowedRows];
    for (auto& rows : narrowedRow) std::fill(std::begin(rows), std::end(rows), -1);
    const auto rowAt = [&](int p, int r) -> const uint8_t* {
        const uint8_t* row = in.data[p] + static_cast<ptrdiff_t>(r) * in.stride[p];
        if (in.bits == 8) return row;
        uint8_t* narrowed = m_narrowed[p][r % kNarrowedRows].data();
        if (std::exchange(narrowedRow[p][r % kNarrowedRows], r) != r) Narrow(row, in.width[p], in.bits, narrowed);
        return narrowed;
    };
    for (int row = 0; row < outHeight; ++row) {
        const uint8_t* chroma[3] = {};
        for (int p = 1; p < 3; ++p) {
            const int n = in.width[p];
            if (in.height[p] == outHeight && n == outWidth) {
                chroma[p] = rowAt(p, row);
                continue;
            }
            if (in.height[p] == outHeight) {
                const uint8_t* source = rowAt(p, row);
                BlendRows(source, source, n, m_padded[p].data());
            } else {
                const int nearer = row / 2;
                const int other = std::clamp(row % 2 ? nearer + 1 : nearer - 1, 0, in.height[p] - 1);
                const uint8_t* first = rowAt(p, nearer);
                BlendRows(first, other == nearer ? first : rowAt(p, other), n, m_padded[p].data());
            }
            if (n == outWidth) {
                chroma[p] = m_padded[p].data() + 1;
                continue;
            }
            DoubleRow(m_padded[p].data(), n, in.chromaLeft, m_line[p].data());
            chroma[p] = m_line[p].data();
        }
        auto* line =
            reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out) + static_cast<ptrdiff_t>(row) * outStride);
        Convert(rowAt(0, row), chroma[1], chroma[2], matrix, line, outWidth, m_avx2);
    }
    return true;
}

}  // namespace platform::media
