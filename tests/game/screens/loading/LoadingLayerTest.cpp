// The loading screen: its steps end in the battle of the chosen level, and
// the tip it shows is one of the four tips.
#include <gtest/gtest.h>

#include "game/screens/ScreensFixture.h"
#include "game/screens/loading/LoadingLayer.h"
#include "platform/app/Application.h"
#include "platform/app/Director.h"
#include "platform/scene/Texture2D.h"
#include "platform/scene/TextureCache.h"

namespace screentest {
namespace {

class Loading : public ScreensTest {};

TEST_F(Loading, PreparesTheChosenLevelAndStartsItsBattle) {
    model->currentLevel = 2;
    model->difficulty = 3;
    chooseUnits();
    LoadingLayer* loading = show(LoadingLayer::create());
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(model->sceneType, 10);
    // The last step replaces the screen (and so ends it) with the battle.
    ASSERT_TRUE(runUntil([loading] { return loading->getStep() == 10; }, 3.0f));
    ASSERT_NE(loading->getTip(), nullptr);
    const std::string tip = loading->getTip()->getString();
    bool known = false;
    for (int n = 1; n <= 4; ++n)
        known = known || tip == KeyString::getKeyString()->getValue("tipContent" + std::to_string(n));
    EXPECT_TRUE(known) << tip;
    // Each sheet's picture was decoded in its own step, none is left for
    // the battle's frames.
    for (const char* sheet : {"image/map2.pvr.ccz", "image/common.pvr.ccz", "image/gamepage.pvr.ccz",
                              "image/setup.pvr.ccz", "image/enemy.pvr.ccz", "image/player.pvr.ccz"}) {
        fw::TextureCache* cache = fw::TextureCache::getInstance();
        fw::Texture2D* texture = cache->textureForKey(sheet);
        ASSERT_NE(texture, nullptr) << sheet;
        EXPECT_TRUE(texture->isDecoded()) << sheet;
    }
    frames(8);
    EXPECT_EQ(model->sceneType, 5);
    ASSERT_NE(model->gameLayer, nullptr);
    ASSERT_NE(model->currentLevelAttr, nullptr);
    EXPECT_EQ(model->currentLevel, 2);
    EXPECT_EQ(model->difficulty, 3);
}

// Headless no frame is shown: the battle sheets stay undecoded (until a
// screenshot draws them) and the battle starts all the same.
TEST_F(Loading, WithoutShownFramesLeavesTheSheetsUndecoded) {
    fw::Director* director = fw::Director::getInstance();
    director->setFramesShown(false);
    model->currentLevel = 2;
    chooseUnits();
    LoadingLayer* loading = show(LoadingLayer::create());
    ASSERT_NE(loading, nullptr);
    const bool stepped = runUntil([loading] { return loading->getStep() == 10; }, 3.0f);
    director->setFramesShown(true);
    ASSERT_TRUE(stepped);
    for (const char* sheet : {"image/common.pvr.ccz", "image/gamepage.pvr.ccz", "image/setup.pvr.ccz",
                              "image/enemy.pvr.ccz", "image/player.pvr.ccz"}) {
        fw::Texture2D* texture = fw::TextureCache::getInstance()->textureForKey(sheet);
        ASSERT_NE(texture, nullptr) << sheet;
        EXPECT_FALSE(texture->isDecoded()) << sheet;
    }
    frames(8);
    EXPECT_EQ(model->sceneType, 5);
    ASSERT_NE(model->gameLayer, nullptr);
}

TEST_F(Loading, WithoutFourSoldiersNoBattleStarts) {
    model->currentLevel = 1;
    chooseUnits();
    model->selectSoldiers.popBack();
    LoadingLayer* loading = show(LoadingLayer::create());
    ASSERT_TRUE(runUntil([loading] { return loading->getStep() == 10; }, 3.0f));
    frames(8);
    EXPECT_EQ(model->gameLayer, nullptr);
    EXPECT_EQ(model->sceneType, 4);  // back to the choice of soldiers
    ASSERT_FALSE(fw::Application::messageBoxLog().empty());
    EXPECT_EQ(fw::Application::messageBoxLog().back().text, "Choose four soldier types.");
}

}  // namespace
}  // namespace screentest
