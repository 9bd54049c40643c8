/*
 * Checks which part of a picture a bar-shaped progress timer draws. Each test wraps a sprite in a
 * timer, sets where the bar starts and along which axis it grows, and visits it with a recording
 * context. The recorded draw is then compared on two sides: the rectangle in the node, where y
 * grows upwards, and the one in the texture, where y grows downwards. The fixture supplies one
 * shared 200 x 200 texture that holds each picture used here.
 */
#include <gtest/gtest.h>

#include "GraphicsFixtures.h"
#include "platform/scene/ProgressTimer.h"

namespace {

using fw::Point;
using fw::ProgressTimer;
using fw::ProgressTimerType;
using fw::Rect;
using fw::Sprite;
using fw::SpriteFrame;
using fw::Texture2D;

class ProgressTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        texture = Texture2D::createWithRGBA(200, 200, gfxtest::solidPixels(200, 200, {}));
    }
    void TearDown() override { fw::AutoreleasePool::drainCurrent(); }

    std::vector<gfxtest::DrawCall> draw(ProgressTimer* timer) {
        // Each call records into its own context, so index 0 is the draw just made.
        gfxtest::RecordingContext context;
        timer->visit(context);
        return context.draws;
    }

    // A counted reference, so the texture stays until the fixture goes and is not tied to the
    // autorelease pool.
    fw::RefPtr<Texture2D> texture;
};

TEST_F(ProgressTimerTest, BarShowsThePercentageFromTheMidpointSide) {
    // A 100 x 20 picture at (10, 5) of the texture.
    struct Case {
        const char* what;
        // The point from which the bar grows, as a fraction of the picture: x 0 is the left edge,
        // y 0 the bottom.
        Point midpoint;
        // The axis along which the percentage acts: 1 lets it change the extent, 0 keeps the full
        // extent.
        Point rate;
        // Shows the same share at the opposite end, so a reversed bar from the left equals one
        // from the right.
        bool reverse;
        Rect dst;
        Rect src;
    } cases[] = {
        {"from the left", Point(0, 0), Point(1, 0), false, Rect(0, 0, 30, 20), Rect(10, 5, 30, 20)},
        {"from the right", Point(1, 0), Point(1, 0), false, Rect(70, 0, 30, 20), Rect(80, 5, 30, 20)},
        {"reversed from the left", Point(0, 0), Point(1, 0), true, Rect(70, 0, 30, 20), Rect(80, 5, 30, 20)},
        {"from the bottom", Point(0, 0), Point(0, 1), false, Rect(0, 0, 100, 6), Rect(10, 19, 100, 6)},
        {"from the top", Point(0, 1), Point(0, 1), false, Rect(0, 14, 100, 6), Rect(10, 5, 100, 6)},
        {"from the centre", Point(0.5f, 0), Point(1, 0), false, Rect(35, 0, 30, 20), Rect(45, 5, 30, 20)},
    };
    // 30 percent of 100 x 20 is 30 wide or 6 high. From the right, both rectangles shift by 70, so
    // the source starts at 10 + 70 = 80. From the bottom, the last 6 picture rows are taken: 5 +
    // 20 - 6 = 19. From the centre, the unused 70 is split, 35 on each side.
    for (const Case& c : cases) {
        ProgressTimer* timer =
            ProgressTimer::create(Sprite::createWithTexture(texture, Rect(10, 5, 100, 20)));
        ASSERT_NE(timer, nullptr);
        timer->setType(ProgressTimerType::Bar);
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setReverseProgress(c.reverse);
        timer->setPercentage(30);
        std::vector<gfxtest::DrawCall> draws = draw(timer);
        ASSERT_EQ(draws.size(), 1u) << c.what;
        EXPECT_TRUE(gfxtest::rectNear(draws[0].dst, c.dst)) << c.what;
        EXPECT_TRUE(gfxtest::rectNear(draws[0].src, c.src)) << c.what;
        EXPECT_EQ(draws[0].texture, texture.get()) << c.what;
    }
}

TEST_F(ProgressTimerTest, EmptyBarDrawsNothingAndAFullOneTheWholePicture) {
    ProgressTimer* timer = ProgressTimer::create(Sprite::createWithTexture(texture, Rect(0, 0, 50, 10)));
    timer->setType(ProgressTimerType::Bar);
    timer->setMidpoint(Point(0, 0));
    timer->setBarChangeRate(Point(1, 0));
    EXPECT_TRUE(draw(timer).empty()) << "a new timer stands at 0 percent";
    timer->setPercentage(150);
    // Values above the range are clamped, so 150 reads back as 100.
    EXPECT_EQ(timer->getPercentage(), 100);
    std::vector<gfxtest::DrawCall> draws = draw(timer);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].src, Rect(0, 0, 50, 10));
    // The node keeps the picture's full size; the percentage affects what is drawn, not the
    // layout.
    EXPECT_EQ(timer->getContentSize(), fw::Size(50, 10));
}

TEST_F(ProgressTimerTest, RotatedFramesAreClippedInTheirStoredOrientation) {
    // Displayed 100 x 20, stored turned at (0, 0) as 20 x 100: the picture's
    // left part is the stored top rows.
    SpriteFrame* frame =
        SpriteFrame::createWithTexture(texture, Rect(0, 0, 100, 20), true, Point(), fw::Size(100, 20));
    struct Case {
        Point midpoint;
        // The displayed width runs along the stored rows, so 30 percent of it is 30 rows at the
        // full stored width of 20. The right end starts at row 100 - 30 = 70.
        Rect src;
    } cases[] = {{Point(0, 0), Rect(0, 0, 20, 30)}, {Point(1, 0), Rect(0, 70, 20, 30)}};
    for (const Case& c : cases) {
        ProgressTimer* timer = ProgressTimer::create(Sprite::createWithSpriteFrame(frame));
        timer->setType(ProgressTimerType::Bar);
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(Point(1, 0));
        timer->setPercentage(30);
        std::vector<gfxtest::DrawCall> draws = draw(timer);
        ASSERT_EQ(draws.size(), 1u);
        // The source stays in stored orientation, and this flag tells the renderer to turn it
        // back.
        EXPECT_TRUE(draws[0].rotated);
        EXPECT_TRUE(gfxtest::rectNear(draws[0].src, c.src)) << c.midpoint.x;
    }
}

TEST_F(ProgressTimerTest, ColourAndOpacityTintTheBar) {
    ProgressTimer* timer = ProgressTimer::create(Sprite::createWithTexture(texture, Rect(0, 0, 50, 10)));
    timer->setType(ProgressTimerType::Bar);
    timer->setPercentage(50);
    timer->setColor({1, 2, 3});
    timer->setOpacity(77);
    std::vector<gfxtest::DrawCall> draws = draw(timer);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].color, (fw::Color3B{1, 2, 3}));
    EXPECT_EQ(draws[0].alpha, 77);
    // Opacity set on the timer is passed on to the sprite it wraps.
    EXPECT_EQ(timer->getSprite()->getOpacity(), 77);
}

}  // namespace
