#include "platform/dx/Vectorize.h"

#include "platform/dx/BoxBlur.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dx {

namespace {

// ceil(65536 / size): sum * recip >> 16 divides a window sum by its size,
// never exceeding the largest sample, and keeps channel <= alpha since it is
// monotonic in the sum.
inline std::uint32_t Reciprocal(int size) { return (65536u + size - 1) / size; }

// Vertical pass: one 16-bit running sum per byte of a row (four per pixel).
// A window of up to 255 rows of 8-bit values fits 16 bits, and the add, the
// subtract and the high-half multiply all vectorise over the row.
void VerticalPass(const std::uint32_t* src, std::uint32_t* dst, long width, long height, int r) {
    const long bytes = width * 4;
    std::vector<std::uint16_t> sums(bytes, 0);
    auto row = [&](long y) { return reinterpret_cast<const std::uint8_t*>(src + std::clamp(y, 0L, height - 1) * width); };
    for (long k = -r; k <= r; ++k) {
        const std::uint8_t* in = row(k);
        for (long i = 0; i < bytes; ++i) sums[i] = static_cast<std::uint16_t>(sums[i] + in[i]);
    }
    const std::uint32_t recip = Reciprocal(2 * r + 1);
    std::uint16_t* s = sums.data();
    for (long y = 0; y < height; ++y) {
        std::uint8_t* out = reinterpret_cast<std::uint8_t*>(dst + y * width);
        const std::uint8_t* in = row(y + r + 1);
        const std::uint8_t* gone = row(y - r);
        long i = 0;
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

// Horizontal pass: the window slides along a row, so each step depends on
// the last. The four channels of a pixel travel together in 16-bit lanes,
// and two rows share one register to halve the chain of dependent steps.
void HorizontalPass(const std::uint32_t* src, std::uint32_t* dst, long width, long height, int r) {
    const long padded = width + 2 * r + 1;
    std::vector<std::uint32_t> pad0(padded), pad1(padded);
    auto fill = [&](std::vector<std::uint32_t>& pad, long y) {
        const std::uint32_t* in = src + y * width;
        for (long i = 0; i < padded; ++i) pad[i] = in[std::clamp(i - r, 0L, width - 1)];
    };
    const std::uint32_t recip = Reciprocal(2 * r + 1);
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i rv = _mm_set1_epi16(static_cast<short>(recip));
    auto widen = [&](std::uint32_t p0, std::uint32_t p1) {
        return _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(p0)),
                                                    _mm_cvtsi32_si128(static_cast<int>(p1))),
                                 zero);
    };
    for (long y = 0; y < height; y += 2) {
        const bool pair = y + 1 < height;
        fill(pad0, y);
        fill(pad1, pair ? y + 1 : y);
        __m128i s = zero;
        for (long i = 0; i <= 2 * r; ++i) s = _mm_add_epi16(s, widen(pad0[i], pad1[i]));
        std::uint32_t* out0 = dst + y * width;
        std::uint32_t* out1 = pair ? dst + (y + 1) * width : nullptr;
        for (long x = 0; x < width; ++x) {
            const __m128i q = _mm_packus_epi16(_mm_mulhi_epu16(s, rv), zero);
            out0[x] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(q));
            if (out1) out1[x] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(q, 4)));
            s = _mm_sub_epi16(_mm_add_epi16(s, widen(pad0[x + 2 * r + 1], pad1[x + 2 * r + 1])), widen(pad0[x], pad1[x]));
        }
    }
#else
    for (long y = 0; y < height; ++y) {
        fill(pad0, y);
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
#endif
}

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

}  // namespace dx
