// Images: PNG files, plain or inside a CCZ (".ccz") or gzip (".gz")
// container.
//
// Loading reads only the PNG header (width, height, colour format); the
// pixels are decoded to RGBA8 when first asked for, so a texture's size is
// known long before (or without) decoding it.
//
// Descrambling: image assets may be stored with their first bytes
// scrambled. A loader given a Descrambler passes the first 100 bytes (or the
// whole file when it is shorter) through it before anything is parsed:
//   plain PNG and ".ccz" - the bytes of the file, before the header is read;
//   ".gz"                - the bytes after gunzipping.
// The texture cache switches this on and off; this layer only applies it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// Transforms `n` bytes in place.
using Descrambler = std::function<void(std::uint8_t* data, std::size_t n)>;

// How many leading bytes a Descrambler sees.
inline constexpr std::size_t kDescrambledBytes = 100;

// Runs `descrambler` (when set) over the first min(100, size) bytes.
void applyDescrambler(std::uint8_t* data, std::size_t size, const Descrambler& descrambler);

// Colour layout as stored in the file (pixels() is always RGBA8).
enum class ImageFormat { Gray, GrayAlpha, RGB, RGBA, Palette };

enum class ImageContainer {
    Plain,  // the file is the PNG
    Ccz,    // CCZ container holding the PNG (see Compression.h)
    Gzip,   // gzip stream holding the PNG
};

// The container a file name implies: ".ccz" -> Ccz, ".gz" -> Gzip, else Plain.
[[nodiscard]] ImageContainer containerForPath(std::string_view path);

struct PngHeader {
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    ImageFormat format = ImageFormat::RGBA;
    bool hasAlpha = false;  // alpha channel or transparency chunk
};

// Reads the signature and header of a PNG without decoding pixels. nullopt
// and a debug line "IMAGE: ..." for anything that is not a sane PNG.
[[nodiscard]] std::optional<PngHeader> readPngHeader(const std::uint8_t* data, std::size_t size,
                                                   std::string_view source = "<buffer>");

// A decoded or decodable picture. Move-only value type.
class Image {
public:
    // Largest side accepted (a guard against absurd headers).
    static constexpr int kMaxSide = 8192;

    Image() = default;
    Image(Image&&) noexcept = default;
    Image& operator=(Image&&) noexcept = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Takes the file's bytes, unpacks the container, descrambles as described
    // above and reads the PNG header. False and a debug line naming `source`
    // on failure (the image stays empty).
    [[nodiscard]] bool initWithFileData(std::vector<std::uint8_t> bytes, ImageContainer container = ImageContainer::Plain,
                                        const Descrambler& descrambler = {}, std::string_view source = "<buffer>");
    // Reads a file found through FileUtils' search paths (or absolute); the
    // container follows from the name.
    [[nodiscard]] bool initWithImageFile(std::string_view name, const Descrambler& descrambler = {});
    // Adopts ready RGBA8 pixels (labels, generated pictures); false when the
    // size does not match width * height * 4.
    [[nodiscard]] bool initWithRGBA(int width, int height, std::vector<std::uint8_t> rgba);

    [[nodiscard]] bool isValid() const { return width_ > 0 && height_ > 0; }
    [[nodiscard]] int getWidth() const { return width_; }
    [[nodiscard]] int getHeight() const { return height_; }
    [[nodiscard]] ImageFormat getFormat() const { return format_; }
    [[nodiscard]] bool hasAlpha() const { return hasAlpha_; }
    [[nodiscard]] bool isDecoded() const { return !pixels_.empty(); }

    // RGBA8 rows, top row first, width * height * 4 bytes; decodes on first
    // call and then drops the encoded bytes. Null (and a debug line) when the
    // data turns out corrupt. The pointer stays valid until the image is
    // changed or destroyed.
    [[nodiscard]] const std::vector<std::uint8_t>* pixels();

    // Encodes RGBA8 pixels as a PNG file image (for tools and tests); empty
    // on failure.
    [[nodiscard]] static std::vector<std::uint8_t> encodePng(int width, int height, const std::uint8_t* rgba);

private:
    void clear();

    std::string source_;                 // for log lines
    std::vector<std::uint8_t> encoded_;  // the PNG until decoded
    std::vector<std::uint8_t> pixels_;   // RGBA8 once decoded
    int width_ = 0;
    int height_ = 0;
    ImageFormat format_ = ImageFormat::RGBA;
    bool hasAlpha_ = false;
};

}  // namespace fw
