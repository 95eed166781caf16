// One-input filters: progress 0 is the untouched input, 1 the full effect,
// and between them the two are mixed. Platform-internal.
#pragma once

#include "platform/dx/BlendKernels.h"
#include "platform/dx/PixelKernels.h"
#include "platform/dx/TransformBase.h"

#include <cstring>

namespace dx {

class FilterBase : public TransformBase {
public:
    explicit FilterBase(std::vector<PropertySpec> props) : TransformBase(1, 1, std::move(props)) {}

protected:
    // Writes the full effect for row y, columns [x0, x1).
    virtual void EffectRow(const Frame& f, LONG y, LONG x0, LONG x1, std::uint32_t* dst) = 0;

    void RenderRow(const Frame& f, LONG y, LONG x0, LONG x1, std::uint32_t* dst) override {
        const long n = x1 - x0;
        if (f.progress <= 0.0f) {
            std::memcpy(dst, f.A(y) + x0, n * 4);
            return;
        }
        EffectRow(f, y, x0, x1, dst);
        if (f.progress < 1.0f) MixRowFast(f.A(y) + x0, dst, Weight(f.progress), dst, n);
    }
};

}  // namespace dx
