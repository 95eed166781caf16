// The gradient generator: no inputs, a linear blend between two colours
// across the output. It paints backgrounds, so progress does not change it.
#include "platform/dx/Vectorize.h"

#include "platform/dx/Catalog.h"
#include "platform/dx/PixelKernels.h"
#include "platform/dx/TransformBase.h"

#include <algorithm>

namespace dx {

namespace {

const char* const kOrientations[] = {"Vertical", "Horizontal"};

// BeginFrame computes one colour per row or column into m_ramp, and RenderRow only reads that
// table, so it must run after BeginFrame for the same frame size.
class Gradient final : public TransformBase {
public:
    // BeginFrame reads these properties by their position in this list, so reordering them means
    // changing the indices there too.
    Gradient()
        : TransformBase(0, 0, {{"Start colour", DXPROP_COLOR, 0, 0xFFFFFF, 0x4060C0},
                               {"End colour", DXPROP_COLOR, 0, 0xFFFFFF, 0xC0C0FF},
                               {"Orientation", DXPROP_ENUM, 0, 1, 0, kOrientations},
                               {"Start opacity", DXPROP_FLOAT, 0, 1, 1},
                               {"End opacity", DXPROP_FLOAT, 0, 1, 1}}) {}

protected:
    HRESULT BeginFrame(const Frame& f) override {
        const bool vertical = IntProp(2) == 0;
        const LONG len = vertical ? f.height : f.width;
        // Opacity is applied to each end colour first, so the ramp blends opacity along with
        // colour.
        const std::uint32_t from = Scale(ColorProp(0), Weight(static_cast<float>(Prop(3))));
        const std::uint32_t to = Scale(ColorProp(1), Weight(static_cast<float>(Prop(4))));
        m_ramp.resize(len);
        for (LONG i = 0; i < len; ++i) {
            // Rounded weight from 0 to 256: with len 5, i = 1 gives (256 + 2) / 4 = 64 and i = 4
            // gives 256. A single-entry ramp takes weight 0, avoiding division by zero.
            const std::uint32_t w = len > 1 ? static_cast<std::uint32_t>((i * 256 + (len - 1) / 2) / (len - 1)) : 0;
            m_ramp[i] = Mix(from, to, w);
        }
        m_vertical = vertical;
        return S_OK;
    }
    void RenderRow(const Frame&, LONG y, LONG x0, LONG x1, std::uint32_t* dst) override {
        // The ramp is indexed by output position, while dst starts at column x0.
        if (m_vertical) std::fill(dst, dst + (x1 - x0), m_ramp[y]);
        else std::copy(m_ramp.begin() + x0, m_ramp.begin() + x1, dst);
    }

private:
    bool m_vertical = true;
    std::vector<std::uint32_t> m_ramp;
};

}  // namespace

HRESULT CreateGradient(IDXTransform** t) { return MakeTransform<Gradient>(t); }

}  // namespace dx
