// The fast PNG path against libpng: the same RGBA8 bytes for every filter,
// colour type and odd size it takes; files it does not take are left to
// libpng; broken files it takes fail cleanly.
#include "platform/io/PngDecoder.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <string>

#include "platform/base/Log.h"
#include "platform/io/Image.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using fw::PngFastResult;

Bytes noise(std::size_t n, std::uint32_t seed) {
    Bytes out(n);
    for (auto& b : out) {
        seed = seed * 1103515245u + 12345u;
        // Runs of equal bytes as well as noise, so every filter has work.
        b = (seed >> 28) < 6 ? 0x40 : std::uint8_t(seed >> 20);
    }
    return out;
}

void appendToVector(png_structp png, png_bytep data, png_size_t n) {
    // This is the pointer handed to png_set_write_fn, here the output vector.
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
// libpng falls back to its own flush when given null, and that one treats the io pointer as a
// FILE.
void flushNothing(png_structp) {}

// The defaults describe a file the fast path accepts; each test changes only what it is about.
struct WriteOptions {
    int filters = PNG_FILTER_PAETH;
    int colour = PNG_COLOR_TYPE_RGB_ALPHA;
    int interlace = PNG_INTERLACE_NONE;
    bool gamma = false;
};

// Writes `px` (rows of 1, 3 or 4 bytes a pixel) with libpng's own writer.
Bytes writePng(int w, int h, const Bytes& px, const WriteOptions& o) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, so this must be set up before the first call
    // that can fail.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write the test file";
        return {};
    }
    png_set_write_fn(png, &out, appendToVector, flushNothing);
    // A mask: a single bit forces that filter, while several let libpng choose for each row.
    png_set_filter(png, 0, o.filters);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, o.colour, o.interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The chunk alone is what counts for the fast path, which leaves files that have one to
    // libpng.
    if (o.gamma) png_set_gAMA(png, info, 1.0);
    png_write_info(png, info);
    const std::size_t channels = o.colour == PNG_COLOR_TYPE_RGB ? 3 : o.colour == PNG_COLOR_TYPE_GRAY ? 1 : 4;
    const std::size_t stride = std::size_t(w) * channels;
    std::vector<png_bytep> rows(static_cast<std::size_t>(h));
    // The cast is needed because libpng's row pointers are not const, though writing only reads
    // them. Rows are packed without gaps, so row y starts at y * stride.
    for (int y = 0; y < h; ++y) rows[std::size_t(y)] = const_cast<png_bytep>(px.data() + std::size_t(y) * stride);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// What libpng's simplified reader makes of the file: the reference.
Bytes libpngRgba(const Bytes& file) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
    // Must be set before the size is computed, since the macro derives it from the format; it also
    // makes libpng expand RGB and grey to four channels.
    image.format = PNG_FORMAT_RGBA;
    Bytes out(PNG_IMAGE_SIZE(image));
    // An empty vector stands for failure, so a comparison with decoded pixels then fails.
    if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) out.clear();
    png_image_free(&image);
    return out;
}

// A file made chunk by chunk, for the broken cases libpng will not write.
void putChunk(Bytes& file, const char* type, const Bytes& body) {
    // The length counts the body only, without type or CRC.
    const auto n = std::uint32_t(body.size());
    // Most significant byte first, as PNG requires: 300 is written as 0, 0, 1, 44.
    for (int s = 24; s >= 0; s -= 8) file.push_back(std::uint8_t(n >> s));
    // The CRC covers type and body but not the length, so its start is noted after the length is
    // written.
    const std::size_t start = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), body.begin(), body.end());
    const auto crc = std::uint32_t(crc32(0, file.data() + start, uInt(file.size() - start)));
    for (int s = 24; s >= 0; s -= 8) file.push_back(std::uint8_t(crc >> s));
}

Bytes handMade(int w, int h, const Bytes& filteredRows) {
    Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Width and height get one byte each, so neither may exceed 255. The 8 and 6 stand for 8 bits
    // per channel and RGBA; the zeros after them include "not interlaced".
    Bytes ihdr = {0, 0, 0, std::uint8_t(w), 0, 0, 0, std::uint8_t(h), 8, 6, 0, 0, 0};
    putChunk(file, "IHDR", ihdr);
    // The worst-case size for the buffer; compress then replaces it with the real one.
    uLongf size = compressBound(uLong(filteredRows.size()));
    Bytes z(size);
    // The rows go in as given, each with its filter byte already in front, so a test can supply
    // filters or lengths a real writer would refuse.
    compress(z.data(), &size, filteredRows.data(), uLong(filteredRows.size()));
    z.resize(size);
    putChunk(file, "IDAT", z);
    putChunk(file, "IEND", {});
    return file;
}

TEST(PngDecoderTest, MatchesLibpngForEveryFilterColourAndSize) {
    const struct {
        const char* name;
        int filters;
    } filters[] = {{"none", PNG_FILTER_NONE}, {"sub", PNG_FILTER_SUB},     {"up", PNG_FILTER_UP},
                   {"avg", PNG_FILTER_AVG},   {"paeth", PNG_FILTER_PAETH}, {"adaptive", PNG_ALL_FILTERS}};
    // A single pixel has no neighbour to the left or above, and the widths 7 and 33 leave a
    // remainder after any even-sized step. 256 gives long rows without one.
    const struct {
        int w, h;
    } sizes[] = {{1, 1}, {7, 3}, {33, 17}, {256, 5}};
    for (int colour : {PNG_COLOR_TYPE_RGB_ALPHA, PNG_COLOR_TYPE_RGB}) {
        const std::size_t channels = colour == PNG_COLOR_TYPE_RGB ? 3 : 4;
        for (const auto& f : filters) {
            for (const auto& s : sizes) {
                const std::string what = std::string(f.name) + (channels == 3 ? " rgb " : " rgba ") +
                                         std::to_string(s.w) + "x" + std::to_string(s.h);
                // The seed depends on the size and not on the filter, so all filters are tried on
                // the same pixels.
                const Bytes px = noise(std::size_t(s.w) * s.h * channels, std::uint32_t(s.w * 31 + s.h));
                const Bytes file = writePng(s.w, s.h, px, {f.filters, colour});
                Bytes fast;
                ASSERT_EQ(fw::decodePngFast(file.data(), file.size(), fast), PngFastResult::Decoded) << what;
                EXPECT_EQ(fast, libpngRgba(file)) << what;
                // RGBA is stored without loss and must come back exactly as written. RGB input has
                // no alpha bytes, so it can be compared only with libpng's expanded result.
                if (channels == 4) {
                    EXPECT_EQ(fast, px) << what;
                }
            }
        }
    }
}

TEST(PngDecoderTest, LeavesOtherFilesToLibpngWhichImageStillDecodes) {
    const int w = 9, h = 4;
    const Bytes rgba = noise(std::size_t(w) * h * 4, 7);
    const Bytes grey = noise(std::size_t(w) * h, 8);
    struct Case {
        const char* what;
        Bytes file;
    };
    WriteOptions interlaced;
    interlaced.interlace = PNG_INTERLACE_ADAM7;
    WriteOptions gamma;
    gamma.gamma = true;
    WriteOptions grayscale;
    grayscale.colour = PNG_COLOR_TYPE_GRAY;
    const Case cases[] = {
        {"interlaced", writePng(w, h, rgba, interlaced)},
        {"gamma chunk", writePng(w, h, rgba, gamma)},
        {"grey", writePng(w, h, grey, grayscale)},
        {"not a png", Bytes(64, 'x')},
    };
    for (const auto& c : cases) {
        Bytes out;
        // Not an error: it tells the caller to use libpng, which is then checked through Image.
        EXPECT_EQ(fw::decodePngFast(c.file.data(), c.file.size(), out), PngFastResult::NotHandled) << c.what;
        // Neither decoder can read this one, so there is no picture to compare.
        if (std::string(c.what) == "not a png") continue;
        fw::Image image;
        ASSERT_TRUE(image.initWithFileData(c.file)) << c.what;
        const Bytes* px = image.pixels();
        ASSERT_NE(px, nullptr) << c.what;
        EXPECT_EQ(*px, libpngRgba(c.file)) << c.what;
    }
}

TEST(PngDecoderTest, BrokenFilesItTakesFailWithALogLine) {
    const int w = 5, h = 3;
    Bytes rows;
    for (int y = 0; y < h; ++y) {
        // PNG defines row filters 0 to 4. The bad one sits in the middle row, so decoding starts
        // well and has to stop partway.
        rows.push_back(std::uint8_t(y == 1 ? 7 : 1));  // row 1: no such filter
        const Bytes row = noise(std::size_t(w) * 4, std::uint32_t(y + 1));
        rows.insert(rows.end(), row.begin(), row.end());
    }
    const Bytes badFilter = handMade(w, h, rows);
    Bytes shortData = rows;
    shortData.pop_back();
    const Bytes good = writePng(w, h, noise(std::size_t(w) * h * 4, 3), {});
    Bytes badCrc = good;
    // The last chunk's 12 bytes and the 4-byte CRC before it make 16, so 20 from the end is still
    // compressed data, which that CRC covers.
    badCrc[good.size() - 20] ^= 0x55;  // inside IDAT (IEND is the last 12 bytes)
    // Drops the end chunk and the CRC of the pixel chunk, so the file stops right after its data.
    const Bytes truncated(good.begin(), good.end() - 16);
    struct Case {
        const char* what;
        Bytes file;
    };
    // 200 x 200 pixels promised by a few bytes of data.
    Bytes tooBig = handMade(200, 200, Bytes(10, 0));
    const Case cases[] = {
        {"unknown row filter", badFilter},
        {"more pixels than the data can hold", tooBig},
        {"pixel data one byte short", handMade(w, h, shortData)},
        {"chunk CRC", badCrc},
        {"file cut inside a chunk", truncated},
    };
    for (const auto& c : cases) {
        fw::LogCapture log;
        Bytes out;
        EXPECT_EQ(fw::decodePngFast(c.file.data(), c.file.size(), out), PngFastResult::Corrupt) << c.what;
        EXPECT_TRUE(log.has("IMAGE")) << c.what;
        fw::Image image;
        // The header is intact in these files, so loading may succeed; in that case the fault has
        // to show when the pixels are requested.
        if (image.initWithFileData(c.file)) {
            EXPECT_EQ(image.pixels(), nullptr) << c.what;
        }
    }
}

}  // namespace
