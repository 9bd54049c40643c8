// Writing RGBA pixel buffers as PNG files (libpng). Used for screenshots in
// both modes; the renderer hands over its pixels top row first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fw {

// An image in memory: 8-bit RGBA, rows top first, no padding between rows.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

    // The pixel at (x, y), y counted from the top row; {0,0,0,0} outside.
    struct Pixel {
        std::uint8_t r = 0, g = 0, b = 0, a = 0;
    };
    [[nodiscard]] Pixel at(int x, int y) const;
};

// Writes `image` to `path` as an 8-bit RGBA PNG. False (and one "PNG" debug
// line naming the path) when the file cannot be written or the image is empty.
[[nodiscard]] bool writePng(const std::string& path, const RgbaImage& image);

// Reads a PNG back into RGBA (any colour type is expanded). False with one
// debug line when the file is missing or not a PNG. Tests and tools use it to
// look at screenshots.
[[nodiscard]] bool readPng(const std::string& path, RgbaImage& out);

}  // namespace fw
