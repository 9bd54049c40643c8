/*
 * Checks layers on a running scene: their size and position, when they join and leave touch and
 * key dispatch, and what a colour layer draws. Keys logs each callback as a word, and Fills takes
 * the renderer's place and keeps the rectangles and colours it is given, so the tests compare
 * plain vectors.
 */
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/scene/Layer.h"
#include "platform/scene/LayerColor.h"
#include "platform/scene/RenderContext.h"

namespace {

using fw::Layer;
using fw::TouchMode;

class Keys : public Layer {
public:
    static Keys* create() { return fw::createWithInit<Keys>(); }
    void keyBackClicked() override { log.push_back("back"); }
    void keyMenuClicked() override { log.push_back("menu"); }
    // A different word for each touch callback lets a test tell which touch mode delivered the
    // touch.
    void ccTouchesBegan(const std::vector<fw::Touch*>&) override { log.push_back("touches"); }
    bool ccTouchBegan(fw::Touch*) override {
        log.push_back("touch");
        return true;
    }
    std::vector<std::string> log;
};

class LayerTest : public uitest::UiFixture {};

TEST_F(LayerTest, FillsTheWindowAndIgnoresItsAnchor) {
    fw::Director::getInstance()->setWinSize(fw::Size(1280, 720));
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), fw::Size(1280, 720));
    layer->setPosition(10, 20);
    // If the anchor counted, the origin would shift by a fraction of 1280 x 720; landing on (10,
    // 20) shows that the position alone decides.
    EXPECT_EQ(layer->convertToWorldSpace(fw::Point(0, 0)), fw::Point(10, 20));
}

TEST_F(LayerTest, TouchRegistrationFollowsTheStage) {
    Keys* layer = Keys::create();
    layer->setTouchEnabled(true);
    EXPECT_FALSE(touches()->isStandard(layer));  // not on stage yet
    scene->addChild(layer);
    // Drops the pool's reference from create(), so that the count below shows the lasting owners
    // only.
    fw::AutoreleasePool::drainCurrent();
    EXPECT_EQ(layer->getReferenceCount(), 2u);  // the scene and the dispatcher
    EXPECT_TRUE(touches()->isStandard(layer));
    tap(5, 5);
    // Changing the mode on stage moves the layer from one dispatcher list to the other at once, so
    // the second tap arrives as a single touch.
    layer->setTouchMode(TouchMode::OneByOne);
    EXPECT_TRUE(touches()->isTargeted(layer));
    EXPECT_FALSE(touches()->isStandard(layer));
    tap(5, 5);
    EXPECT_EQ(layer->log, (std::vector<std::string>{"touches", "touch"}));
    // Holds the layer through its removal; without it the last references would go and the checks
    // below would read a freed object.
    fw::RefPtr<Keys> keep(layer);
    layer->removeFromParent();
    EXPECT_FALSE(touches()->isTargeted(layer));
    EXPECT_EQ(layer->getReferenceCount(), 1u);  // the dispatcher let go
}

TEST_F(LayerTest, KeypadReachesEnabledLayersOnStage) {
    Keys* on = Keys::create();
    Keys* off = Keys::create();
    on->setKeypadEnabled(true);
    scene->addChild(on);
    scene->addChild(off);
    fw::KeypadDispatcher::getInstance()->dispatchKeypad(fw::KeypadKey::Back);
    fw::KeypadDispatcher::getInstance()->dispatchKeypad(fw::KeypadKey::Menu);
    on->removeFromParent();
    fw::KeypadDispatcher::getInstance()->dispatchKeypad(fw::KeypadKey::Back);
    // Two entries for three keys: the Back sent after the removal is not heard.
    EXPECT_EQ(on->log, (std::vector<std::string>{"back", "menu"}));
    EXPECT_TRUE(off->log.empty());
}

struct Fills : fw::RenderContext {
    void drawTexture(fw::Texture2D*, const fw::Rect&, bool, const fw::AffineTransform&, const fw::Rect&, bool,
                     bool, fw::Color3B, std::uint8_t) override {}
    void drawColorRect(const fw::AffineTransform& world, const fw::Rect& r, fw::Color4B c) override {
        // Stored in world space, so the layer's position shows up in the rectangle.
        rects.push_back(world.apply(r));
        colors.push_back(c);
    }
    void pushClip(const fw::Rect&) override {}
    void popClip() override {}
    std::vector<fw::Rect> rects;
    std::vector<fw::Color4B> colors;
};

TEST_F(LayerTest, ColorLayerFillsItsRectWithColorAndOpacity) {
    auto* layer = fw::LayerColor::create(fw::Color4B{10, 20, 30, 128}, 50, 40);
    EXPECT_STREQ(layer->kind(), "LayerColor");
    layer->setPosition(5, 6);
    scene->addChild(layer);
    Fills ctx;
    fw::Director::getInstance()->drawScene(ctx);
    layer->setOpacity(64);
    layer->setColor(fw::Color3B{1, 2, 3});
    fw::Director::getInstance()->drawScene(ctx);
    ASSERT_EQ(ctx.rects.size(), 2u);
    EXPECT_EQ(ctx.rects[0], fw::Rect(5, 6, 50, 40));
    EXPECT_EQ(ctx.colors[0], (fw::Color4B{10, 20, 30, 128}));
    // setColor replaces red, green and blue only; the alpha is still the 64 set just before it.
    EXPECT_EQ(ctx.colors[1], (fw::Color4B{1, 2, 3, 64}));
}

}  // namespace
