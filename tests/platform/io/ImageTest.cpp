/*
 * Checks that an image reads its PNG header at once and its pixels only when asked, always handing
 * them out as 4-byte RGBA. Files are built in memory, damaged, packed or scrambled, and then
 * loaded. For packed files the order of unpacking and descrambling depends on the container, which
 * is why the test data is built differently for each. Failures are told from the return value and
 * from a log line under "IMAGE".
 */
#include "platform/io/Image.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>

#include "platform/base/Log.h"
#include "platform/io/Compression.h"
#include "platform/io/FileUtils.h"
#include "support/TestSupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A w x h picture of noise (so that it does not compress away).
Bytes pattern(int w, int h) {
    Bytes px(std::size_t(w) * h * 4);
    // A fixed start value makes the noise the same in every run.
    std::uint32_t state = 12345;
    for (auto& b : px) {
        state = state * 1103515245u + 12345u;
        // Takes the top byte, because the low bits of such a generator repeat after very few
        // steps.
        b = std::uint8_t(state >> 24);
    }
    return px;
}

// Encodes `pixels` laid out as `format` (libpng's simplified writer).
Bytes writePng(int w, int h, png_uint_32 format, const Bytes& pixels) {
    png_image image;
    // libpng expects the unused fields to be zero and the version to be set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = format;
    png_alloc_size_t size = 0;
    // With no buffer the call only reports the size needed. A row stride of 0 means tightly packed
    // rows.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
    Bytes out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr));
    // The second call stores the number of bytes really written in size.
    out.resize(size);
    return out;
}

const char kKey[] = "K3y-0f-12ch!";  // 12 characters, like the asset key

// XOR undoes itself, so the same function both scrambles and descrambles, provided it starts at
// the same offset.
void xorScramble(std::uint8_t* data, std::size_t n) {
    // The array is 13 long with its terminator; taking the remainder by 12 keeps the terminator
    // out, which would leave bytes unchanged.
    for (std::size_t i = 0; i < n; ++i) data[i] ^= std::uint8_t(kKey[i % 12]);
}

// A descrambler that also counts what it was given.
struct Recorder {
    std::vector<std::size_t> calls;
    // The returned function points back at this recorder, so the recorder must outlive it.
    fw::Descrambler fn() {
        return [this](std::uint8_t* d, std::size_t n) {
            calls.push_back(n);
            xorScramble(d, n);
        };
    }
};

TEST(ImageTest, HeaderFirstThenPixelsOnDemand) {
    const Bytes px = pattern(20, 10);
    fw::Image image;
    ASSERT_TRUE(image.initWithFileData(fw::Image::encodePng(20, 10, px.data())));
    EXPECT_EQ(image.getWidth(), 20);
    EXPECT_EQ(image.getHeight(), 10);
    EXPECT_TRUE(image.hasAlpha());
    EXPECT_FALSE(image.isDecoded());
    const Bytes* decoded = image.pixels();
    ASSERT_NE(decoded, nullptr);
    EXPECT_TRUE(image.isDecoded());
    EXPECT_EQ(*decoded, px);
    // The same address as before shows that the first result is kept rather than decoded again.
    EXPECT_EQ(image.pixels(), decoded);  // decoded once
}

TEST(ImageTest, FormatsAreReportedAndExpandedToRGBA) {
    struct Case {
        png_uint_32 format;
        int channels;
        fw::ImageFormat expected;
        bool alpha;
    };
    const Case cases[] = {
        {PNG_FORMAT_GRAY, 1, fw::ImageFormat::Gray, false},
        {PNG_FORMAT_GA, 2, fw::ImageFormat::GrayAlpha, true},
        {PNG_FORMAT_RGB, 3, fw::ImageFormat::RGB, false},
        {PNG_FORMAT_RGBA, 4, fw::ImageFormat::RGBA, true},
    };
    for (const auto& tc : cases) {
        Bytes in(3 * 2 * tc.channels);
        // At most 24 bytes are needed, and the sequence repeats only after 32, so all values
        // differ and a swapped channel is noticed.
        for (std::size_t i = 0; i < in.size(); ++i) in[i] = std::uint8_t(40 * i + 10);
        fw::Image image;
        ASSERT_TRUE(image.initWithFileData(writePng(3, 2, tc.format, in)));
        EXPECT_EQ(image.getFormat(), tc.expected);
        EXPECT_EQ(image.hasAlpha(), tc.alpha);
        const Bytes* px = image.pixels();
        ASSERT_NE(px, nullptr);
        ASSERT_EQ(px->size(), 3u * 2 * 4);
        // First pixel: grey is copied to r, g and b; no alpha means opaque.
        const std::uint8_t* p = px->data();
        EXPECT_EQ(p[0], in[0]);
        EXPECT_EQ(p[1], tc.channels >= 3 ? in[1] : in[0]);
        // Alpha is the last channel: index 1 for grey with alpha, index 3 for RGBA.
        EXPECT_EQ(p[3], tc.alpha ? in[tc.channels - 1] : 255);
    }
}

TEST(ImageTest, BadFilesFailWithALogLine) {
    const Bytes png = fw::Image::encodePng(8, 8, pattern(8, 8).data());
    Bytes badCrc = png;
    // Signature, chunk length, chunk type and width take 8 + 4 + 4 + 4 bytes, so the height starts
    // at offset 20.
    badCrc[20] ^= 0x01;  // height byte inside IHDR: its CRC no longer matches
    struct Case {
        const char* what;
        Bytes data;
    };
    const Case cases[] = {
        {"empty", {}},
        {"signature only", Bytes(png.begin(), png.begin() + 8)},
        {"cut inside IHDR", Bytes(png.begin(), png.begin() + 20)},
        {"bad IHDR CRC", badCrc},
        {"not a PNG", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& tc : cases) {
        fw::LogCapture log;
        fw::Image image;
        // The name is not opened here; it serves to identify the file in the log line checked
        // below.
        EXPECT_FALSE(image.initWithFileData(tc.data, fw::ImageContainer::Plain, {}, "bad.png")) << tc.what;
        EXPECT_FALSE(image.isValid()) << tc.what;
        EXPECT_TRUE(log.has("IMAGE", "bad.png")) << tc.what;
    }
}

TEST(ImageTest, TruncatedPixelDataFailsOnlyWhenDecoded) {
    const Bytes png = fw::Image::encodePng(32, 32, pattern(32, 32).data());
    fw::Image image;
    // The header chunk ends at byte 33, and 4096 bytes of noise hardly shrink, so the cut falls
    // well inside the pixel data.
    ASSERT_TRUE(image.initWithFileData(Bytes(png.begin(), png.begin() + png.size() / 2)));
    EXPECT_EQ(image.getWidth(), 32);  // the header is intact
    // Capturing starts after the successful load, so the line must come from the decoding.
    fw::LogCapture log;
    EXPECT_EQ(image.pixels(), nullptr);
    EXPECT_TRUE(log.has("IMAGE", "decode"));
}

TEST(ImageTest, ContainersAndTheirDescrambling) {
    const Bytes px = pattern(32, 32);
    const Bytes png = fw::Image::encodePng(32, 32, px.data());
    // The scrambled stretch is 100 bytes, so a longer file is needed to show that the rest is left
    // alone.
    ASSERT_GT(png.size(), 200u);

    // Plain and CCZ files are scrambled as stored; gzip after unpacking.
    Bytes plain = png;
    xorScramble(plain.data(), 100);
    Bytes ccz = fw::Compression::makeCcz(png.data(), png.size());
    // This covers the CCZ header too, so a reader must descramble before it can even recognise the
    // container.
    xorScramble(ccz.data(), 100);
    Bytes scrambledPng = png;
    xorScramble(scrambledPng.data(), 100);
    // Here the scrambled bytes are inside: the gzip header is readable, and the PNG signature only
    // after unpacking and descrambling.
    Bytes gz = fw::Compression::deflateGzip(scrambledPng.data(), scrambledPng.size());
    ASSERT_GT(ccz.size(), 100u);

    struct Case {
        const char* what;
        Bytes data;
        fw::ImageContainer container;
    };
    const Case cases[] = {
        {"plain", plain, fw::ImageContainer::Plain},
        {"ccz", ccz, fw::ImageContainer::Ccz},
        {"gzip", gz, fw::ImageContainer::Gzip},
    };
    for (const auto& tc : cases) {
        fw::LogCapture log;
        // Without a descrambler each of these must fail, which proves that the data really was
        // scrambled.
        fw::Image without;
        EXPECT_FALSE(without.initWithFileData(tc.data, tc.container)) << tc.what;

        Recorder rec;
        fw::Image image;
        ASSERT_TRUE(image.initWithFileData(tc.data, tc.container, rec.fn())) << tc.what;
        // One call with exactly 100 bytes. For gzip these are unpacked bytes, for the others bytes
        // as stored.
        EXPECT_EQ(rec.calls, std::vector<std::size_t>{100}) << tc.what;
        const Bytes* decoded = image.pixels();
        ASSERT_NE(decoded, nullptr) << tc.what;
        EXPECT_EQ(*decoded, px) << tc.what;
    }
}

TEST(ImageTest, AFileShorterThan100BytesIsDescrambledWhole) {
    const Bytes png = writePng(1, 1, PNG_FORMAT_GRAY, Bytes{200});
    ASSERT_LT(png.size(), 100u);
    Bytes scrambled = png;
    xorScramble(scrambled.data(), scrambled.size());
    Recorder rec;
    fw::Image image;
    ASSERT_TRUE(image.initWithFileData(scrambled, fw::ImageContainer::Plain, rec.fn()));
    // The length is limited to the file's size, so the descrambler never runs past the end.
    EXPECT_EQ(rec.calls, std::vector<std::size_t>{png.size()});
    ASSERT_NE(image.pixels(), nullptr);
    EXPECT_EQ((*image.pixels())[0], 200);

    // An empty buffer is never handed to the descrambler.
    Recorder none;
    fw::applyDescrambler(nullptr, 0, none.fn());
    EXPECT_TRUE(none.calls.empty());
}

TEST(ImageTest, FilesAreFoundThroughSearchPathsAndTheNamePicksTheContainer) {
    swtest::TempDir tmp;
    auto& files = fw::FileUtils::getInstance();
    files.reset();
    files.setAssetsRoot(tmp.path());
    const Bytes px = pattern(4, 3);
    const Bytes png = fw::Image::encodePng(4, 3, px.data());
    const Bytes ccz = fw::Compression::makeCcz(png.data(), png.size());
    ASSERT_TRUE(fw::FileUtils::writeFile(tmp.file("a.png"), png.data(), png.size()));
    // The content is a packed PNG despite the ".pvr" in the name: only the last extension matters,
    // and it picks the container.
    ASSERT_TRUE(fw::FileUtils::writeFile(tmp.file("b.pvr.ccz"), ccz.data(), ccz.size()));

    EXPECT_EQ(fw::containerForPath("b.pvr.ccz"), fw::ImageContainer::Ccz);
    // No such file exists; the choice is made from the name alone.
    EXPECT_EQ(fw::containerForPath("c.png.gz"), fw::ImageContainer::Gzip);
    EXPECT_EQ(fw::containerForPath("a.png"), fw::ImageContainer::Plain);
    for (const char* name : {"a.png", "b.pvr.ccz"}) {
        fw::Image image;
        ASSERT_TRUE(image.initWithImageFile(name)) << name;
        ASSERT_NE(image.pixels(), nullptr) << name;
        EXPECT_EQ(*image.pixels(), px) << name;
    }
    fw::LogCapture log;
    fw::Image missing;
    EXPECT_FALSE(missing.initWithImageFile("none.png"));
    EXPECT_TRUE(log.has("IMAGE", "none.png"));
    // The instance is shared with other tests and must not keep pointing at a folder that is about
    // to go.
    files.reset();
}

TEST(ImageTest, RawPixelsMustMatchTheirSize) {
    fw::Image image;
    // 2 x 2 pixels of 4 bytes need exactly 16 bytes; there is nothing to decode later, so the
    // image counts as decoded at once.
    EXPECT_TRUE(image.initWithRGBA(2, 2, Bytes(16, 9)));
    EXPECT_TRUE(image.isDecoded());
    fw::LogCapture log;
    EXPECT_FALSE(image.initWithRGBA(2, 2, Bytes(15, 9)));
    // A failed call also discards the picture the object held before.
    EXPECT_FALSE(image.isValid());
}

}  // namespace
