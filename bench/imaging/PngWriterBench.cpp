// WriteDibAsPng as the frame-capture save routine uses it on a captured frame
// (truecolour, white transparent, time chunk; no interlacing here), against
// libpng writing the same 24-bit rows with the same settings directly. The
// difference is our conversion, checks and temporary-file rename.
//
// Run: imaging_bench --benchmark_enable_random_interleaving=true (interleaved
// repetitions are fairer on a shared machine); the last lines give ours /
// libpng, by wall and by CPU time.
#include "imaging/Dib.h"
#include "imaging/DibRows.h"
#include "imaging/PngWriter.h"
#include "platform/afx/MessageBox.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// A packed 32-bit DIB (bottom-up) that looks like a video frame: smooth
// shading, a few hard-edged shapes and a little sensor noise, so the
// compressor has typical work.
struct Frame {
    std::vector<BYTE> dib;
    std::vector<std::vector<BYTE>> rgbRows;  // the same picture, 24-bit, top row first

    Frame() {
        BITMAPINFOHEADER h{};
        h.biSize = kInfoHeaderSize;
        h.biWidth = kWidth;
        h.biHeight = kHeight;
        h.biPlanes = 1;
        h.biBitCount = 32;
        h.biCompression = BI_RGB;
        h.biSizeImage = kWidth * kHeight * 4;
        dib.resize(sizeof h + h.biSizeImage);
        std::memcpy(dib.data(), &h, sizeof h);
        rgbRows.assign(kHeight, std::vector<BYTE>(kWidth * 3));
        std::uint32_t noise = 12345;
        for (int y = 0; y < kHeight; ++y) {
            BYTE* row = dib.data() + sizeof h + static_cast<std::size_t>(kHeight - 1 - y) * kWidth * 4;
            for (int x = 0; x < kWidth; ++x) {
                noise = noise * 1664525u + 1013904223u;
                const int n = static_cast<int>(noise >> 29) - 4;
                int r = 40 + x * 150 / kWidth + static_cast<int>(30 * std::sin(y / 40.0));
                int g = 60 + y * 120 / kHeight;
                int b = 90 + static_cast<int>(60 * std::cos((x + y) / 90.0));
                if ((x - 400) * (x - 400) + (y - 300) * (y - 300) < 150 * 150) r = 230, g = 200, b = 40;
                if (x > 800 && x < 1100 && y > 420 && y < 640) r = 255, g = 255, b = 255;
                const auto clamp = [](int v) { return static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v); };
                const BYTE R = clamp(r + n), G = clamp(g + n), B = clamp(b + n);
                BYTE* p = row + 4 * x;
                p[0] = B, p[1] = G, p[2] = R, p[3] = 0xFF;
                BYTE* q = rgbRows[y].data() + 3 * x;
                q[0] = R, q[1] = G, q[2] = B;
            }
        }
    }
};

const Frame& TheFrame() {
    static const Frame frame;
    return frame;
}

std::string OutputPath(const char* name) {
    static const auto dir = [] {
        auto d = std::filesystem::temp_directory_path() / "pomrel-imaging-bench";
        std::filesystem::create_directories(d);
        return d;
    }();
    return (dir / name).string();
}

constexpr PngColor16 kWhite{0, 255, 255, 255, 0};

void BM_WriteDibAsPng(benchmark::State& state) {
    const Frame& frame = TheFrame();
    const std::string path = OutputPath("ours.png");
    PngDibRequest request;
    request.pszPath = path.c_str();
    request.pHeader = frame.dib.data();
    request.pPixels = frame.dib.data() + kInfoHeaderSize;
    request.nColorType = kPngColorTypeTruecolor;
    request.bInterlace = FALSE;
    request.bWriteTime = TRUE;
    request.pTransColor = &kWhite;
    request.nHeaderBytes = frame.dib.size();
    request.nPixelBytes = frame.dib.size() - kInfoHeaderSize;
    for (auto _ : state) {
        if (!WriteDibAsPng(request)) state.SkipWithError("WriteDibAsPng failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(request.nPixelBytes));
}

// The reference: libpng's own calls, same settings, rows already 24-bit.
bool WriteDirect(const std::string& path, const std::vector<std::vector<BYTE>>& rows) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    const std::time_t now = std::time(nullptr);
    png_time stamp;
    png_convert_from_struct_tm(&stamp, std::gmtime(&now));
    png_set_tIME(png, info, &stamp);
    png_color_16 white{0, 255, 255, 255, 0};
    png_set_tRNS(png, info, nullptr, 0, &white);
    png_write_info(png, info);
    for (const auto& row : rows) png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

void BM_LibpngDirect(benchmark::State& state) {
    const Frame& frame = TheFrame();
    const std::string path = OutputPath("direct.png");
    for (auto _ : state) {
        if (!WriteDirect(path, frame.rgbRows)) state.SkipWithError("libpng failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(frame.dib.size() - kInfoHeaderSize));
}

// Our share alone: the 32-bit to 24-bit conversion into a fresh buffer,
// which is what WriteDibAsPng adds to libpng's work (besides the rename).
void BM_ConvertFrame(benchmark::State& state) {
    const Frame& frame = TheFrame();
    const std::uint64_t dstRow = DibRowBytes(24, kWidth);
    for (auto _ : state) {
        std::vector<BYTE> rgb(dstRow * kHeight);
        imaging::ConvertRows(frame.dib.data() + kInfoHeaderSize, DibRowBytes(32, kWidth), rgb.data(), dstRow, kHeight,
                             kWidth, 32, nullptr);
        benchmark::DoNotOptimize(rgb.data());
    }
}

BENCHMARK(BM_ConvertFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteDibAsPng)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_LibpngDirect)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

// Keeps the console output and remembers each benchmark's median time.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    struct Times {
        double real;
        double cpu;
    };
    std::map<std::string, Times> medians;
};

}  // namespace

int main(int argc, char** argv) {
    // A failure would otherwise open a message box.
    const platform::ScopedSeams seams({.messageBox = [](const platform::MessageBoxRequest& request) {
        std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
        return IDOK;
    }});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ours = reporter.medians.find("BM_WriteDibAsPng");
    const auto direct = reporter.medians.find("BM_LibpngDirect");
    if (ours != reporter.medians.end() && direct != reporter.medians.end() && direct->second.real > 0) {
        const auto& a = ours->second;
        const auto& b = direct->second;
        std::printf("median wall: WriteDibAsPng %.2f ms, libpng direct %.2f ms, ratio %.3f\n", a.real, b.real,
                    a.real / b.real);
        std::printf("median CPU:  WriteDibAsPng %.2f ms, libpng direct %.2f ms, ratio %.3f (aim: within 1.1)\n", a.cpu,
                    b.cpu, a.cpu / b.cpu);
    }
    benchmark::Shutdown();
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / "pomrel-imaging-bench");
    return 0;
}
