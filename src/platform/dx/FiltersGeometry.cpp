// Filters that move pixels or light them: wave, ripple, mirror, pixelate and
// a spot light.
#include "platform/dx/Vectorize.h"

#include "platform/dx/BlendKernels.h"
#include "platform/dx/Catalog.h"
#include "platform/dx/FilterBase.h"
#include "platform/dx/MaskWipe.h"

#include <algorithm>
#include <cmath>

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
        return S_OK;
    }
    void RenderRow(const Frame& f, LONG y, LONG x0, LONG x1, std::uint32_t* dst) override {
        const float cx = f.width * 0.5f, cy = f.height * 0.5f;
        const float dy = static_cast<float>(y) + 0.5f - cy;
        for (LONG x = x0; x < x1; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx;
            const float r = FastSqrt(dx * dx + dy * dy);
            const float k = r > 0.5f ? m_disp[static_cast<LONG>(r)] / r : 0.0f;
            const LONG sx = std::clamp<LONG>(static_cast<LONG>(FastFloor(cx + dx * (1 + k))), 0, f.width - 1);
            const LONG sy = std::clamp<LONG>(static_cast<LONG>(FastFloor(cy + dy * (1 + k))), 0, f.height - 1);
            dst[x - x0] = f.A(sy)[sx];
        }
    }

private:
    std::vector<float> m_disp;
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
        for (LONG i = 0; i < x1 - x0; ++i) {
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
