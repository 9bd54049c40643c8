/*
 * Decodes a narrow class of PNG files straight to RGBA8 and leaves the others to the caller.
 * scan() first walks the chunks up to IEND and fills a Layout with the size, the channel count and
 * the joined IDAT bytes. decodePngFast() then inflates that stream in one call and passes the rows
 * through unfilterRow() from top to bottom, because a row is rebuilt from the finished row above
 * it. RGBA and RGB files differ only in where rows are rebuilt and how they reach `out`.
 */
#include "platform/io/PngDecoder.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/base/Log.h"
#include "platform/io/Compression.h"
#include "platform/io/Image.h"

namespace fw {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr int kColourRgb = 2;
constexpr int kColourRgba = 6;

std::uint32_t be32(const std::uint8_t* p) {
    // Big-endian, as PNG stores its numbers: 00 00 01 00 gives 256. Widening before the shift
    // keeps the top byte out of an int's sign bit.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Chunks that leave the pixels as they are stored. Any other chunk sends the
// file to libpng, which knows what it means.
bool harmless(std::string_view type) {
    for (std::string_view ok : {"sRGB", "pHYs", "tEXt", "zTXt", "iTXt", "tIME", "bKGD"})
        if (type == ok) return true;
    // PLTE, tRNS, gAMA and iCCP end up here, and so does a second IHDR.
    return false;
}

struct Layout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int channels = 0;
    std::vector<std::uint8_t> idat;
};

// Walks the chunks, checking each CRC; gathers the IDAT stream.
PngFastResult scan(const std::uint8_t* data, std::size_t size, Layout& layout, const char* source) {
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return PngFastResult::NotHandled;
    std::size_t pos = 8;
    bool sawHeader = false;
    bool sawEnd = false;
    while (!sawEnd) {
        // The smallest chunk has 12 bytes: length, type and CRC of 4 each around an empty body.
        // `pos` never passes `size`, so the subtraction cannot wrap.
        if (size - pos < 12) {
            FW_LOGD("IMAGE", "cannot decode PNG: ends inside a chunk (%s)", source);
            return PngFastResult::Corrupt;
        }
        const std::uint32_t length = be32(data + pos);
        const std::string_view type(reinterpret_cast<const char*>(data + pos + 4), 4);
        // Compared by subtraction, since adding 12 to a length near 2^32 would wrap where size_t
        // has 32 bits.
        if (length > size - pos - 12) {
            FW_LOGD("IMAGE", "cannot decode PNG: chunk of %u bytes runs past the file (%s)", length, source);
            return PngFastResult::Corrupt;
        }
        const std::uint8_t* body = data + pos + 8;
        // The CRC covers the type and the body but not the length field, hence the start at pos +
        // 4 and the 4 extra bytes.
        const auto crc = static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), data + pos + 4, length + 4));
        if (crc != be32(body + length)) {
            FW_LOGD("IMAGE", "cannot decode PNG: chunk %.*s fails its CRC (%s)", 4, type.data(), source);
            return PngFastResult::Corrupt;
        }
        if (!sawHeader) {
            // The length check keeps the reads up to body[12] inside this chunk.
            if (type != "IHDR" || length != 13) return PngFastResult::NotHandled;
            layout.width = be32(body);
            layout.height = be32(body + 4);
            const int depth = body[8], colour = body[9];
            if (depth != 8 || (colour != kColourRgb && colour != kColourRgba) || body[10] != 0 || body[11] != 0 ||
                body[12] != 0)
                return PngFastResult::NotHandled;
            // The side limit also bounds the buffer made later: 8192 x 8192 RGBA needs (32768 + 1)
            // * 8192 = 268443648 bytes.
            if (layout.width == 0 || layout.height == 0 || layout.width > std::uint32_t(Image::kMaxSide) ||
                layout.height > std::uint32_t(Image::kMaxSide))
                return PngFastResult::NotHandled;
            layout.channels = colour == kColourRgba ? 4 : 3;
            sawHeader = true;
        } else if (type == "IDAT") {
            // The zlib stream may be cut at any byte between IDAT chunks, so the pieces are joined
            // in file order before inflating.
            layout.idat.insert(layout.idat.end(), body, body + length);
        } else if (type == "IEND") {
            sawEnd = true;
        } else if (!harmless(type)) {
            return PngFastResult::NotHandled;
        }
        pos += std::size_t(length) + 12;
    }
    return PngFastResult::Decoded;
}

inline std::uint8_t paeth(int a, int b, int c) {
    // Picks the neighbour closest to a + b - c. With a = 50, b = 60, c = 52, p is 58 and the
    // distances are 8, 2 and 6, so b wins. Ties must go to a, then b, then c, or the bytes differ
    // from what the encoder predicted.
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return std::uint8_t(a);
    return std::uint8_t(pb <= pc ? b : c);
}

// Reconstructs one row. `row` may lie before `in` in the same buffer (the
// in-place case): each byte is read before anything at or after it is
// written. `prev` is the row above, or null for the first row.
bool unfilterRow(int filter, const std::uint8_t* in, std::uint8_t* row, const std::uint8_t* prev, std::size_t stride,
                 std::size_t bpp) {
    switch (filter) {
        case 0:
            // memmove, because in the in-place case the two ranges overlap.
            std::memmove(row, in, stride);
            return true;
        case 1:
            for (std::size_t x = 0; x < stride; ++x) row[x] = std::uint8_t(in[x] + (x >= bpp ? row[x - bpp] : 0));
            return true;
        case 2:
            // The row above the first one counts as zeros, so there is nothing to add.
            if (!prev) return unfilterRow(0, in, row, prev, stride, bpp);
            for (std::size_t x = 0; x < stride; ++x) row[x] = std::uint8_t(in[x] + prev[x]);
            return true;
        case 3:
            for (std::size_t x = 0; x < stride; ++x) {
                const int left = x >= bpp ? row[x - bpp] : 0;
                // Summed as int, so 255 and 255 average to 255 instead of wrapping.
                row[x] = std::uint8_t(in[x] + ((left + (prev ? prev[x] : 0)) >> 1));
            }
            return true;
        case 4:
            // With b and c zero the predictor returns a, which is what filter 1 adds.
            if (!prev) return unfilterRow(1, in, row, prev, stride, bpp);
            // The first pixel has no left neighbours; with a and c zero the predictor returns b.
            for (std::size_t x = 0; x < bpp; ++x) row[x] = std::uint8_t(in[x] + prev[x]);
            for (std::size_t x = bpp; x < stride; ++x) row[x] = std::uint8_t(in[x] + paeth(row[x - bpp], prev[x], prev[x - bpp]));
            return true;
        default:
            return false;
    }
}

}  // namespace

PngFastResult decodePngFast(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out,
                            const char* source) {
    Layout layout;
    const PngFastResult scanned = scan(data, size, layout, source);
    if (scanned != PngFastResult::Decoded) return scanned;
    const std::size_t bpp = std::size_t(layout.channels);
    const std::size_t stride = std::size_t(layout.width) * bpp;
    const std::size_t filtered = (stride + 1) * layout.height;
    // RGBA rows are rebuilt in the inflated buffer itself (each row moves
    // down by its filter bytes); RGB rows are rebuilt into a scratch row and
    // widened into the output.
    // Deflate expands at most about 1032:1: a header promising more pixels
    // than the data can hold is refused before the buffer is made.
    if (!Compression::couldHold(layout.idat.size(), filtered)) {
        FW_LOGD("IMAGE", "cannot decode PNG: %zu bytes of data cannot hold %ux%u pixels (%s)", layout.idat.size(),
                layout.width, layout.height, source);
        return PngFastResult::Corrupt;
    }
    std::vector<std::uint8_t> raw(filtered);
    if (!Compression::inflateZlibExact(layout.idat.data(), layout.idat.size(), raw.data(), filtered)) {
        FW_LOGD("IMAGE", "cannot decode PNG: pixel data is corrupt or not %zu bytes (%s)", filtered, source);
        return PngFastResult::Corrupt;
    }
    std::vector<std::uint8_t> rgbRows;
    // Two scratch rows used in turn (y % 2), so `prev` is still intact while the next row is
    // written.
    if (bpp == 3) rgbRows.resize(stride * 2);
    const std::uint8_t* prev = nullptr;
    for (std::uint32_t y = 0; y < layout.height; ++y) {
        const std::uint8_t* in = raw.data() + std::size_t(y) * (stride + 1);
        // In the RGBA case the source of row y starts y + 1 bytes after its target, so writing
        // never overtakes the bytes still to be read, and row y - 1 stays whole for `prev`.
        std::uint8_t* row = bpp == 4 ? raw.data() + std::size_t(y) * stride : rgbRows.data() + (y % 2) * stride;
        if (!unfilterRow(in[0], in + 1, row, prev, stride, bpp)) {
            FW_LOGD("IMAGE", "cannot decode PNG: row %u has filter type %d (%s)", y, in[0], source);
            return PngFastResult::Corrupt;
        }
        prev = row;
        if (bpp == 3) {
            // Filling with 0xff sets every alpha to opaque; the loop below then overwrites only
            // the three colour bytes.
            if (y == 0) out.assign(std::size_t(layout.width) * layout.height * 4, 0xff);
            std::uint8_t* dst = out.data() + std::size_t(y) * layout.width * 4;
            for (std::uint32_t x = 0; x < layout.width; ++x) std::memcpy(dst + x * 4, row + x * 3, 3);
        }
    }
    if (bpp == 4) {
        // Cuts the tail left over once the filter bytes are gone: a 2 x 2 picture inflates to 18
        // bytes and keeps 16.
        raw.resize(stride * layout.height);
        out = std::move(raw);
    }
    return PngFastResult::Decoded;
}

}  // namespace fw
