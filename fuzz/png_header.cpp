// Fuzzes PNG header reading (plain and in CCZ and gzip containers) and, for
// small pictures, the pixel decoding behind it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/io/Image.h"

namespace {
void tryImage(const std::uint8_t* data, std::size_t size, fw::ImageContainer container) {
    fw::Image image;
    std::vector<std::uint8_t> bytes(data, data + size);
    auto descramble = [](std::uint8_t* d, std::size_t n) {
        if (n > fw::kDescrambledBytes) __builtin_trap();
        for (std::size_t i = 0; i < n; ++i) d[i] ^= 0x5A;
    };
    // Half the runs descramble (so the fuzzer reaches both paths).
    fw::Descrambler d = (size & 1) ? fw::Descrambler(descramble) : fw::Descrambler();
    if (!image.initWithFileData(std::move(bytes), container, d, "fuzz.png")) return;
    if (long(image.getWidth()) * image.getHeight() <= (1 << 16)) {
        const std::vector<std::uint8_t>* px = image.pixels();
        if (px && px->size() != std::size_t(image.getWidth()) * image.getHeight() * 4) __builtin_trap();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)fw::readPngHeader(data, size);
    tryImage(data, size, fw::ImageContainer::Plain);
    tryImage(data, size, fw::ImageContainer::Ccz);
    tryImage(data, size, fw::ImageContainer::Gzip);
    return 0;
}
