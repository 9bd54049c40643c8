// Screen changes: the next level after a won or lost battle, the checks
// before a battle starts, and back navigation by screen and opening button.
#include <gtest/gtest.h>

#include "game/battle/dialogs/DialogBattleFixture.h"
#include "platform/scene/Scene.h"

namespace battletest {
namespace {

class Navigation : public BattleTest {
protected:
    [[nodiscard]] static const fw::Application::MessageBox* lastBox() {
        const auto& log = fw::Application::messageBoxLog();
        return log.empty() ? nullptr : &log.back();
    }
    // A pressed button of the screen `tag` sits on.
    [[nodiscard]] static fw::RefPtr<fw::Node> button(int tag) {
        fw::RefPtr<fw::Node> node = fw::Node::create();
        node->setTag(tag);
        return node;
    }
};

TEST_F(Navigation, NextLevelOnlyAfterAPassedLevelAndNeverBeyondFifteen) {
    struct Case {
        int level, passed;
        int next;
    };
    const Case cases[] = {
        {15, 15, 15},  // won the last level: it is loaded again
        {3, 2, 3},     // lost (not passed): the same level
        {3, 3, 4},     // won
        {2, 9, 3},     // replaying a passed level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " passed " << c.passed);
        ASSERT_TRUE(enterBattle(c.level, 2));
        model->passedHurdle = c.passed;
        model->updateGlob();
        util->doGoNextLevel(nullptr);
        ASSERT_TRUE(waitForBattle());
        EXPECT_EQ(model->currentLevel, c.next);
        EXPECT_EQ(model->selectGeneral->currentHp, 0);
        EXPECT_EQ(model->sceneType, 5);
        ASSERT_NE(model->currentLevelAttr, nullptr);
        EXPECT_EQ(model->currentLevelAttr->currentWaveIndex, 0);
    }
}

TEST_F(Navigation, BattleNeedsAGeneralAndFourSoldiers) {
    model->currentLevel = 1;
    // The message box speaks the player's language.
    model->language = 1;
    util->doGoGame(nullptr);
    ASSERT_NE(lastBox(), nullptr);
    EXPECT_EQ(lastBox()->text, "请先选择主将");
    EXPECT_EQ(lastBox()->title, "提示");
    EXPECT_EQ(model->sceneType, 3);
    model->language = 0;
    util->doGoGame(nullptr);
    ASSERT_NE(lastBox(), nullptr);
    EXPECT_EQ(lastBox()->text, "Choose your general first.");
    EXPECT_EQ(lastBox()->title, "Note");

    chooseUnits();
    model->selectSoldiers.popBack();
    fw::Application::clearMessageBoxLog();
    util->doGoLoading(nullptr);  // refused silently
    EXPECT_EQ(lastBox(), nullptr);
    EXPECT_EQ(model->sceneType, 3);
    util->doGoGame(nullptr);
    ASSERT_NE(lastBox(), nullptr);
    EXPECT_EQ(lastBox()->text, "Choose four soldier types.");
    EXPECT_EQ(lastBox()->title, "Note");
    EXPECT_EQ(model->sceneType, 4);
    EXPECT_EQ(model->gameLayer, nullptr);
}

TEST_F(Navigation, ALevelWhoseMapCannotBeLoadedIsNotEntered) {
    model->currentLevel = 1;
    chooseUnits();
    util->prepareBattle();
    model->currentLevelAttr->mapName = "map/missing.tmx";
    util->doGoGame(nullptr);
    frames(1);
    ASSERT_NE(lastBox(), nullptr);
    EXPECT_EQ(lastBox()->text, "The level's map cannot be loaded.");
    EXPECT_EQ(model->gameLayer, nullptr);
    EXPECT_EQ(model->sceneType, 1);  // nothing to stay on: the menu

    util->doGoChooseSolider(nullptr);  // asked from a screen: it stays there
    frames(1);
    util->doGoGame(nullptr);
    frames(1);
    EXPECT_EQ(model->gameLayer, nullptr);
    EXPECT_EQ(model->sceneType, 4);
}

TEST_F(Navigation, BackFollowsTheScreenAndTheButtonThatOpenedIt) {
    struct Case {
        int screen, fromTag, equipFromTag;
        int pressedTag;  // -1: the device's back key (no node)
        int to;
    };
    const Case cases[] = {
        {1, 1, 1, -1, 1},  {5, 1, 1, -1, 5}, {2, 1, 1, -1, 1}, {8, 1, 1, -1, 1}, {42, 1, 1, -1, 1},
        {3, 1, 1, -1, 2},  {4, 1, 1, -1, 3}, {6, 3, 3, -1, 3}, {6, 4, 4, -1, 4}, {6, 2, 2, -1, 2},
        {6, 7, 4, -1, 4},  {6, 7, 9, -1, 6}, {6, 9, 9, -1, 6}, {7, 1, 1, 7, 1},  {7, 4, 4, 7, 4},
        {7, 6, 4, 7, 6},   // back from the shop to the equipment screen ...
        {7, 6, 4, -1, 7},  // ... but not with the back key (no button tag)
        {11, 1, 1, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen << " from " << c.fromTag);
        chooseUnits();  // the level select forgets the choice
        model->sceneType = c.screen;
        model->fromTag = c.fromTag;
        model->equipFromTag = c.equipFromTag;
        fw::RefPtr<fw::Node> pressed = c.pressedTag >= 0 ? button(c.pressedTag) : nullptr;
        util->doGoBack(pressed.get());
        EXPECT_EQ(model->sceneType, c.to);
    }
    // The shop's back button (tag 7) keeps the equipment screen's first opener.
    model->sceneType = 7;
    model->fromTag = 6;
    model->equipFromTag = 4;
    util->doGoBack(button(7).get());
    EXPECT_EQ(model->equipFromTag, 4);
    util->doGoBack(nullptr);
    EXPECT_EQ(model->sceneType, 4);
}

TEST_F(Navigation, LevelSelectForgetsTheChoiceAndTheSavedBattle) {
    chooseUnits();
    util->doGoLevel(nullptr);
    EXPECT_EQ(model->sceneType, 2);
    EXPECT_EQ(model->selectGeneral, nullptr);
    EXPECT_TRUE(model->selectSoldiers.empty());
    EXPECT_EQ(model->runningData, nullptr);
    frames(1);
    fw::Scene* running = fw::Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    ASSERT_EQ(running->getChildrenCount(), 1u);
    EXPECT_STREQ(running->getChildren().at(0)->kind(), "LevelLayer");
}

}  // namespace
}  // namespace battletest
