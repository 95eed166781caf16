// Transitions that move or scale the pictures: slides, pushes, uncovers,
// stretches, insets, zooms, split doors and sliding combs. All are built
// from per-frame column and row maps, so a row costs a few table lookups.
#include "platform/dx/Vectorize.h"

#include "platform/dx/Catalog.h"
#include "platform/dx/PixelKernels.h"
#include "platform/dx/TransformBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dx {

namespace {

const char* const kFrom[] = {"From Right", "From Left", "From Bottom", "From Top"};
const char* const kCorners[] = {"Top Left", "Top Right", "Bottom Left", "Bottom Right"};
const char* const kAxes[] = {"Horizontal", "Vertical"};

// Progress as whole pixels of a length: exactly 0 at 0 and len at 1.
inline LONG Pixels(float p, LONG len) {
    return std::clamp<LONG>(static_cast<LONG>(std::lround(static_cast<double>(p) * len)), 0, len);
}

// Where each output pixel comes from: which picture (0 A, 1 B) and which
// column/row of it. Maps hold one entry per column and one per row; a pixel
// takes B when either its column or its row says B (see Compose).
struct Source {
    std::uint8_t picture;
    LONG index;
};

// The three sliding motions along one axis, as a map of that axis.
// Slide: B moves in over A. Push: B moves in and A moves out. Uncover: A
// moves out and uncovers B.
enum class Motion { Slide, Push, Uncover };

void BuildSlideMap(Motion motion, bool forward, LONG len, LONG shift, std::vector<Source>& map) {
    map.resize(len);
    // forward: the moving edge enters from the far end (right or bottom).
    for (LONG i = 0; i < len; ++i) {
        if (motion == Motion::Uncover) {
            // B stays still; A leaves by shift pixels.
            const bool inA = forward ? i < len - shift : i >= shift;
            map[i] = inA ? Source{0, forward ? i + shift : i - shift} : Source{1, i};
            continue;
        }
        const LONG edge = forward ? len - shift : shift;  // first B index (forward) or end of B (backward)
        const bool inB = forward ? i >= edge : i < edge;
        if (inB) map[i] = {1, forward ? i - edge : i + len - shift};
        else map[i] = {0, motion == Motion::Slide ? i : (forward ? i + shift : i - shift)};
    }
}

// A transition that maps one axis: each column (or each row) of the output
// comes whole from one column (row) of A or B. Subclasses fill the map in
// BeginFrame; rendering is shared.
class AxisMapTransform : public TransformBase {
public:
    using TransformBase::TransformBase;

protected:
    void RenderRow(const Frame& f, LONG y, LONG x0, LONG x1, std::uint32_t* dst) override {
        if (!m_horizontal) {
            const Source s = m_map[y];
            std::memcpy(dst, (s.picture ? f.B(s.index) : f.A(s.index)) + x0, (x1 - x0) * 4);
            return;
        }
        const std::uint32_t* a = f.A(y);
        const std::uint32_t* b = f.B(y);
        // Runs of one picture with consecutive indexes become single copies.
        LONG x = x0;
        while (x < x1) {
            const Source s = m_map[x];
            LONG end = x + 1;
            while (end < x1 && m_map[end].picture == s.picture && m_map[end].index == s.index + (end - x)) ++end;
            std::memcpy(dst + (x - x0), (s.picture ? b : a) + s.index, (end - x) * 4);
            x = end;
        }
    }

    bool m_horizontal = true;
    std::vector<Source> m_map;
};

class SlideFamily final : public AxisMapTransform {
public:
    explicit SlideFamily(Motion motion)
        : AxisMapTransform(2, 1, {{"Direction", DXPROP_ENUM, 0, 3, 0, kFrom}}), m_motion(motion) {}

protected:
    HRESULT BeginFrame(const Frame& f) override {
        const int d = IntProp(0);
        m_horizontal = d < 2;
        const LONG len = m_horizontal ? f.width : f.height;
        BuildSlideMap(m_motion, d == 0 || d == 2, len, Pixels(f.progress, len), m_map);
        return S_OK;
    }
private:
    Motion m_motion;
};

// Rectangles of the frame showing a scaled copy of a whole picture; outside
// the rectangle the other picture shows unmoved.
class ScaledRectangle : public TransformBase {
public:
    using TransformBase::TransformBase;

protected:
    // The rectangle for this frame and which picture fills it (the other fills the rest).
    virtual RECT Rectangle(const Frame& f) = 0;
    virtual bool InsideIsB() const { return true; }

    HRESULT BeginFrame(const Frame& f) override {
        m_rect = Rectangle(f);
        const LONG rw = m_rect.right - m_rect.left, rh = m_rect.bottom - m_rect.top;
        m_cols.resize(f.width);
        m_rows.resize(f.height);
        for (LONG x = 0; x < f.width; ++x)
            m_cols[x] = rw > 0 ? std::clamp<LONG>((2 * (x - m_rect.left) + 1) * f.width / (2 * rw), 0, f.width - 1) : 0;
        for (LONG y = 0; y < f.height; ++y)
            m_rows[y] = rh > 0 ? std::clamp<LONG>((2 * (y - m_rect.top) + 1) * f.height / (2 * rh), 0, f.height - 1) : 0;
        return S_OK;
    }
    void RenderRow(const Frame& f, LONG y, LONG x0, LONG x1, std::uint32_t* dst) override {
        const bool insideB = InsideIsB();
        const std::uint32_t* outside = insideB ? f.A(y) : f.B(y);
        std::memcpy(dst, outside + x0, (x1 - x0) * 4);
        if (y < m_rect.top || y >= m_rect.bottom) return;
        const std::uint32_t* inside = insideB ? f.B(m_rows[y]) : f.A(m_rows[y]);
        const LONG l = std::max(x0, m_rect.left), r = std::min(x1, m_rect.right);
        for (LONG x = l; x < r; ++x) dst[x - x0] = inside[m_cols[x]];
    }

private:
    RECT m_rect{};
    std::vector<LONG> m_cols, m_rows;
};

// B grows out of a corner.
class Inset final : public ScaledRectangle {
public:
    Inset() : ScaledRectangle(2, 1, {{"Corner", DXPROP_ENUM, 0, 3, 0, kCorners}}) {}

protected:
    RECT Rectangle(const Frame& f) override {
        const LONG w = Pixels(f.progress, f.width), h = Pixels(f.progress, f.height);
        const int c = IntProp(0);
        const LONG left = (c == 1 || c == 3) ? f.width - w : 0;
        const LONG top = c >= 2 ? f.height - h : 0;
        return {left, top, left + w, top + h};
    }
};

// B grows out of a point (the centre by default).
class ZoomIn final : public ScaledRectangle {
public:
    ZoomIn() : ScaledRectangle(2, 1, {{"Centre X", DXPROP_FLOAT, 0, 1, 0.5}, {"Centre Y", DXPROP_FLOAT, 0, 1, 0.5}}) {}

protected:
    RECT Rectangle(const Frame& f) override {
        const LONG w = Pixels(f.progress, f.width), h = Pixels(f.progress, f.height);
        const LONG left = static_cast<LONG>(std::lround(Prop(0) * (f.width - w)));
        const LONG top = static_cast<LONG>(std::lround(Prop(1) * (f.height - h)));
        return {left, top, left + w, top + h};
    }
};

// A shrinks into the centre and uncovers B.
class ZoomOut final : public ScaledRectangle {
public:
    ZoomOut() : ScaledRectangle(2, 1, {}) {}

protected:
    bool InsideIsB() const override { return false; }
    RECT Rectangle(const Frame& f) override {
        const LONG w = f.width - Pixels(f.progress, f.width), h = f.height - Pixels(f.progress, f.height);
        const LONG left = (f.width - w) / 2, top = (f.height - h) / 2;
        return {left, top, left + w, top + h};
    }
};

// B stretches in from one side while A is squeezed towards the other.
class Stretch final : public AxisMapTransform {
public:
    Stretch() : AxisMapTransform(2, 1, {{"Direction", DXPROP_ENUM, 0, 3, 0, kFrom}}) {}

protected:
    HRESULT BeginFrame(const Frame& f) override {
        const int d = IntProp(0);
        m_horizontal = d < 2;
        const LONG len = m_horizontal ? f.width : f.height;
        const LONG bLen = Pixels(f.progress, len), aLen = len - bLen;
        const bool bFirst = d == 1 || d == 3;  // B enters at the near end
        m_map.resize(len);
        for (LONG i = 0; i < len; ++i) {
            const LONG j = bFirst ? i - bLen : i;  // position inside A's part
            const LONG k = bFirst ? i : i - aLen;  // position inside B's part
            if (j >= 0 && j < aLen) m_map[i] = {0, std::min<LONG>((2 * j + 1) * len / (2 * aLen), len - 1)};
            else m_map[i] = {1, std::min<LONG>((2 * k + 1) * len / (2 * bLen), len - 1)};
        }
        return S_OK;
    }
};

// B opens out of the middle line, stretched, over A.
class Squeeze final : public AxisMapTransform {
public:
    Squeeze() : AxisMapTransform(2, 1, {{"Orientation", DXPROP_ENUM, 0, 1, 0, kAxes}}) {}

protected:
    HRESULT BeginFrame(const Frame& f) override {
        m_horizontal = IntProp(0) == 0;
        const LONG len = m_horizontal ? f.width : f.height;
        const LONG open = Pixels(f.progress, len);
        const LONG start = (len - open) / 2;
        m_map.resize(len);
        for (LONG i = 0; i < len; ++i) {
            const LONG k = i - start;
            m_map[i] = (k >= 0 && k < open) ? Source{1, std::min<LONG>((2 * k + 1) * len / (2 * open), len - 1)}
                                            : Source{0, i};
        }
        return S_OK;
    }
};

// A splits down the middle and both halves slide away, uncovering B.
class SplitSlide final : public AxisMapTransform {
public:
    SplitSlide() : AxisMapTransform(2, 1, {{"Orientation", DXPROP_ENUM, 0, 1, 0, kAxes}}) {}

protected:
    HRESULT BeginFrame(const Frame& f) override {
        m_horizontal = IntProp(0) == 0;
        const LONG len = m_horizontal ? f.width : f.height;
        const LONG half = len / 2;
        const LONG d = Pixels(f.progress, len - half);  // at the end both halves are out
        m_map.resize(len);
        for (LONG i = 0; i < len; ++i) {
            if (i < half - d) m_map[i] = {0, i + d};
            else if (i >= half + d) m_map[i] = {0, i - d};
            else m_map[i] = {1, i};
        }
        return S_OK;
    }
};

// Horizontal strips of B slide in, alternately from the right and the left.
class CombSlide final : public TransformBase {
public:
    CombSlide() : TransformBase(2, 1, {{"Strips", DXPROP_INT, 1, 128, 8}}) {}

protected:
    HRESULT BeginFrame(const Frame& f) override {
        const LONG shift = Pixels(f.progress, f.width);
        BuildSlideMap(Motion::Slide, true, f.width, shift, m_fromRight);
        BuildSlideMap(Motion::Slide, false, f.width, shift, m_fromLeft);
        return S_OK;
    }
    void RenderRow(const Frame& f, LONG y, LONG x0, LONG x1, std::uint32_t* dst) override {
        const LONG strip = y * IntProp(0) / f.height;
        const std::vector<Source>& map = (strip & 1) ? m_fromLeft : m_fromRight;
        const std::uint32_t* rows[2] = {f.A(y), f.B(y)};
        for (LONG x = x0; x < x1; ++x) dst[x - x0] = rows[map[x].picture][map[x].index];
    }

private:
    std::vector<Source> m_fromRight, m_fromLeft;
};

}  // namespace

HRESULT CreateSlide(IDXTransform** t) { return MakeTransform<SlideFamily>(t, Motion::Slide); }
HRESULT CreatePush(IDXTransform** t) { return MakeTransform<SlideFamily>(t, Motion::Push); }
HRESULT CreateUncover(IDXTransform** t) { return MakeTransform<SlideFamily>(t, Motion::Uncover); }
HRESULT CreateStretch(IDXTransform** t) { return MakeTransform<Stretch>(t); }
HRESULT CreateSqueeze(IDXTransform** t) { return MakeTransform<Squeeze>(t); }
HRESULT CreateInset(IDXTransform** t) { return MakeTransform<Inset>(t); }
HRESULT CreateZoomIn(IDXTransform** t) { return MakeTransform<ZoomIn>(t); }
HRESULT CreateZoomOut(IDXTransform** t) { return MakeTransform<ZoomOut>(t); }
HRESULT CreateSplitSlide(IDXTransform** t) { return MakeTransform<SplitSlide>(t); }
HRESULT CreateCombSlide(IDXTransform** t) { return MakeTransform<CombSlide>(t); }

}  // namespace dx
