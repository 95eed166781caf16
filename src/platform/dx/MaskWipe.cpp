/*
 * Renders a two-input wipe by comparing a per-pixel field from a shape with a moving edge.
 * BeginFrame comes first: it snapshots the property values, hands them to the shape and, if the
 * field may be kept, fills m_field for the whole frame. RenderRow then turns field values into a
 * blend of inputs A and B. For a shape that reads the pictures, m_field is a one-row scratch
 * buffer that RenderRow refills, and m_cacheValid tells it which layout applies.
 */
#include "platform/dx/Vectorize.h"

#include "platform/dx/MaskWipe.h"

#include "platform/dx/BlendKernels.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace dx {

namespace {

const char* const kMotionChoices[] = {"Out", "In"};

// The order is a contract: Softness is index 0, Motion is index 1 when offered, and the shape's
// own properties follow. m_first must match it, so with Motion the shape's P(0) reads index 2,
// without it index 1.
std::vector<PropertySpec> WipeProperties(const MaskWipeRecipe& recipe) {
    std::vector<PropertySpec> props;
    props.push_back({"Softness", DXPROP_FLOAT, 0.0, 0.5, recipe.softness});
    if (recipe.motion) props.push_back({"Motion", DXPROP_ENUM, 0, 1, 0, kMotionChoices});
    props.insert(props.end(), recipe.props.begin(), recipe.props.end());
    return props;
}

class MaskWipe final : public TransformBase {
public:
    explicit MaskWipe(const MaskWipeRecipe& recipe)
        : TransformBase(2, 1, WipeProperties(recipe)), m_shape(recipe.make()), m_motion(recipe.motion),
          m_first(recipe.motion ? 2 : 1) {}

protected:
    HRESULT BeginFrame(const Frame& frame) override {
        // The field depends on the frame size and the shape's properties, never
        // on progress: during an animation it is computed once and every later
        // frame only blends. Shapes that read the pictures are not cached.
        ULONG count = 0;
        GetPropertyCount(&count);
        std::vector<double> props(count);
        for (ULONG i = 0; i < count; ++i) GetProperty(i, &props[i]);
        const bool cacheable = m_shape->Cacheable();
        // Comparison starts at m_first, so a change of Softness or Motion keeps the field.
        // m_cacheValid is tested before std::equal because m_props is still empty on the first
        // frame.
        const bool same = cacheable && m_cacheValid && frame.width == m_cacheW && frame.height == m_cacheH &&
                          std::equal(props.begin() + m_first, props.end(), m_props.begin() + m_first);
        m_props = std::move(props);
        ShapeContext ctx;
        ctx.width = frame.width;
        ctx.height = frame.height;
        ctx.props = m_props.data() + m_first;
        ctx.frame = &frame;
        // Runs even on a cache hit, since the move above replaced the array an earlier context
        // pointed into.
        m_shape->Begin(ctx);
        if (!cacheable) {
            m_cacheValid = false;
            m_field.resize(frame.width);
            return S_OK;
        }
        if (same) return S_OK;
        try {
            m_field.resize(static_cast<std::size_t>(frame.width) * frame.height);
        } catch (const std::bad_alloc&) {
            // m_props already holds the new values, so a flag left set could let a later frame
            // match them against an older field.
            m_cacheValid = false;
            return E_OUTOFMEMORY;
        }
        for (LONG y = 0; y < frame.height; ++y)
            m_shape->Field(y, 0, frame.width, m_field.data() + static_cast<std::size_t>(y) * frame.width);
        m_cacheW = frame.width;
        m_cacheH = frame.height;
        m_cacheValid = true;
        return S_OK;
    }

    void RenderRow(const Frame& frame, LONG y, LONG x0, LONG x1, std::uint32_t* dst) override {
        const long n = x1 - x0;
        const float p = frame.progress;
        if (p <= 0.0f) {
            std::memcpy(dst, frame.A(y) + x0, n * 4);
            return;
        }
        if (p >= 1.0f) {
            std::memcpy(dst, frame.B(y) + x0, n * 4);
            return;
        }
        const float* f;
        if (m_cacheValid) {
            f = m_field.data() + static_cast<std::size_t>(y) * frame.width + x0;
        } else {
            m_shape->Field(y, x0, n, m_field.data());
            f = m_field.data();
        }
        // Index 1 belongs to the shape when Motion is not offered, hence the m_motion test first.
        const bool inward = m_motion && IntProp(1) == 1;
        const float soft = static_cast<float>(Prop(0));
        // With softness the ramp [edge - soft, edge] slides from [-soft, 0] to
        // [1, 1 + soft], so progress 0 and 1 cover no pixel and every pixel.
        const float edge = soft > 0.0f ? p * (1.0f + soft) : p;
        // With soft 0.2 and progress 0.5 the edge is 0.6, so the ramp covers field values 0.4 to
        // 0.6.
        MixRowByField(f, inward, edge, soft, frame.A(y) + x0, frame.B(y) + x0, dst, n);
    }

private:
    std::unique_ptr<MaskShape> m_shape;
    bool m_motion;
    ULONG m_first;
    std::vector<float> m_field;  // the whole frame's field when cached, else one row
    std::vector<double> m_props;
    bool m_cacheValid = false;
    LONG m_cacheW = 0, m_cacheH = 0;
};

}  // namespace

HRESULT CreateMaskWipe(const MaskWipeRecipe& recipe, IDXTransform** transform) {
    return MakeTransform<MaskWipe>(transform, recipe);
}

}  // namespace dx
