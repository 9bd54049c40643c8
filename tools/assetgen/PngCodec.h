// PNG encoding and decoding with libpng, in memory.
//
// Encoding is deterministic: RGBA8, no time or text chunks, fixed zlib level
// and filter, so the same canvas always gives the same bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Canvas.h"

namespace assetgen {

class PngCodec {
public:
    [[nodiscard]] static std::vector<std::uint8_t> encode(const Canvas& canvas);
    // Decodes any PNG libpng reads into RGBA8; nullopt on a corrupt file.
    [[nodiscard]] static std::optional<Canvas> decode(const std::vector<std::uint8_t>& bytes);
};

}  // namespace assetgen
