// The help pager's arrows and dots, the help sheet released by the back
// key, and the about screen's credit roll under a finger.
#include <gtest/gtest.h>

#include "game/screens/ScreensFixture.h"
#include "game/screens/help/AboutLayer.h"
#include "game/screens/help/HelpLayer.h"
#include "game/screens/menu/MenuLayer.h"
#include "platform/base/Log.h"
#include "platform/scene/TextureCache.h"

namespace screentest {
namespace {

// Exercises the help pager, the release of the help sheet and the about screen's credit roll by
// calling the layers' own handlers and stepping frames by hand. Whatever a handler leaves for
// later, such as the switch to the menu, shows only after the next frames() call, so the order of
// handler, check and frame is part of each test. The credit roll is measured in whole ticks, which
// lets exact offsets be expected.
class HelpAndAbout : public ScreensTest {};

TEST_F(HelpAndAbout, ArrowsAndMarkerFollowThePage) {
    HelpLayer* help = show(HelpLayer::create());
    ASSERT_NE(help, nullptr);
    ASSERT_NE(help->getLeftArrow(), nullptr);
    ASSERT_NE(help->getRightArrow(), nullptr);
    ASSERT_EQ(help->getDots().size(), 3u);
    struct Step {
        void (HelpLayer::*press)(fw::Ref*);
        int page;
        bool left, right;
    };
    // One layer walks through all the steps, so each row starts from the page the row before it
    // left: 0, 1, 2, 2, 1. The repeated 0 and 2 are presses past either end, which must not wrap
    // around.
    const Step steps[] = {
        {&HelpLayer::onLeftClick, 0, false, true},  // nothing left of the first page
        {&HelpLayer::onRightClick, 1, true, true},  {&HelpLayer::onRightClick, 2, true, false},
        {&HelpLayer::onRightClick, 2, true, false}, {&HelpLayer::onLeftClick, 1, true, true},
    };
    for (const Step& s : steps) {
        (help->*s.press)(nullptr);
        frames(2);
        SCOPED_TRACE(testing::Message() << "page " << s.page);
        EXPECT_EQ(help->getCurrentPage(), s.page);
        EXPECT_EQ(help->getLeftArrow()->isVisible(), s.left);
        EXPECT_EQ(help->getRightArrow()->isVisible(), s.right);
        // The marker is compared with the dot itself, so the check holds whatever the spacing of
        // the dots.
        EXPECT_FLOAT_EQ(help->getMarker()->getPosition().x, help->getDots()[s.page]->getPosition().x);
    }
}

TEST_F(HelpAndAbout, BackKeyOnHelpOpensTheMenuAndReleasesTheHelpSheet) {
    HelpLayer* help = show(HelpLayer::create());
    ASSERT_TRUE(fw::SpriteFrameCache::getInstance()->hasSpriteFrame("help-guide-normal.png"));
    help->keyBackClicked();
    frames(1);
    EXPECT_NE(running<MenuLayer>(), nullptr);
    EXPECT_FALSE(fw::SpriteFrameCache::getInstance()->hasSpriteFrame("help-guide-normal.png"));
}

TEST_F(HelpAndAbout, TheHelpKeepsItsPicturesUntilItHasLeftThenItsTextureGoesToo) {
    HelpLayer* help = show(HelpLayer::create());
    fw::SpriteFrameCache* cache = fw::SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->hasSpriteFrame("help-bg (2).png"));
    help->keyBackClicked();
    // Still on stage until the switch: a page the pager makes now (the
    // player scrolled just before) finds its pictures.
    EXPECT_TRUE(cache->hasSpriteFrame("help-bg (2).png"));
    help->onRightClick(nullptr);
    // Capturing starts after the click and ends with the test, so it covers the frame in which the
    // switch to the menu happens.
    fw::LogCapture log;
    frames(1);
    EXPECT_FALSE(log.has("Kit", "not in the frame cache"));
    EXPECT_NE(running<MenuLayer>(), nullptr);
    EXPECT_FALSE(cache->hasSpriteFrame("help-bg (2).png"));
    EXPECT_EQ(fw::TextureCache::getInstance()->textureForKey("image/help.pvr.ccz"), nullptr);
}

TEST_F(HelpAndAbout, CreditRowHeights) {
    struct Case {
        std::vector<std::string> rows;
        float height;
    };
    // A plain row counts 30, a row starting with '-' 50, and a line break inside a row adds 50. So
    // "-Head\ning" with "x" gives 50 + 50 + 30 = 130.
    const Case cases[] = {
        {{}, 0}, {{"Ada"}, 30}, {{"-Team"}, 50}, {{"two\nlines"}, 80}, {{"-Head\ning", "x"}, 130},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(AboutLayer::getFinalHeight(c.rows), c.height);
}

TEST_F(HelpAndAbout, AFingerStopsTheRollAndDragsTheColumn) {
    AboutLayer* about = show(AboutLayer::create());
    ASSERT_NE(about->getList(), nullptr);
    const std::vector<std::string> rows = about->initLabelArr();
    EXPECT_EQ(rows.size(), 22u);
    EXPECT_EQ(rows[20].find("%s"), std::string::npos) << "the version is filled in";
    auto y = [about] { return about->getList()->getPosition().y; };
    const float start = y();
    frames(10);
    EXPECT_FLOAT_EQ(y(), start + 10);  // one design unit a tick
    down(400, 240);
    frames(10);
    EXPECT_FLOAT_EQ(y(), start + 10);
    move(430, 200);
    // The finger went from y 240 to 200, so the column drops 40 from start + 10 to start - 30; the
    // 30 units sideways count for nothing.
    EXPECT_FLOAT_EQ(y(), start - 30);  // only the vertical part
    up(430, 200);
    // Lifting the finger lets the roll go on from where the drag left it: five ticks take start -
    // 30 to start - 25.
    frames(5);
    EXPECT_FLOAT_EQ(y(), start - 25);
}

}  // namespace
}  // namespace screentest
