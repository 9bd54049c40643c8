// The welcome screen: the loading steps, the story on the very first start
// only, its timing, and the skip button that releases the story's sheet.
#include <gtest/gtest.h>

#include "game/screens/ScreensFixture.h"
#include "game/screens/menu/MenuLayer.h"
#include "game/screens/welcome/WelcomeLayer.h"

namespace screentest {
namespace {

class Welcome : public ScreensTest {
protected:
    // A start of the app on the fixture's data folder, run through the
    // loading steps; the welcome screen if it is still running then (it
    // shows the story), null when it has given way to the menu.
    WelcomeLayer* start() {
        restartApp();
        show(WelcomeLayer::create());
        EXPECT_TRUE(runUntil(
            [] {
                WelcomeLayer* welcome = running<WelcomeLayer>();
                return !welcome || welcome->isDone();
            },
            5.0f));
        model = DataModel::hasModel() ? DataModel::getModel() : nullptr;
        return running<WelcomeLayer>();
    }
    static int storedStarts() {
        fw::RefPtr<GameCount> count = MyDbUtil::getMyDbUtil()->getGameCount();
        return count ? count->startTimes : 0;
    }
    static void seconds(float s) { frames(static_cast<int>(s * 60)); }
};

TEST_F(Welcome, FirstStartShowsTheWholeStoryThenTheMenuAndASecondStartDoesNot) {
    WelcomeLayer* welcome = start();
    ASSERT_NE(welcome, nullptr);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(welcome->getStartCount(), 1);
    EXPECT_FLOAT_EQ(welcome->getProgress(), 100.0f);
    ASSERT_TRUE(welcome->isStoryShown());
    EXPECT_EQ(welcome->getRowCount(), 10);  // English: ten rows

    seconds(5.5f);
    EXPECT_EQ(welcome->getRowsShown(), 5);  // one row a second
    seconds(9.0f);                          // all rows shown, 14.5 s in
    ASSERT_EQ(running<WelcomeLayer>(), welcome) << "the menu opened before the story's 15 seconds";
    EXPECT_EQ(welcome->getRowsShown(), 10);
    seconds(2.0f);
    EXPECT_NE(running<MenuLayer>(), nullptr);
    EXPECT_EQ(model->sceneType, 1);

    EXPECT_EQ(start(), nullptr) << "the second start still shows the welcome screen";
    EXPECT_NE(running<MenuLayer>(), nullptr);
    EXPECT_EQ(storedStarts(), 2);
}

TEST_F(Welcome, SkipOpensTheMenuAtOnceAndReleasesTheStorySheet) {
    WelcomeLayer* welcome = start();
    ASSERT_NE(welcome, nullptr);
    ASSERT_TRUE(welcome->isStoryShown());
    ASSERT_TRUE(fw::SpriteFrameCache::getInstance()->hasSpriteFrame("story-plot.png"));
    auto* skipMenu = welcome->getChildByTag(WelcomeLayer::kSkipMenuTag);
    ASSERT_NE(skipMenu, nullptr);
    ASSERT_EQ(skipMenu->getChildrenCount(), 1u);
    press(dynamic_cast<fw::MenuItem*>(skipMenu->getChildren().front()));
    frames(1);
    EXPECT_NE(running<MenuLayer>(), nullptr);
    EXPECT_FALSE(fw::SpriteFrameCache::getInstance()->hasSpriteFrame("story-plot.png"));
    EXPECT_EQ(fw::TextureCache::getInstance()->textureForKey(WelcomeLayer::kStoryTexture), nullptr);
    // The other sheets stay for the screens that follow.
    EXPECT_TRUE(fw::SpriteFrameCache::getInstance()->hasSpriteFrame("level-icon.png"));
}

}  // namespace
}  // namespace screentest
