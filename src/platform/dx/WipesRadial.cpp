// Wipes whose edge turns around a point: clocks, fans, wedges, pinwheels and
// the spiral.
#include "platform/dx/Vectorize.h"

#include "platform/dx/BlendKernels.h"
#include "platform/dx/Catalog.h"
#include "platform/dx/MaskWipe.h"

#include <algorithm>
#include <cmath>

namespace dx {

namespace {

// Indexes startTurns in ClockShape::Begin, so the two lists must keep the same order.
const char* const kStarts[] = {"Top", "Right", "Bottom", "Left"};
const char* const kTurning[] = {"Clockwise", "Counter-clockwise"};
// Indexes both pivots and starts in FanShape::Begin.
const char* const kEdges[] = {"Top", "Bottom", "Left", "Right"};
// CornerSweepShape decodes the index: odd values are on the right, values from 2 up at the bottom.
const char* const kCorners[] = {"Top Left", "Top Right", "Bottom Left", "Bottom Right"};

// Offsets (x, y up) of pixel centres from a pivot given in pixels.
struct Pivot {
    float x = 0, y = 0;
    float Dx(LONG px) const { return static_cast<float>(px) + 0.5f - x; }
    // Flips the sign because rows count downwards, so that angles grow counter-clockwise as in
    // ordinary geometry.
    float Dy(LONG py) const { return y - (static_cast<float>(py) + 0.5f); }
};

// Measures the turn from the chosen start to the pixel, around the picture's centre. Begin turns
// the properties into a start angle and a direction that Field then applies per pixel.
class ClockShape final : public MaskShape {
public:
    void Begin(const ShapeContext& c) override {
        MaskShape::Begin(c);
        m_pivot = {c.width * 0.5f, c.height * 0.5f};
        // In turns, counter-clockwise from the right: the top is a quarter turn, the left a half.
        static const float startTurns[4] = {0.25f, 0.0f, 0.75f, 0.5f};
        m_start = startTurns[IntProperty(0)];
        m_clockwise = IntProperty(1) == 0;
    }
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const float dy = m_pivot.Dy(y);
        const float sign = m_clockwise ? -1.0f : 1.0f;
        for (LONG i = 0; i < n; ++i) {
            const float a = AngleTurns(dy, m_pivot.Dx(x0 + i));
            float t = sign * (a - m_start);
            // Both angles lie within one turn, so adding a single turn is enough. Clockwise from
            // the top, a pixel to the left gives -(0.5 - 0.25) = -0.25, which becomes 0.75.
            t += Flag(t < 0);
            out[i] = t;
        }
    }

private:
    Pivot m_pivot;
    float m_start = 0.25f;
    bool m_clockwise = true;
};

// Half a turn around the middle of an edge.
class FanShape final : public MaskShape {
public:
    void Begin(const ShapeContext& c) override {
        MaskShape::Begin(c);
        const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
        // The pivot as a fraction of width and height, y counted downwards: the top edge's middle
        // is {0.5, 0}.
        static const float pivots[4][2] = {{0.5f, 0}, {0.5f, 1}, {0, 0.5f}, {1, 0.5f}};
        // Turn (in turns) at which the sweep starts, so it runs across the picture.
        static const float starts[4] = {0.5f, 0.0f, 0.75f, 0.25f};
        m_pivot = {pivots[IntProperty(0)][0] * w, pivots[IntProperty(0)][1] * h};
        m_start = starts[IntProperty(0)];
    }
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const float dy = m_pivot.Dy(y);
        for (LONG i = 0; i < n; ++i) {
            float t = AngleTurns(dy, m_pivot.Dx(x0 + i)) - m_start;
            // Needed where the half turn crosses angle 0, as from the left edge: an angle of 0.1
            // gives 0.1 - 0.75 = -0.65, then 0.35, and a field of 0.7.
            t += Flag(t < 0);
            out[i] = t * 2.0f;  // the picture lies within half a turn
        }
    }

private:
    Pivot m_pivot;
    float m_start = 0;
};

// Opens from straight up on both sides at once and closes at straight down.
class WedgeShape final : public MaskShape {
public:
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const Pivot pivot{m_ctx.width * 0.5f, m_ctx.height * 0.5f};
        const float dy = pivot.Dy(y);
        for (LONG i = 0; i < n; ++i) {
            float t = AngleTurns(dy, pivot.Dx(x0 + i)) - 0.25f;
            t += Flag(t < 0);                 // 0 at the top
            // Folding at half a turn makes the sides mirror each other: straight right gives t =
            // 0.75 and straight left 0.25, and both end at 0.5.
            out[i] = std::min(t, 1.0f - t) * 2.0f;  // distance from the top, both ways
        }
    }
};

// Splits the turn into equal blades that each run through their own 0..1 ramp, so they open
// together.
class PinwheelShape final : public MaskShape {
public:
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const Pivot pivot{m_ctx.width * 0.5f, m_ctx.height * 0.5f};
        const float blades = static_cast<float>(IntProperty(0));
        const bool clockwise = IntProperty(1) == 0;
        const float dy = pivot.Dy(y);
        // Clockwise uses 1 - a instead of -a, which keeps the product from going negative. With 4
        // blades, a = 0.1 gives 0.9 * 4 = 3.6 and a field of 0.6.
        const float base = clockwise ? 1.0f : 0.0f, sign = clockwise ? -1.0f : 1.0f;
        for (LONG i = 0; i < n; ++i) {
            const float a = AngleTurns(dy, pivot.Dx(x0 + i));
            float t = (base + sign * a) * blades;
            out[i] = t - FastFloor(t);
        }
    }
};

// A quarter turn around a corner.
class CornerSweepShape final : public MaskShape {
public:
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const int c = IntProperty(0);
        const bool right = c == 1 || c == 3, bottom = c >= 2;
        const float w = static_cast<float>(m_ctx.width), h = static_cast<float>(m_ctx.height);
        // Distances from the corner's two edges, both positive inside the picture.
        const float dy = bottom ? h - (static_cast<float>(y) + 0.5f) : static_cast<float>(y) + 0.5f;
        // Measuring inwards from the chosen side mirrors the picture, so a single formula serves
        // the four corners.
        const float origin = right ? w : 0.0f, sign = right ? -1.0f : 1.0f;
        for (LONG i = 0; i < n; ++i) {
            const float dx = origin + sign * (static_cast<float>(x0 + i) + 0.5f);
            // With both distances positive the angle stays within a quarter turn, hence the factor
            // 4. Equal distances give 0.125 turns and a field of 0.5.
            out[i] = AngleTurns(dy, dx) * 4.0f;  // 0 along the horizontal edge, 1 along the vertical one
        }
    }
};

// Adds the angle to a radius that grows by one per winding. Where the angle jumps by a full turn,
// the radius term makes up for it one winding further out, and so the edge joins into one spiral.
class SpiralShape final : public MaskShape {
public:
    void Begin(const ShapeContext& c) override {
        MaskShape::Begin(c);
        // The centre is half a diagonal from a corner, so this scales the radius to 1 there. The
        // casts make the squares floats before they can overflow LONG.
        m_inv = 2.0f / FastSqrt(static_cast<float>(c.width) * c.width + static_cast<float>(c.height) * c.height);
    }
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const Pivot pivot{m_ctx.width * 0.5f, m_ctx.height * 0.5f};
        const float turns = static_cast<float>(IntProperty(0));
        const bool clockwise = IntProperty(1) == 0;
        // The angle adds up to 1 and the radius up to turns, so this brings the sum back to 0..1.
        const float scale = 1.0f / (turns + 1.0f);
        const float dy = pivot.Dy(y);
        const float base = clockwise ? 1.0f : 0.0f, sign = clockwise ? -1.0f : 1.0f;
        for (LONG i = 0; i < n; ++i) {
            const float dx = pivot.Dx(x0 + i);
            const float a = AngleTurns(dy, dx);
            const float r = FastSqrt(dx * dx + dy * dy) * m_inv;
            // With 3 turns, clockwise, a pixel straight up at half the radius gives (1 - 0.25 +
            // 1.5) / 4 = 0.5625.
            out[i] = (base + sign * a + r * turns) * scale;
        }
    }

private:
    float m_inv = 1;
};

}  // namespace

HRESULT CreateClockWipe(IDXTransform** t) {
    // Both enum ranges end at the last index of their name list; a longer list needs a higher
    // bound and, for the start, another entry in startTurns.
    static const MaskWipeRecipe recipe{{{"Start", DXPROP_ENUM, 0, 3, 0, kStarts}, {"Turning", DXPROP_ENUM, 0, 1, 0, kTurning}},
                                   false, 0.02, MakeShape<ClockShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateFanWipe(IDXTransform** t) {
    static const MaskWipeRecipe recipe{{{"Edge", DXPROP_ENUM, 0, 3, 0, kEdges}}, false, 0.02, MakeShape<FanShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateWedge(IDXTransform** t) {
    // The property list is empty because WedgeShape reads no properties.
    static const MaskWipeRecipe recipe{{}, true, 0.02, MakeShape<WedgeShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreatePinwheel(IDXTransform** t) {
    static const MaskWipeRecipe recipe{{{"Blades", DXPROP_INT, 1, 32, 4}, {"Turning", DXPROP_ENUM, 0, 1, 0, kTurning}},
                                   false, 0.02, MakeShape<PinwheelShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateCornerSweep(IDXTransform** t) {
    static const MaskWipeRecipe recipe{{{"Corner", DXPROP_ENUM, 0, 3, 0, kCorners}}, false, 0.02, MakeShape<CornerSweepShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateSpiral(IDXTransform** t) {
    static const MaskWipeRecipe recipe{{{"Turns", DXPROP_INT, 1, 16, 3}, {"Turning", DXPROP_ENUM, 0, 1, 0, kTurning}},
                                   false, 0.03, MakeShape<SpiralShape>};
    return CreateMaskWipe(recipe, t);
}

}  // namespace dx
