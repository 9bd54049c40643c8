/*
 * Tests how image files become shared textures. Files are written to a temporary asset root and
 * loaded through the cache, which reads the size at once and leaves decoding until pixels() is
 * called, so bad input can fail at either stage. Several tests scramble the start of a file with
 * an XOR key and check when the cache undoes it. The last test leaves the cache aside and follows
 * the lifetime of the backend handle attached to a texture.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GraphicsFixtures.h"
#include "platform/base/Log.h"
#include "platform/base/RefPtr.h"
#include "platform/io/Compression.h"
#include "platform/io/FileUtils.h"
#include "platform/scene/TextureCache.h"
#include "support/TestSupport.h"

namespace {

using fw::Texture2D;
using fw::TextureCache;

// The asset scrambler stand-in: XOR with a repeating key (its own inverse).
fw::Descrambler xorWith(std::string key) {
    // The key is copied into the closure, so the function can outlive the string it was made from.
    // The key must not be empty, as the index is taken modulo its length: with k3y, byte 3 uses k
    // again. Each call starts over at the first key byte.
    return [key](std::uint8_t* data, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) data[i] ^= static_cast<std::uint8_t>(key[i % key.size()]);
    };
}

// Goes through applyDescrambler instead of over the whole vector, so the same part of the file is
// changed as on loading, and a second pass with the same key restores it. The bytes are taken by
// value, which leaves the caller's copy plain for other uses.
std::vector<std::uint8_t> scrambled(std::vector<std::uint8_t> bytes, const std::string& key) {
    fw::applyDescrambler(bytes.data(), bytes.size(), xorWith(key));
    return bytes;
}

// Tests change the switch and the descrambler of the shared cache and do not put them back; they
// rely on reset() for that. One descrambler refers to local variables of its test, so it must not
// stay installed once the test is over.
class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::FileUtils::getInstance().reset();
        fw::FileUtils::getInstance().setAssetsRoot(dir.path());
        cache()->reset();
    }
    void TearDown() override {
        cache()->reset();
        fw::FileUtils::getInstance().reset();
        fw::AutoreleasePool::drainCurrent();
    }
    static TextureCache* cache() { return TextureCache::getInstance(); }

    swtest::TempDir dir;
};

TEST_F(TextureCacheTest, SizeIsKnownAtOnceAndPixelsAreDecodedOnlyWhenAsked) {
    gfxtest::writePng(dir.file("a.png"), 3, 2, {10, 20, 30, 255});
    Texture2D* texture = cache()->addImage("a.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 3);
    EXPECT_EQ(texture->getPixelsHigh(), 2);
    EXPECT_FALSE(texture->isDecoded());

    const std::uint8_t* pixels = texture->pixels();
    ASSERT_NE(pixels, nullptr);
    EXPECT_TRUE(texture->isDecoded());
    EXPECT_EQ(std::vector<std::uint8_t>(pixels, pixels + 4), (std::vector<std::uint8_t>{10, 20, 30, 255}));
    // Four bytes per pixel, row by row: the last of the 3 by 2 pixels starts at (1 * 3 + 2) * 4 =
    // 20.
    EXPECT_EQ(std::vector<std::uint8_t>(pixels + 20, pixels + 24),
              (std::vector<std::uint8_t>{10, 20, 30, 255}));
}

// A relative name and the full path lead to the same entry, both when adding and when looking up,
// so a file is not loaded twice under two names.
TEST_F(TextureCacheTest, OneTexturePerFileWhateverTheNameUsed) {
    gfxtest::writePng(dir.file("a.png"), 4, 4);
    Texture2D* texture = cache()->addImage("a.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(cache()->addImage(dir.file("a.png")), texture);
    EXPECT_EQ(cache()->textureForKey("a.png"), texture);
    EXPECT_EQ(cache()->textureForKey(dir.file("a.png")), texture);
    EXPECT_EQ(cache()->textureCount(), 1u);
}

TEST_F(TextureCacheTest, RemovedTextureIsReloadedAndSurvivesWhereHeld) {
    gfxtest::writePng(dir.file("a.png"), 4, 4);
    fw::RefPtr<Texture2D> held = cache()->addImage("a.png");
    cache()->removeTextureForKey("a.png");
    EXPECT_EQ(cache()->textureForKey("a.png"), nullptr);
    EXPECT_EQ(held->getPixelsWide(), 4) << "a holder keeps the texture alive";
    Texture2D* reloaded = cache()->addImage("a.png");
    ASSERT_NE(reloaded, nullptr);
    // The old texture is still held here, so its address cannot have been reused and a different
    // pointer does prove a new object.
    EXPECT_NE(reloaded, held.get());

    cache()->removeAllTextures();
    EXPECT_EQ(cache()->textureCount(), 0u);
}

TEST_F(TextureCacheTest, BadFilesGiveNullAndALogLine) {
    std::vector<std::uint8_t> png = gfxtest::encodePng(8, 8, gfxtest::noisyPixels(8, 8));
    gfxtest::writeBytes(dir.file("text.png"), {'h', 'e', 'l', 'l', 'o'});
    // Twenty bytes hold the PNG signature, the start of the header chunk and the width, but end
    // before the height, so no size can be read.
    gfxtest::writeBytes(dir.file("cut.png"), std::vector<std::uint8_t>(png.begin(), png.begin() + 20));
    gfxtest::writeBytes(dir.file("empty.png"), {});
    for (const char* name : {"missing.png", "text.png", "cut.png", "empty.png"}) {
        fw::LogCapture log;
        EXPECT_EQ(cache()->addImage(name), nullptr) << name;
        EXPECT_TRUE(log.has("TEXTURE")) << name;
    }
    EXPECT_EQ(cache()->textureCount(), 0u);
}

// Here the header is whole and the pixel data is not. Noisy pixels compress badly, so half the
// file still reaches well past the header. Loading succeeds with the right size, and the damage
// shows only on decoding.
TEST_F(TextureCacheTest, CorruptPixelDataLoadsTheHeaderButGivesNoPixels) {
    std::vector<std::uint8_t> png = gfxtest::encodePng(16, 16, gfxtest::noisyPixels(16, 16));
    png.resize(png.size() / 2);
    gfxtest::writeBytes(dir.file("half.png"), png);
    Texture2D* texture = cache()->addImage("half.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 16);
    // Created after addImage(), so the log line it finds must come from pixels().
    fw::LogCapture log;
    EXPECT_EQ(texture->pixels(), nullptr);
    EXPECT_TRUE(log.has("TEXTURE"));
}

// Loading works when file and settings agree. A plain file read with the switch on is spoiled by
// the XOR, just as a scrambled one stays unreadable with the switch off or the wrong key. With the
// switch on but no descrambler installed, the bytes pass through unchanged.
TEST_F(TextureCacheTest, DescramblingSwitchDecidesHowFilesAreRead) {
    std::vector<std::uint8_t> png = gfxtest::encodePng(16, 16, gfxtest::noisyPixels(16, 16));
    ASSERT_GT(png.size(), 100u);
    struct Case {
        const char* name;
        bool fileScrambled;
        bool switchOn;
        const char* descramblerKey;  // nullptr: none installed
        bool loads;
    } cases[] = {
        {"plain-off.png", false, false, "k3y", true},
        {"scrambled-off.png", true, false, "k3y", false},
        {"scrambled-on.png", true, true, "k3y", true},
        {"scrambled-wrong-key.png", true, true, "other", false},
        {"plain-on.png", false, true, "k3y", false},
        {"plain-on-no-descrambler.png", false, true, nullptr, true},
    };
    for (const Case& c : cases) {
        // Each case has its own file name, so a texture cached by an earlier case cannot answer
        // for a later one.
        gfxtest::writeBytes(dir.file(c.name), c.fileScrambled ? scrambled(png, "k3y") : png);
        cache()->setDescrambling(c.switchOn);
        cache()->setDescrambler(c.descramblerKey ? xorWith(c.descramblerKey) : fw::Descrambler());
        EXPECT_EQ(cache()->isDescrambling(), c.switchOn);
        Texture2D* texture = cache()->addImage(c.name);
        EXPECT_EQ(texture != nullptr, c.loads) << c.name;
        if (texture) {
            EXPECT_EQ(texture->getPixelsWide(), 16) << c.name;
            EXPECT_NE(texture->pixels(), nullptr) << c.name;
        }
    }
}

TEST_F(TextureCacheTest, DescramblerSeesTheFirstHundredBytesOrTheWholeShortFile) {
    std::vector<std::uint8_t> big = gfxtest::encodePng(16, 16, gfxtest::noisyPixels(16, 16));
    std::vector<std::uint8_t> tiny = gfxtest::encodePng(1, 1, gfxtest::solidPixels(1, 1, {1, 2, 3, 4}));
    ASSERT_LT(tiny.size(), 100u) << "the fixture must be shorter than the scrambled prefix";
    gfxtest::writeBytes(dir.file("big.png"), scrambled(big, "k"));
    gfxtest::writeBytes(dir.file("tiny.png"), scrambled(tiny, "k"));

    std::vector<std::size_t> seen;
    fw::Descrambler inner = xorWith("k");
    // Records the length it is given before doing the real work. It captures the locals by
    // reference, so it may be called only while this test is running.
    cache()->setDescrambler([&](std::uint8_t* data, std::size_t n) {
        seen.push_back(n);
        inner(data, n);
    });
    cache()->setDescrambling(true);
    ASSERT_NE(cache()->addImage("big.png"), nullptr);
    Texture2D* small = cache()->addImage("tiny.png");
    ASSERT_NE(small, nullptr);
    // One entry per file also shows that loading runs the descrambler once for each: 100 bytes for
    // the big file and the full length of the tiny one.
    EXPECT_EQ(seen, (std::vector<std::size_t>{100, tiny.size()}));
    const std::uint8_t* pixels = small->pixels();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(pixels, pixels + 4), (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

// The container is given a PNG as its content, so despite the file ending the image is recognised
// after unpacking. Scrambling is applied to the packed bytes, which means it has to be undone
// before they are unpacked.
TEST_F(TextureCacheTest, PvrCczTexturesLoadLikePngsAndAreDescrambledToo) {
    std::vector<std::uint8_t> png = gfxtest::encodePng(12, 6, gfxtest::noisyPixels(12, 6));
    std::vector<std::uint8_t> ccz = fw::Compression::makeCcz(png.data(), png.size());
    gfxtest::writeBytes(dir.file("plain.pvr.ccz"), ccz);
    gfxtest::writeBytes(dir.file("scrambled.pvr.ccz"), scrambled(ccz, "k3y"));

    Texture2D* plain = cache()->addImage("plain.pvr.ccz");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getPixelsWide(), 12);
    EXPECT_EQ(plain->getPixelsHigh(), 6);
    EXPECT_NE(plain->pixels(), nullptr);

    // Fails with the switch off. The later load of the same name works, so a failure must not be
    // remembered.
    EXPECT_EQ(cache()->addImage("scrambled.pvr.ccz"), nullptr);
    cache()->setDescrambling(true);
    cache()->setDescrambler(xorWith("k3y"));
    Texture2D* descrambled = cache()->addImage("scrambled.pvr.ccz");
    ASSERT_NE(descrambled, nullptr);
    EXPECT_EQ(descrambled->getPixelsHigh(), 6);
}

TEST_F(TextureCacheTest, BackendSlotIsFreedWhenReplacedAndWhenTheTextureDies) {
    // Declared outside the block because the deleter still writes to it while the texture is being
    // destroyed. The two ints serve only as distinct addresses and are not read.
    std::vector<void*> freed;
    auto deleter = [&](void* handle) { freed.push_back(handle); };
    int first = 0, second = 0;
    {
        fw::RefPtr<Texture2D> texture = Texture2D::createWithRGBA(1, 1, {0, 0, 0, 0});
        ASSERT_TRUE(texture);
        texture->setBackendHandle(&first, deleter);
        texture->setBackendHandle(&second, deleter);
        EXPECT_EQ(texture->backendHandle(), &second);
        EXPECT_EQ(freed, (std::vector<void*>{&first}));
        // Drops any reference the pool has, so that the RefPtr is the last holder and the texture
        // dies at the closing brace.
        fw::AutoreleasePool::drainCurrent();
    }
    EXPECT_EQ(freed, (std::vector<void*>{&first, &second}));
}

}  // namespace
