#include "platform/dx/Vectorize.h"

#include "platform/dx/MaskWipe.h"

#include "platform/dx/BlendKernels.h"

#include <cstring>

namespace dx {

namespace {

const char* const kMotionChoices[] = {"Out", "In"};

std::vector<PropertySpec> WipeProperties(const MaskWipeSpec& spec) {
    std::vector<PropertySpec> props;
    props.push_back({"Softness", DXPROP_FLOAT, 0.0, 0.5, spec.softness});
    if (spec.motion) props.push_back({"Motion", DXPROP_ENUM, 0, 1, 0, kMotionChoices});
    props.insert(props.end(), spec.props.begin(), spec.props.end());
    return props;
}

class MaskWipe final : public TransformBase {
public:
    explicit MaskWipe(const MaskWipeSpec& spec)
        : TransformBase(2, 1, WipeProperties(spec)), m_shape(spec.make()), m_motion(spec.motion),
          m_first(spec.motion ? 2 : 1) {}

protected:
    HRESULT BeginFrame(const Frame& frame) override {
        m_field.resize(frame.width);
        m_props.resize(m_first + 8);
        for (ULONG i = m_first; i < m_first + 8; ++i) {
            double v = 0;
            if (SUCCEEDED(GetProperty(i, &v))) m_props[i] = v;
        }
        ShapeContext ctx;
        ctx.width = frame.width;
        ctx.height = frame.height;
        ctx.props = m_props.data() + m_first;
        ctx.frame = &frame;
        m_shape->Begin(ctx);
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
        float* f = m_field.data();
        m_shape->Field(y, x0, n, f);
        const bool inward = m_motion && IntProp(1) == 1;
        const float soft = static_cast<float>(Prop(0));
        // With softness the ramp [edge - soft, edge] slides from [-soft, 0] to
        // [1, 1 + soft], so progress 0 and 1 cover no pixel and every pixel.
        const float edge = soft > 0.0f ? p * (1.0f + soft) : p;
        MixRowByField(f, inward, edge, soft, frame.A(y) + x0, frame.B(y) + x0, dst, n);
    }

private:
    std::unique_ptr<MaskShape> m_shape;
    bool m_motion;
    ULONG m_first;
    std::vector<float> m_field;
    std::vector<double> m_props;
};

}  // namespace

HRESULT CreateMaskWipe(const MaskWipeSpec& spec, IDXTransform** transform) {
    return MakeTransform<MaskWipe>(transform, spec);
}

}  // namespace dx
