// Compressed containers: zlib and gzip streams and the CCZ texture
// container.
//
// CCZ layout (all numbers big-endian):
//   offset 0   4 bytes  "CCZ!"
//   offset 4   uint16   compression type, 0 = zlib (the only one)
//   offset 6   uint16   container version, 2
//   offset 8   uint32   reserved, 0
//   offset 12  uint32   length of the uncompressed payload
//   offset 16  ...      one zlib stream holding the payload
// Our ".pvr.ccz" textures hold a PNG file as their payload.
//
// Every inflate is bounded: the caller states the largest output it accepts
// (a corrupt or hostile stream cannot make us allocate without limit).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fw {

class Compression {
public:
    static constexpr std::size_t kDefaultMaxOutput = std::size_t(256) << 20;  // 256 MiB
    static constexpr std::size_t kCczHeaderSize = 16;

    // Inflates one whole zlib stream. nullopt (and a debug line "ZIP: ...")
    // when the stream is corrupt, truncated or would exceed maxOutput.
    [[nodiscard]] static std::optional<std::vector<std::uint8_t>> inflateZlib(
        const std::uint8_t* data, std::size_t size, std::size_t maxOutput = kDefaultMaxOutput);
    // The same for a gzip member (RFC 1952 header).
    [[nodiscard]] static std::optional<std::vector<std::uint8_t>> inflateGzip(
        const std::uint8_t* data, std::size_t size, std::size_t maxOutput = kDefaultMaxOutput);
    // Unpacks a CCZ container; the payload must have exactly the length its
    // header states.
    [[nodiscard]] static std::optional<std::vector<std::uint8_t>> inflateCcz(
        const std::uint8_t* data, std::size_t size, std::size_t maxOutput = kDefaultMaxOutput);

    // Inflates one whole zlib stream of known length into `out` in a single
    // call (libdeflate: much faster than a streaming inflate). Fails unless
    // the stream is whole and gives exactly `outSize` bytes, or when
    // `outSize` is more than deflate could make of `size` bytes (checked
    // before the caller allocates: see couldHold). No log line; the caller
    // knows what the data was.
    [[nodiscard]] static bool inflateZlibExact(const std::uint8_t* data, std::size_t size, std::uint8_t* out,
                                               std::size_t outSize);
    // Whether `size` deflated bytes can expand to `outSize` (deflate's
    // ratio is at most about 1032:1): a header claiming more is not believed.
    [[nodiscard]] static bool couldHold(std::size_t size, std::size_t outSize);
    [[nodiscard]] static bool isGzip(const std::uint8_t* data, std::size_t size);
    [[nodiscard]] static bool isCcz(const std::uint8_t* data, std::size_t size);

    // Writers, for tools and tests (level 0..9; -1 = zlib's default).
    [[nodiscard]] static std::vector<std::uint8_t> deflateZlib(const std::uint8_t* data, std::size_t size,
                                                               int level = -1);
    [[nodiscard]] static std::vector<std::uint8_t> deflateGzip(const std::uint8_t* data, std::size_t size,
                                                               int level = -1);
    [[nodiscard]] static std::vector<std::uint8_t> makeCcz(const std::uint8_t* data, std::size_t size,
                                                           int level = -1);
};

// Standard base64 (RFC 4648 alphabet, '=' padding optional); whitespace is
// skipped. nullopt on any other character or a dangling sextet.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> base64Decode(const char* text, std::size_t size);
[[nodiscard]] std::string base64Encode(const std::uint8_t* data, std::size_t size);

}  // namespace fw
