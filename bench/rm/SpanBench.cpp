// Pixels per second of the rasteriser's span loops at each level the
// processor runs (plain C++, SSE2, AVX2), side by side in one run, on rows
// like those of the comparison's scenes: a tilted textured plane (bilinear,
// perspective, 256 x 256 texels, and 320 x 240 for sizes that are not powers
// of two), Gouraud colour, and translucent faces over what is drawn.
//
//   rm_span_bench [--seconds S] [--length N]
//
// Every figure is CPU time of this thread; the levels take turns, a slice
// each, so that a busy machine slows them alike.
#include "platform/rm/RasterizerSpans.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::vector<std::uint32_t> Checker(int w, int h) {
    std::vector<std::uint32_t> t(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t[static_cast<std::size_t>(y) * w + x] = ((x / 32 + y / 32) % 2) ? 0xFF2040C0u : 0xFFE0E0E0u ^ ((x * 3 + y * 5) & 0x1F);
    return t;
}

struct Case {
    std::string name;
    rm::SpanMode mode;
    const rm::SpanTexture* texture;
};

}  // namespace

int main(int argc, char** argv) {
    double seconds = 0.5;
    int length = 1280;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) seconds = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--length") && i + 1 < argc) length = std::atoi(argv[++i]);
    }
    const std::vector<std::uint32_t> square = Checker(256, 256), odd = Checker(320, 240);
    const std::vector<std::uint32_t> squareWrapped = rm::WrapTexels(square.data(), 256, 256);
    const std::vector<std::uint32_t> oddWrapped = rm::WrapTexels(odd.data(), 320, 240);
    const rm::SpanTexture pow2(rm::RasterTexture{square.data(), 256, 256, squareWrapped.data()});
    const rm::SpanTexture other(rm::RasterTexture{odd.data(), 320, 240, oddWrapped.data()});
    const std::vector<Case> cases = {
        {"textured, flat", {true, false, false, true}, &pow2},
        {"textured 320x240, flat", {true, false, false, true}, &other},
        {"textured, affine", {true, false, false, false}, &pow2},
        {"textured, gouraud", {true, false, true, true}, &pow2},
        {"textured, translucent", {true, true, false, true}, &pow2},
        {"gouraud", {false, false, true, false}, nullptr},
        {"translucent gouraud", {false, true, true, false}, nullptr},
    };
    const rm::SpanLevel levels[] = {rm::SpanLevel::Plain, rm::SpanLevel::Sse2, rm::SpanLevel::Avx2};
    const char* levelNames[] = {"plain", "sse2", "avx2"};

    // A row of a plane tilted away: a texel spreads over about five pixels
    // at the near end and one at the far end.
    std::vector<std::uint32_t> color(static_cast<std::size_t>(length));
    std::vector<float> depth(static_cast<std::size_t>(length), 2.0f);
    rm::Span span;
    span.color = color.data();
    span.depth = depth.data();
    span.n = length;
    span.z0 = 0.5f;
    span.dz = -0.1f / static_cast<float>(length);
    span.c = {200 << 16, 180 << 16, 160 << 16, 160 << 16};
    span.dc = {-(40 << 16) / length, (60 << 16) / length, -(100 << 16) / length, 0};
    span.q = 0.5f, span.dq = 0.5f / static_cast<float>(length);
    span.s = 0.1f * span.q, span.ds = 1.2f * span.dq;
    span.t = 0.3f * span.q, span.dt = 0.6f * span.dq;

    std::printf("%-26s %8s %8s %8s   (Mpixel/s of CPU time, spans of %d)\n", "loop", levelNames[0], levelNames[1],
                levelNames[2], length);
    for (const Case& c : cases) {
        span.texture = c.texture;
        double time[3] = {0, 0, 0};
        long pixels[3] = {0, 0, 0};
        const double slice = seconds / 10;
        for (int turn = 0; turn < 10; ++turn)
            for (int l = 0; l < 3; ++l) {
                if (!rm::Supported(levels[l])) continue;
                const rm::SpanFill fill = rm::PickSpanFill(levels[l], c.mode);
                const double start = CpuSeconds();
                double elapsed = 0;
                while (elapsed < slice) {
                    for (int k = 0; k < 16; ++k) {
                        // Each pass a little nearer, so every pixel passes the depth test.
                        span.z0 -= 1e-4f;
                        fill(span);
                    }
                    pixels[l] += 16L * length;
                    elapsed = CpuSeconds() - start;
                }
                time[l] += elapsed;
            }
        std::printf("%-26s", c.name.c_str());
        for (int l = 0; l < 3; ++l) {
            if (pixels[l]) std::printf(" %8.1f", static_cast<double>(pixels[l]) / time[l] * 1e-6);
            else std::printf(" %8s", "-");
        }
        std::printf("\n");
    }
    return 0;
}
