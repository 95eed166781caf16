// The frame the control sheet writes at each opening (SaveDibAsPng: a 32-bit
// DIB, interlaced, with its time and white transparency), written by our
// writer and by libpng with its default compression on the same rows (the
// writer's earlier settings). Best of several runs each, interleaved.
//
// Usage: png_frame_bench [frame.rgb width height]  (packed RGB, top row
// first; without one, a synthetic 1280x720 frame that is also written to
// synthetic-1280x720.rgb so other encoders can take the same picture).
#include "imaging/Capture.h"
#include "imaging/Dib.h"
#include "platform/afx/MessageBox.h"

#include <png.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Frame {
    int width = 1280;
    int height = 720;
    std::vector<unsigned char> rgb;  // top row first
};

// Smooth shading, hard-edged shapes and a little sensor noise.
Frame Synthetic() {
    Frame f;
    f.rgb.resize(static_cast<std::size_t>(f.width) * f.height * 3);
    std::uint32_t noise = 12345;
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int n = static_cast<int>(noise >> 29) - 4;
            int r = 40 + x * 150 / f.width + static_cast<int>(30 * std::sin(y / 40.0));
            int g = 60 + y * 120 / f.height;
            int b = 90 + static_cast<int>(60 * std::cos((x + y) / 90.0));
            if ((x - 400) * (x - 400) + (y - 300) * (y - 300) < 150 * 150) r = 230, g = 200, b = 40;
            if (x > 800 && x < 1100 && y > 420 && y < 640) r = 255, g = 255, b = 255;
            unsigned char* p = &f.rgb[(static_cast<std::size_t>(y) * f.width + x) * 3];
            p[0] = static_cast<unsigned char>(std::clamp(r + n, 0, 255));
            p[1] = static_cast<unsigned char>(std::clamp(g + n, 0, 255));
            p[2] = static_cast<unsigned char>(std::clamp(b + n, 0, 255));
        }
    }
    return f;
}

// The frame as the renderer hands it over: a packed bottom-up 32-bit DIB.
std::vector<unsigned char> PackedDib(const Frame& f) {
    BITMAPINFOHEADER h{};
    h.biSize = kInfoHeaderSize;
    h.biWidth = f.width;
    h.biHeight = f.height;
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biSizeImage = static_cast<DWORD>(f.width * f.height * 4);
    std::vector<unsigned char> dib(sizeof h + h.biSizeImage);
    std::memcpy(dib.data(), &h, sizeof h);
    for (int y = 0; y < f.height; ++y) {
        unsigned char* row = dib.data() + sizeof h + static_cast<std::size_t>(f.height - 1 - y) * f.width * 4;
        for (int x = 0; x < f.width; ++x) {
            const unsigned char* p = &f.rgb[(static_cast<std::size_t>(y) * f.width + x) * 3];
            row[x * 4] = p[2];
            row[x * 4 + 1] = p[1];
            row[x * 4 + 2] = p[0];
        }
    }
    return dib;
}

// libpng with its defaults, the calls the writer makes otherwise.
void LibpngDefaults(const Frame& f, const char* path) {
    std::FILE* file = std::fopen(path, "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, f.width, f.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_time stamp;
    const std::time_t now = std::time(nullptr);
    png_convert_from_struct_tm(&stamp, std::gmtime(&now));
    png_set_tIME(png, info, &stamp);
    png_color_16 white{0, 255, 255, 255, 0};
    png_set_tRNS(png, info, nullptr, 0, &white);
    png_write_info(png, info);
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < f.height; ++y) png_write_row(png, &f.rgb[static_cast<std::size_t>(y) * f.width * 3]);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

template <class F>
double Millis(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    Frame frame;
    if (argc >= 4) {
        frame.width = std::atoi(argv[2]);
        frame.height = std::atoi(argv[3]);
        frame.rgb.resize(static_cast<std::size_t>(frame.width) * frame.height * 3);
        std::ifstream(argv[1], std::ios::binary).read(reinterpret_cast<char*>(frame.rgb.data()),
                                                        static_cast<std::streamsize>(frame.rgb.size()));
    } else {
        frame = Synthetic();
        std::ofstream("synthetic-1280x720.rgb", std::ios::binary)
            .write(reinterpret_cast<const char*>(frame.rgb.data()), static_cast<std::streamsize>(frame.rgb.size()));
    }
    const platform::ScopedSeams seams({.messageBox = [](const platform::MessageBoxRequest& r) {
        std::fprintf(stderr, "%s\n", r.text.c_str());
        return IDOK;
    }});
    const std::vector<unsigned char> dib = PackedDib(frame);
    double ours = 1e9;
    double defaults = 1e9;
    for (int run = 0; run < 5; ++run) {
        ours = std::min(ours, Millis([&] { SaveDibAsPng("ours.png", dib.data(), dib.size()); }));
        defaults = std::min(defaults, Millis([&] { LibpngDefaults(frame, "libpng-defaults.png"); }));
    }
    const auto size = [](const char* p) { return static_cast<double>(std::filesystem::file_size(p)); };
    std::printf("frame %dx%d\n", frame.width, frame.height);
    std::printf("libpng defaults  %8.1f ms %10.0f bytes\n", defaults, size("libpng-defaults.png"));
    std::printf("ours             %8.1f ms %10.0f bytes\n", ours, size("ours.png"));
    std::printf("defaults / ours: %.1fx the time, ours / defaults: %.2fx the size\n", defaults / ours,
                size("ours.png") / size("libpng-defaults.png"));
}
