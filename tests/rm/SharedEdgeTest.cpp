// Triangles that share edges cover every pixel of their union exactly once:
// no gaps, nothing drawn twice. Checked on the rasteriser with coverage
// counted per triangle, and through the whole engine with translucent faces
// (a pixel drawn twice would be brighter, a gap would show the background).
#include "RmTestSupport.h"

#include "platform/rm/Rasterizer.h"

#include <array>
#include <cmath>
#include <map>
#include <random>
#include <set>

using namespace rmtest;

namespace {

constexpr int kSize = 48;

struct Mesh2D {
    std::vector<std::pair<float, float>> points;
    std::vector<std::array<int, 3>> triangles;
};

// A square split into a grid of cells, each cut along a diagonal, with the
// inner points moved as the case says.
Mesh2D Grid(int cells, float jitter, bool onCentres, unsigned seed) {
    Mesh2D m;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-jitter, jitter);
    const float lo = 4, hi = kSize - 4;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            float x = lo + (hi - lo) * static_cast<float>(i) / cells, y = lo + (hi - lo) * static_cast<float>(j) / cells;
            const bool border = i == 0 || j == 0 || i == cells || j == cells;
            if (!border) {
                x += d(rng);
                y += d(rng);
            }
            // Points on pixel centres and half pixels make every tie happen.
            if (onCentres) {
                x = std::round(x * 2) / 2 + 0.5f;
                y = std::round(y * 2) / 2 + 0.5f;
            }
            m.points.push_back({x, y});
        }
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            const int a = j * (cells + 1) + i, b = a + 1, c = a + cells + 1, e = c + 1;
            if ((i + j) % 2) {
                m.triangles.push_back({a, b, e});
                m.triangles.push_back({a, e, c});
            } else {
                m.triangles.push_back({a, b, c});
                m.triangles.push_back({b, e, c});
            }
        }
    return m;
}

// A fan of thin slivers around one point.
Mesh2D Fan(int blades, float cx, float cy) {
    Mesh2D m;
    m.points.push_back({cx, cy});
    for (int i = 0; i < blades; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / blades;
        m.points.push_back({cx + 20 * std::cos(a), cy + 20 * std::sin(a)});
    }
    for (int i = 0; i < blades; ++i) m.triangles.push_back({0, 1 + i, 1 + (i + 1) % blades});
    return m;
}

struct EdgeCase {
    const char* name;
    Mesh2D mesh;
};

class SharedEdges : public ::testing::TestWithParam<int> {};

std::vector<EdgeCase> Cases() {
    return {
        {"regular grid", Grid(6, 0, false, 1)},
        {"jittered grid", Grid(8, 2.2f, false, 2)},
        {"grid on pixel centres and halves", Grid(10, 1.5f, true, 3)},
        {"fan of slivers, centre off the grid", Fan(37, 23.37f, 24.81f)},
        {"fan of slivers, centre on a pixel centre", Fan(64, 24.5f, 24.5f)},
    };
}

TEST_P(SharedEdges, CoverEveryPixelOfTheUnionExactlyOnce) {
    EdgeCase c = Cases()[GetParam()];
    // The oracle below works on the positions the rasteriser really uses.
    for (auto& [x, y] : c.mesh.points) {
        x = std::round(x * rm::kSubpixel) / rm::kSubpixel;
        y = std::round(y * rm::kSubpixel) / rm::kSubpixel;
    }
    std::vector<int> count(kSize * kSize, 0);
    std::vector<std::uint32_t> color(kSize * kSize);
    std::vector<float> depth(kSize * kSize);
    const rm::RasterTarget target{color.data(), depth.data(), kSize, 0, 0, kSize, kSize};
    rm::RasterState state;
    state.gouraud = false;
    for (const auto& t : c.mesh.triangles) {
        std::fill(color.begin(), color.end(), 0u);
        std::fill(depth.begin(), depth.end(), 2.0f);
        rm::RasterVertex v[3];
        for (int k = 0; k < 3; ++k) v[k] = {c.mesh.points[t[k]].first, c.mesh.points[t[k]].second, 0.5f, 1, 1, 1, 1, 1, 0, 0};
        rm::DrawTriangle(target, state, v[0], v[1], v[2]);
        for (int i = 0; i < kSize * kSize; ++i) count[i] += color[i] != 0;
    }
    // The union: pixels whose centre is inside some triangle or on its
    // border, by a plain point-in-triangle test in doubles.
    auto inside = [&](double px, double py) {
        for (const auto& t : c.mesh.triangles) {
            double s[3];
            for (int k = 0; k < 3; ++k) {
                const auto [ax, ay] = c.mesh.points[t[k]];
                const auto [bx, by] = c.mesh.points[t[(k + 1) % 3]];
                s[k] = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
            }
            if ((s[0] >= 0 && s[1] >= 0 && s[2] >= 0) || (s[0] <= 0 && s[1] <= 0 && s[2] <= 0)) return true;
        }
        return false;
    };
    // Pixels exactly on the union's outline belong to it or not by the fill
    // rule; only pixels off the outline are judged.
    std::map<std::pair<int, int>, int> edgeUse;
    for (const auto& t : c.mesh.triangles)
        for (int k = 0; k < 3; ++k) ++edgeUse[{std::min(t[k], t[(k + 1) % 3]), std::max(t[k], t[(k + 1) % 3])}];
    auto onOutline = [&](double px, double py) {
        for (const auto& [e, uses] : edgeUse) {
            if (uses != 1) continue;
            const auto [ax, ay] = c.mesh.points[e.first];
            const auto [bx, by] = c.mesh.points[e.second];
            const double cross = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
            const double dot = (px - ax) * (bx - ax) + (py - ay) * (by - ay);
            const double len = (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
            if (cross == 0 && dot >= 0 && dot <= len) return true;
        }
        return false;
    };
    int twice = 0, gaps = 0, outside = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const int n = count[y * kSize + x];
            twice += n > 1;
            if (onOutline(x + 0.5, y + 0.5)) continue;
            const bool in = inside(x + 0.5, y + 0.5);
            gaps += in && n == 0;
            outside += !in && n > 0;
        }
    EXPECT_EQ(twice, 0) << c.name << ": pixels drawn twice";
    EXPECT_EQ(gaps, 0) << c.name << ": pixels left out inside the union";
    EXPECT_EQ(outside, 0) << c.name << ": pixels drawn outside every triangle";
}

INSTANTIATE_TEST_SUITE_P(Meshes, SharedEdges, ::testing::Range(0, 5));

// Through the engine: a ring of translucent white faces, unlit, at half
// alpha over the blue background. Every covered pixel has exactly one
// blend: the same colour everywhere inside.
TEST(SharedEdgesInScene, TranslucentQuadsShowNoSeams) {
    Scene s(80, 60);
    ASSERT_EQ(s.device->SetQuality(D3DRMRENDER_UNLITFLAT), S_OK);
    AddTorus(s.mesh, 1.1f, 0.45f, 40, 16);
    ASSERT_EQ(s.mesh->SetColor(0x80FFFFFFu), S_OK);
    ASSERT_EQ(s.meshFrame->SetOrientation(s.scene, 0, -0.3f, 1, 0, 1, 0.3f), S_OK);
    const auto px = s.Render();
    const std::uint32_t background = 0xFF000026u;
    std::map<std::uint32_t, int> seen;
    for (std::uint32_t p : px) ++seen[p];
    // Each visible pixel is covered by the torus's front and back layers:
    // 1, 2 (or, through the hole's rim, up to 4) blends, never anything else.
    std::uint32_t expect = background;
    std::set<std::uint32_t> allowed{background};
    for (int layers = 1; layers <= 4; ++layers) {
        const std::uint32_t b = expect & 255, r = (expect >> 16) & 255;
        auto over = [](std::uint32_t d) { return 128 + (d * 127 + 127) / 255; };
        expect = 0xFF000000u | (over(r) << 16) | (over(r) << 8) | over(b);
        allowed.insert(expect);
    }
    for (const auto& [color, n] : seen)
        EXPECT_TRUE(allowed.count(color)) << std::hex << color << " on " << std::dec << n << " pixels";
}

}  // namespace
