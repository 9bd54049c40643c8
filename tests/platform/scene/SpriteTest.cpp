/*
 * Tests what a sprite hands to the renderer. Sprites are built on small in-memory textures and
 * visited with a recording context, and the recorded call is compared by source and target rect,
 * flips, rotation, colour, opacity and world transform. The global allocation operators are
 * replaced by counting versions, which affects the whole program this is linked into; the last
 * test reads the count to show that drawing stays off the heap.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "GraphicsFixtures.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/scene/TextureCache.h"

// Counts heap allocations so a test can show that drawing allocates nothing.
namespace {
// Atomic because any thread in the program may allocate. It is constant-initialised, so
// allocations made while other static objects are being set up are counted correctly too.
std::atomic<long> gAllocations{0};

// Out of line, so the compiler never sees free() meet a new-expression.
[[gnu::noinline]] void freeBlock(void* p) noexcept {
    std::free(p);
}
}  // namespace

// Every non-aligned form is replaced, so that each new meets its own delete.
void* operator new(std::size_t size) {
    ++gAllocations;
    // malloc(0) may return null, which would look like a failure, so an empty request asks for one
    // byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    // Forwarding to the single-object form means an array allocation is counted once, not twice.
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++gAllocations;
    // Here a failed allocation is reported as null, since this form must not throw.
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    freeBlock(p);
}
void operator delete[](void* p) noexcept {
    freeBlock(p);
}
// The size is not needed, as free() works from the pointer alone, but the form has to exist
// because the compiler may choose it when it knows the size.
void operator delete(void* p, std::size_t) noexcept {
    freeBlock(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    freeBlock(p);
}
// This form is called when a constructor throws after a nothrow new.
void operator delete(void* p, const std::nothrow_t&) noexcept {
    freeBlock(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    freeBlock(p);
}

namespace {

using fw::Point;
using fw::Rect;
using fw::Size;
using fw::Sprite;
using fw::SpriteFrame;
using fw::Texture2D;

// The textures differ in size, 64 by 64 and 8 by 8, so a test can switch from one to the other and
// tell them apart. The RefPtr members keep both alive when the pool is drained.
class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        texture = Texture2D::createWithRGBA(64, 64, gfxtest::solidPixels(64, 64, {255, 255, 255, 255}));
        other = Texture2D::createWithRGBA(8, 8, gfxtest::solidPixels(8, 8, {0, 0, 0, 255}));
    }
    void TearDown() override { fw::AutoreleasePool::drainCurrent(); }

    // Draws the sprite alone (as the root of a visit) and returns its one call.
    gfxtest::DrawCall drawOnce(Sprite* sprite) {
        gfxtest::RecordingContext context;
        sprite->visit(context);
        // EXPECT is used because ASSERT needs a function returning void. The test therefore runs
        // on after a failure, and the check below keeps front() from being called on an empty
        // list.
        EXPECT_EQ(context.draws.size(), 1u);
        return context.draws.empty() ? gfxtest::DrawCall{} : context.draws.front();
    }

    fw::RefPtr<Texture2D> texture;
    fw::RefPtr<Texture2D> other;
};

TEST_F(SpriteTest, WholeTextureSpriteDrawsItsPictureWithItsColourAndOpacity) {
    Sprite* sprite = Sprite::createWithTexture(texture);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(64, 64));
    EXPECT_EQ(sprite->getAnchorPoint(), Point(0.5f, 0.5f));
    sprite->setColor({10, 20, 30});
    sprite->setOpacity(128);
    sprite->setPosition(100, 50);

    gfxtest::DrawCall call = drawOnce(sprite);
    EXPECT_EQ(call.texture, texture.get());
    EXPECT_EQ(call.src, Rect(0, 0, 64, 64));
    EXPECT_EQ(call.dst, Rect(0, 0, 64, 64));
    EXPECT_FALSE(call.rotated);
    EXPECT_EQ(call.color, (fw::Color3B{10, 20, 30}));
    EXPECT_EQ(call.alpha, 128);
    // The sprite's origin lies half its size from its position: 100 - 32 = 68 and 50 - 32 = 18.
    // The target rect stays at 0,0 because the world transform alone carries the placement.
    EXPECT_EQ(call.world.apply(Point(0, 0)), Point(68, 18)) << "anchor at the centre, placed at the position";
}

// A flip mirrors the trimmed rect within the 14 by 26 box as well as the picture itself. Unflipped
// it starts at 3,1; flipped it starts at x = 14 - 3 - 10 = 1 and y = 26 - 1 - 20 = 5. The source
// rect stays the same in all four cases.
TEST_F(SpriteTest, TrimmedFrameIsPlacedByItsOffsetAndFlipsMirrorIt) {
    SpriteFrame* frame =
        SpriteFrame::createWithTexture(texture, Rect(2, 4, 10, 20), false, Point(1, -2), Size(14, 26));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(14, 26));

    struct Case {
        bool flipX, flipY;
        Rect dst;
    } cases[] = {
        {false, false, Rect(3, 1, 10, 20)},
        {true, false, Rect(1, 1, 10, 20)},
        {false, true, Rect(3, 5, 10, 20)},
        {true, true, Rect(1, 5, 10, 20)},
    };
    for (const Case& c : cases) {
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        gfxtest::DrawCall call = drawOnce(sprite);
        EXPECT_EQ(call.src, Rect(2, 4, 10, 20)) << c.flipX << c.flipY;
        EXPECT_EQ(call.dst, c.dst) << c.flipX << c.flipY;
        EXPECT_EQ(call.flipX, c.flipX);
        EXPECT_EQ(call.flipY, c.flipY);
    }
}

// The frame's rect gives the upright size, 30 by 10, while the texture stores the picture turned,
// 10 by 30 from the same corner. So the source rect has its sides swapped and the target rect does
// not.
TEST_F(SpriteTest, RotatedFrameEmitsTheStoredTurnedRect) {
    SpriteFrame* frame =
        SpriteFrame::createWithTexture(texture, Rect(20, 0, 30, 10), true, Point(), Size(30, 10));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    gfxtest::DrawCall call = drawOnce(sprite);
    EXPECT_TRUE(call.rotated);
    EXPECT_EQ(call.src, Rect(20, 0, 10, 30));
    EXPECT_EQ(call.dst, Rect(0, 0, 30, 10));
}

TEST_F(SpriteTest, DisplayFrameChangesReachTheDraw) {
    SpriteFrame* first = SpriteFrame::createWithTexture(texture, Rect(0, 0, 16, 16));
    SpriteFrame* second = SpriteFrame::createWithTexture(other, Rect(2, 2, 4, 6));
    Sprite* sprite = Sprite::createWithSpriteFrame(first);
    EXPECT_TRUE(sprite->isFrameDisplayed(first));

    sprite->setDisplayFrame(second);
    EXPECT_TRUE(sprite->isFrameDisplayed(second));
    EXPECT_FALSE(sprite->isFrameDisplayed(first));
    EXPECT_EQ(sprite->displayFrame(), second);
    EXPECT_EQ(sprite->getContentSize(), Size(4, 6));
    gfxtest::DrawCall call = drawOnce(sprite);
    EXPECT_EQ(call.texture, other.get());
    EXPECT_EQ(call.src, Rect(2, 2, 4, 6));

    // After a direct change of rect the sprite no longer matches the second frame, so
    // displayFrame() has to describe the current texture and rect instead of returning that frame.
    sprite->setTextureRect(Rect(0, 0, 8, 8));
    EXPECT_FALSE(sprite->isFrameDisplayed(second));
    SpriteFrame* current = sprite->displayFrame();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->getRect(), Rect(0, 0, 8, 8));
    EXPECT_EQ(current->getTexture(), other.get());
}

TEST_F(SpriteTest, FactoriesFailWithoutTheirPicture) {
    // The fixture does not reset the frame cache singleton, so it is emptied here in case another
    // test left frames in it.
    fw::SpriteFrameCache::getInstance()->removeSpriteFrames();
    EXPECT_EQ(Sprite::createWithSpriteFrameName("absent.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(Sprite::create("absent-file.png"), nullptr);
    // Asking for no picture at all is valid, unlike asking for one that cannot be found: the
    // result is a sprite with no texture.
    Sprite* empty = Sprite::create();
    ASSERT_NE(empty, nullptr);
    gfxtest::RecordingContext context;
    empty->visit(context);
    EXPECT_TRUE(context.draws.empty()) << "a sprite without a texture draws nothing";
}

TEST_F(SpriteTest, NamedFrameSpriteShowsTheCachedFrame) {
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(8, 8, 16, 16));
    fw::SpriteFrameCache::getInstance()->addSpriteFrame(frame, "named.png");
    Sprite* sprite = Sprite::createWithSpriteFrameName("named.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    // Taken out again because the cache is shared with later tests and the fixture does not clear
    // it.
    fw::SpriteFrameCache::getInstance()->removeSpriteFrameByName("named.png");
}

// The frame is turned, trimmed and flipped, so the extra work for those cases is measured too.
TEST_F(SpriteTest, DrawingAllocatesNothing) {
    Sprite* sprite = Sprite::createWithSpriteFrame(
        SpriteFrame::createWithTexture(texture, Rect(2, 4, 10, 20), true, Point(1, 1), Size(14, 26)));
    sprite->setFlipX(true);
    gfxtest::RecordingContext context;
    // Leaves room for all 11 calls, 1 from visit() and 10 from draw(), so that growth of the
    // recording list is not counted against the sprite.
    context.draws.reserve(16);
    sprite->visit(context);  // first visit may settle caches
    long before = gAllocations.load();
    for (int i = 0; i < 10; ++i) sprite->draw(context);
    EXPECT_EQ(gAllocations.load() - before, 0);
    EXPECT_EQ(context.draws.size(), 11u);
}

}  // namespace
