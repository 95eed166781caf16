// Transitions that mix the two pictures in place: crossfade, a fade through
// a colour, and an additive dissolve.
#include "platform/dx/Vectorize.h"

#include "platform/dx/BlendKernels.h"
#include "platform/dx/Catalog.h"
#include "platform/dx/PixelKernels.h"
#include "platform/dx/TransformBase.h"

#include <cstring>

namespace dx {

namespace {

// The plainest transition and the one most often run: one weight per frame
// and a loop of integer multiplies that vectorises.
class Crossfade final : public TransformBase {
public:
    Crossfade() : TransformBase(2, 1, {}) {}

protected:
    void RenderRow(const Frame& f, LONG y, LONG x0, LONG x1, std::uint32_t* dst) override {
        MixRowFast(f.A(y) + x0, f.B(y) + x0, Weight(f.progress), dst, x1 - x0);
    }
};

class FadeThroughColor final : public TransformBase {
public:
    FadeThroughColor()
        : TransformBase(2, 1, {{"Colour", DXPROP_COLOR, 0, 0xFFFFFF, 0x000000}, {"Hold", DXPROP_FLOAT, 0, 0.8, 0}}) {}

protected:
    void RenderRow(const Frame& f, LONG y, LONG x0, LONG x1, std::uint32_t* dst) override {
        const long n = x1 - x0;
        const std::uint32_t colour = ColorProp(0);
        // The colour holds over the middle "Hold" fraction of the transition.
        const float hold = static_cast<float>(Prop(1));
        const float fadeSpan = (1.0f - hold) * 0.5f;
        const float p = f.progress;
        if (p <= 0.0f || p >= 1.0f) {
            std::memcpy(dst, (p <= 0.0f ? f.A(y) : f.B(y)) + x0, n * 4);
            return;
        }
        if (p < fadeSpan) {
            const std::uint32_t w = Weight(p / fadeSpan);
            const std::uint32_t* a = f.A(y) + x0;
            for (long i = 0; i < n; ++i) dst[i] = Mix(a[i], colour, w);
        } else if (p <= 1.0f - fadeSpan) {
            std::fill(dst, dst + n, colour);
        } else {
            const std::uint32_t w = Weight((p - (1.0f - fadeSpan)) / fadeSpan);
            const std::uint32_t* b = f.B(y) + x0;
            for (long i = 0; i < n; ++i) dst[i] = Mix(colour, b[i], w);
        }
    }
};

// Both pictures at full strength in the middle, summed with saturation: a
// bright flash between them.
class AdditiveDissolve final : public TransformBase {
public:
    AdditiveDissolve() : TransformBase(2, 1, {}) {}

protected:
    void RenderRow(const Frame& f, LONG y, LONG x0, LONG x1, std::uint32_t* dst) override {
        const float p = f.progress;
        const std::uint32_t wa = Weight(p < 0.5f ? 1.0f : 2.0f * (1.0f - p));
        const std::uint32_t wb = Weight(p > 0.5f ? 1.0f : 2.0f * p);
        // Byte by byte (each channel alike): a byte loop that vectorises.
        const auto* a = reinterpret_cast<const std::uint8_t*>(f.A(y) + x0);
        const auto* b = reinterpret_cast<const std::uint8_t*>(f.B(y) + x0);
        auto* out = reinterpret_cast<std::uint8_t*>(dst);
        const long bytes = (x1 - x0) * 4;
        const std::uint16_t wa16 = static_cast<std::uint16_t>(wa), wb16 = static_cast<std::uint16_t>(wb);
        for (long i = 0; i < bytes; ++i) {
            // 16-bit products (at most 255 * 256) keep the vectors eight lanes wide.
            const std::uint16_t pa = static_cast<std::uint16_t>(static_cast<std::uint16_t>(a[i]) * wa16);
            const std::uint16_t pb = static_cast<std::uint16_t>(static_cast<std::uint16_t>(b[i]) * wb16);
            const std::uint16_t v = static_cast<std::uint16_t>((pa >> 8) + (pb >> 8));
            out[i] = static_cast<std::uint8_t>(v > 255 ? 255 : v);
        }
    }
};

}  // namespace

HRESULT CreateCrossfade(IDXTransform** t) { return MakeTransform<Crossfade>(t); }
HRESULT CreateFadeThroughColor(IDXTransform** t) { return MakeTransform<FadeThroughColor>(t); }
HRESULT CreateAdditiveDissolve(IDXTransform** t) { return MakeTransform<AdditiveDissolve>(t); }

}  // namespace dx
