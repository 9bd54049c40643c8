// The fast PNG path: 8-bit RGB and RGBA files, not interlaced, with no chunk
// that changes colours (palette, transparency, gamma, colour profile).
// That is what our own sheets are, and they are most of the bytes a scene
// switch decodes. The whole IDAT stream is inflated in one call by
// libdeflate (several times faster than a streaming zlib inflate on our
// flat art) and the rows are unfiltered in place.
//
// Anything else is left to libpng (Image::pixels falls back); the two give
// the same RGBA8 bytes for every file this path accepts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fw {

enum class PngFastResult {
    Decoded,     // `out` holds width * height * 4 bytes
    NotHandled,  // a file this path does not take; nothing was reported
    Corrupt,     // a file it takes, but broken (a debug line says why)
};

[[nodiscard]] PngFastResult decodePngFast(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out,
                                          const char* source = "<buffer>");

}  // namespace fw
