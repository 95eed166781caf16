// Wipes that open from a centre: irises of many outlines, rings, and grids
// of small irises.
#include "platform/dx/Vectorize.h"

#include "platform/dx/BlendKernels.h"
#include "platform/dx/Catalog.h"
#include "platform/dx/MaskWipe.h"

#include <algorithm>
#include <cmath>

namespace dx {

namespace {

// Builds wipes out of distance fields: for a run of pixels in one row, a shape writes numbers from
// about 0 to 1, and pixels with equal numbers lie on one outline of the opening. Begin works out
// what holds for the whole frame, such as a centre or a scale, so it must come before Field, which
// only reads that state. The Create functions pair a shape with its property list, and a
// property's position there is the index the shape reads it by. Coordinates are taken at pixel
// centres: column 0 of 4 lies at 0.125, column 3 at 0.875.
inline float U(LONG x, LONG w) { return (static_cast<float>(x) + 0.5f) / static_cast<float>(w); }

// Taking the larger offset gives rectangles with the frame's own proportions, because both offsets
// are fractions of their side.
class RectangleIrisShape final : public MaskShape {
public:
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const float dv = std::fabs(U(y, m_ctx.height) - 0.5f);
        for (LONG i = 0; i < n; ++i) {
            const float du = std::fabs(U(x0 + i, m_ctx.width) - 0.5f);
            // Offsets stay below 0.5, so doubling spreads them over 0..1: with du = 0.375 and dv =
            // 0.125 the result is 0.75.
            out[i] = std::max(du, dv) * 2.0f;
        }
    }
};

class DiamondIrisShape final : public MaskShape {
public:
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const float dv = std::fabs(U(y, m_ctx.height) - 0.5f);
        // The offsets sum to at most 1, towards the corners, so no scaling is needed; the middle
        // of a side lies near 0.5.
        for (LONG i = 0; i < n; ++i) out[i] = std::fabs(U(x0 + i, m_ctx.width) - 0.5f) + dv;
    }
};

// A true circle in pixels around a movable centre, scaled so that the
// farthest corner is reached exactly at the end.
class CircleIrisShape final : public MaskShape {
public:
    void Begin(const ShapeContext& c) override {
        MaskShape::Begin(c);
        m_cx = static_cast<float>(Property(0) * c.width);
        m_cy = static_cast<float>(Property(1) * c.height);
        // The farthest corner lies across the longer part of both axes. In a 400 by 300 frame a
        // centred circle gets 200 and 150, so a radius of 250; a centre at 0, 0 gets 400 and 300,
        // so 500.
        const float fx = std::max(m_cx, c.width - m_cx), fy = std::max(m_cy, c.height - m_cy);
        m_inv = 1.0f / FastSqrt(fx * fx + fy * fy);
    }
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const float dy = static_cast<float>(y) + 0.5f - m_cy;
        const float dy2 = dy * dy;
        for (LONG i = 0; i < n; ++i) {
            const float dx = static_cast<float>(x0 + i) + 0.5f - m_cx;
            out[i] = FastSqrt(dx * dx + dy2) * m_inv;
        }
    }

private:
    float m_cx = 0, m_cy = 0, m_inv = 1;
};

// Offsets are fractions of the sides, so the outline is an ellipse with the frame's proportions,
// not a circle.
class EllipseIrisShape final : public MaskShape {
public:
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const float dv = U(y, m_ctx.height) - 0.5f;
        for (LONG i = 0; i < n; ++i) {
            const float du = U(x0 + i, m_ctx.width) - 0.5f;
            // The factor 2 brings a corner to 1, as 2 * (0.25 + 0.25) = 1. The middle of a side
            // comes out near 0.71, where the ellipse first touches the frame.
            out[i] = FastSqrt(2.0f * (du * du + dv * dv));
        }
    }
};

// With the smaller offset, the field is lowest along both middle lines, so a plus sign widens from
// them and the corners come last.
class CrossIrisShape final : public MaskShape {
public:
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const float dv = std::fabs(U(y, m_ctx.height) - 0.5f);
        for (LONG i = 0; i < n; ++i) {
            const float du = std::fabs(U(x0 + i, m_ctx.width) - 0.5f);
            out[i] = std::min(du, dv) * 2.0f;
        }
    }
};

// The two differences vanish on the two diagonals of the frame, so an X widens from them. The
// middles of the sides come last: du = 0.5 and dv = 0 give 1.
class DiagonalCrossShape final : public MaskShape {
public:
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const float dv = U(y, m_ctx.height) - 0.5f;
        for (LONG i = 0; i < n; ++i) {
            const float du = U(x0 + i, m_ctx.width) - 0.5f;
            const float a = std::fabs(du - dv), b = std::fabs(du + dv);
            out[i] = std::min(a, b) * 2.0f;
        }
    }
};

// Radius in 0..1 (1 at the farthest corner) and angle in turns measured from
// straight up, for the centred polar shapes.
class PolarShape : public MaskShape {
public:
    void Begin(const ShapeContext& c) override {
        MaskShape::Begin(c);
        // This is one over half the diagonal: 2 / 500 for 400 by 300, so a corner 250 pixels away
        // has radius 1. The sides become float before they are multiplied, which keeps large
        // frames clear of integer overflow.
        m_inv = 2.0f / FastSqrt(static_cast<float>(c.width) * c.width + static_cast<float>(c.height) * c.height);
    }

protected:
    // Rows count downwards, so the subtraction is turned round to make offsets above the centre
    // positive, as the angle needs.
    float Dy(LONG y) const { return static_cast<float>(m_ctx.height) * 0.5f - (static_cast<float>(y) + 0.5f); }
    float Dx(LONG x) const { return static_cast<float>(x) + 0.5f - static_cast<float>(m_ctx.width) * 0.5f; }
    float m_inv = 1;
};

class StarIrisShape final : public PolarShape {
public:
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const float points = static_cast<float>(IntProperty(0));
        const float inner = static_cast<float>(Property(1));
        const float dy = Dy(y);
        for (LONG i = 0; i < n; ++i) {
            const float dx = Dx(x0 + i);
            const float r = FastSqrt(dx * dx + dy * dy) * m_inv;
            float t = (AngleTurns(dy, dx) - 0.25f) * points;
            // Subtracting the floor also brings negative angles into 0..1, so the points repeat
            // evenly all the way round.
            t -= FastFloor(t);
            const float tri = std::fabs(2.0f * t - 1.0f);  // 1 at a point, 0 between points
            // At a point (tri = 1) the field is r * inner, between points (tri = 0) it is r. With
            // inner = 0.5 the outline for 0.4 therefore reaches radius 0.8 at the points but 0.4
            // in the notches. An inner radius of 1 gives a circle, and a positive one keeps the
            // divisor above zero.
            out[i] = r * inner / (inner + (1.0f - inner) * tri);
        }
    }
};

// Distance to the centre along the nearest side's normal: r cos(phi), where
// phi is the angle to that side's middle; a regular polygon of any side count.
class PolygonIrisShape final : public PolarShape {
public:
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const float sides = static_cast<float>(IntProperty(0));
        const float dy = Dy(y);
        for (LONG i = 0; i < n; ++i) {
            const float dx = Dx(x0 + i);
            const float r = FastSqrt(dx * dx + dy * dy) * m_inv;
            // The added half puts the middle of a side, not a vertex, straight up: there t is 0.5
            // and phi is 0.
            float t = (AngleTurns(dy, dx) - 0.25f) * sides + 0.5f;
            t -= FastFloor(t);
            const float phi = (t - 0.5f) * kTurn / sides;  // within +-pi/sides
            const float p2 = phi * phi;
            // A cosine series up to the sixth power is enough because phi stays small. The worst
            // case is three sides, where phi reaches pi/3 and the series gives about 0.49997
            // instead of 0.5. Fewer sides would widen the angle and the error.
            const float cosPhi = 1.0f - p2 * (0.5f - p2 * (1.0f / 24.0f - p2 * (1.0f / 720.0f)));
            out[i] = r * cosPhi;
        }
    }
};

class RingsShape final : public PolarShape {
public:
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const float rings = static_cast<float>(IntProperty(0));
        const float dy = Dy(y);
        for (LONG i = 0; i < n; ++i) {
            const float dx = Dx(x0 + i);
            const float t = FastSqrt(dx * dx + dy * dy) * m_inv * rings;
            // Keeping only the fraction restarts the field at each ring, so all rings open
            // outwards together. With 5 rings, radius 0.5 gives 2.5 and so 0.5.
            out[i] = t - FastFloor(t);
        }
    }
};

// Small irises in square cells: 0 for a circle, 1 for a diamond, 2 for a box.
template <int Outline>
class GridIrisShape final : public MaskShape {
public:
    void Field(LONG y, LONG x0, LONG n, float* out) const override {
        const float cell = static_cast<float>(IntProperty(0));
        const float inv = 1.0f / cell;
        const float fy = (static_cast<float>(y) + 0.5f) * inv;
        // The fraction is the place inside the cell, and the result is the distance from the
        // cell's middle, from 0 to 0.5. Cells are counted from the top left, so the right and
        // bottom ones may be cut off.
        const float dy = std::fabs(fy - FastFloor(fy) - 0.5f);
        for (LONG i = 0; i < n; ++i) {
            const float fx = (static_cast<float>(x0 + i) + 0.5f) * inv;
            const float dx = std::fabs(fx - FastFloor(fx) - 0.5f);
            // Each outline is scaled so that a cell's corner gives 1: the circle needs the square
            // root of 2, the diamond nothing, the box 2. The choice is made at compile time and
            // leaves no branch in the loop.
            if constexpr (Outline == 0) out[i] = FastSqrt(dx * dx + dy * dy) * 1.41421356f;
            else if constexpr (Outline == 1) out[i] = dx + dy;
            else out[i] = std::max(dx, dy) * 2.0f;
        }
    }
};

// The three grid wipes share this entry, and the shape reads it as property 0. A cell size of zero
// would break the division in Field.
const PropertySpec kCellSize{"Cell size", DXPROP_INT, 4, 512, 64};

}  // namespace

HRESULT CreateRectangleIris(IDXTransform** t) {
    // The recipe is built once, on the first call, and serves later calls too, so it must hold
    // nothing that belongs to a single transform.
    static const MaskWipeRecipe recipe{{}, true, 0.03, MakeShape<RectangleIrisShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateDiamondIris(IDXTransform** t) {
    static const MaskWipeRecipe recipe{{}, true, 0.03, MakeShape<DiamondIrisShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateCircleIris(IDXTransform** t) {
    static const MaskWipeRecipe recipe{{{"Centre X", DXPROP_FLOAT, 0, 1, 0.5}, {"Centre Y", DXPROP_FLOAT, 0, 1, 0.5}},
                                   true, 0.03, MakeShape<CircleIrisShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateEllipseIris(IDXTransform** t) {
    static const MaskWipeRecipe recipe{{}, true, 0.03, MakeShape<EllipseIrisShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateCrossIris(IDXTransform** t) {
    static const MaskWipeRecipe recipe{{}, true, 0.03, MakeShape<CrossIrisShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateDiagonalCross(IDXTransform** t) {
    static const MaskWipeRecipe recipe{{}, true, 0.03, MakeShape<DiagonalCrossShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateStarIris(IDXTransform** t) {
    // The order matters: StarIrisShape reads the points as property 0 and the inner radius as
    // property 1.
    static const MaskWipeRecipe recipe{{{"Points", DXPROP_INT, 3, 16, 5}, {"Inner radius", DXPROP_FLOAT, 0.1, 1.0, 0.5}},
                                   true, 0.03, MakeShape<StarIrisShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreatePolygonIris(IDXTransform** t) {
    static const MaskWipeRecipe recipe{{{"Sides", DXPROP_INT, 3, 12, 6}}, true, 0.03, MakeShape<PolygonIrisShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateRings(IDXTransform** t) {
    static const MaskWipeRecipe recipe{{{"Rings", DXPROP_INT, 1, 32, 5}}, true, 0.05, MakeShape<RingsShape>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateGridCircles(IDXTransform** t) {
    static const MaskWipeRecipe recipe{{kCellSize}, true, 0.05, MakeShape<GridIrisShape<0>>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateGridDiamonds(IDXTransform** t) {
    static const MaskWipeRecipe recipe{{kCellSize}, true, 0.05, MakeShape<GridIrisShape<1>>};
    return CreateMaskWipe(recipe, t);
}
HRESULT CreateGridBoxes(IDXTransform** t) {
    static const MaskWipeRecipe recipe{{kCellSize}, true, 0.05, MakeShape<GridIrisShape<2>>};
    return CreateMaskWipe(recipe, t);
}

}  // namespace dx
