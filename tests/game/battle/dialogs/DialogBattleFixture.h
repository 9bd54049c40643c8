// The battle fixture of the dialog, navigation and score tests: a real
// battle on the generated assets entered the way the game enters it
// (Util::doGoLoading with the first open general and soldiers), the online
// service pointed at a closed local port so that submissions are only
// logged, and helpers to end the battle and read the diamond ledger.
#pragma once

#include <string>
#include <vector>

#include "game/online/CCHttpClient.h"
#include "game/online/CCMyComm.h"
#include "game/online/HttpRequestLog.h"
#include "game/online/UserLogUtil.h"
#include "platform/app/Application.h"
#include "platform/ui/MenuItem.h"
#include "support/BattleFixture.h"

namespace battletest {

class BattleTest : public swtest::BattleFixture {
protected:
    void SetUp() override {
        swtest::BattleFixture::SetUp();
        if (IsSkipped()) return;
        fw::Settings::instance().set("net.main_host", "http://127.0.0.1:9");
        fw::Application::clearMessageBoxLog();
        HttpRequestLog::instance().clear();
        UserLogUtil::destroyInstance();
        CCMyComm::resetForTests();
    }
    void TearDown() override {
        // The battle fixture lets the requests come back, then ends the client.
        UserLogUtil::destroyInstance();
        CCMyComm::resetForTests();
        swtest::BattleFixture::TearDown();
        fw::Settings::instance().unset("net.main_host");
    }

    // The battle of `level` on `difficulty`, entered as the game does and
    // running after one frame.
    ::testing::AssertionResult enterBattle(int level, int difficulty) {
        model->currentLevel = level;
        model->difficulty = difficulty;
        chooseUnits();
        util->doGoLoading(nullptr);
        waitForBattle();
        if (!model->gameLayer || !model->hudLayer) return ::testing::AssertionFailure() << "no battle scene";
        return ::testing::AssertionSuccess();
    }

    // Runs frames through the loading screen until a battle runs (and one
    // frame of it); false when none came within three seconds.
    bool waitForBattle() {
        const bool started =
            runUntil([this] { return model->sceneType == 5 && model->gameLayer && model->hudLayer; }, 3.0f);
        frames(1);
        return started;
    }

    // The general on the field, or null.
    [[nodiscard]] Actor* liveGeneral() const {
        Actor* lord = general();
        return lord && lord->state != Actor::kStateDead ? lord : nullptr;
    }

    // The general falls; the frames after it let the HUD raise the result.
    void loseBattle() {
        Actor* lord = liveGeneral();
        ASSERT_NE(lord, nullptr);
        lord->hitPoints = 0;
        frames(3);
    }

    // A tap anywhere (the open dialog takes it).
    static void tapAnywhere() {
        fw::TouchDispatcher::getInstance()->touchDown(0, {30, 30});
        fw::TouchDispatcher::getInstance()->touchUp(0, {30, 30});
    }

    // The localised name of a picture.
    [[nodiscard]] static std::string localised(const std::string& frame) {
        return Util::getInternationalName(frame);
    }

    // The first visible button under `root` whose normal picture is the
    // frame `name`, or null.
    [[nodiscard]] static fw::MenuItemSprite* findButton(fw::Node* root, const std::string& name) {
        if (!root) return nullptr;
        if (auto* item = dynamic_cast<fw::MenuItemSprite*>(root)) {
            auto* picture = dynamic_cast<fw::Sprite*>(item->getNormalImage());
            if (item->isVisible() && picture &&
                fw::SpriteFrameCache::getInstance()->nameOfSpriteFrame(picture->displayFrame()) == name)
                return item;
        }
        for (fw::Node* child : root->getChildren()) {
            if (fw::MenuItemSprite* found = findButton(child, name)) return found;
        }
        return nullptr;
    }

    // Taps the centre of the button `name` under `root`, as a finger would.
    static ::testing::AssertionResult tapButton(fw::Node* root, const std::string& name) {
        fw::MenuItemSprite* item = findButton(root, name);
        if (!item) return ::testing::AssertionFailure() << "no button " << name;
        const fw::Size& size = item->getContentSize();
        const fw::Point at = item->convertToWorldSpace({size.width / 2, size.height / 2});
        fw::TouchDispatcher::getInstance()->touchDown(0, at);
        fw::TouchDispatcher::getInstance()->touchUp(0, at);
        return ::testing::AssertionSuccess();
    }

    // Runs the battle until an enemy is on the field, reading the wave's
    // story on the way (false after a minute).
    bool untilEnemies() {
        return runUntil(
            [this] {
                if (model->hudLayer && GameHUDLayer::current()->dramaDialog) tapAnywhere();
                return !model->enemies.empty();
            },
            60);
    }

    // Reasons of the stored diamond gains, oldest first.
    [[nodiscard]] std::vector<std::string> gainReasons() const {
        std::vector<std::string> out;
        if (auto rows = model->dbUtil->getAddRecords()) {
            for (const ConsumerRecords* row : *rows) out.push_back(row->content);
        }
        return out;
    }
};

}  // namespace battletest
