/*
 * Tests how fingers and passing frames move, fling, bounce and zoom the container of a scroll
 * view. The offset is the container's position inside the view: 300 points of content in a
 * 100-point view give a range of -200..0 on each axis. A drag changes the offset directly, while
 * flings, bounces and animated moves need frames() to advance the scene. Watch counts delegate
 * calls, and ClipRecorder keeps clips and fills in drawing order.
 */
#include <cmath>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/scene/LayerColor.h"
#include "platform/scene/RenderContext.h"
#include "platform/ui/ScrollView.h"

namespace {

using fw::Point;
using fw::Rect;
using fw::ScrollView;
using fw::ScrollViewDirection;
using fw::Size;

// Counts delegate calls.
struct Watch : fw::ScrollViewDelegate {
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    void scrollViewDidZoom(ScrollView*) override { ++zooms; }
    int scrolls = 0;
    int zooms = 0;
};

// Records clip requests and coloured rectangles.
struct ClipRecorder : fw::RenderContext {
    void drawTexture(fw::Texture2D*, const Rect&, bool, const fw::AffineTransform&, const Rect&, bool, bool,
                     fw::Color3B, std::uint8_t) override {}
    void drawColorRect(const fw::AffineTransform&, const Rect&, fw::Color4B) override {
        events.push_back("rect");
    }
    void pushClip(const Rect& r) override {
        clips.push_back(r);
        events.push_back("push");
    }
    void popClip() override { events.push_back("pop"); }
    std::vector<Rect> clips;
    std::vector<std::string> events;
};

class ScrollViewTest : public uitest::UiFixture {
protected:
    // A 100 x 100 view at (0, 0) over a 300 x 300 container.
    void SetUp() override {
        UiFixture::SetUp();
        content = fw::Node::create();
        content->setContentSize(Size(300, 300));
        view = ScrollView::create(Size(100, 100), content);
        view->setDelegate(&watch);
        scene->addChild(view);
    }
    Watch watch;
    fw::Node* content = nullptr;
    ScrollView* view = nullptr;
};

TEST_F(ScrollViewTest, RangeOfOffsets) {
    EXPECT_EQ(view->maxContainerOffset(), Point(0, 0));
    EXPECT_EQ(view->minContainerOffset(), Point(-200, -200));
    content->setScale(2);
    // The range uses the scaled size: 100 - 300 * 2 = -500.
    EXPECT_EQ(view->minContainerOffset(), Point(-500, -500));
}

TEST_F(ScrollViewTest, DragFollowsTheFingerOnTheScrolledAxisOnly) {
    view->setDirection(ScrollViewDirection::Horizontal);
    down(90, 50);
    move(86, 48);  // within the threshold: nothing moves yet
    EXPECT_EQ(view->getContentOffset(), Point(0, 0));
    move(70, 40);
    // Counted from the down at 90 and not from 86, so the 4 points held back by the threshold are
    // made up. The change in y is ignored.
    EXPECT_EQ(view->getContentOffset(), Point(-20, 0));
    move(50, 10);
    EXPECT_EQ(view->getContentOffset(), Point(-40, 0));
    EXPECT_GT(watch.scrolls, 0);
    up(50, 10);
}

TEST_F(ScrollViewTest, TouchOutsideTheViewIsNotClaimed) {
    // The down decides: it is outside the view, so moving the finger to the view's edge starts no
    // drag.
    down(150, 50);
    move(100, 50);
    EXPECT_EQ(view->getContentOffset(), Point(0, 0));
    EXPECT_FALSE(view->isDragging());
    up(100, 50);
}

TEST_F(ScrollViewTest, FlingSlowsDownByTheRateEachFrame) {
    // Wide enough for the fling to stop by itself: it ends near -210, well short of the limit of
    // 100 - 1000 = -900.
    content->setContentSize(Size(1000, 300));
    view->setDirection(ScrollViewDirection::Horizontal);
    down(95, 50);
    move(75, 50);  // -20
    move(65, 50);  // last step -10
    up(65, 50);
    EXPECT_EQ(view->getContentOffset().x, -30);
    frames(1);
    // The first frame repeats the last step of 10; the second moves 10 * 0.95 = 9.5, giving -49.5.
    EXPECT_FLOAT_EQ(view->getContentOffset().x, -40);
    frames(1);
    EXPECT_FLOAT_EQ(view->getContentOffset().x, -49.5f);
    frames(200);
    const float rest = view->getContentOffset().x;
    // Stops once the step is at most 1 point: 10 * 0.95^n <= 1.
    EXPECT_NEAR(rest, -30 - 10 * (1 - std::pow(0.95f, 45)) / 0.05f, 1.0f);
    frames(10);
    EXPECT_EQ(view->getContentOffset().x, rest);
}

TEST_F(ScrollViewTest, DragPastTheEndBouncesBackIntoRange) {
    view->setDirection(ScrollViewDirection::Vertical);
    down(50, 10);
    move(50, 90);  // +80: beyond max (0) by more than the 20-point margin
    EXPECT_EQ(view->getContentOffset(), Point(0, 20));
    up(50, 90);
    // Letting go out of range starts the way back, which needs frames to run.
    frames(60);
    EXPECT_EQ(view->getContentOffset(), Point(0, 0));
    EXPECT_FALSE(view->isAnimatingScroll());

    view->setBounceable(false);
    // With bouncing off there is no margin, so -500 is cut to the lower limit at once.
    view->setContentOffset(Point(0, -500));
    EXPECT_EQ(view->getContentOffset(), Point(0, -200));
}

TEST_F(ScrollViewTest, AnimatedOffsetArrivesAfterTheBounceDuration) {
    view->setContentOffset(Point(-50, -60), true);
    EXPECT_TRUE(view->isAnimatingScroll());
    // Three frames fall short of the bounce duration; thirteen in all are past it.
    frames(3);
    EXPECT_NE(view->getContentOffset(), Point(-50, -60));
    frames(10);
    EXPECT_EQ(view->getContentOffset(), Point(-50, -60));
    EXPECT_FALSE(view->isAnimatingScroll());
}

TEST_F(ScrollViewTest, PinchZoomsWithinLimitsAroundTheFingers) {
    view->setMinScale(0.5f);
    view->setMaxScale(2);
    // Puts content point 50 + 100 = 150 under the middle of the two fingers on both axes.
    view->setContentOffset(Point(-100, -100));
    down(40, 50, 1);
    down(60, 50, 2);
    move(30, 50, 1);
    move(70, 50, 2);  // fingers twice as far apart
    EXPECT_FLOAT_EQ(view->getZoomScale(), 2);
    EXPECT_GT(watch.zooms, 0);
    // The content point between the fingers (150, 150) stays at (50, 50).
    const Point under = content->convertToNodeSpace(Point(50, 50));
    EXPECT_NEAR(under.x, 150, 0.01);
    EXPECT_NEAR(under.y, 150, 0.01);
    move(0, 50, 1);
    move(100, 50, 2);
    // The fingers are now 100 apart, five times the first 20, so only the maximum holds the scale
    // at 2.
    EXPECT_FLOAT_EQ(view->getZoomScale(), 2);  // capped
    up(0, 50, 1);
    up(100, 50, 2);
}

TEST_F(ScrollViewTest, VisitClipsToTheViewInWorldSpace) {
    view->setPosition(10, 20);
    // Gives the drawing one fill, which has to come between the push and the pop.
    content->addChild(fw::LayerColor::create(fw::Color4B{1, 2, 3, 255}, 10, 10));
    ClipRecorder ctx;
    fw::Director::getInstance()->drawScene(ctx);
    ASSERT_EQ(ctx.clips.size(), 1u);
    EXPECT_EQ(ctx.clips[0], Rect(10, 20, 100, 100));
    EXPECT_EQ(ctx.events, (std::vector<std::string>{"push", "rect", "pop"}));

    // A fresh recorder, so the second drawing's events are not added to the first's.
    ctx = ClipRecorder();
    view->setClippingToBounds(false);
    fw::Director::getInstance()->drawScene(ctx);
    EXPECT_EQ(ctx.events, std::vector<std::string>{"rect"});
}

TEST_F(ScrollViewTest, UnscheduleAllSelectorsStopsTheSlowDown) {
    view->setDirection(ScrollViewDirection::Horizontal);
    down(95, 50);
    move(65, 50);
    up(65, 50);
    // The release left a fling pending, and no frame has run yet; cancelling it here must keep the
    // offset still.
    view->unscheduleAllSelectors();
    const Point at = view->getContentOffset();
    frames(5);
    EXPECT_EQ(view->getContentOffset(), at);
}

}  // namespace
