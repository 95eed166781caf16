// Filters that move pixels or light them: wave, ripple, mirror, pixelate and
// a spot light.
#include "platform/dx/Vectorize.h"

#include "platform/dx/BlendKernels.h"
#include "platform/dx/Catalog.h"
#include "platform/dx/FilterBase.h"
#include "platform/dx/MaskWipe.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace dx {

namespace {

const char* const kWaveAxes[] = {"Horizontal", "Vertical"};
const char* const kMirrorModes[] = {"Left onto right", "Right onto left", "Top onto bottom", "Bottom onto top"};

// Rows (or columns) shifted sideways along a sine; the amplitude grows with
// progress. Offsets are per row, so a row is one or two copies.
class Wave final : public TransformBase {
public:
    Wave()
        : TransformBase(1, 1, {{"Amplitude", DXPROP_INT, 0, 256, 12},
                               {"Wavelength", DXPROP_INT, 4, 4096, 96},
                               {"Phase", DXPROP_FLOAT, 0, 1, 0},
                               {"Direction", DXPROP_ENUM, 0, 1, 0, kWaveAxes}}) {}

protected:
    HRESULT BeginFrame(const Frame& f) override {
        m_vertical = IntProp(3) == 1;
        const LONG len = m_vertical ? f.width : f.height;
        const double amp = f.progress * IntProp(0), wl = IntProp(1), phase = Prop(2);
        m_shift.resize(len);
        for (LONG i = 0; i < len; ++i)
            m_shift[i] = static_cast<LONG>(std::lround(amp * std::sin(6.283185307 * ((i + 0.5) / wl + phase))));
        return S_OK;
    }
    void RenderRow(const Frame& f, LONG y, LONG x0, LONG x1, std::uint32_t* dst) override {
        if (m_vertical) {
            for (LONG x = x0; x < x1; ++x) dst[x - x0] = f.A(std::clamp<LONG>(y - m_shift[x], 0, f.height - 1))[x];
            return;
        }
        const std::uint32_t* row = f.A(y);
        const LONG s = m_shift[y];
        for (LONG x = x0; x < x1; ++x) dst[x - x0] = row[std::clamp<LONG>(x - s, 0, f.width - 1)];
    }

private:
    bool m_vertical = false;
    std::vector<LONG> m_shift;
};

// Concentric ripples from the centre: each pixel moves along its radius.
class Ripple final : public TransformBase {
public:
    Ripple()
        : TransformBase(1, 1, {{"Amplitude", DXPROP_INT, 0, 64, 6}, {"Wavelength", DXPROP_INT, 4, 1024, 40},
                               {"Phase", DXPROP_FLOAT, 0, 1, 0}}) {}

protected:
    HRESULT BeginFrame(const Frame& f) override {
        // The displacement depends only on the distance from the centre: a
        // table by whole pixels of distance.
        const double amp = f.progress * IntProp(0), wl = IntProp(1), phase = Prop(2);
        const LONG maxR = static_cast<LONG>(std::hypot(f.width, f.height)) + 2;
        m_disp.resize(maxR);
        for (LONG r = 0; r < maxR; ++r) m_disp[r] = static_cast<float>(amp * std::sin(6.283185307 * (r / wl - phase)));
        // Growth factors of the right half, one row per mirror pair of rows,
        // filled by the first of the pair that is rendered.
        try {
            m_grow.resize(static_cast<std::size_t>(f.width - f.width / 2) * ((f.height + 1) / 2));
            m_growDone.assign((f.height + 1) / 2, 0);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }
    // A column and its mirror about the centre (x and width - 1 - x) have
    // exactly opposite offsets dx, and a row and its mirror (y and
    // height - 1 - y) exactly opposite dy: all four share the distance and the
    // growth factor, which are worked out once per mirror pair of rows for the
    // right half only. The row then takes two passes, the first four pixels at
    // a time; every float step is the one a single pixel would take, so the
    // samples are the same.
    void RenderRow(const Frame& f, LONG y, LONG x0, LONG x1, std::uint32_t* dst) override {
        const float cx = f.width * 0.5f, cy = f.height * 0.5f;
        const float dy = static_cast<float>(y) + 0.5f - cy;
        const LONG mid = f.width / 2;  // columns from mid on stand for their mirrors
        const LONG pair = std::min(y, f.height - 1 - y);
        float* grow = m_grow.data() + static_cast<std::size_t>(pair) * (f.width - mid);  // column mid first
        if (!m_growDone[pair]) {
            Growth(mid, f.width, cx, dy, grow);
            m_growDone[pair] = 1;
        }
        const LONG leftEnd = std::min(x1, mid), rightBegin = std::max(x0, mid);
        m_offset.resize(x1 - x0);
        if (x0 < leftEnd) Samples(f, x0, leftEnd, grow + (f.width - 1 - x0 - mid), true, cx, cy, dy, m_offset.data());
        if (rightBegin < x1)
            Samples(f, rightBegin, x1, grow + (rightBegin - mid), false, cx, cy, dy, m_offset.data() + (rightBegin - x0));
        const std::uint32_t* a = f.a;
        const std::int32_t* offset = m_offset.data();
        const long n = x1 - x0;
        long i = 0;
        // Four fetches ahead of their stores, so no fetch waits behind a store
        // that might (by its low address bits) be to the same place.
        for (; i + 4 <= n; i += 4) {
            const std::uint32_t p0 = a[offset[i]], p1 = a[offset[i + 1]], p2 = a[offset[i + 2]], p3 = a[offset[i + 3]];
            dst[i] = p0;
            dst[i + 1] = p1;
            dst[i + 2] = p2;
            dst[i + 3] = p3;
        }
        for (; i < n; ++i) dst[i] = a[offset[i]];
    }

private:
    // grow[x - lo] = 1 + displacement / distance for columns [lo, hi) of the row.
    void Growth(LONG lo, LONG hi, float cx, float dy, float* grow) {
        const long n = std::max<long>(0, hi - lo);
        m_r.resize(n);
        m_index.resize(n);
        float* rs = m_r.data();
        std::int32_t* index = m_index.data();
        long i = 0;
#if defined(__SSE2__)
        const __m128 half = _mm_set1_ps(0.5f), one = _mm_set1_ps(1.0f), cxv = _mm_set1_ps(cx),
                     dy2 = _mm_set1_ps(dy * dy);
        for (; i + 4 <= n; i += 4) {
            const __m128i xs = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(lo + i)), _mm_setr_epi32(0, 1, 2, 3));
            const __m128 dx = _mm_sub_ps(_mm_add_ps(_mm_cvtepi32_ps(xs), half), cxv);
            const __m128 r = FastSqrt4(_mm_add_ps(_mm_mul_ps(dx, dx), dy2));
            _mm_storeu_ps(rs + i, r);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(index + i),
                             _mm_and_si128(_mm_cvttps_epi32(r), _mm_castps_si128(_mm_cmpgt_ps(r, half))));
        }
#endif
        for (; i < n; ++i) {
            const float dx = static_cast<float>(lo + i) + 0.5f - cx;
            const float r = FastSqrt(dx * dx + dy * dy);
            rs[i] = r;
            index[i] = r > 0.5f ? static_cast<std::int32_t>(r) : 0;
        }
        const float* disp = m_disp.data();
        for (i = 0; i < n; ++i) grow[i] = disp[index[i]];
        i = 0;
#if defined(__SSE2__)
        for (; i + 4 <= n; i += 4) {
            const __m128 r = _mm_loadu_ps(rs + i);
            // Where r <= 0.5 the quotient is dropped, so its value never matters.
            const __m128 k = _mm_and_ps(_mm_div_ps(_mm_loadu_ps(grow + i), r), _mm_cmpgt_ps(r, half));
            _mm_storeu_ps(grow + i, _mm_add_ps(one, k));
        }
#endif
        for (; i < n; ++i) grow[i] = 1 + (rs[i] > 0.5f ? grow[i] / rs[i] : 0.0f);
    }

    // Source offsets of columns [from, to): clamp(floor(c + d * growth)) per
    // axis. With reversed, growth runs backwards from grow (the mirror columns).
    static void Samples(const Frame& f, LONG from, LONG to, const float* grow, bool reversed, float cx, float cy,
                        float dy, std::int32_t* out) {
        // Floors are whole numbers, so clamping them as floats equals clamping the integers.
        const float right = static_cast<float>(f.width - 1), bottom = static_cast<float>(f.height - 1);
        const long n = to - from;
        const long step = reversed ? -1 : 1;
        long i = 0;
#if defined(__SSE2__)
        const __m128 half = _mm_set1_ps(0.5f), zero = _mm_setzero_ps(), cxv = _mm_set1_ps(cx), cyv = _mm_set1_ps(cy),
                     dyv = _mm_set1_ps(dy), rightv = _mm_set1_ps(right), bottomv = _mm_set1_ps(bottom);
        const __m128i stride = _mm_set1_epi32(static_cast<int>(f.width));
        for (; i + 4 <= n; i += 4) {
            const __m128i xs = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(from + i)), _mm_setr_epi32(0, 1, 2, 3));
            const __m128 dx = _mm_sub_ps(_mm_add_ps(_mm_cvtepi32_ps(xs), half), cxv);
            const __m128 g = reversed ? _mm_shuffle_ps(_mm_loadu_ps(grow - i - 3), _mm_loadu_ps(grow - i - 3),
                                                       _MM_SHUFFLE(0, 1, 2, 3))
                                      : _mm_loadu_ps(grow + i);
            const __m128 fx = FastFloor4(_mm_add_ps(cxv, _mm_mul_ps(dx, g)));
            const __m128 fy = FastFloor4(_mm_add_ps(cyv, _mm_mul_ps(dyv, g)));
            const __m128i sx = _mm_cvttps_epi32(_mm_min_ps(rightv, _mm_max_ps(zero, fx)));
            const __m128i sy = _mm_cvttps_epi32(_mm_min_ps(bottomv, _mm_max_ps(zero, fy)));
            // sy * width in 32-bit lanes: even and odd lanes through the 32 x 32 -> 64 multiply.
            const __m128i even = _mm_mul_epu32(sy, stride);
            const __m128i odd = _mm_mul_epu32(_mm_srli_si128(sy, 4), stride);
            const __m128i rows = _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                                                    _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi32(rows, sx));
        }
#endif
        for (; i < n; ++i) {
            const float dx = static_cast<float>(from + i) + 0.5f - cx;
            const float g = grow[i * step];
            const LONG sx = static_cast<LONG>(std::min(right, std::max(0.0f, FastFloor(cx + dx * g))));
            const LONG sy = static_cast<LONG>(std::min(bottom, std::max(0.0f, FastFloor(cy + dy * g))));
            out[i] = static_cast<std::int32_t>(sy * f.width + sx);
        }
    }

    std::vector<float> m_disp;
    std::vector<float> m_grow;  // per mirror pair of rows, the right half's growth factors
    std::vector<char> m_growDone;
    std::vector<float> m_r;  // one row's distances
    std::vector<std::int32_t> m_index, m_offset;
};

class Mirror final : public FilterBase {
public:
    Mirror() : FilterBase({{"Mode", DXPROP_ENUM, 0, 3, 0, kMirrorModes}}) {}

protected:
    void EffectRow(const Frame& f, LONG y, LONG x0, LONG x1, std::uint32_t* dst) override {
        const int mode = IntProp(0);
        LONG sy = y;
        if (mode == 2 && y >= f.height / 2) sy = f.height - 1 - y;
        if (mode == 3 && y < f.height / 2) sy = f.height - 1 - y;
        const std::uint32_t* row = f.A(sy);
        for (LONG x = x0; x < x1; ++x) {
            LONG sx = x;
            if (mode == 0 && x >= f.width / 2) sx = f.width - 1 - x;
            if (mode == 1 && x < f.width / 2) sx = f.width - 1 - x;
            dst[x - x0] = row[sx];
        }
    }
};

// Square cells of the cell's average colour. Averages are summed in 64-bit
// words holding two channels each, so cells of any size cannot overflow.
class BlockAverages {
public:
    void Build(const std::uint32_t* src, LONG width, LONG height, LONG cell) {
        m_cell = cell;
        m_cols = (width + cell - 1) / cell;
        const LONG rows = (height + cell - 1) / cell;
        m_avg.assign(static_cast<std::size_t>(m_cols) * rows, 0);
        std::vector<std::uint64_t> rb(m_cols), ag(m_cols);
        for (LONG cy = 0; cy < rows; ++cy) {
            std::fill(rb.begin(), rb.end(), 0);
            std::fill(ag.begin(), ag.end(), 0);
            const LONG y1 = std::min(height, (cy + 1) * cell);
            for (LONG y = cy * cell; y < y1; ++y) {
                const std::uint32_t* row = src + static_cast<std::size_t>(y) * width;
                for (LONG cx = 0; cx < m_cols; ++cx) {
                    std::uint64_t sumRB = 0, sumAG = 0;
                    const LONG end = std::min(width, (cx + 1) * cell);
                    for (LONG x = cx * cell; x < end; ++x) {
                        const std::uint64_t p = row[x];
                        sumRB += (p & 0xFFu) | ((p & 0xFF0000u) << 16);
                        sumAG += ((p >> 8) & 0xFFu) | ((p & 0xFF000000u) << 8);
                    }
                    rb[cx] += sumRB;
                    ag[cx] += sumAG;
                }
            }
            for (LONG cx = 0; cx < m_cols; ++cx) {
                const std::uint64_t n = static_cast<std::uint64_t>(std::min(width, (cx + 1) * cell) - cx * cell) *
                                        static_cast<std::uint64_t>(y1 - cy * cell);
                const std::uint32_t b = static_cast<std::uint32_t>((rb[cx] & 0xFFFFFFFFu) / n);
                const std::uint32_t r = static_cast<std::uint32_t>((rb[cx] >> 32) / n);
                const std::uint32_t g = static_cast<std::uint32_t>((ag[cx] & 0xFFFFFFFFu) / n);
                const std::uint32_t a = static_cast<std::uint32_t>((ag[cx] >> 32) / n);
                m_avg[static_cast<std::size_t>(cy) * m_cols + cx] = (a << 24) | (r << 16) | (g << 8) | b;
            }
        }
    }
    // Row y, columns [x0, x1): runs of one cell's average.
    void FillRow(LONG y, LONG x0, LONG x1, std::uint32_t* dst) const {
        const std::uint32_t* cells = m_avg.data() + static_cast<std::size_t>(y / m_cell) * m_cols;
        for (LONG x = x0; x < x1;) {
            const LONG cx = x / m_cell;
            const LONG end = std::min(x1, (cx + 1) * m_cell);
            std::fill(dst + (x - x0), dst + (end - x0), cells[cx]);
            x = end;
        }
    }

private:
    LONG m_cell = 1, m_cols = 1;
    std::vector<std::uint32_t> m_avg;
};

class PixelateFilter final : public TransformBase {
public:
    PixelateFilter() : TransformBase(1, 1, {{"Cell size", DXPROP_INT, 2, 256, 16}}) {}

protected:
    HRESULT BeginFrame(const Frame& f) override {
        m_cell = std::max<LONG>(1, static_cast<LONG>(std::lround(f.progress * IntProp(0))));
        if (m_cell > 1) m_blocks.Build(f.a, f.width, f.height, m_cell);
        return S_OK;
    }
    void RenderRow(const Frame& f, LONG y, LONG x0, LONG x1, std::uint32_t* dst) override {
        if (m_cell <= 1) {
            std::memcpy(dst, f.A(y) + x0, (x1 - x0) * 4);
            return;
        }
        m_blocks.FillRow(y, x0, x1, dst);
    }

private:
    LONG m_cell = 1;
    BlockAverages m_blocks;
};

// A round spot light over a dimmed picture: ambient light everywhere, the
// light's colour added with a smooth fall-off around its position.
class Light final : public FilterBase {
public:
    Light()
        : FilterBase({{"Position X", DXPROP_FLOAT, 0, 1, 0.5},
                      {"Position Y", DXPROP_FLOAT, 0, 1, 0.4},
                      {"Radius", DXPROP_FLOAT, 0.05, 2, 0.5},
                      {"Colour", DXPROP_COLOR, 0, 0xFFFFFF, 0xFFF0D0},
                      {"Ambient", DXPROP_FLOAT, 0, 1, 0.25}}) {}

protected:
    void EffectRow(const Frame& f, LONG y, LONG x0, LONG x1, std::uint32_t* dst) override {
        const float lx = static_cast<float>(Prop(0) * f.width), ly = static_cast<float>(Prop(1) * f.height);
        const float radius = static_cast<float>(Prop(2) * std::max(f.width, f.height));
        const float inv = 1.0f / (radius * radius);
        const std::uint32_t colour = ColorProp(3);
        const float ambient = static_cast<float>(Prop(4));
        const int cr = ChR(colour) + (ChR(colour) >> 7), cg = ChG(colour) + (ChG(colour) >> 7),
                  cb = ChB(colour) + (ChB(colour) >> 7);
        const float dy = static_cast<float>(y) + 0.5f - ly;
        const std::uint32_t* a = f.A(y) + x0;
        const long n = x1 - x0;
        long i = 0;
#if defined(__SSE2__)
        // Four pixels at a time: the gain with the same float steps as one
        // pixel, then each channel as (channel * colour) * gain >> 16 in
        // 16-bit lanes (channel * colour is at most 255 * 256), clamped to alpha.
        const __m128 lxv = _mm_set1_ps(lx), dy2 = _mm_set1_ps(dy * dy), invv = _mm_set1_ps(inv),
                     one = _mm_set1_ps(1.0f), zero = _mm_setzero_ps(), amb = _mm_set1_ps(ambient),
                     rest = _mm_set1_ps(1.0f - ambient), scale = _mm_set1_ps(256.0f), half = _mm_set1_ps(0.5f);
        const __m128i colourv = _mm_setr_epi16(static_cast<short>(cb), static_cast<short>(cg), static_cast<short>(cr), 0,
                                               static_cast<short>(cb), static_cast<short>(cg), static_cast<short>(cr), 0);
        const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
        const __m128i zi = _mm_setzero_si128();
        auto light = [&](__m128i p16, __m128i gain) {
            const __m128i lit = _mm_mulhi_epu16(_mm_mullo_epi16(p16, colourv), gain);
            const __m128i al = _mm_shufflehi_epi16(_mm_shufflelo_epi16(p16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
            return _mm_or_si128(_mm_min_epi16(lit, al), _mm_and_si128(p16, alphaLanes));
        };
        for (; i + 4 <= n; i += 4) {
            const __m128i xs = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(x0 + i)), _mm_setr_epi32(0, 1, 2, 3));
            const __m128 dx = _mm_sub_ps(_mm_add_ps(_mm_cvtepi32_ps(xs), half), lxv);
            const __m128 t = _mm_sub_ps(one, _mm_mul_ps(_mm_add_ps(_mm_mul_ps(dx, dx), dy2), invv));
            const __m128 t2 = _mm_andnot_ps(_mm_cmplt_ps(t, zero), _mm_mul_ps(t, t));
            const __m128i gain = _mm_cvttps_epi32(_mm_mul_ps(_mm_add_ps(amb, _mm_mul_ps(rest, t2)), scale));
            __m128i gLo, gHi;
            SpreadPerPixel(gain, gLo, gHi);
            const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                             _mm_packus_epi16(light(_mm_unpacklo_epi8(px, zi), gLo), light(_mm_unpackhi_epi8(px, zi), gHi)));
        }
#endif
        for (; i < n; ++i) {
            const float dx = static_cast<float>(x0 + i) + 0.5f - lx;
            float t = 1.0f - (dx * dx + dy * dy) * inv;
            t = t < 0 ? 0 : t * t;
            const int gain = static_cast<int>((ambient + (1.0f - ambient) * t) * 256.0f);
            const int al = ChA(a[i]);
            // Colour scaled to 0..256 once per frame; channel * colour * gain >> 16.
            dst[i] = PackClamped(al, (ChR(a[i]) * cr * gain) >> 16, (ChG(a[i]) * cg * gain) >> 16,
                                 (ChB(a[i]) * cb * gain) >> 16);
        }
    }
};

// The transition twin of the pixelate filter: cells grow to the largest
// size at the middle while A gives way to B, then shrink back.
class PixelateTransition final : public TransformBase {
public:
    PixelateTransition() : TransformBase(2, 1, {{"Largest cell", DXPROP_INT, 2, 256, 32}}) {}

protected:
    HRESULT BeginFrame(const Frame& f) override {
        const float rise = 1.0f - std::fabs(2.0f * f.progress - 1.0f);
        m_cell = std::max<LONG>(1, static_cast<LONG>(std::lround(rise * IntProp(0))));
        m_weight = Weight(f.progress);
        m_row.resize(f.width);
        if (m_cell > 1) {
            m_blocksA.Build(f.a, f.width, f.height, m_cell);
            m_blocksB.Build(f.b, f.width, f.height, m_cell);
        }
        return S_OK;
    }
    void RenderRow(const Frame& f, LONG y, LONG x0, LONG x1, std::uint32_t* dst) override {
        if (m_cell <= 1) {
            MixRowFast(f.A(y) + x0, f.B(y) + x0, m_weight, dst, x1 - x0);
            return;
        }
        m_blocksA.FillRow(y, x0, x1, dst);
        m_blocksB.FillRow(y, x0, x1, m_row.data());
        MixRowFast(dst, m_row.data(), m_weight, dst, x1 - x0);
    }

private:
    LONG m_cell = 1;
    std::uint32_t m_weight = 0;
    BlockAverages m_blocksA, m_blocksB;
    std::vector<std::uint32_t> m_row;
};

}  // namespace

HRESULT CreateWave(IDXTransform** t) { return MakeTransform<Wave>(t); }
HRESULT CreateRipple(IDXTransform** t) { return MakeTransform<Ripple>(t); }
HRESULT CreateMirror(IDXTransform** t) { return MakeTransform<Mirror>(t); }
HRESULT CreatePixelateFilter(IDXTransform** t) { return MakeTransform<PixelateFilter>(t); }
HRESULT CreateLight(IDXTransform** t) { return MakeTransform<Light>(t); }
HRESULT CreatePixelateTransition(IDXTransform** t) { return MakeTransform<PixelateTransition>(t); }

}  // namespace dx
