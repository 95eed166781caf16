// The per-pixel formulas of span fill that every level of it shares: texture
// coordinates in fixed point stepped over runs of pixels, the texels around a
// sample, the bilinear filter modulated by colour, and blending over the
// target. The vector loops compute the same integers, many lanes at a time.
// Platform-internal.
#pragma once

#include "platform/rm/RasterizerSpans.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace rm::spans {

// Texture coordinates step linearly over runs of this many pixels; with
// perspective they are exact at both ends of every run.
inline constexpr int kRun = 8;

// Texture coordinates to 16.16 fixed texels (texel centres at .5); far-off
// coordinates are first brought near the texture so that nothing overflows.
inline std::int64_t ToTexel(float u, std::int64_t size) {
    if (!(std::fabs(u) < 1e6f)) u = std::isfinite(u) ? std::fmod(u, 1.0f) : 0.0f;
    return static_cast<std::int64_t>((static_cast<double>(u) * static_cast<double>(size) - 0.5) * 65536.0);
}

// a + b * k with two's complement wrap-around: steps too large for the
// texture only ever change which texel is read.
inline std::int64_t Advance(std::int64_t a, std::int64_t b, std::int64_t k) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) +
                                     static_cast<std::uint64_t>(b) * static_cast<std::uint64_t>(k));
}

// Texture coordinates along a span, run by run. With perspective, s, t
// and q are stepped a whole run at a time, and U and V are the coordinates
// at the next run's start; without, U and V step by dU and dV per pixel.
struct TexelWalk {
    std::int64_t width, height;
    bool perspective;
    float s = 0, t = 0, q = 0, ds = 0, dt = 0, dq = 0;
    std::int64_t U = 0, V = 0, dU = 0, dV = 0;

    [[gnu::always_inline]] TexelWalk(const Span& span, bool persp)
        : width(span.texture->width), height(span.texture->height), perspective(persp) {
        if (persp) {
            s = span.s, t = span.t, q = span.q;
            ds = span.ds, dt = span.dt, dq = span.dq;
            const float w = q > 0 ? 1.0f / q : 0.0f;
            U = ToTexel(s * w, width);
            V = ToTexel(t * w, height);
        } else {
            U = ToTexel(span.s, width);
            V = ToTexel(span.t, height);
            dU = static_cast<std::int64_t>(static_cast<double>(span.ds) * static_cast<double>(width) * 65536.0);
            dV = static_cast<std::int64_t>(static_cast<double>(span.dt) * static_cast<double>(height) * 65536.0);
        }
    }

    // The next run: min(kRun, left) pixels whose coordinates are U0 + k * dU0,
    // V0 + k * dV0. Returns its length.
    [[gnu::always_inline]] int Next(int left, std::int64_t& U0, std::int64_t& V0, std::int64_t& dU0, std::int64_t& dV0) {
        const int run = std::min(kRun, left);
        U0 = U;
        V0 = V;
        if (perspective) {
            // The end of one run is the start of the next: one division each.
            s += ds * static_cast<float>(run);
            t += dt * static_cast<float>(run);
            q += dq * static_cast<float>(run);
            const float w = q > 0 ? 1.0f / q : 0.0f;
            U = ToTexel(s * w, width);
            V = ToTexel(t * w, height);
            // A constant divisor for whole runs spares a 64-bit division.
            dU0 = run == kRun ? (U - U0) / kRun : (U - U0) / run;
            dV0 = run == kRun ? (V - V0) / kRun : (V - V0) / run;
        } else {
            dU0 = dU;
            dV0 = dV;
            U = Advance(U0, dU, run);
            V = Advance(V0, dV, run);
        }
        return run;
    }
};

// The four texels around a sample (indices into the texture) and the
// sample's place between them, in 1/256 of a texel.
struct TexelQuad {
    std::int64_t topLeft, topRight, bottomLeft, bottomRight;
    int fx, fy;
};

inline TexelQuad Around(const SpanTexture& t, std::int64_t U, std::int64_t V) {
    std::int64_t x0 = U >> 16, y0 = V >> 16;
    std::int64_t x1, y1;
    if (t.pow2) {
        x0 &= t.width - 1;
        y0 &= t.height - 1;
        x1 = (x0 + 1) & (t.width - 1);
        y1 = (y0 + 1) & (t.height - 1);
    } else {
        x0 %= t.width;
        if (x0 < 0) x0 += t.width;
        y0 %= t.height;
        if (y0 < 0) y0 += t.height;
        x1 = x0 + 1 == t.width ? 0 : x0 + 1;
        y1 = y0 + 1 == t.height ? 0 : y0 + 1;
    }
    return {y0 * t.width + x0, y0 * t.width + x1, y1 * t.width + x0, y1 * t.width + x1,
            static_cast<int>((U >> 8) & 255), static_cast<int>((V >> 8) & 255)};
}

inline std::uint32_t Channel(std::uint32_t c, int shift) { return (c >> shift) & 255u; }

// The filtered texel times colour: per channel, the rows are mixed across
// then down, in 1/256 steps truncated, and the product with the colour
// channel (0..255) is rounded as t * c / 255.
inline std::uint32_t BilinearModulated(const SpanTexture& t, std::int64_t U, std::int64_t V, const Fixed& c) {
    const TexelQuad q = Around(t, U, V);
    const std::uint32_t tl = t.pixels[q.topLeft], tr = t.pixels[q.topRight];
    const std::uint32_t bl = t.pixels[q.bottomLeft], br = t.pixels[q.bottomRight];
    const std::uint32_t fx = static_cast<std::uint32_t>(q.fx), fy = static_cast<std::uint32_t>(q.fy);
    const std::uint32_t color[4] = {static_cast<std::uint32_t>(c.b) >> 16, static_cast<std::uint32_t>(c.g) >> 16,
                                    static_cast<std::uint32_t>(c.r) >> 16, static_cast<std::uint32_t>(c.a) >> 16};
    std::uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
        const int shift = 8 * k;
        const std::uint32_t top = (Channel(tl, shift) * (256 - fx) + Channel(tr, shift) * fx) >> 8;
        const std::uint32_t bottom = (Channel(bl, shift) * (256 - fx) + Channel(br, shift) * fx) >> 8;
        const std::uint32_t v = (top * (256 - fy) + bottom * fy) >> 8;
        std::uint32_t m = v * color[k] + 128;
        m = (m + (m >> 8)) >> 8;
        out |= m << shift;
    }
    return out;
}

// The colour of an untextured pixel: opaque as it is, or premultiplied by
// its alpha for blending.
inline std::uint32_t Opaque(const Fixed& c) {
    return 0xFF000000u | ((static_cast<std::uint32_t>(c.r) >> 16) << 16) |
           ((static_cast<std::uint32_t>(c.g) >> 16) << 8) | (static_cast<std::uint32_t>(c.b) >> 16);
}

inline std::uint32_t Premultiplied(const Fixed& c) {
    const std::uint32_t r = static_cast<std::uint32_t>(c.r) >> 16, g = static_cast<std::uint32_t>(c.g) >> 16;
    const std::uint32_t b = static_cast<std::uint32_t>(c.b) >> 16, a = static_cast<std::uint32_t>(c.a) >> 16;
    return (a << 24) | (((r * a + 127) / 255) << 16) | (((g * a + 127) / 255) << 8) | ((b * a + 127) / 255);
}

// Premultiplied src over dst, each channel rounded and kept within 255.
inline std::uint32_t Over(std::uint32_t src, std::uint32_t dst) {
    const std::uint32_t k = 255 - (src >> 24);
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= std::min<std::uint32_t>(255, Channel(src, shift) + (Channel(dst, shift) * k + 127) / 255) << shift;
    return out;
}

// Pixel i of a span, as every level draws it when it does one at a time.
template <bool kTex, bool kBlend>
inline void PlainPixel(const Span& s, int i, const Fixed& c, std::int64_t U, std::int64_t V) {
    const float z = s.z0 + static_cast<float>(i) * s.dz;
    if (!(z < s.depth[i])) return;
    std::uint32_t px;
    if constexpr (kTex) px = BilinearModulated(*s.texture, U, V, c);
    else px = kBlend ? Premultiplied(c) : Opaque(c);
    if constexpr (kBlend) {
        s.color[i] = Over(px, s.color[i]);
    } else {
        s.color[i] = 0xFF000000u | px;
        s.depth[i] = z;
    }
}

// The colour at pixel i of a span.
template <bool kGouraud>
inline Fixed ColorAt(const Span& s, int i) {
    if constexpr (!kGouraud) return s.c;
    return {s.c.r + s.dc.r * i, s.c.g + s.dc.g * i, s.c.b + s.dc.b * i, s.c.a + s.dc.a * i};
}

// The loop of a level for a mode: Loop<kTex, kBlend, kGouraud, kPersp>::Fill.
// Without a texture perspective means nothing and has no loop of its own.
template <template <bool, bool, bool, bool> class Loop, bool kTex, bool kBlend>
SpanFill PickShading(const SpanMode& m) {
    if constexpr (kTex) {
        if (m.perspective) return m.gouraud ? &Loop<kTex, kBlend, true, true>::Fill : &Loop<kTex, kBlend, false, true>::Fill;
    }
    return m.gouraud ? &Loop<kTex, kBlend, true, false>::Fill : &Loop<kTex, kBlend, false, false>::Fill;
}

template <template <bool, bool, bool, bool> class Loop>
SpanFill PickLoop(const SpanMode& m) {
    if (m.texture) return m.blend ? PickShading<Loop, true, true>(m) : PickShading<Loop, true, false>(m);
    return m.blend ? PickShading<Loop, false, true>(m) : PickShading<Loop, false, false>(m);
}

}  // namespace rm::spans
