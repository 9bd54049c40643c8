/*
 * Loads PNG images, plain or packed in a CCZ or gzip container, and hands out their RGBA pixels.
 * Loading only unpacks the data and reads the PNG header, then keeps the encoded bytes; pixels()
 * decodes them on first request, with decodePngFast first and libpng for what that does not
 * handle, and then drops them. Damage beyond the header therefore shows up in pixels(), not at
 * load time. initWithRGBA skips all this by storing finished pixels, and encodePng turns raw RGBA
 * into a PNG without using an instance.
 */
#include "platform/io/Image.h"

#include <png.h>

#include <cstring>

#include "platform/base/Log.h"
#include "platform/io/Compression.h"
#include "platform/io/FileUtils.h"
#include "platform/io/PngDecoder.h"

namespace fw {

namespace {

constexpr std::size_t kIhdrBitDepth = 24;  // signature (8) + length (4) + "IHDR" (4) + width + height

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

ImageFormat formatOf(png_uint_32 flags) {
    // Palette goes first because libpng sets the colour flag for palette images too, and they
    // would otherwise pass as RGB or RGBA.
    if (flags & PNG_FORMAT_FLAG_COLORMAP) return ImageFormat::Palette;
    bool color = (flags & PNG_FORMAT_FLAG_COLOR) != 0;
    bool alpha = (flags & PNG_FORMAT_FLAG_ALPHA) != 0;
    if (color) return alpha ? ImageFormat::RGBA : ImageFormat::RGB;
    return alpha ? ImageFormat::GrayAlpha : ImageFormat::Gray;
}

// The "%.*s" precision must be an int, and a string_view need not end in a null character.
int sv(std::string_view s) { return static_cast<int>(s.size()); }

}  // namespace

void applyDescrambler(std::uint8_t* data, std::size_t size, const Descrambler& descrambler) {
    // Works in place on the first kDescrambledBytes at most, or on the whole buffer when it is
    // shorter. An unset descrambler leaves the data as it is.
    if (descrambler && size > 0) descrambler(data, std::min(size, kDescrambledBytes));
}

ImageContainer containerForPath(std::string_view path) {
    // The name alone decides, and case counts: "map.pvr.ccz" is Ccz, while "map.CCZ" is Plain.
    if (endsWith(path, ".ccz")) return ImageContainer::Ccz;
    if (endsWith(path, ".gz")) return ImageContainer::Gzip;
    return ImageContainer::Plain;
}

std::optional<PngHeader> readPngHeader(const std::uint8_t* data, std::size_t size, std::string_view source) {
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        FW_LOGD("IMAGE", "not a PNG file (%zu bytes, %.*s)", size, sv(source), source.data());
        return std::nullopt;
    }
    png_image image;
    // libpng's simplified interface needs the struct zeroed and the version set before the first
    // call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        FW_LOGD("IMAGE", "bad PNG header: %s (%.*s)", image.message, sv(source), source.data());
        png_image_free(&image);
        return std::nullopt;
    }
    PngHeader header;
    header.width = static_cast<int>(image.width);
    header.height = static_cast<int>(image.height);
    header.format = formatOf(image.format);
    // Kept apart from the format because Palette does not say whether the image has transparency.
    header.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // png_image has no field for the file's bit depth, so it is taken from the raw header byte.
    header.bitDepth = size > kIhdrBitDepth ? data[kIhdrBitDepth] : 0;
    png_image_free(&image);
    // png_image_free releases the reader behind the struct but leaves width and height readable
    // here.
    if (image.width == 0 || image.height == 0 || image.width > Image::kMaxSide || image.height > Image::kMaxSide) {
        FW_LOGD("IMAGE", "PNG size %ux%u outside 1..%d (%.*s)", image.width, image.height, Image::kMaxSide, sv(source),
                source.data());
        return std::nullopt;
    }
    return header;
}

void Image::clear() {
    encoded_.clear();
    // Old pixels must go before a new load: pixels() returns a non-empty pixels_ without looking
    // at encoded_.
    pixels_.clear();
    width_ = height_ = 0;
    format_ = ImageFormat::RGBA;
    hasAlpha_ = false;
}

bool Image::initWithFileData(std::vector<std::uint8_t> bytes, ImageContainer container, const Descrambler& descrambler,
                             std::string_view source) {
    clear();
    source_ = std::string(source);
    // Plain and CCZ files are descrambled as stored, so for a CCZ this has to happen before
    // inflateCcz checks the magic. In a gzip file it is the unpacked content that is descrambled,
    // after inflating.
    if (container != ImageContainer::Gzip) applyDescrambler(bytes.data(), bytes.size(), descrambler);
    if (container != ImageContainer::Plain) {
        auto unpacked = container == ImageContainer::Ccz ? Compression::inflateCcz(bytes.data(), bytes.size())
                                                         : Compression::inflateGzip(bytes.data(), bytes.size());
        if (!unpacked) {
            FW_LOGD("IMAGE", "cannot unpack %s container (%.*s)", container == ImageContainer::Ccz ? "CCZ" : "gzip",
                    sv(source), source.data());
            return false;
        }
        bytes = std::move(*unpacked);
        if (container == ImageContainer::Gzip) applyDescrambler(bytes.data(), bytes.size(), descrambler);
    }
    auto header = readPngHeader(bytes.data(), bytes.size(), source);
    // The members are filled only after every check has passed, so a failed load leaves an empty
    // image that still knows its source name.
    if (!header) return false;
    width_ = header->width;
    height_ = header->height;
    format_ = header->format;
    hasAlpha_ = header->hasAlpha;
    encoded_ = std::move(bytes);
    return true;
}

bool Image::initWithImageFile(std::string_view name, const Descrambler& descrambler) {
    clear();
    auto bytes = FileUtils::getInstance().getFileData(name);
    if (!bytes) {
        FW_LOGD("IMAGE", "cannot read image '%.*s'", sv(name), name.data());
        return false;
    }
    return initWithFileData(std::move(*bytes), containerForPath(name), descrambler, name);
}

bool Image::initWithRGBA(int width, int height, std::vector<std::uint8_t> rgba) {
    clear();
    // The sign tests come first because a negative int would become huge as size_t, and widening
    // before multiplying avoids int overflow. A 2x3 image needs exactly 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4) {
        FW_LOGD("IMAGE", "RGBA data of %zu bytes does not fit %dx%d", rgba.size(), width, height);
        return false;
    }
    width_ = width;
    height_ = height;
    format_ = ImageFormat::RGBA;
    hasAlpha_ = true;
    pixels_ = std::move(rgba);
    return true;
}

// The pointer refers to this object's own buffer, so the next init or clear() invalidates its
// contents. Null means no image is loaded or decoding failed.
const std::vector<std::uint8_t>* Image::pixels() {
    if (!pixels_.empty()) return &pixels_;
    if (encoded_.empty()) return nullptr;
    switch (decodePngFast(encoded_.data(), encoded_.size(), pixels_, source_.c_str())) {
        case PngFastResult::Decoded:
            encoded_.clear();
            encoded_.shrink_to_fit();
            return &pixels_;
        case PngFastResult::Corrupt:
            // Anything left in pixels_ would be returned as a finished image by the next call.
            // encoded_ stays, so that call tries again.
            pixels_.clear();
            return nullptr;
        case PngFastResult::NotHandled:
            break;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    bool ok = png_image_begin_read_from_memory(&image, encoded_.data(), encoded_.size()) != 0;
    if (ok) {
        // Asking for RGBA makes libpng convert gray, palette and 16-bit files to four 8-bit
        // channels. It must precede PNG_IMAGE_SIZE, which computes from it: 10x10 pixels take 400
        // bytes. Decoding into a local buffer keeps pixels_ empty on failure.
        image.format = PNG_FORMAT_RGBA;
        std::vector<std::uint8_t> out(PNG_IMAGE_SIZE(image));
        ok = png_image_finish_read(&image, nullptr, out.data(), 0, nullptr) != 0;
        if (ok) pixels_ = std::move(out);
    }
    if (!ok) {
        FW_LOGD("IMAGE", "cannot decode %dx%d PNG: %s (%s)", width_, height_, image.message, source_.c_str());
        png_image_free(&image);
        return nullptr;
    }
    png_image_free(&image);
    encoded_.clear();
    // clear() alone would keep the capacity, holding the file's memory beside the pixels.
    encoded_.shrink_to_fit();
    return &pixels_;
}

std::vector<std::uint8_t> Image::encodePng(int width, int height, const std::uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) return {};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed; the second call writes. The row
    // stride of 0 means tightly packed rows, so rgba must hold width * height * 4 bytes.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba, 0, nullptr)) return {};
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba, 0, nullptr)) return {};
    out.resize(size);
    return out;
}

}  // namespace fw
