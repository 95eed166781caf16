// The colour bars of the generated test video (short.mpg): seven bars of
// full colour across the top two thirds of the picture, white on the left.
// The video is MPEG-coded, so colours are compared with a tolerance, and
// only well inside a bar.
#pragma once

#include <array>
#include <cstdlib>
#include <functional>
#include <string>

namespace capture_test {

using Rgb = std::array<int, 3>;

inline constexpr std::array<Rgb, 7> kBars{{
    {255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0}, {255, 0, 255}, {255, 0, 0}, {0, 0, 255}}};

inline constexpr int kBarTolerance = 40;

inline bool Near(const Rgb& a, const Rgb& b, int tolerance = kBarTolerance) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
}

inline std::string Show(const Rgb& c) {
    return "(" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + ")";
}

// Checks the middle of every bar of a picture of the video placed at
// (left, top) with the given size, reading pixels through at(x, y).
// Returns an empty text when all match, else what did not.
inline std::string CheckBars(int left, int top, int width, int height, const std::function<Rgb(int, int)>& at) {
    std::string failures;
    const int y = top + height / 3;
    for (int i = 0; i < 7; ++i) {
        const int x = left + (2 * i + 1) * width / 14;
        const Rgb got = at(x, y);
        if (!Near(got, kBars[i]))
            failures += "bar " + std::to_string(i) + " at (" + std::to_string(x) + "," + std::to_string(y) +
                        "): " + Show(got) + " expected " + Show(kBars[i]) + "\n";
    }
    return failures;
}

}  // namespace capture_test
