// Fixtures shared by the graphics tests: small PNG files written with
// libpng, text files, and a render context that records what is drawn.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/Color.h"
#include "platform/base/Geometry.h"
#include "platform/scene/RenderContext.h"

namespace gfxtest {

// RGBA8 pixels, top row first, every pixel of one colour.
inline std::vector<std::uint8_t> solidPixels(int width, int height, fw::Color4B color) {
    std::vector<std::uint8_t> rgba;
    // Four bytes a pixel: a 64 x 16 picture takes 4096 bytes.
    rgba.reserve(static_cast<std::size_t>(width) * height * 4);
    for (int i = 0; i < width * height; ++i) {
        rgba.insert(rgba.end(), {color.r, color.g, color.b, color.a});
    }
    return rgba;
}

// RGBA8 pixels that do not compress well, so the PNG is larger than
// `width` x `height` bytes.
inline std::vector<std::uint8_t> noisyPixels(int width, int height) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    // A fixed seed gives the same bytes on every run. It must not be zero, since the shifts and
    // xors below would then yield zeros for ever.
    std::uint32_t x = 2463534242u;
    for (auto& byte : rgba) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Each byte takes one full step of the generator and keeps its low eight bits.
        byte = static_cast<std::uint8_t>(x);
    }
    return rgba;
}

// Encodes RGBA8 pixels as a PNG file image.
inline std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so this branch frees both structs and the
    // caller gets an empty vector.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            // The pointer is the address of out, handed over above. libpng delivers the file in
            // many pieces, so each is appended.
            auto* v = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + n);
        },
        nullptr);
    // Eight bits in each of four channels makes a row width * 4 bytes, the step used in the loop
    // below.
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // Row y starts at y * width * 4, so row 2 of a 24-pixel picture starts at byte 192. The
        // size of rgba is not checked: it must hold width * height * 4 bytes.
        png_write_row(png, const_cast<png_bytep>(rgba.data() + static_cast<std::size_t>(y) * width * 4));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Replaces an existing file. If the path cannot be opened, nothing is written and nothing is
// reported, so a test notices only when it loads the picture. No bytes gives an empty file.
inline void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

inline void writePng(const std::string& path, int width, int height,
                     fw::Color4B color = {255, 255, 255, 255}) {
    // A failed encoding arrives here as an empty vector and leaves an empty file.
    writeBytes(path, encodePng(width, height, solidPixels(width, height, color)));
}

// Every drawTexture call, with its arguments.
struct DrawCall {
    // A plain pointer that holds no reference: the texture must be kept alive elsewhere for as
    // long as a test looks into it.
    fw::Texture2D* texture = nullptr;
    fw::Rect src;
    bool rotated = false;
    fw::AffineTransform world;
    fw::Rect dst;
    bool flipX = false;
    bool flipY = false;
    fw::Color3B color;
    std::uint8_t alpha = 0;
};

// Keeps texture draws in call order, so a test can check stacking as well as arguments. Colour
// rectangles are only counted, and clips leave no trace.
class RecordingContext : public fw::RenderContext {
public:
    void drawTexture(fw::Texture2D* tex, const fw::Rect& srcRect, bool rotated,
                     const fw::AffineTransform& world, const fw::Rect& dstInNode, bool flipX, bool flipY,
                     fw::Color3B color, std::uint8_t alpha) override {
        // The values fill DrawCall by position, so their order must match its fields. Swapping the
        // two rectangles or the two flips would still compile.
        draws.push_back({tex, srcRect, rotated, world, dstInNode, flipX, flipY, color, alpha});
    }
    void drawColorRect(const fw::AffineTransform&, const fw::Rect&, fw::Color4B) override { ++colorRects; }
    void pushClip(const fw::Rect&) override {}
    void popClip() override {}

    std::vector<DrawCall> draws;
    int colorRects = 0;
};

}  // namespace gfxtest

namespace gfxtest {

// Rectangles equal to within float rounding.
inline ::testing::AssertionResult rectNear(const fw::Rect& actual, const fw::Rect& expected,
                                           float eps = 1e-3f) {
    // The limit itself counts as near, and NaN is never near anything. With the default eps,
    // 16.0005 matches 16 but 16.01 does not.
    auto near = [eps](float a, float b) { return std::fabs(a - b) <= eps; };
    if (near(actual.origin.x, expected.origin.x) && near(actual.origin.y, expected.origin.y) &&
        near(actual.size.width, expected.size.width) && near(actual.size.height, expected.size.height)) {
        return ::testing::AssertionSuccess();
    }
    // Returned as a result and not a bool, so that EXPECT_TRUE prints both rectangles on failure.
    return ::testing::AssertionFailure()
           << "rect (" << actual.origin.x << ", " << actual.origin.y << ", " << actual.size.width << ", "
           << actual.size.height << "), expected (" << expected.origin.x << ", " << expected.origin.y << ", "
           << expected.size.width << ", " << expected.size.height << ")";
}

}  // namespace gfxtest
