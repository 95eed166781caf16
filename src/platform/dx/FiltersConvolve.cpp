// Filters that look at neighbours: blurs, glow, shadow, sharpen, and the
// relief filters (emboss, engrave, edges).
#include "platform/dx/Vectorize.h"

#include "platform/dx/BoxBlur.h"
#include "platform/dx/Catalog.h"
#include "platform/dx/FilterBase.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dx {

namespace {

const char* const kBlurDirections[] = {"Horizontal", "Vertical"};

// Progress grows the blur radius, so the animation is a real defocus rather
// than a mix of sharp and blurred pictures.
class Blur final : public TransformBase {
public:
    Blur() : TransformBase(1, 1, {{"Radius", DXPROP_INT, 1, 127, 8}}) {}

protected:
    HRESULT BeginFrame(const Frame& f) override {
        const int r = static_cast<int>(std::lround(f.progress * IntProp(0)));
        m_out.resize(static_cast<std::size_t>(f.width) * f.height);
        BoxBlur(f.a, m_out.data(), f.width, f.height, r, r, m_tmp);
        return S_OK;
    }
    void RenderRow(const Frame& f, LONG y, LONG x0, LONG x1, std::uint32_t* dst) override {
        std::memcpy(dst, m_out.data() + static_cast<std::size_t>(y) * f.width + x0, (x1 - x0) * 4);
    }

private:
    std::vector<std::uint32_t> m_out, m_tmp;
};

class MotionBlur final : public TransformBase {
public:
    MotionBlur()
        : TransformBase(1, 1, {{"Length", DXPROP_INT, 1, 127, 24}, {"Direction", DXPROP_ENUM, 0, 1, 0, kBlurDirections}}) {}

protected:
    HRESULT BeginFrame(const Frame& f) override {
        const int r = static_cast<int>(std::lround(f.progress * IntProp(0)));
        const bool vertical = IntProp(1) == 1;
        m_out.resize(static_cast<std::size_t>(f.width) * f.height);
        BoxBlur(f.a, m_out.data(), f.width, f.height, vertical ? 0 : r, vertical ? r : 0, m_tmp);
        return S_OK;
    }
    void RenderRow(const Frame& f, LONG y, LONG x0, LONG x1, std::uint32_t* dst) override {
        std::memcpy(dst, m_out.data() + static_cast<std::size_t>(y) * f.width + x0, (x1 - x0) * 4);
    }

private:
    std::vector<std::uint32_t> m_out, m_tmp;
};

// A coloured halo: the blurred brightness of the picture, in the glow colour,
// added to it.
class Glow final : public MixingFilterBase {
public:
    Glow()
        : MixingFilterBase({{"Colour", DXPROP_COLOR, 0, 0xFFFFFF, 0xFFE080},
                      {"Radius", DXPROP_INT, 1, 127, 12},
                      {"Strength", DXPROP_FLOAT, 0, 4, 1.5}}) {}

protected:
    HRESULT BeginFrame(const Frame& f) override {
        const std::size_t count = static_cast<std::size_t>(f.width) * f.height;
        m_light.resize(count);
        m_halo.resize(count);
        const std::uint32_t colour = ColorProp(0);
        std::size_t i = 0;
#if defined(__SSE2__)
        // Luma of four pixels by pairwise multiply-adds of the widened
        // channels, then the colour scaled by each.
        const __m128i zero = _mm_setzero_si128();
        const __m128i weights = _mm_setr_epi16(29, 150, 77, 0, 29, 150, 77, 0);
        const __m128i colourv = _mm_shuffle_epi32(_mm_cvtsi32_si128(static_cast<int>(colour)), 0);
        for (; i + 4 <= count; i += 4) {
            const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f.a + i));
            const __m128i lo = _mm_madd_epi16(_mm_unpacklo_epi8(px, zero), weights);  // b + g, r: pixels 0, 1
            const __m128i hi = _mm_madd_epi16(_mm_unpackhi_epi8(px, zero), weights);  // pixels 2, 3
            const __m128i sums = _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(lo), _mm_castsi128_ps(hi), _MM_SHUFFLE(2, 0, 2, 0))),
                                               _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(lo), _mm_castsi128_ps(hi), _MM_SHUFFLE(3, 1, 3, 1))));
            const __m128i l = _mm_srli_epi32(sums, 8);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(m_light.data() + i), Scale4(colourv, _mm_add_epi32(l, _mm_srli_epi32(l, 7))));
        }
#endif
        for (; i < count; ++i) {
            const int l = Luma(f.a[i]);
            m_light[i] = Scale(colour, static_cast<std::uint32_t>(l + (l >> 7)));
        }
        BoxBlur(m_light.data(), m_halo.data(), f.width, f.height, IntProp(1), IntProp(1), m_tmp);
        m_strength = static_cast<std::uint32_t>(Prop(2) * 64);
        return S_OK;
    }

private:
    // The glow mixed over the picture with weight w (256: the glow alone).
    void MixedRow(const Frame& f, LONG y, LONG x0, LONG x1, std::uint32_t w, std::uint32_t* dst) const override {
        const std::uint32_t* a = f.A(y) + x0;
        const std::uint32_t* h = m_halo.data() + static_cast<std::size_t>(y) * f.width + x0;
        const long n = x1 - x0;
        long i = 0;
#if defined(__SSE2__)
        // Two pixels per register in 16-bit lanes: halo * strength fits 16
        // bits (255 * 256), and so do the sums before clamping.
        const __m128i zero = _mm_setzero_si128();
        const __m128i strength = _mm_set1_epi16(static_cast<short>(m_strength));
        const __m128i cap = _mm_set1_epi16(255);
        const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
        const __m128i wv = _mm_set1_epi16(static_cast<short>(w)), iwv = _mm_set1_epi16(static_cast<short>(256 - w));
        auto glow = [&](__m128i a16, __m128i h16, bool opaque) {
            const __m128i add = _mm_srli_epi16(_mm_mullo_epi16(h16, strength), 6);
            // Opaque pixels keep alpha 255, so each channel is min(a + add, 255).
            if (opaque) return Mix16(a16, _mm_min_epi16(_mm_add_epi16(a16, add), cap), wv, iwv);
            // Alpha: the larger of the picture's and the brightest capped halo channel.
            __m128i al = _mm_or_si128(_mm_andnot_si128(alphaLanes, _mm_min_epi16(add, cap)), _mm_and_si128(a16, alphaLanes));
            al = _mm_max_epi16(al, _mm_shufflehi_epi16(_mm_shufflelo_epi16(al, _MM_SHUFFLE(1, 0, 3, 2)), _MM_SHUFFLE(1, 0, 3, 2)));
            al = _mm_max_epi16(al, _mm_shufflehi_epi16(_mm_shufflelo_epi16(al, _MM_SHUFFLE(2, 3, 0, 1)), _MM_SHUFFLE(2, 3, 0, 1)));
            const __m128i sum = _mm_min_epi16(_mm_add_epi16(a16, add), al);
            return Mix16(a16, _mm_or_si128(_mm_andnot_si128(alphaLanes, sum), _mm_and_si128(al, alphaLanes)), wv, iwv);
        };
        const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        for (; i + 4 <= n; i += 4) {
            const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
            const __m128i ph = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i));
            const bool solid = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(pa, opaque), opaque)) == 0xFFFF;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                             _mm_packus_epi16(glow(_mm_unpacklo_epi8(pa, zero), _mm_unpacklo_epi8(ph, zero), solid),
                                              glow(_mm_unpackhi_epi8(pa, zero), _mm_unpackhi_epi8(ph, zero), solid)));
        }
#endif
        for (; i < n; ++i) {
            const std::uint32_t halo = h[i];
            int r = ChR(halo) * static_cast<int>(m_strength) >> 6, g = ChG(halo) * static_cast<int>(m_strength) >> 6,
                b = ChB(halo) * static_cast<int>(m_strength) >> 6;
            const int al = std::max(ChA(a[i]), std::max({std::min(r, 255), std::min(g, 255), std::min(b, 255)}));
            dst[i] = Mix(a[i], PackClamped(al, ChR(a[i]) + r, ChG(a[i]) + g, ChB(a[i]) + b), w);
        }
    }

    std::vector<std::uint32_t> m_light, m_halo, m_tmp;
    std::uint32_t m_strength = 64;
};

// The picture over its own soft shadow. The shadow is the blurred alpha in
// the shadow colour, moved by the offset.
class DropShadow final : public FilterBase {
public:
    DropShadow()
        : FilterBase({{"Colour", DXPROP_COLOR, 0, 0xFFFFFF, 0x000000},
                      {"Offset X", DXPROP_INT, -256, 256, 8},
                      {"Offset Y", DXPROP_INT, -256, 256, 8},
                      {"Softness", DXPROP_INT, 0, 64, 6},
                      {"Opacity", DXPROP_FLOAT, 0, 1, 0.6}}) {}

protected:
    HRESULT BeginFrame(const Frame& f) override {
        const std::size_t count = static_cast<std::size_t>(f.width) * f.height;
        m_mask.resize(count);
        std::uint32_t all = 0xFF000000u;
        for (std::size_t i = 0; i < count; ++i) {
            m_mask[i] = static_cast<std::uint8_t>(f.a[i] >> 24);
            all &= f.a[i];
        }
        // An opaque picture hides its whole shadow: the blur is not needed.
        m_opaque = all >= 0xFF000000u;
        if (!m_opaque) {
            // Only alpha is blurred: the other channels of the mask are zero.
            m_shadow.resize(count);
            BoxBlurPlane(m_mask.data(), m_shadow.data(), f.width, f.height, IntProp(3), IntProp(3), m_tmp);
        }
        // The shadow sample for every blurred alpha.
        const std::uint32_t colour = ColorProp(0);
        const std::uint32_t opacity = Weight(static_cast<float>(Prop(4)));
        const std::uint32_t k = opacity + (opacity >> 7);  // 0..257, so that 255 * k >> 8 reaches 255
        for (std::uint32_t c = 0; c < 256; ++c) m_tone[c] = Scale(colour, (c * k) >> 8);
        return S_OK;
    }
    void EffectRow(const Frame& f, LONG y, LONG x0, LONG x1, std::uint32_t* dst) override {
        const long n = x1 - x0;
        if (m_opaque) {
            std::memcpy(dst, f.A(y) + x0, n * 4);  // over anything, an opaque sample is itself
            return;
        }
        const LONG sy = y - IntProp(2);
        const LONG dx = IntProp(1);
        // The shadow row first (transparent where the moved shadow has no
        // source), then the picture over it in one plain loop.
        m_row.assign(n, 0u);
        if (sy >= 0 && sy < f.height) {
            const LONG from = std::max(x0, dx), to = std::min(x1, f.width + dx);
            const std::uint8_t* cover = m_shadow.data() + static_cast<std::size_t>(sy) * f.width;
            for (LONG x = from; x < to; ++x) m_row[x - x0] = m_tone[cover[x - dx]];
        }
        OverRow(f.A(y) + x0, m_row.data(), dst, n);
    }

private:
    std::vector<std::uint8_t> m_mask, m_shadow;
    std::vector<std::uint32_t> m_tmp, m_row;
    std::uint32_t m_tone[256] = {};
    bool m_opaque = false;
};

// Unsharp mask: the picture plus amount times its difference from a 1-pixel blur.
class Sharpen final : public MixingFilterBase {
public:
    Sharpen() : MixingFilterBase({{"Amount", DXPROP_FLOAT, 0, 4, 1.0}}) {}

protected:
    HRESULT BeginFrame(const Frame& f) override {
        m_soft.resize(static_cast<std::size_t>(f.width) * f.height);
        BoxBlur(f.a, m_soft.data(), f.width, f.height, 1, 1, m_tmp);
        m_amount = static_cast<int>(Prop(0) * 256);
        return S_OK;
    }

private:
    // The sharpened picture mixed over the original with weight w (256: sharpened alone).
    void MixedRow(const Frame& f, LONG y, LONG x0, LONG x1, std::uint32_t w, std::uint32_t* dst) const override {
        const std::uint32_t* a = f.A(y) + x0;
        const std::uint32_t* s = m_soft.data() + static_cast<std::size_t>(y) * f.width + x0;
        const int k = m_amount;
        const long n = x1 - x0;
        long i = 0;
#if defined(__SSE2__)
        // Two pixels per register in 16-bit lanes. The difference times the
        // amount needs up to 19 bits: its low and high halves give bits 8 to
        // 23, which is the 32-bit product shifted right by 8 (rounding down).
        const __m128i zero = _mm_setzero_si128();
        const __m128i amount = _mm_set1_epi16(static_cast<short>(k));
        const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
        const __m128i wv = _mm_set1_epi16(static_cast<short>(w)), iwv = _mm_set1_epi16(static_cast<short>(256 - w));
        const __m128i cap = _mm_set1_epi16(255);
        auto sharpen = [&](__m128i a16, __m128i s16, bool opaque) {
            const __m128i d = _mm_sub_epi16(a16, s16);
            const __m128i lo = _mm_mullo_epi16(d, amount), hi = _mm_mulhi_epi16(d, amount);
            const __m128i v = _mm_add_epi16(a16, _mm_or_si128(_mm_srli_epi16(lo, 8), _mm_slli_epi16(hi, 8)));
            // Opaque: clamped to 0..255, and alpha comes out 255 by itself (the
            // blurred alpha is at most 255, so its term is not negative).
            if (opaque) return Mix16(a16, _mm_min_epi16(_mm_max_epi16(v, zero), cap), wv, iwv);
            const __m128i al = _mm_shufflehi_epi16(_mm_shufflelo_epi16(a16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
            const __m128i c = _mm_min_epi16(_mm_max_epi16(v, zero), al);
            return Mix16(a16, _mm_or_si128(_mm_andnot_si128(alphaLanes, c), _mm_and_si128(a16, alphaLanes)), wv, iwv);
        };
        const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        for (; i + 4 <= n; i += 4) {
            const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
            const __m128i ps = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            const bool solid = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(pa, opaque), opaque)) == 0xFFFF;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                             _mm_packus_epi16(sharpen(_mm_unpacklo_epi8(pa, zero), _mm_unpacklo_epi8(ps, zero), solid),
                                              sharpen(_mm_unpackhi_epi8(pa, zero), _mm_unpackhi_epi8(ps, zero), solid)));
        }
#endif
        for (; i < n; ++i) {
            const int al = ChA(a[i]);
            dst[i] = Mix(a[i],
                         PackClamped(al, ChR(a[i]) + ((ChR(a[i]) - ChR(s[i])) * k >> 8),
                                     ChG(a[i]) + ((ChG(a[i]) - ChG(s[i])) * k >> 8),
                                     ChB(a[i]) + ((ChB(a[i]) - ChB(s[i])) * k >> 8)),
                         w);
        }
    }

    std::vector<std::uint32_t> m_soft, m_tmp;
    int m_amount = 256;
};

// Relief filters work on brightness: one luma plane per frame, then a small
// difference kernel per pixel, grey out, alpha kept.
class ReliefFilter : public FilterBase {
public:
    using FilterBase::FilterBase;

protected:
    // The luma plane has one extra column on each side, copies of the edge
    // columns, so kernels read x - 1 .. x + 1 without clamping: the plane's
    // column x + 1 is the picture's column x.
    HRESULT BeginFrame(const Frame& f) override {
        m_w = f.width;
        m_h = f.height;
        const LONG stride = f.width + 2;
        m_luma.resize(static_cast<std::size_t>(stride) * f.height);
        for (LONG y = 0; y < f.height; ++y) {
            std::int16_t* row = m_luma.data() + static_cast<std::size_t>(y) * stride;
            const std::uint32_t* in = f.A(y);
            LONG x = 0;
#if defined(__SSE2__)
            // Luma of four pixels by pairwise multiply-adds of the widened channels.
            const __m128i zero = _mm_setzero_si128();
            const __m128i weights = _mm_setr_epi16(29, 150, 77, 0, 29, 150, 77, 0);
            for (; x + 4 <= f.width; x += 4) {
                const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
                const __m128 lo = _mm_castsi128_ps(_mm_madd_epi16(_mm_unpacklo_epi8(px, zero), weights));
                const __m128 hi = _mm_castsi128_ps(_mm_madd_epi16(_mm_unpackhi_epi8(px, zero), weights));
                const __m128i l = _mm_srli_epi32(_mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0))),
                                                               _mm_castps_si128(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1)))),
                                                 8);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(row + x + 1), _mm_packs_epi32(l, l));
            }
#endif
            for (; x < f.width; ++x) row[x + 1] = static_cast<std::int16_t>(Luma(in[x]));
            row[0] = row[1];
            row[f.width + 1] = row[f.width];
        }
        return S_OK;
    }
    // Row y of the plane, pointing at the picture's column 0 (so [-1] and [width] exist).
    const std::int16_t* LumaRow(LONG y) const {
        return m_luma.data() + static_cast<std::size_t>(std::clamp<LONG>(y, 0, m_h - 1)) * (m_w + 2) + 1;
    }
    static std::uint32_t Grey(std::uint32_t src, int level) {
        const std::uint32_t al = src >> 24;
        const std::uint32_t l = static_cast<std::uint32_t>(std::clamp(level, 0, 255));
        const std::uint32_t v = (l * al * 257 + 32896) >> 16;  // l * al / 255, rounded
        return (al << 24) | (v << 16) | (v << 8) | v;
    }

#if defined(__SSE2__)
    // (v * k) >> shift in 16-bit lanes for products of up to 24 bits: the
    // low and high halves of the product give bits shift .. shift + 15.
    static __m128i MulShift(__m128i v, __m128i k, int shift) {
        return _mm_or_si128(_mm_srl_epi16(_mm_mullo_epi16(v, k), _mm_cvtsi32_si128(shift)),
                            _mm_sll_epi16(_mm_mulhi_epi16(v, k), _mm_cvtsi32_si128(16 - shift)));
    }
    // Grey() of eight pixels from their levels (16-bit lanes, any sign):
    // l * al / 255 rounded is ((l * al + 128) * 257) >> 16, which fits 16-bit
    // lanes throughout.
    static void Grey8(const std::uint32_t* src, __m128i level, std::uint32_t* dst) {
        const __m128i p0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        const __m128i p1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4));
        const __m128i al = _mm_packs_epi32(_mm_srli_epi32(p0, 24), _mm_srli_epi32(p1, 24));
        const __m128i l = _mm_max_epi16(_mm_min_epi16(level, _mm_set1_epi16(255)), _mm_setzero_si128());
        const __m128i v = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(l, al), _mm_set1_epi16(128)), _mm_set1_epi16(257));
        const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        auto pack = [&](__m128i v32, __m128i p) {
            return _mm_or_si128(_mm_or_si128(v32, _mm_slli_epi32(v32, 8)), _mm_or_si128(_mm_slli_epi32(v32, 16), _mm_and_si128(p, alpha)));
        };
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), pack(_mm_unpacklo_epi16(v, _mm_setzero_si128()), p0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4), pack(_mm_unpackhi_epi16(v, _mm_setzero_si128()), p1));
    }
    static __m128i Load8(const std::int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
#endif

    std::vector<std::int16_t> m_luma;
    LONG m_w = 0, m_h = 0;
};

class Emboss final : public ReliefFilter {
public:
    Emboss() : ReliefFilter({{"Depth", DXPROP_FLOAT, 0.1, 8, 1.0}}) {}

protected:
    void EffectRow(const Frame& f, LONG y, LONG x0, LONG x1, std::uint32_t* dst) override {
        const std::int16_t* up = LumaRow(y - 1);
        const std::int16_t* down = LumaRow(y + 1);
        const int depth = static_cast<int>(Prop(0) * 256);
        const std::uint32_t* a = f.A(y) + x0;
        for (LONG i = 0; i < x1 - x0; ++i) {
            const LONG x = x0 + i;
            const int d = down[x + 1] - up[x - 1];
            dst[i] = Grey(a[i], 128 + (d * depth >> 8));
        }
    }
};

// Engraving cuts in: the relief lit from the opposite side, with a
// horizontal kernel, so edges read as grooves instead of ridges.
class Engrave final : public ReliefFilter {
public:
    Engrave() : ReliefFilter({{"Depth", DXPROP_FLOAT, 0.1, 8, 1.0}}) {}

protected:
    void EffectRow(const Frame& f, LONG y, LONG x0, LONG x1, std::uint32_t* dst) override {
        const std::int16_t* row = LumaRow(y);
        const std::int16_t* up = LumaRow(y - 1);
        const int depth = static_cast<int>(Prop(0) * 256);
        const std::uint32_t* a = f.A(y) + x0;
        for (LONG i = 0; i < x1 - x0; ++i) {
            const LONG x = x0 + i;
            const int d = 2 * row[x - 1] + up[x - 1] - 2 * row[x + 1] - up[x + 1];
            dst[i] = Grey(a[i], 128 - (d * depth >> 9));
        }
    }
};

class EdgeDetect final : public ReliefFilter {
public:
    EdgeDetect() : ReliefFilter({{"Gain", DXPROP_FLOAT, 0.1, 8, 1.0}}) {}

protected:
    void EffectRow(const Frame& f, LONG y, LONG x0, LONG x1, std::uint32_t* dst) override {
        const std::int16_t* up = LumaRow(y - 1);
        const std::int16_t* row = LumaRow(y);
        const std::int16_t* down = LumaRow(y + 1);
        const int gain = static_cast<int>(Prop(0) * 256);
        const std::uint32_t* a = f.A(y) + x0;
        const long n = x1 - x0;
        long i = 0;
#if defined(__SSE2__)
        // Eight pixels per step in 16-bit lanes; the gradients stay within
        // +-1020 and their sum times the gain within 24 bits.
        const __m128i gainv = _mm_set1_epi16(static_cast<short>(gain));
        const __m128i zero = _mm_setzero_si128();
        auto twice = [](__m128i v) { return _mm_add_epi16(v, v); };
        auto magnitude = [&](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(zero, v)); };
        for (; i + 8 <= n; i += 8) {
            const LONG x = x0 + i;
            const __m128i ul = Load8(up + x - 1), uc = Load8(up + x), ur = Load8(up + x + 1);
            const __m128i rl = Load8(row + x - 1), rr = Load8(row + x + 1);
            const __m128i dl = Load8(down + x - 1), dc = Load8(down + x), dr = Load8(down + x + 1);
            const __m128i gx = _mm_sub_epi16(_mm_add_epi16(_mm_add_epi16(ur, twice(rr)), dr),
                                             _mm_add_epi16(_mm_add_epi16(ul, twice(rl)), dl));
            const __m128i gy = _mm_sub_epi16(_mm_add_epi16(_mm_add_epi16(dl, twice(dc)), dr),
                                             _mm_add_epi16(_mm_add_epi16(ul, twice(uc)), ur));
            const __m128i q = _mm_srai_epi16(_mm_add_epi16(magnitude(gx), magnitude(gy)), 2);
            Grey8(a + i, MulShift(q, gainv, 8), dst + i);
        }
#endif
        for (; i < n; ++i) {
            const LONG x = x0 + i, l = x - 1, r = x + 1;
            const int gx = (up[r] + 2 * row[r] + down[r]) - (up[l] + 2 * row[l] + down[l]);
            const int gy = (down[l] + 2 * down[x] + down[r]) - (up[l] + 2 * up[x] + up[r]);
            dst[i] = Grey(a[i], ((std::abs(gx) + std::abs(gy)) >> 2) * gain >> 8);
        }
    }
};

}  // namespace

HRESULT CreateBlur(IDXTransform** t) { return MakeTransform<Blur>(t); }
HRESULT CreateMotionBlur(IDXTransform** t) { return MakeTransform<MotionBlur>(t); }
HRESULT CreateGlow(IDXTransform** t) { return MakeTransform<Glow>(t); }
HRESULT CreateDropShadow(IDXTransform** t) { return MakeTransform<DropShadow>(t); }
HRESULT CreateSharpen(IDXTransform** t) { return MakeTransform<Sharpen>(t); }
HRESULT CreateEmboss(IDXTransform** t) { return MakeTransform<Emboss>(t); }
HRESULT CreateEngrave(IDXTransform** t) { return MakeTransform<Engrave>(t); }
HRESULT CreateEdgeDetect(IDXTransform** t) { return MakeTransform<EdgeDetect>(t); }

}  // namespace dx
