/*
 * Chooses the routine that fills one span of a triangle's row, and holds the plain version of it.
 * The level picks the instruction set and the mode picks the loop within it. The plain loop takes
 * its mode as template arguments, so the choice between textured and untextured is settled before
 * any pixel is drawn.
 */
#include "platform/rm/RasterizerSpans.h"

#include "platform/rm/RasterizerTexels.h"

#include <cstdlib>
#include <cstring>

namespace rm {

SpanTexture::SpanTexture(const RasterTexture& t)
    : pixels(t.pixels), wrapped(t.wrapped), width(t.width), height(t.height),
      pow2((t.width & (t.width - 1)) == 0 && (t.height & (t.height - 1)) == 0) {
    // Both sides must be powers of two for the shift to be worked out; a width of 256 needs a
    // shift of 8.
    if (pow2)
        while ((std::int64_t{1} << widthShift) < width) ++widthShift;
}

namespace {

using namespace spans;

template <bool kTex, bool kBlend, bool kGouraud, bool kPersp>
struct PlainLoop {
    static void Fill(const Span& s);
};

template <bool kTex, bool kBlend, bool kGouraud, bool kPersp>
void PlainLoop<kTex, kBlend, kGouraud, kPersp>::Fill(const Span& s) {
    if constexpr (kTex) {
        TexelWalk walk(s, kPersp);
        std::int64_t U, V, dU, dV;
        for (int i = 0; i < s.n;) {
            // Within a run U and V advance by constant steps. Only the inner loop moves i, so a
            // run must be at least 1 for the row to finish.
            const int run = walk.Next(s.n - i, U, V, dU, dV);
            for (int k = 0; k < run; ++k, ++i)
                PlainPixel<true, kBlend>(s, i, ColorAt<kGouraud>(s, i), Advance(U, dU, k), Advance(V, dV, k));
        }
    } else {
        for (int i = 0; i < s.n; ++i) PlainPixel<false, kBlend>(s, i, ColorAt<kGouraud>(s, i), 0, 0);
    }
}

}  // namespace

SpanFill PlainSpanFill(const SpanMode& m) {
    return PickLoop<PlainLoop>(m);
}

bool Supported(SpanLevel level) {
    switch (level) {
        case SpanLevel::Plain:
        case SpanLevel::Sse2: return true;  // every x86-64
        case SpanLevel::Avx2: return __builtin_cpu_supports("avx2");
    }
    return false;
}

SpanLevel BestSpanLevel() {
    // Worked out on the first call and kept, so later changes to the variable have no effect.
    static const SpanLevel best = [] {
        // POMREL_SPAN_LEVEL=sse2 or plain holds the loops back, to measure
        // what a processor without AVX2 gets.
        const char* cap = std::getenv("POMREL_SPAN_LEVEL");
        if (cap && std::strcmp(cap, "plain") == 0) return SpanLevel::Plain;
        if (cap && std::strcmp(cap, "sse2") == 0) return SpanLevel::Sse2;
        return Supported(SpanLevel::Avx2) ? SpanLevel::Avx2 : SpanLevel::Sse2;
    }();
    return best;
}

SpanFill PickSpanFill(SpanLevel level, const SpanMode& mode) {
    switch (level) {
        case SpanLevel::Avx2: return Avx2SpanFill(mode);
        case SpanLevel::Sse2: return Sse2SpanFill(mode);
        case SpanLevel::Plain: break;
    }
    return PlainSpanFill(mode);
}

}  // namespace rm
