// Reads a PNG file back with libpng, as stored: header values, palette,
// transparency, time chunk and raw rows (packed as in the file for depths
// below 8). Any libpng warning is recorded, so tests can insist on none.
#pragma once

#include <png.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace imaging_test {

struct PngReadBack {
    bool ok = false;
    std::string error;                  // libpng's error, when !ok
    std::vector<std::string> warnings;  // libpng's warnings

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    int colorType = -1;
    int interlace = -1;

    std::vector<png_color> palette;
    bool hasTrns = false;
    std::vector<png_byte> transAlpha;  // palette images
    png_color_16 transColor{};         // truecolour images
    bool hasTime = false;
    png_time time{};

    std::vector<std::vector<png_byte>> rows;  // top row first

    // Palette index of a pixel (any palette depth).
    int Index(std::uint32_t x, std::uint32_t y) const;
    // Red, green, blue of a truecolour (8-bit) pixel.
    std::array<int, 3> Rgb(std::uint32_t x, std::uint32_t y) const;
};

PngReadBack ReadPng(const std::string& path);

// The file with tRNS expanded to alpha (png_set_tRNS_to_alpha), as RGBA
// bytes, top row first; empty when the file cannot be read.
std::vector<std::vector<png_byte>> ReadPngAsRgba(const std::string& path);

}  // namespace imaging_test
