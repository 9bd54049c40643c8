/*
 * Checks how sprite sheets described by property lists become named frames. Each test writes PNG
 * and plist files into a temporary asset root, loads them through the frame cache singleton, then
 * asks for frames by name or counts them. The string helpers build the plist text, so a test shows
 * just the numbers it is about. The frame, texture and file singletons outlive a test, so the
 * fixture clears them before and after it. Beyond plain loading, the tests fix the rules for name
 * clashes, removal, bad input and frames that nobody holds.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GraphicsFixtures.h"
#include "platform/base/Log.h"
#include "platform/io/FileUtils.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/scene/TextureCache.h"
#include "support/TestSupport.h"

namespace {

using fw::Point;
using fw::Rect;
using fw::Size;
using fw::SpriteFrame;
using fw::SpriteFrameCache;

// Wraps frame entries in a whole plist document. The metadata text goes in after the frames
// dictionary, as a sibling key. Left empty, the sheet names no texture, and the loader has to
// derive one from the plist's own name.
std::string plist(const std::string& frames, const std::string& metadata = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>\n<key>frames</key><dict>\n" +
           frames + "</dict>\n" + metadata + "</dict></plist>\n";
}

// A format-2 frame entry.
std::string frame2(const std::string& name, const std::string& rect, const std::string& offset, bool rotated,
                   const std::string& sourceSize) {
    // The strings go into the XML unescaped, so names must not contain characters such as & or <.
    // A rect is written {{x,y},{width,height}} and a point or size {a,b}. For a rotated frame,
    // width and height are still those of the upright picture.
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
           "</string><key>offset</key><string>" + offset + "</string><key>rotated</key>" +
           (rotated ? "<true/>" : "<false/>") + "<key>sourceSize</key><string>" + sourceSize +
           "</string></dict>\n";
}

// The texture name is relative to the plist's folder: sheet.png named in image/sheet.plist means
// image/sheet.png. The format number is fixed at 2, whatever layout the frame entries use.
std::string metadata(const std::string& textureFileName) {
    return "<key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</"
           "key><string>" +
           textureFileName + "</string></dict>\n";
}

// Gives each test its own asset root and empty caches. The directory is a member, so it still
// exists while TearDown runs and lasts as long as the fixture object.
class SpriteFrameCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::FileUtils::getInstance().reset();
        fw::FileUtils::getInstance().setAssetsRoot(dir.path());
        std::filesystem::create_directories(dir.file("image"));
        // Frames are cleared as well as textures because a frame refers to its texture. Emptying
        // one cache alone would let a test meet leftovers from the other.
        frames()->removeSpriteFrames();
        fw::TextureCache::getInstance()->reset();
    }
    void TearDown() override {
        frames()->removeSpriteFrames();
        fw::TextureCache::getInstance()->reset();
        fw::FileUtils::getInstance().reset();
        // Drained last, after the caches have let go, so that objects held by the pool alone are
        // gone before the next test starts.
        fw::AutoreleasePool::drainCurrent();
    }
    static SpriteFrameCache* frames() { return SpriteFrameCache::getInstance(); }
    void write(const std::string& name, const std::string& text) { swtest::writeFile(dir.file(name), text); }

    swtest::TempDir dir;
};

// Loads one sheet with a trimmed upright frame and an untrimmed turned one. The turned frame's
// rect is expected back as written, 30 by 10; its sides are not swapped to the stored shape here.
TEST_F(SpriteFrameCacheTest, SheetFramesCarryRectOffsetRotationAndOriginalSize) {
    gfxtest::writePng(dir.file("image/sheet.png"), 64, 64);
    write("image/sheet.plist", plist(frame2("upright.png", "{{2,4},{10,20}}", "{1,-2}", false, "{14,26}") +
                                         frame2("turned.png", "{{20,0},{30,10}}", "{0,0}", true, "{30,10}"),
                                     metadata("sheet.png")));
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("image/sheet.plist"));

    struct Expected {
        const char* name;
        Rect rect;
        bool rotated;
        Point offset;
        Size original;
    } expected[] = {
        {"upright.png", Rect(2, 4, 10, 20), false, Point(1, -2), Size(14, 26)},
        {"turned.png", Rect(20, 0, 30, 10), true, Point(0, 0), Size(30, 10)},
    };
    fw::Texture2D* texture = fw::TextureCache::getInstance()->textureForKey("image/sheet.png");
    ASSERT_NE(texture, nullptr) << "the texture is the metadata's file, next to the plist";
    for (const Expected& e : expected) {
        SpriteFrame* frame = frames()->spriteFrameByName(e.name);
        ASSERT_NE(frame, nullptr) << e.name;
        EXPECT_EQ(frame->getTexture(), texture) << e.name;
        EXPECT_EQ(frame->getRect(), e.rect) << e.name;
        EXPECT_EQ(frame->isRotated(), e.rotated) << e.name;
        EXPECT_EQ(frame->getOffset(), e.offset) << e.name;
        EXPECT_EQ(frame->getOriginalSize(), e.original) << e.name;
    }
    // The trimmed picture is centred in its source box and then moved by the offset: x = (14 - 10)
    // / 2 + 1 = 3 and y = (26 - 20) / 2 - 2 = 1.
    EXPECT_EQ(frames()->spriteFrameByName("upright.png")->trimmedRectInBox(), Rect(3, 1, 10, 20));
}

// Writes one frame in three key layouts: a single rect string, the textureRect family of keys, and
// separate numbers. The metadata says format 2 in all three, so the loader cannot go by that
// number to tell them apart.
TEST_F(SpriteFrameCacheTest, EveryFrameLayoutGivesTheSameFrame) {
    gfxtest::writePng(dir.file("image/sheet.png"), 64, 64);
    const std::string layouts[] = {
        frame2("f.png", "{{2,4},{10,20}}", "{1,-2}", true, "{14,26}"),
        "<key>f.png</key><dict><key>textureRect</key><string>{{2,4},{10,20}}</string>"
        "<key>spriteOffset</key><string>{1,-2}</string><key>textureRotated</key><true/>"
        "<key>spriteSourceSize</key><string>{14,26}</string><key>aliases</key><array/></dict>",
        "<key>f.png</key><dict><key>x</key><integer>2</integer><key>y</key><integer>4</integer>"
        "<key>width</key><integer>10</integer><key>height</key><integer>20</integer>"
        "<key>offsetX</key><real>1</real><key>offsetY</key><real>-2</real>"
        "<key>originalWidth</key><integer>14</integer><key>originalHeight</key><integer>26</integer></dict>",
    };
    for (std::size_t i = 0; i < std::size(layouts); ++i) {
        std::string name = "image/layout" + std::to_string(i) + ".plist";
        write(name, plist(layouts[i], metadata("sheet.png")));
        // All three sheets define f.png. Without emptying the cache, a lookup could be answered by
        // the frame of the previous layout.
        frames()->removeSpriteFrames();
        ASSERT_TRUE(frames()->addSpriteFramesWithFile(name)) << name;
        SpriteFrame* frame = frames()->spriteFrameByName("f.png");
        ASSERT_NE(frame, nullptr) << name;
        EXPECT_EQ(frame->getRect(), Rect(2, 4, 10, 20)) << name;
        EXPECT_EQ(frame->getOffset(), Point(1, -2)) << name;
        EXPECT_EQ(frame->getOriginalSize(), Size(14, 26)) << name;
        EXPECT_EQ(frame->isRotated(), i != 2) << name << " (format 0 has no rotation)";
    }
}

// Covers the two ways to find a texture without metadata: replacing the plist ending with .png, so
// that image/bare.plist leads to image/bare.png, and the explicit second argument, given as a path
// from the asset root.
TEST_F(SpriteFrameCacheTest, TextureDefaultsToThePlistNameWithPng) {
    gfxtest::writePng(dir.file("image/bare.png"), 32, 32);
    write("image/bare.plist", plist(frame2("b.png", "{{0,0},{8,8}}", "{0,0}", false, "{8,8}")));
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("image/bare.plist"));
    SpriteFrame* frame = frames()->spriteFrameByName("b.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getTexture(), fw::TextureCache::getInstance()->textureForKey("image/bare.png"));

    gfxtest::writePng(dir.file("image/other.png"), 16, 16);
    write("image/named.plist", plist(frame2("n.png", "{{0,0},{8,8}}", "{0,0}", false, "{8,8}")));
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("image/named.plist", "image/other.png"));
    // No image/named.png exists, so the default rule could not have worked here; the width of 16
    // shows that other.png was used.
    EXPECT_EQ(frames()->spriteFrameByName("n.png")->getTexture()->getPixelsWide(), 16);
}

// Both sheets define shared.png, at x = 8 in the first and x = 16 in the second. The later load
// takes the name over, and removing the first sheet must then leave it alone, so removal cannot
// simply go by the names listed in the plist.
TEST_F(SpriteFrameCacheTest, RemovingASheetRemovesExactlyTheFramesItAdded) {
    gfxtest::writePng(dir.file("image/one.png"), 32, 32);
    gfxtest::writePng(dir.file("image/two.png"), 32, 32);
    write("image/one.plist", plist(frame2("a.png", "{{0,0},{8,8}}", "{0,0}", false, "{8,8}") +
                                   frame2("shared.png", "{{8,0},{8,8}}", "{0,0}", false, "{8,8}")));
    write("image/two.plist", plist(frame2("shared.png", "{{16,0},{8,8}}", "{0,0}", false, "{8,8}") +
                                   frame2("c.png", "{{0,8},{8,8}}", "{0,0}", false, "{8,8}")));
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("image/one.plist"));
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("image/two.plist"));
    // A frame added by hand belongs to no sheet, so removing one.plist must not touch it, even
    // though it uses that sheet's texture.
    fw::SpriteFrame* own = SpriteFrame::createWithTexture(
        fw::TextureCache::getInstance()->addImage("image/one.png"), Rect(0, 0, 4, 4));
    frames()->addSpriteFrame(own, "own.png");
    // Holding the frame keeps the pointer valid after the cache drops it, so the reverse lookup
    // further down is asked about a living object.
    const fw::RefPtr<SpriteFrame> a = frames()->spriteFrameByName("a.png");
    EXPECT_EQ(frames()->nameOfSpriteFrame(a.get()), "a.png");

    frames()->removeSpriteFramesFromFile("image/one.plist");
    EXPECT_FALSE(frames()->hasSpriteFrame("a.png"));
    EXPECT_EQ(frames()->nameOfSpriteFrame(a.get()), "") << "a removed frame has no name any more";
    EXPECT_EQ(frames()->nameOfSpriteFrame(own), "own.png");
    ASSERT_TRUE(frames()->hasSpriteFrame("shared.png")) << "the later sheet's frame of that name stays";
    EXPECT_EQ(frames()->spriteFrameByName("shared.png")->getRect().origin.x, 16);
    EXPECT_TRUE(frames()->hasSpriteFrame("c.png"));
    EXPECT_EQ(frames()->spriteFrameByName("own.png"), own);
    EXPECT_FALSE(frames()->isSheetLoaded("image/one.plist"));

    ASSERT_TRUE(frames()->addSpriteFramesWithFile("image/one.plist")) << "a removed sheet can be added again";
    EXPECT_TRUE(frames()->hasSpriteFrame("a.png"));
    // The same frame object now has two names, own.png and another.png. The reverse lookup gives
    // another.png because a sorts before o.
    frames()->addSpriteFrame(own, "another.png");
    EXPECT_EQ(frames()->nameOfSpriteFrame(own), "another.png") << "of two names the first in byte order";
}

// The four sheets fail for different reasons: no file, XML cut off, no texture to be found, and no
// frames dictionary. None of them may leave a frame behind.
TEST_F(SpriteFrameCacheTest, MissingAndBadInputGiveNullOrFalseWithALogLine) {
    gfxtest::writePng(dir.file("image/s.png"), 16, 16);
    // The first 150 characters end before the first frame entry, so the document also lacks its
    // closing tags.
    write("image/truncated.plist",
          plist(frame2("t.png", "{{0,0},{8,8}}", "{0,0}", false, "{8,8}")).substr(0, 150));
    // With no metadata this falls back to image/notexture.png, which does not exist; the s.png
    // beside it is not taken instead.
    write("image/notexture.plist", plist(frame2("t.png", "{{0,0},{8,8}}", "{0,0}", false, "{8,8}")));
    write("image/noframes.plist",
          "<plist version=\"1.0\"><dict><key>x</key><string>y</string></dict></plist>");
    for (const char* name :
         {"image/missing.plist", "image/truncated.plist", "image/notexture.plist", "image/noframes.plist"}) {
        // A fresh capture for each name, so the log line of one failure cannot satisfy the check
        // for the next.
        fw::LogCapture log;
        EXPECT_FALSE(frames()->addSpriteFramesWithFile(name)) << name;
        EXPECT_TRUE(log.has("FRAME")) << name;
    }
    EXPECT_EQ(frames()->frameCount(), 0u);

    fw::LogCapture log;
    EXPECT_EQ(frames()->spriteFrameByName("nothing.png"), nullptr);
    EXPECT_TRUE(log.has("FRAME", "nothing.png"));
}

TEST_F(SpriteFrameCacheTest, FramesOutsideTheTextureAreSkipped) {
    gfxtest::writePng(dir.file("image/s.png"), 16, 16);
    write("image/s.plist", plist(frame2("in.png", "{{8,0},{8,16}}", "{0,0}", false, "{8,16}") +
                                     frame2("out.png", "{{12,0},{8,8}}", "{0,0}", false, "{8,8}") +
                                     frame2("turned-out.png", "{{0,8},{16,8}}", "{0,0}", true, "{16,8}"),
                                 metadata("s.png")));
    fw::LogCapture log;
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("image/s.plist"));
    EXPECT_TRUE(frames()->hasSpriteFrame("in.png"));
    EXPECT_FALSE(frames()->hasSpriteFrame("out.png"));
    EXPECT_FALSE(frames()->hasSpriteFrame("turned-out.png")) << "stored turned it covers 8 x 16 from y = 8";
    EXPECT_TRUE(log.has("FRAME", "out.png"));
}

TEST_F(SpriteFrameCacheTest, UnusedFramesGoAndHeldOnesStay) {
    gfxtest::writePng(dir.file("image/s.png"), 16, 16);
    write("image/s.plist", plist(frame2("kept.png", "{{0,0},{8,8}}", "{0,0}", false, "{8,8}") +
                                     frame2("dropped.png", "{{8,0},{8,8}}", "{0,0}", false, "{8,8}"),
                                 metadata("s.png")));
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("image/s.plist"));
    // The pool may still hold frames made during the load. Draining it leaves the cache as their
    // only holder, so a frame without a RefPtr counts as unused.
    fw::AutoreleasePool::drainCurrent();
    fw::RefPtr<SpriteFrame> held = frames()->spriteFrameByName("kept.png");
    frames()->removeUnusedSpriteFrames();
    EXPECT_TRUE(frames()->hasSpriteFrame("kept.png"));
    EXPECT_FALSE(frames()->hasSpriteFrame("dropped.png"));
}

}  // namespace
