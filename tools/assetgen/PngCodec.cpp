/*
 * Turns an RGBA canvas into the bytes of a PNG file and back, with libpng working on memory
 * through two small callbacks instead of a file. Both directions take the same course: create the
 * libpng structs, set a jump point for errors, attach the callback, pass the header, then move the
 * rows. libpng reports an error by jumping back to that point, which frees the structs. A failed
 * encode gives an empty vector, a failed decode nullopt.
 */
#include "PngCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace assetgen {

namespace {

void writeToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

struct ReadCursor {
    const std::vector<std::uint8_t>* bytes = nullptr;
    std::size_t offset = 0;
};

// libpng asks for an exact number of bytes and accepts no short read, so a request past the end
// has to become an error. png_error does not return; it jumps to the setjmp in decode.
void readFromVector(png_structp png, png_bytep data, png_size_t length) {
    auto* cur = static_cast<ReadCursor*>(png_get_io_ptr(png));
    if (cur->offset + length > cur->bytes->size()) {
        png_error(png, "truncated");
        return;
    }
    std::memcpy(data, cur->bytes->data() + cur->offset, length);
    cur->offset += length;
}

}  // namespace

std::vector<std::uint8_t> PngCodec::encode(const Canvas& canvas) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        return out;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, writeToVector, flushNothing);
    png_set_compression_level(png, 9);
    png_set_compression_strategy(png, 0);
    // No row filter: our flat-coloured art compresses as well unfiltered as
    // with any filter (the long runs are what deflate finds), and unfiltered
    // rows cost nothing to rebuild when the game decodes a sheet.
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_IHDR(png, info, png_uint_32(canvas.width()), png_uint_32(canvas.height()), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::uint8_t* base = canvas.pixels().data();
    for (int y = 0; y < canvas.height(); ++y) {
        png_write_row(png, const_cast<png_bytep>(base + std::size_t(y) * canvas.width() * 4));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::optional<Canvas> PngCodec::decode(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::nullopt;
    }
    ReadCursor cursor{&bytes, 0};
    Canvas canvas;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::nullopt;
    }
    png_set_read_fn(png, &cursor, readFromVector);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    // Checked before the pixels are allocated, so an absurd size in the header costs no pixel
    // memory. The largest picture let through needs 16384 * 16384 * 4 bytes = 1 GiB.
    if (w == 0 || h == 0 || w > 16384 || h > 16384) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::nullopt;
    }
    // These steps bring the various PNG kinds to 8-bit RGBA: palettes and low-depth grey are
    // expanded, 16-bit samples cut to 8, grey spread to RGB, and alpha 255 added where there is
    // none. The row pointers below rely on the resulting 4 bytes a pixel.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    canvas = Canvas(int(w), int(h));
    std::vector<png_bytep> rows(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = canvas.pixels().data() + std::size_t(y) * w * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return canvas;
}

}  // namespace assetgen
