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

// Texture coordinates along a span, run by run.
class TexelWalk {
public:
    [[gnu::always_inline]] TexelWalk(const Span& span, bool perspective)
        : m_width(span.texture->width), m_height(span.texture->height), m_perspective(perspective) {
        if (perspective) {
            m_s = span.s, m_t = span.t, m_q = span.q;
            m_ds = span.ds, m_dt = span.dt, m_dq = span.dq;
            const float w = m_q > 0 ? 1.0f / m_q : 0.0f;
            m_U = ToTexel(m_s * w, m_width);
            m_V = ToTexel(m_t * w, m_height);
        } else {
            m_U = ToTexel(span.s, m_width);
            m_V = ToTexel(span.t, m_height);
            m_dU = static_cast<std::int64_t>(static_cast<double>(span.ds) * static_cast<double>(m_width) * 65536.0);
            m_dV = static_cast<std::int64_t>(static_cast<double>(span.dt) * static_cast<double>(m_height) * 65536.0);
        }
    }

    // The next run: min(kRun, left) pixels whose coordinates are U + k * dU,
    // V + k * dV. Returns its length.
    [[gnu::always_inline]] int Next(int left, std::int64_t& U, std::int64_t& V, std::int64_t& dU, std::int64_t& dV) {
        const int run = std::min(kRun, left);
        U = m_U;
        V = m_V;
        if (m_perspective) {
            // The end of one run is the start of the next: one division each.
            m_s += m_ds * static_cast<float>(run);
            m_t += m_dt * static_cast<float>(run);
            m_q += m_dq * static_cast<float>(run);
            const float w = m_q > 0 ? 1.0f / m_q : 0.0f;
            m_U = ToTexel(m_s * w, m_width);
            m_V = ToTexel(m_t * w, m_height);
            // A constant divisor for whole runs spares a 64-bit division.
            dU = run == kRun ? (m_U - U) / kRun : (m_U - U) / run;
            dV = run == kRun ? (m_V - V) / kRun : (m_V - V) / run;
        } else {
            dU = m_dU;
            dV = m_dV;
            m_U = Advance(U, dU, run);
            m_V = Advance(V, dV, run);
        }
        return run;
    }

private:
    std::int64_t m_width, m_height;
    bool m_perspective;
    float m_s = 0, m_t = 0, m_q = 0, m_ds = 0, m_dt = 0, m_dq = 0;
    std::int64_t m_U = 0, m_V = 0, m_dU = 0, m_dV = 0;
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
