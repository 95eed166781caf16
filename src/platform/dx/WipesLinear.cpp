// Wipes whose edge is made of straight lines: sweeps, doors, boxes, arrows,
// teeth and waves.
#include "platform/dx/Vectorize.h"

#include "platform/dx/BlendKernels.h"
#include "platform/dx/Catalog.h"
#include "platform/dx/MaskWipe.h"

#include <algorithm>
#include <cmath>

namespace dx {

namespace {

// Describes straight-edged wipes as fields: a shape gives a pixel a number from 0 to 1, low where
// the wipe starts and high where it ends, and the moving edge follows pixels of equal value. Most
// shapes compute this directly in Field from the row and column; the sweep and the sine wave
// prepare coefficients or a table in Begin first. The Create functions tie a shape to its
// properties. The shapes read those by position and compare enum values with plain numbers, so the
// order of the name lists and of the property lists is part of the logic.
const char* const kEightWays[] = {"Right", "Left", "Down", "Up", "Down Right", "Down Left", "Up Right", "Up Left"};
const char* const kFourWays[] = {"Right", "Left", "Down", "Up"};
// Vertical is 0 here but 1 in kCombAxes, so the two lists can't be swapped or merged.
const char* const kTwoAxes[] = {"Vertical", "Horizontal"};
const char* const kDiagonals[] = {"Down Right", "Up Right"};
// The shapes rely on this order: values from 2 up are the bottom corners, and odd values are the
// right ones.
const char* const kCorners[] = {"Top Left", "Top Right", "Bottom Left", "Bottom Right"};
const char* const kEdges[] = {"Top", "Bottom", "Left", "Right"};
const char* const kAcrossDown[] = {"Right", "Down"};
const char* const kCombAxes[] = {"Horizontal", "Vertical"};

// Where the centre of pixel `index` lies along a side of `size` pixels, in 0..1.
inline float PixelCentre(LONG index, LONG size) {
    return (static_cast<float>(index) + 0.5f) / static_cast<float>(size);
}

// f = cu * u + cv * v + c0: every straight sweep.
class SweepShape final : public MaskShape {
public:
    void Begin(const ShapeContext& c) override {
        MaskShape::Begin(c);
        // The rows follow kEightWays, and the constant in the third column lifts the result back
        // into 0..1 when a coefficient is negative. Up Left at u = 0.25, v = 0.75 gives -0.125 -
        // 0.375 + 1 = 0.5. The diagonals weigh both axes by half so that their sum also ends at 1.
        static const float k[8][3] = {{1, 0, 0},      {-1, 0, 1},     {0, 1, 0},       {0, -1, 1},
                                      {.5f, .5f, 0},  {-.5f, .5f, .5f}, {.5f, -.5f, .5f}, {-.5f, -.5f, 1}};
        const int direction = IntProperty(0);
        m_cu = k[direction][0];
        m_cv = k[direction][1];
        m_c0 = k[direction][2];
    }
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const float base = m_cv * PixelCentre(y, m_ctx.height) + m_c0;
        const float step = m_cu / static_cast<float>(m_ctx.width);
        const float start = base + m_cu * PixelCentre(x0, m_ctx.width);
        // Each value is computed from the start instead of from its neighbour, so rounding errors
        // don't pile up along the row and the loop can vectorise. Left in a frame 4 wide gives
        // 0.875, 0.625, 0.375, 0.125.
        for (LONG i = 0; i < n; ++i) out[i] = start + step * static_cast<float>(i);
    }

private:
    float m_cu = 1, m_cv = 0, m_c0 = 0;
};

class BarnDoorShape final : public MaskShape {
public:
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        // Horizontal doors part upwards and downwards from the middle row, so a whole row shares
        // one value.
        if (IntProperty(0) == 1) {
            const float f = std::fabs(PixelCentre(y, m_ctx.height) - 0.5f) * 2.0f;
            for (LONG i = 0; i < n; ++i) out[i] = f;
            return;
        }
        // The field is lowest at the middle column and grows to both sides: 4 columns give 0.75,
        // 0.25, 0.25, 0.75.
        for (LONG i = 0; i < n; ++i) out[i] = std::fabs(PixelCentre(x0 + i, m_ctx.width) - 0.5f) * 2.0f;
    }
};

class DiagonalDoorShape final : public MaskShape {
public:
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const float v = PixelCentre(y, m_ctx.height);
        const bool up = IntProperty(0) == 1;
        for (LONG i = 0; i < n; ++i) {
            const float u = PixelCentre(x0 + i, m_ctx.width);
            // The result is zero on the line between two opposite corners, bottom left to top
            // right for up and top left to bottom right otherwise. It nears 1 in the two remaining
            // corners. Since u and v are fractions, the line meets the corners in a frame of any
            // proportions.
            out[i] = up ? std::fabs(u + v - 1.0f) : std::fabs(u - v);
        }
    }
};

class BoxShape final : public MaskShape {
public:
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const int corner = IntProperty(0);
        float v = PixelCentre(y, m_ctx.height);
        if (corner >= 2) v = 1.0f - v;
        const bool flip = corner == 1 || corner == 3;
        // Both axes are mirrored so that the chosen corner becomes the origin. Base and sign do
        // this for u without a test per pixel: a flip gives 1 - u.
        const float base = flip ? 1.0f : 0.0f, sign = flip ? -1.0f : 1.0f;
        // The larger coordinate decides, which makes the edge a box. For Bottom Right, u = 0.75
        // and v = 0.875 become 0.25 and 0.125, so the result is 0.25.
        for (LONG i = 0; i < n; ++i) out[i] = std::max(base + sign * PixelCentre(x0 + i, m_ctx.width), v);
    }
};

// The box grows from the middle of one edge. Depth counts once and the distance from the middle
// twice, so both reach 1 together and the box ends up filling the frame.
class EdgeBoxShape final : public MaskShape {
public:
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const int edge = IntProperty(0);
        const float v = PixelCentre(y, m_ctx.height);
        if (edge < 2) {
            const float along = edge == 0 ? v : 1.0f - v;
            // For Top, u = 0.75 and v = 0.25 give max(0.25, 0.5) = 0.5: at that value the box is
            // half the frame wide and half as high.
            for (LONG i = 0; i < n; ++i) out[i] = std::max(along, std::fabs(PixelCentre(x0 + i, m_ctx.width) - 0.5f) * 2.0f);
            return;
        }
        const float across = std::fabs(v - 0.5f) * 2.0f;
        const float base = edge == 2 ? 0.0f : 1.0f, sign = edge == 2 ? 1.0f : -1.0f;
        for (LONG i = 0; i < n; ++i) out[i] = std::max(base + sign * PixelCentre(x0 + i, m_ctx.width), across);
    }
};

class CornerBoxesShape final : public MaskShape {
public:
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const float v = PixelCentre(y, m_ctx.height);
        // Distance to the nearer edge, doubled, is close to 0 at the edges and 1 in the middle.
        // Taking the larger of du and dv below makes four boxes grow out of the corners and meet
        // on the middle lines.
        const float dv = (v < 1.0f - v ? v : 1.0f - v) * 2.0f;
        for (LONG i = 0; i < n; ++i) {
            const float u = PixelCentre(x0 + i, m_ctx.width);
            const float du = (u < 1.0f - u ? u : 1.0f - u) * 2.0f;
            out[i] = du > dv ? du : dv;
        }
    }
};

// An arrow whose tip leads: along + |across - 1/2|, scaled into 0..1.
class ChevronShape final : public MaskShape {
public:
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const int direction = IntProperty(0);
        const float v = PixelCentre(y, m_ctx.height);
        const bool back = direction == 1 || direction == 3;
        const float base = back ? 1.0f : 0.0f, sign = back ? -1.0f : 1.0f;
        if (direction < 2) {
            const float across = std::fabs(v - 0.5f);
            // The sum can reach 1 + 0.5, hence the division by 1.5. Moving right at u = 0.5, the
            // middle row gives 0.33 and the top nearly 0.67, so the middle leads.
            for (LONG i = 0; i < n; ++i) out[i] = (base + sign * PixelCentre(x0 + i, m_ctx.width) + across) * (1.0f / 1.5f);
            return;
        }
        const float along = base + sign * v;
        for (LONG i = 0; i < n; ++i) out[i] = (along + std::fabs(PixelCentre(x0 + i, m_ctx.width) - 0.5f)) * (1.0f / 1.5f);
    }
};

class BowTieShape final : public MaskShape {
public:
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const bool vertical = IntProperty(0) == 0;
        const float dv = std::fabs(PixelCentre(y, m_ctx.height) - 0.5f);
        for (LONG i = 0; i < n; ++i) {
            const float du = std::fabs(PixelCentre(x0 + i, m_ctx.width) - 0.5f);
            // The half shifts a difference between -0.5 and 0.5 into 0..1. In the vertical case
            // the lowest values are at the middles of the top and bottom edges, so two wedges grow
            // inwards and their tips meet at the centre at 0.5; the left and right edges come
            // last.
            out[i] = vertical ? du - dv + 0.5f : dv - du + 0.5f;
        }
    }
};

// A wave of period 1 that is 1 at whole numbers and 0 halfway between: 0.25 gives 0.5. The floor
// makes it work for negative input as well.
inline float Triangle(float t) { return std::fabs(2.0f * (t - FastFloor(t)) - 1.0f); }

class ZigZagShape final : public MaskShape {
public:
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const float teeth = static_cast<float>(IntProperty(0));
        const float depth = static_cast<float>(Property(1));
        const bool down = IntProperty(2) == 1;
        const float v = PixelCentre(y, m_ctx.height);
        // The teeth only add delay, up to depth, so the raw field runs to 1 + depth and this
        // brings it back to 1. With depth 0.1, the middle of the sweep lies between 0.5 / 1.1 =
        // 0.45 and 0.6 / 1.1 = 0.55.
        const float scale = 1.0f / (1.0f + depth);
        if (down) {
            for (LONG i = 0; i < n; ++i) out[i] = (v + depth * Triangle(PixelCentre(x0 + i, m_ctx.width) * teeth)) * scale;
            return;
        }
        // Sweeping right, the delay depends on the row alone and is worked out once.
        const float offset = depth * Triangle(v * teeth);
        for (LONG i = 0; i < n; ++i) out[i] = (PixelCentre(x0 + i, m_ctx.width) + offset) * scale;
    }
};

class SineWaveShape final : public MaskShape {
public:
    void Begin(const ShapeContext& c) override {
        MaskShape::Begin(c);
        // The wave's offset depends only on the coordinate across the sweep:
        // one sine per row or column, never per pixel.
        const bool down = IntProperty(2) == 1;
        // The table has one entry per column when moving down and one per row otherwise. Field
        // picks its index by the same property, so Begin must run again after a change of
        // direction or size, or the index may pass the end.
        const LONG len = down ? c.width : c.height;
        const double amp = Property(0), waves = Property(1);
        m_offset.resize(len);
        for (LONG i = 0; i < len; ++i)
            m_offset[i] = static_cast<float>(amp * (0.5 + 0.5 * std::sin(6.283185307 * waves * (i + 0.5) / len)));
        // The sine is shifted to 0..1 before it is multiplied by amp, so offsets lie between 0 and
        // amp and the largest sum is 1 + amp. An amplitude of 0 leaves a straight edge.
        m_scale = static_cast<float>(1.0 / (1.0 + amp));
    }
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        if (IntProperty(2) == 1) {
            const float v = PixelCentre(y, m_ctx.height);
            for (LONG i = 0; i < n; ++i) out[i] = (v + m_offset[x0 + i]) * m_scale;
            return;
        }
        const float off = m_offset[y];
        for (LONG i = 0; i < n; ++i) out[i] = (PixelCentre(x0 + i, m_ctx.width) + off) * m_scale;
    }

private:
    std::vector<float> m_offset;
    float m_scale = 1;
};

class CombShape final : public MaskShape {
public:
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const int teeth = IntProperty(0);
        if (IntProperty(1) == 1) {  // vertical teeth, moving down and up in turn
            const float v = PixelCentre(y, m_ctx.height);
            const float scale = static_cast<float>(teeth) / static_cast<float>(m_ctx.width);
            for (LONG i = 0; i < n; ++i) {
                const std::int32_t band = static_cast<std::int32_t>((static_cast<float>(x0 + i) + 0.5f) * scale);
                // Odd bands turn v into 1 - v without a branch, as v + 1 - 2v, so neighbouring
                // teeth move in opposite directions. With 12 teeth across 1200 pixels, column 150
                // falls in band 1 and moves up.
                out[i] = v + static_cast<float>(band & 1) * (1.0f - 2.0f * v);
            }
            return;
        }
        // Multiplying before the integer division matters, since y / height alone would be 0. With
        // 12 teeth and a height of 480, row 45 gives 540 / 480 = 1, an odd tooth that runs from
        // the right.
        const bool odd = (y * teeth / m_ctx.height) & 1;
        const float base = odd ? 1.0f : 0.0f, sign = odd ? -1.0f : 1.0f;
        for (LONG i = 0; i < n; ++i) out[i] = base + sign * PixelCentre(x0 + i, m_ctx.width);
    }
};

// The frame is cut into steps by steps cells, and all pixels of a cell share one value. Cells
// whose column and row numbers add up to the same sum change together, which draws the stairs.
class StaircaseShape final : public MaskShape {
public:
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const LONG steps = IntProperty(0);
        const int corner = IntProperty(1);
        LONG cy = y * steps / m_ctx.height;
        if (corner >= 2) cy = steps - 1 - cy;
        // The sum of cx and cy runs from 0 to 2 * steps - 2, which makes 2 * steps - 1 levels. The
        // half added below puts each value in the middle of its level: 8 steps give 15 levels from
        // 0.5 / 15 = 0.03 to 14.5 / 15 = 0.97.
        const float inv = 1.0f / static_cast<float>(2 * steps - 1);
        const float scale = static_cast<float>(steps) / static_cast<float>(m_ctx.width);
        const bool flip = corner == 1 || corner == 3;
        const float origin = flip ? static_cast<float>(steps - 1) : 0.0f, sign = flip ? -1.0f : 1.0f;
        for (LONG i = 0; i < n; ++i) {
            const float cx = origin + sign * FastFloor((static_cast<float>(x0 + i) + 0.5f) * scale);
            out[i] = (cx + static_cast<float>(cy) + 0.5f) * inv;
        }
    }
};

}  // namespace

HRESULT CreateWipe(IDXTransform** t) {
    // The upper limit of an enum must match its name list, and here also the eight rows of the
    // table in SweepShape, which is indexed without a check.
    static const MaskWipeRecipe recipe{{{"Direction", DXPROP_ENUM, 0, 7, 0, kEightWays}}, false, 0.05, MakeShape<SweepShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateBarnDoors(IDXTransform** t) {
    static const MaskWipeRecipe recipe{{{"Orientation", DXPROP_ENUM, 0, 1, 0, kTwoAxes}}, true, 0.05, MakeShape<BarnDoorShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateDiagonalDoors(IDXTransform** t) {
    static const MaskWipeRecipe recipe{{{"Diagonal", DXPROP_ENUM, 0, 1, 0, kDiagonals}}, true, 0.05, MakeShape<DiagonalDoorShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateBoxWipe(IDXTransform** t) {
    static const MaskWipeRecipe recipe{{{"Corner", DXPROP_ENUM, 0, 3, 0, kCorners}}, false, 0.03, MakeShape<BoxShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateEdgeBoxWipe(IDXTransform** t) {
    static const MaskWipeRecipe recipe{{{"Edge", DXPROP_ENUM, 0, 3, 0, kEdges}}, false, 0.03, MakeShape<EdgeBoxShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateCornerBoxes(IDXTransform** t) {
    static const MaskWipeRecipe recipe{{}, true, 0.03, MakeShape<CornerBoxesShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateChevronWipe(IDXTransform** t) {
    static const MaskWipeRecipe recipe{{{"Direction", DXPROP_ENUM, 0, 3, 0, kFourWays}}, false, 0.04, MakeShape<ChevronShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateBowTie(IDXTransform** t) {
    static const MaskWipeRecipe recipe{{{"Orientation", DXPROP_ENUM, 0, 1, 0, kTwoAxes}}, true, 0.04, MakeShape<BowTieShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateZigZag(IDXTransform** t) {
    // ZigZagShape reads teeth, depth and direction as properties 0, 1 and 2, so a new property
    // belongs at the end of the list.
    static const MaskWipeRecipe recipe{{{"Teeth", DXPROP_INT, 1, 64, 8},
                                    {"Depth", DXPROP_FLOAT, 0.01, 0.5, 0.1},
                                    {"Direction", DXPROP_ENUM, 0, 1, 0, kAcrossDown}},
                                   false, 0.02, MakeShape<ZigZagShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateSineWaveWipe(IDXTransform** t) {
    static const MaskWipeRecipe recipe{{{"Amplitude", DXPROP_FLOAT, 0.0, 0.5, 0.1},
                                    {"Waves", DXPROP_FLOAT, 0.5, 20, 2},
                                    {"Direction", DXPROP_ENUM, 0, 1, 0, kAcrossDown}},
                                   false, 0.04, MakeShape<SineWaveShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateComb(IDXTransform** t) {
    static const MaskWipeRecipe recipe{{{"Teeth", DXPROP_INT, 2, 128, 12}, {"Orientation", DXPROP_ENUM, 0, 1, 0, kCombAxes}},
                                   false, 0.02, MakeShape<CombShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateStaircase(IDXTransform** t) {
    // At least 2 steps are needed for a staircase; a single step would give the whole frame one
    // value.
    static const MaskWipeRecipe recipe{{{"Steps", DXPROP_INT, 2, 64, 8}, {"Corner", DXPROP_ENUM, 0, 3, 0, kCorners}},
                                   false, 0.05, MakeShape<StaircaseShape>};
    return CreateMaskWipe(recipe, t);
}

}  // namespace dx
