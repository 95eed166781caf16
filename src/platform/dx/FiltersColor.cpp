// Filters that change each pixel on its own: grey, invert, tint, posterize,
// brightness and contrast, threshold, opacity and chroma key.
#include "platform/dx/Vectorize.h"

#include "platform/dx/Catalog.h"
#include "platform/dx/FilterBase.h"
#include "platform/dx/MaskWipe.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace dx {

namespace {

// Channel tables: every per-channel curve is a 256-entry lookup built once
// per frame, applied to the straight colour and premultiplied again.
using Curve = std::array<std::uint8_t, 256>;

inline std::uint32_t ApplyCurve(std::uint32_t c, const Curve& curve) {
    const int a = ChA(c);
    if (a == 0) return 0;
    if (a == 255) return (c & 0xFF000000u) | (curve[ChR(c)] << 16) | (curve[ChG(c)] << 8) | curve[ChB(c)];
    auto through = [&](int v) { return (curve[std::min(255, (v * 255 + a / 2) / a)] * a + 127) / 255; };
    return Pack(a, through(ChR(c)), through(ChG(c)), through(ChB(c)));
}

class CurveFilter : public FilterBase {
public:
    using FilterBase::FilterBase;

protected:
    virtual void BuildCurve(Curve& curve) = 0;
    HRESULT BeginFrame(const Frame& f) override {
        BuildCurve(m_curve);
        // Mix() works channel by channel, so for an opaque pixel the mix of
        // the input with its curve is one more curve: v * (256 - w) + curve(v)
        // * w, over 256 (and alpha stays 255).
        m_weight = f.progress < 1.0f ? Weight(f.progress) : 256;
        for (int v = 0; v < 256; ++v)
            m_mixed[v] = static_cast<std::uint8_t>((v * (256 - m_weight) + m_curve[v] * m_weight) >> 8);
        return S_OK;
    }
    void EffectRow(const Frame& f, LONG y, LONG x0, LONG x1, std::uint32_t* dst) override {
        const std::uint32_t* a = f.A(y) + x0;
        for (LONG i = 0; i < x1 - x0; ++i) dst[i] = ApplyCurve(a[i], m_curve);
    }
    // The effect and the mix by progress in one pass: the same values as
    // FilterBase's EffectRow followed by MixRowFast.
    void RenderRow(const Frame& f, LONG y, LONG x0, LONG x1, std::uint32_t* dst) override {
        const long n = x1 - x0;
        const std::uint32_t* a = f.A(y) + x0;
        if (f.progress <= 0.0f) {
            std::memcpy(dst, a, n * 4);
            return;
        }
        const std::uint8_t* m = m_mixed.data();
        auto opaque = [m](std::uint32_t c) {
            return 0xFF000000u | (static_cast<std::uint32_t>(m[(c >> 16) & 255]) << 16) |
                   (static_cast<std::uint32_t>(m[(c >> 8) & 255]) << 8) | m[c & 255];
        };
        auto any = [&](std::uint32_t c) { return c >= 0xFF000000u ? opaque(c) : Mix(c, ApplyCurve(c, m_curve), m_weight); };
        long i = 0;
        // Four at a time: one opacity test per group, and twelve independent
        // look-ups in flight.
        for (; i + 4 <= n; i += 4) {
            const std::uint32_t c0 = a[i], c1 = a[i + 1], c2 = a[i + 2], c3 = a[i + 3];
            if ((c0 & c1 & c2 & c3) >= 0xFF000000u) {
                dst[i] = opaque(c0);
                dst[i + 1] = opaque(c1);
                dst[i + 2] = opaque(c2);
                dst[i + 3] = opaque(c3);
            } else {
                dst[i] = any(c0);
                dst[i + 1] = any(c1);
                dst[i + 2] = any(c2);
                dst[i + 3] = any(c3);
            }
        }
        for (; i < n; ++i) dst[i] = any(a[i]);
    }
    Curve m_curve{};
    Curve m_mixed{};
    std::uint32_t m_weight = 256;
};

class Invert final : public CurveFilter {
public:
    Invert() : CurveFilter(std::vector<PropertySpec>{}) {}

protected:
    void BuildCurve(Curve& c) override {
        for (int i = 0; i < 256; ++i) c[i] = static_cast<std::uint8_t>(255 - i);
    }
};

class Posterize final : public CurveFilter {
public:
    Posterize() : CurveFilter({{"Levels", DXPROP_INT, 2, 64, 4}}) {}

protected:
    void BuildCurve(Curve& c) override {
        const int levels = IntProp(0);
        for (int i = 0; i < 256; ++i) {
            const int step = (i * levels) / 256;  // 0 .. levels - 1
            c[i] = static_cast<std::uint8_t>(step * 255 / (levels - 1));
        }
    }
};

class BrightnessContrast final : public CurveFilter {
public:
    BrightnessContrast()
        : CurveFilter({{"Brightness", DXPROP_FLOAT, -1, 1, 0.2}, {"Contrast", DXPROP_FLOAT, 0, 4, 1.5}}) {}

protected:
    void BuildCurve(Curve& c) override {
        const double b = Prop(0) * 255, k = Prop(1);
        for (int i = 0; i < 256; ++i) c[i] = static_cast<std::uint8_t>(std::clamp((i - 128) * k + 128 + b, 0.0, 255.0));
    }
};

class Grayscale final : public FilterBase {
public:
    Grayscale() : FilterBase(std::vector<PropertySpec>{}) {}

protected:
    void EffectRow(const Frame& f, LONG y, LONG x0, LONG x1, std::uint32_t* dst) override {
        const std::uint32_t* a = f.A(y) + x0;
        for (LONG i = 0; i < x1 - x0; ++i) {
            const std::uint32_t l = static_cast<std::uint32_t>(Luma(a[i]));  // premultiplied stays premultiplied
            dst[i] = (a[i] & 0xFF000000u) | (l << 16) | (l << 8) | l;
        }
    }
};

// Grey, then coloured by a tint: sepia by default.
class Tint final : public FilterBase {
public:
    Tint() : FilterBase({{"Colour", DXPROP_COLOR, 0, 0xFFFFFF, 0xE0B888}}) {}

protected:
    void EffectRow(const Frame& f, LONG y, LONG x0, LONG x1, std::uint32_t* dst) override {
        const std::uint32_t t = ColorProp(0);
        // Tint channels scaled to 0..256 so that a shift replaces the division by 255.
        const std::uint32_t tr = ChR(t) + (ChR(t) >> 7), tg = ChG(t) + (ChG(t) >> 7), tb = ChB(t) + (ChB(t) >> 7);
        const std::uint32_t* a = f.A(y) + x0;
        for (LONG i = 0; i < x1 - x0; ++i) {
            const std::uint32_t l = static_cast<std::uint32_t>(Luma(a[i]));
            dst[i] = (a[i] & 0xFF000000u) | (((l * tr) >> 8) << 16) | (((l * tg) >> 8) << 8) | ((l * tb) >> 8);
        }
    }
};

class Threshold final : public FilterBase {
public:
    Threshold() : FilterBase({{"Level", DXPROP_INT, 0, 255, 128}}) {}

protected:
    void EffectRow(const Frame& f, LONG y, LONG x0, LONG x1, std::uint32_t* dst) override {
        const int level = IntProp(0);
        const std::uint32_t* a = f.A(y) + x0;
        for (LONG i = 0; i < x1 - x0; ++i) {
            const int al = ChA(a[i]);
            // Compare the straight brightness: luma scaled by alpha against level scaled by alpha.
            const bool light = Luma(a[i]) * 255 >= level * al && al > 0;
            dst[i] = light ? (a[i] & 0xFF000000u) | (static_cast<std::uint32_t>(al) * 0x010101u) : (a[i] & 0xFF000000u);
        }
    }
};

const char* const kOpacityStyles[] = {"Uniform", "Linear", "Radial"};

// Opacity: uniform, falling off across the picture, or from the centre out.
class Alpha final : public FilterBase {
public:
    Alpha()
        : FilterBase({{"Opacity", DXPROP_FLOAT, 0, 1, 0.5},
                      {"Finish opacity", DXPROP_FLOAT, 0, 1, 0},
                      {"Style", DXPROP_ENUM, 0, 2, 0, kOpacityStyles}}) {}

protected:
    void EffectRow(const Frame& f, LONG y, LONG x0, LONG x1, std::uint32_t* dst) override {
        const float start = static_cast<float>(Prop(0)), finish = static_cast<float>(Prop(1));
        const int style = IntProp(2);
        const std::uint32_t* a = f.A(y) + x0;
        if (style == 0) {
            const std::uint32_t w = Weight(start);
            for (LONG i = 0; i < x1 - x0; ++i) dst[i] = Scale(a[i], w);
            return;
        }
        const float cy = (static_cast<float>(y) + 0.5f) / f.height - 0.5f;
        for (LONG i = 0; i < x1 - x0; ++i) {
            const float u = (static_cast<float>(x0 + i) + 0.5f) / f.width;
            float t = u;
            if (style == 2) t = std::min(1.0f, std::sqrt(2.0f * ((u - 0.5f) * (u - 0.5f) + cy * cy)));
            dst[i] = Scale(a[i], Weight(start + (finish - start) * t));
        }
    }
};

// Pixels near a key colour become transparent; a soft band around the
// tolerance fades them.
class ChromaKey final : public FilterBase {
public:
    ChromaKey()
        : FilterBase({{"Key colour", DXPROP_COLOR, 0, 0xFFFFFF, 0x00FF00},
                      {"Tolerance", DXPROP_FLOAT, 0, 1, 0.3},
                      {"Softness", DXPROP_FLOAT, 0, 1, 0.1}}) {}

protected:
    void EffectRow(const Frame& f, LONG y, LONG x0, LONG x1, std::uint32_t* dst) override {
        const std::uint32_t key = ColorProp(0);
        const int kr = ChR(key), kg = ChG(key), kb = ChB(key);
        const float tol = static_cast<float>(Prop(1)) * 441.7f;  // of the largest RGB distance
        const float soft = static_cast<float>(Prop(2)) * 441.7f + 1e-3f;
        const std::uint32_t* a = f.A(y) + x0;
        const long n = x1 - x0;
        long i = 0;
#if defined(__SSE2__)
        // Four pixels at a time with the same float steps as one pixel: the
        // squared distance is a whole number below 2^24, so it is exact in
        // floats however it is summed.
        const __m128i mask = _mm_set1_epi32(255);  // a channel, and full alpha
        const __m128i keyR = _mm_set1_epi32(kr), keyG = _mm_set1_epi32(kg), keyB = _mm_set1_epi32(kb);
        const __m128 tolv = _mm_set1_ps(tol), softv = _mm_set1_ps(soft), zero = _mm_setzero_ps(),
                     one = _mm_set1_ps(1.0f), full = _mm_set1_ps(256.0f), half = _mm_set1_ps(0.5f);
        // Squared distances at which the weight is surely 256 (the pixel is
        // kept as it is) or surely 0 (it goes): a whole pixel of distance
        // beyond the ramp, far more than FastSqrt's error (1e-5 of at most
        // 442) and the float rounding, so both agree with the full steps.
        const float far = tol + soft + 1.0f, near = tol - 1.0f;
        const __m128 farv = _mm_set1_ps(far * far), nearv = _mm_set1_ps(near > 0.0f ? near * near : -1.0f);
        for (; i + 4 <= n; i += 4) {
            const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
            const __m128i al = _mm_srli_epi32(px, 24);
            __m128i r = _mm_and_si128(_mm_srli_epi32(px, 16), mask), g = _mm_and_si128(_mm_srli_epi32(px, 8), mask),
                    b = _mm_and_si128(px, mask);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(al, mask)) != 0xFFFF) {
                // Straight colour: min(255, (v * 255 + a / 2) / a), and 0 where a
                // is 0. Numerators stay below 2^16 and a below 256, so the float
                // quotient truncates to the integer quotient exactly.
                const __m128 af = _mm_cvtepi32_ps(al);
                const __m128i bias = _mm_srli_epi32(al, 1);
                const __m128i live = _mm_xor_si128(_mm_cmpeq_epi32(al, _mm_setzero_si128()), _mm_set1_epi32(-1));
                auto straight = [&](__m128i v) {
                    const __m128i num = _mm_add_epi32(_mm_sub_epi32(_mm_slli_epi32(v, 8), v), bias);
                    const __m128i q = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(num), af));
                    const __m128i over = _mm_cmpgt_epi32(q, mask);
                    return _mm_and_si128(_mm_or_si128(_mm_and_si128(over, mask), _mm_andnot_si128(over, q)), live);
                };
                r = straight(r);
                g = straight(g);
                b = straight(b);
            }
            const __m128 dr = _mm_cvtepi32_ps(_mm_sub_epi32(r, keyR)), dg = _mm_cvtepi32_ps(_mm_sub_epi32(g, keyG)),
                         db = _mm_cvtepi32_ps(_mm_sub_epi32(b, keyB));
            const __m128 d2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dr, dr), _mm_mul_ps(dg, dg)), _mm_mul_ps(db, db));
            if (_mm_movemask_ps(_mm_cmpge_ps(d2, farv)) == 15) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), px);
                continue;
            }
            if (_mm_movemask_ps(_mm_cmple_ps(d2, nearv)) == 15) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_setzero_si128());
                continue;
            }
            const __m128 d = FastSqrt4(d2);
            const __m128 keep = _mm_min_ps(one, _mm_max_ps(zero, _mm_div_ps(_mm_sub_ps(d, tolv), softv)));
            // Weight(): keep * 256 + 0.5 lies in [0.5, 256.5]; capped at 256, then truncated.
            const __m128i w = _mm_cvttps_epi32(_mm_min_ps(full, _mm_add_ps(_mm_mul_ps(keep, full), half)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), Scale4(px, w));
        }
#endif
        for (; i < n; ++i) {
            const std::uint32_t s = (a[i] >> 24) == 255 ? a[i] : Unpremultiply(a[i]);
            const float dr = static_cast<float>(ChR(s) - kr), dg = static_cast<float>(ChG(s) - kg),
                        db = static_cast<float>(ChB(s) - kb);
            const float d = FastSqrt(dr * dr + dg * dg + db * db);
            const float keep = std::clamp((d - tol) / soft, 0.0f, 1.0f);
            dst[i] = Scale(a[i], Weight(keep));
        }
    }
};

}  // namespace

HRESULT CreateInvert(IDXTransform** t) { return MakeTransform<Invert>(t); }
HRESULT CreatePosterize(IDXTransform** t) { return MakeTransform<Posterize>(t); }
HRESULT CreateBrightnessContrast(IDXTransform** t) { return MakeTransform<BrightnessContrast>(t); }
HRESULT CreateGrayscale(IDXTransform** t) { return MakeTransform<Grayscale>(t); }
HRESULT CreateTint(IDXTransform** t) { return MakeTransform<Tint>(t); }
HRESULT CreateThreshold(IDXTransform** t) { return MakeTransform<Threshold>(t); }
HRESULT CreateAlpha(IDXTransform** t) { return MakeTransform<Alpha>(t); }
HRESULT CreateChromaKey(IDXTransform** t) { return MakeTransform<ChromaKey>(t); }

}  // namespace dx
