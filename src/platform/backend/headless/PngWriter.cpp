/*
 * Moves RGBA images between memory and PNG files through libpng. writePng() and readPng() check
 * their input, own the file handle and log failures, while writeRows() and readRows() do the
 * libpng work and report only success or failure. That split matters because a libpng error jumps
 * back to setjmp without running destructors, so the handle and the pixel vector belong to the
 * callers.
 */
#include "platform/backend/headless/PngWriter.h"

#include <png.h>

#include <cstdio>
#include <memory>

#include "platform/base/Log.h"

namespace fw {

RgbaImage::Pixel RgbaImage::at(int x, int y) const {
    // Outside the image the result is a default Pixel. Inside, pixels are four bytes each, row by
    // row: (2, 1) in an image 4 wide starts at byte (4 + 2) * 4 = 24.
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    const std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// libpng reports errors by longjmp; keep every C++ object with a destructor
// outside the functions that call setjmp.
bool writeRows(std::FILE* file, const RgbaImage& image) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 when first called and nonzero when libpng jumps back after an error, so this
    // branch cleans up for any failure in the calls below.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Screenshots are written often by scripts; favour speed over size.
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        png_write_row(png, const_cast<png_bytep>(image.pixels.data() + stride * static_cast<std::size_t>(y)));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool readRows(std::FILE* file, int& width, int& height, std::vector<std::uint8_t>& pixels) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    // These conversions bring the supported input formats to 8-bit RGBA, matching the four bytes
    // per pixel allocated below: palettes and low-bit grey are expanded, 16-bit channels cut to 8,
    // grey turned into RGB, and an opaque alpha added where there is none.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    // Applies the conversions to the info struct; it must follow them and precede the row reads.
    png_read_update_info(png, info);
    width = static_cast<int>(png_get_image_width(png, info));
    height = static_cast<int>(png_get_image_height(png, info));
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        png_read_row(png, pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4,
                     nullptr);
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

bool writePng(const std::string& path, const RgbaImage& image) {
    // Checked before opening, since "wb" would empty an existing file. A 2x2 image needs at least
    // 16 bytes; extra bytes are accepted and not written.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() <
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        FW_LOGD("PNG", "nothing to write to '%s' (%dx%d)", path.c_str(), image.width, image.height);
        return false;
    }
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        FW_LOGD("PNG", "cannot open '%s' for writing", path.c_str());
        return false;
    }
    if (!writeRows(file.get(), image)) {
        FW_LOGD("PNG", "libpng failed writing '%s'", path.c_str());
        return false;
    }
    return true;
}

bool readPng(const std::string& path, RgbaImage& out) {
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        FW_LOGD("PNG", "cannot open '%s'", path.c_str());
        return false;
    }
    unsigned char sig[8] = {};
    if (std::fread(sig, 1, sizeof sig, file.get()) != sizeof sig || png_sig_cmp(sig, 0, sizeof sig) != 0) {
        FW_LOGD("PNG", "'%s' is not a PNG file", path.c_str());
        return false;
    }
    // The signature check consumed eight bytes, and readRows() expects libpng to see the file from
    // its start.
    std::fseek(file.get(), 0, SEEK_SET);
    // Decoding into a local image leaves out untouched when reading fails partway.
    RgbaImage image;
    if (!readRows(file.get(), image.width, image.height, image.pixels)) {
        FW_LOGD("PNG", "libpng failed reading '%s'", path.c_str());
        return false;
    }
    out = std::move(image);
    return true;
}

}  // namespace fw
