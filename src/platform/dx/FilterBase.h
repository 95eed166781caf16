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

// A filter that mixes its effect with the input in the same pass: MixedRow
// writes the effect weighted w/256 over the input (256: the effect alone),
// giving the same values as EffectRow followed by MixRowFast.
class MixingFilterBase : public FilterBase {
public:
    using FilterBase::FilterBase;

protected:
    virtual void MixedRow(const Frame& f, LONG y, LONG x0, LONG x1, std::uint32_t w, std::uint32_t* dst) const = 0;

    void EffectRow(const Frame& f, LONG y, LONG x0, LONG x1, std::uint32_t* dst) override {
        MixedRow(f, y, x0, x1, 256, dst);
    }
    void RenderRow(const Frame& f, LONG y, LONG x0, LONG x1, std::uint32_t* dst) override {
        if (f.progress <= 0.0f) {
            FilterBase::RenderRow(f, y, x0, x1, dst);
            return;
        }
        MixedRow(f, y, x0, x1, f.progress < 1.0f ? Weight(f.progress) : 256, dst);
    }
};

}  // namespace dx
