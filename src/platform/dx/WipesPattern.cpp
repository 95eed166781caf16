// Wipes made of many pieces: blinds, checkers, strips, random dissolves,
// noise, brightness, and cells visited in a path.
#include "platform/dx/Vectorize.h"

#include "platform/dx/BlendKernels.h"
#include "platform/dx/Catalog.h"
#include "platform/dx/MaskWipe.h"
#include "platform/dx/PixelKernels.h"

#include <algorithm>
#include <cmath>

namespace dx {

namespace {

// The position in the list is the property's value: Field tests for 0 and 1 and treats anything
// else as diagonal, so a new order here needs the same change there.
const char* const kBlindAxes[] = {"Horizontal", "Vertical", "Diagonal"};
const char* const kAcrossDown[] = {"Right", "Down"};
const char* const kTwoAxes[] = {"Horizontal", "Vertical"};
const char* const kSources[] = {"Input A", "Input B"};

// Samples at the pixel centre, so for pixels inside the picture the result stays strictly between
// 0 and 1: with w = 4 they give 0.125, 0.375, 0.625 and 0.875.
inline float U(LONG x, LONG w) { return (static_cast<float>(x) + 0.5f) / static_cast<float>(w); }
inline float Frac(float t) { return t - FastFloor(t); }

// Repeats a 0..1 ramp once per band, so the bands move in step. With 10 bands, a pixel at 0.27 of
// the axis gives 2.7 and so a field of 0.7.
class BlindsShape final : public MaskShape {
public:
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const float bands = static_cast<float>(IntProperty(0));
        const int axis = IntProperty(1);
        const float v = U(y, m_ctx.height);
        // Nothing in this case depends on x, so one value fills the row.
        if (axis == 0) {
            const float f = Frac(v * bands);
            for (LONG i = 0; i < n; ++i) out[i] = f;
            return;
        }
        // The diagonal averages u and v to stay within 0..1, so it holds as many bands as the
        // other two axes.
        for (LONG i = 0; i < n; ++i) {
            const float u = U(x0 + i, m_ctx.width);
            out[i] = Frac((axis == 1 ? u : (u + v) * 0.5f) * bands);
        }
    }
};

// Half of the squares wipe first, the other half after them.
class CheckerShape final : public MaskShape {
public:
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        // The cell size comes from the width and serves both axes, which keeps the cells square;
        // the bottom row is cut short when the height is not a multiple of it.
        const float cell = static_cast<float>(m_ctx.width) / static_cast<float>(IntProperty(0));
        const float inv = 1.0f / cell;
        const bool down = IntProperty(1) == 1;
        const float fy = (static_cast<float>(y) + 0.5f) * inv;
        const float cy = FastFloor(fy);
        for (LONG i = 0; i < n; ++i) {
            const float fx = (static_cast<float>(x0 + i) + 0.5f) * inv;
            const float cx = FastFloor(fx);
            // Halving the sum of the cell indices leaves a fraction of 0 for an even sum and 0.5
            // for an odd one.
            const float odd = Frac((cx + cy) * 0.5f) * 2.0f;  // 0 or 1
            const float local = down ? fy - cy : fx - cx;
            // Even squares cover 0..0.5 and odd ones 0.5..1. With 100-pixel cells and direction
            // Right, x = 149, y = 0 gives odd 1 and local 0.495, so 0.7475.
            out[i] = (odd + local) * 0.5f;
        }
    }
};

// Mixes the place on the diagonal with the place inside a strip, so strips nearer the top left
// lead while each one still fills gradually.
class StripsShape final : public MaskShape {
public:
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const float strips = static_cast<float>(IntProperty(0));
        const float v = U(y, m_ctx.height);
        for (LONG i = 0; i < n; ++i) {
            const float t = (U(x0 + i, m_ctx.width) + v) * 0.5f;
            // The two halves add up to at most 1. With 10 strips, t = 0.25 gives 0.125 + 0.5 * 0.5
            // = 0.375.
            out[i] = 0.5f * t + 0.5f * Frac(t * strips);
        }
    }
};

// Hashes the absolute pixel position with the seed, so a pixel's value is the same however a row
// is split into runs of x0 and n.
class DissolveShape final : public MaskShape {
public:
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const std::uint32_t seed = static_cast<std::uint32_t>(IntProperty(0)) * 0x9E3779B9u;
        // The multiplications bind tighter than ^, and the casts to unsigned come first so that
        // overflow wraps instead of being undefined.
        const std::uint32_t row = static_cast<std::uint32_t>(y) * 0x85EBCA77u ^ seed;
        for (LONG i = 0; i < n; ++i) out[i] = HashUnit(static_cast<std::uint32_t>(x0 + i) * 0xC2B2AE3Du ^ row);
    }
};

// Gives a whole bar one random value, hashed from the bar's index and the seed.
class RandomBarsShape final : public MaskShape {
public:
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const LONG width = IntProperty(0);
        const std::uint32_t seed = static_cast<std::uint32_t>(IntProperty(2)) * 0x9E3779B9u;
        if (IntProperty(1) == 0) {
            const float f = HashUnit(static_cast<std::uint32_t>(y / width) ^ seed);
            for (LONG i = 0; i < n; ++i) out[i] = f;
            return;
        }
        // Per-column hashes repeat across the bar: hash once per bar.
        for (LONG i = 0; i < n;) {
            const LONG bar = (x0 + i) / width;
            // End of this bar relative to x0, cut to the run. With width 4 and x0 = 6 the first
            // bar is 1 and ends at 2 * 4 - 6 = 2, so a run may start in mid-bar.
            const LONG end = std::min<LONG>(n, (bar + 1) * width - x0);
            const float f = HashUnit(static_cast<std::uint32_t>(bar) ^ seed);
            for (; i < end; ++i) out[i] = f;
        }
    }
};

// The bars' scheme in two dimensions: the block's row and column are both hashed, with different
// multipliers so that swapping them does not simply give the same value.
class RandomBlocksShape final : public MaskShape {
public:
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const LONG block = IntProperty(0);
        const std::uint32_t seed = static_cast<std::uint32_t>(IntProperty(1)) * 0x9E3779B9u;
        // The row's share of the hash is fixed for the whole run, so it is worked out once outside
        // the loop.
        const std::uint32_t row = static_cast<std::uint32_t>(y / block) * 0x85EBCA77u ^ seed;
        for (LONG i = 0; i < n;) {
            const LONG cell = (x0 + i) / block;
            const LONG end = std::min<LONG>(n, (cell + 1) * block - x0);
            const float f = HashUnit(static_cast<std::uint32_t>(cell) * 0xC2B2AE3Du ^ row);
            for (; i < end; ++i) out[i] = f;
        }
    }
};

// Smooth value noise in 0..1: random lattice values blended with a smooth
// step, two octaves. Blends of values in 0..1 stay in 0..1.
class NoiseField {
public:
    // Has to run before At, which indexes the lattice without checks. The scale makes the longer
    // side of the picture span the given number of cells, and the shorter side proportionally
    // fewer.
    void Build(int cells, int seed, LONG width, LONG height) {
        m_cells = cells;
        m_scale = static_cast<float>(cells) / static_cast<float>(std::max(width, height));
        // The second octave doubles the coordinates, so they reach almost cells * 2, and Octave
        // also reads the next point right and below. With 6 cells, coordinates stay near or below
        // 12 and the 15 points per side leave a margin.
        const int side = cells * 2 + 3;
        m_side = side;
        m_lattice.resize(static_cast<std::size_t>(side) * side);
        for (int i = 0; i < side * side; ++i)
            m_lattice[i] = HashUnit(static_cast<std::uint32_t>(i) * 0x27D4EB2Fu ^ static_cast<std::uint32_t>(seed) * 0x9E3779B9u);
    }
    // The weights add up to 1, which keeps the sum in range. Both octaves read the same lattice,
    // the second at twice the frequency.
    float At(float x, float y) const { return 0.65f * Octave(x * m_scale, y * m_scale) + 0.35f * Octave(x * m_scale * 2, y * m_scale * 2); }

private:
    float Octave(float x, float y) const {
        // The cast truncates, which equals rounding down only because the coordinates are never
        // negative here: callers pass pixel centres.
        const int ix = static_cast<int>(x), iy = static_cast<int>(y);
        float fx = x - ix, fy = y - iy;
        // Smooth step: the slope is 0 at both ends, so no creases show along the lattice lines. A
        // fraction of 0.25 becomes 0.0625 * 2.5 = 0.15625.
        fx = fx * fx * (3 - 2 * fx);
        fy = fy * fy * (3 - 2 * fy);
        const float* r0 = &m_lattice[static_cast<std::size_t>(iy) * m_side + ix];
        const float* r1 = r0 + m_side;
        const float top = r0[0] + (r0[1] - r0[0]) * fx;
        const float bottom = r1[0] + (r1[1] - r1[0]) * fx;
        return top + (bottom - top) * fy;
    }
    int m_cells = 1;
    int m_side = 1;
    float m_scale = 1;
    std::vector<float> m_lattice;
};

class CloudShape final : public MaskShape {
public:
    // The lattice depends on the properties and the picture's size, so it is built here once and
    // Field, being const, just reads it.
    void Begin(const ShapeContext& c) override {
        MaskShape::Begin(c);
        m_noise.Build(IntProperty(0), IntProperty(1), c.width, c.height);
    }
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const float fy = static_cast<float>(y) + 0.5f;
        for (LONG i = 0; i < n; ++i) out[i] = m_noise.At(static_cast<float>(x0 + i) + 0.5f, fy);
    }

private:
    NoiseField m_noise;
};

// A sweep whose edge is frayed by noise.
class BurnShape final : public MaskShape {
public:
    void Begin(const ShapeContext& c) override {
        MaskShape::Begin(c);
        m_noise.Build(IntProperty(0), IntProperty(1), c.width, c.height);
    }
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const float fy = static_cast<float>(y) + 0.5f;
        // Roughness weighs noise against the left-to-right sweep: 0 gives a straight edge, 1 pure
        // noise. At 0.3, a pixel halfway across lands between 0.35 and 0.65.
        const float rough = static_cast<float>(Property(2));
        for (LONG i = 0; i < n; ++i)
            out[i] = (1.0f - rough) * U(x0 + i, m_ctx.width) + rough * m_noise.At(static_cast<float>(x0 + i) + 0.5f, fy);
    }

private:
    NoiseField m_noise;
};

// Dark parts first, by the brightness of one input.
class LumaShape final : public MaskShape {
public:
    // The field comes from the pixels of a frame, so it can change while the size and properties
    // stay the same.
    bool Cacheable() const override { return false; }
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const std::uint32_t* row = (IntProperty(0) == 0 ? m_ctx.frame->A(y) : m_ctx.frame->B(y)) + x0;
        for (LONG i = 0; i < n; ++i) out[i] = static_cast<float>(Luma(row[i])) * (1.0f / 255.0f);
    }
};

// Cells visited along a path; the field is the cell's place on the path
// plus, for a continuous snake, the position inside the cell along the path.
class PathShape : public MaskShape {
public:
    // Relies on m_order having been filled by the derived class's Begin with one entry per cell.
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const LONG cols = IntProperty(0), rows = IntProperty(1);
        const LONG cy = y * rows / m_ctx.height;
        const float inv = 1.0f / static_cast<float>(cols * rows);
        // Cell by cell: the order lookup and the division happen once per cell.
        for (LONG i = 0; i < n;) {
            const LONG cx = (x0 + i) * cols / m_ctx.width;
            // Rounds up to the first pixel of the next cell, matching the truncating division
            // above. With width 100 and 8 columns, cell 0 ends at 107 / 8 = 13: pixel 12 still
            // maps to 0 and pixel 13 to 1.
            LONG end = std::min<LONG>(n, ((cx + 1) * m_ctx.width + cols - 1) / cols - x0);
            // Guarantees that a pass writes at least one pixel, so the loop cannot stall.
            end = std::max(end, i + 1);
            const float base = static_cast<float>(m_order[cy * cols + cx]);
            for (; i < end; ++i) out[i] = (base + Inside(x0 + i, cx, cy, cols)) * inv;
        }
    }

protected:
    // A constant makes the whole cell change at once; the middle of the step keeps the field off 0
    // and 1. In an 8 by 6 grid, place 10 gives 10.5 / 48, about 0.219.
    virtual float Inside(LONG x, LONG cx, LONG cy, LONG cols) const { return 0.5f; }
    // Indexed by row * columns + column; holds the cell's place on the path, counted from 0.
    std::vector<int> m_order;
};

class SnakeShape final : public PathShape {
public:
    void Begin(const ShapeContext& c) override {
        PathShape::Begin(c);
        const int cols = IntProperty(0), rows = IntProperty(1);
        m_order.resize(static_cast<std::size_t>(cols) * rows);
        // Odd rows run backwards, so consecutive places are neighbours. With 8 columns, row 0 ends
        // with 7 in the last column and row 1 starts with 8 right below it.
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < cols; ++k) m_order[r * cols + k] = r * cols + ((r & 1) ? cols - 1 - k : k);
    }

protected:
    float Inside(LONG x, LONG cx, LONG cy, LONG cols) const override {
        const float cellW = static_cast<float>(m_ctx.width) / static_cast<float>(cols);
        const float local = (static_cast<float>(x) + 0.5f) / cellW - static_cast<float>(cx);
        // Follows the row's direction set in Begin, so the field goes on rising from one cell into
        // the next.
        return (cy & 1) ? 1.0f - local : local;
    }
};

// Numbers the cells along an inward spiral and keeps the base class's constant Inside, so they
// change as whole boxes. A 3 by 3 grid reads 0 1 2, then 7 8 3, then 6 5 4.
class SpiralBoxesShape final : public PathShape {
public:
    void Begin(const ShapeContext& c) override {
        PathShape::Begin(c);
        const int cols = IntProperty(0), rows = IntProperty(1);
        m_order.assign(static_cast<std::size_t>(cols) * rows, 0);
        // Clockwise from the top-left corner, ring by ring inwards.
        int top = 0, bottom = rows - 1, left = 0, right = cols - 1, k = 0;
        while (top <= bottom && left <= right) {
            for (int x = left; x <= right; ++x) m_order[top * cols + x] = k++;
            for (int y = top + 1; y <= bottom; ++y) m_order[y * cols + right] = k++;
            // When the ring is a single row, the first loop has numbered it already; going back
            // over it would overwrite those places.
            if (top < bottom)
                for (int x = right - 1; x >= left; --x) m_order[bottom * cols + x] = k++;
            // The same guard for a ring one column wide, which the first two loops have covered.
            if (left < right)
                for (int y = bottom - 1; y > top; --y) m_order[y * cols + left] = k++;
            ++top, --bottom, ++left, --right;
        }
    }
};

// Shared by several recipes. Its position in a recipe's list is the index the shape must pass to
// IntProperty: 0 for the dissolve, 1 for blocks, 2 for bars.
const PropertySpec kSeed{"Seed", DXPROP_INT, 0, 65535, 1};

}  // namespace

HRESULT CreateBlinds(IDXTransform** t) {
    // Built on the first call and reused by later ones. The order of the properties must match the
    // indices read in the shape's Field, here 0 for bands and 1 for orientation.
    static const MaskWipeRecipe recipe{{{"Bands", DXPROP_INT, 1, 128, 10}, {"Orientation", DXPROP_ENUM, 0, 2, 0, kBlindAxes}},
                                   false, 0.05, MakeShape<BlindsShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateCheckerboard(IDXTransform** t) {
    static const MaskWipeRecipe recipe{{{"Columns", DXPROP_INT, 1, 128, 8}, {"Direction", DXPROP_ENUM, 0, 1, 0, kAcrossDown}},
                                   false, 0.0, MakeShape<CheckerShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateStrips(IDXTransform** t) {
    static const MaskWipeRecipe recipe{{{"Strips", DXPROP_INT, 1, 128, 10}}, false, 0.03, MakeShape<StripsShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateRandomDissolve(IDXTransform** t) {
    static const MaskWipeRecipe recipe{{kSeed}, false, 0.0, MakeShape<DissolveShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateRandomBars(IDXTransform** t) {
    static const MaskWipeRecipe recipe{{{"Bar width", DXPROP_INT, 1, 256, 4}, {"Orientation", DXPROP_ENUM, 0, 1, 0, kTwoAxes}, kSeed},
                                   false, 0.0, MakeShape<RandomBarsShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateRandomBlocks(IDXTransform** t) {
    static const MaskWipeRecipe recipe{{{"Block size", DXPROP_INT, 2, 512, 32}, kSeed}, false, 0.0, MakeShape<RandomBlocksShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateCloudDissolve(IDXTransform** t) {
    static const MaskWipeRecipe recipe{{{"Scale", DXPROP_INT, 1, 64, 6}, kSeed}, false, 0.1, MakeShape<CloudShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateBurnWipe(IDXTransform** t) {
    // Roughness is the one fractional property here, so BurnShape reads index 2 through Property
    // rather than IntProperty.
    static const MaskWipeRecipe recipe{{{"Scale", DXPROP_INT, 1, 64, 12}, kSeed, {"Roughness", DXPROP_FLOAT, 0, 1, 0.3}},
                                   false, 0.03, MakeShape<BurnShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateLumaWipe(IDXTransform** t) {
    static const MaskWipeRecipe recipe{{{"Source", DXPROP_ENUM, 0, 1, 0, kSources}}, true, 0.1, MakeShape<LumaShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateSnake(IDXTransform** t) {
    // PathShape divides by both counts and sizes m_order from them, so the lower bound of 1
    // matters.
    static const MaskWipeRecipe recipe{{{"Columns", DXPROP_INT, 1, 64, 8}, {"Rows", DXPROP_INT, 1, 64, 6}},
                                   false, 0.02, MakeShape<SnakeShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateSpiralBoxes(IDXTransform** t) {
    static const MaskWipeRecipe recipe{{{"Columns", DXPROP_INT, 1, 64, 8}, {"Rows", DXPROP_INT, 1, 64, 6}},
                                   false, 0.05, MakeShape<SpiralBoxesShape>};
    return CreateMaskWipe(recipe, t);
}

}  // namespace dx
