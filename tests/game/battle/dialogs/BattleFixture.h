// A real battle on the generated assets, started as the quick start does:
// the level and difficulty set, the first open general and the first four
// open soldier types chosen, the battle prepared and entered through
// Util::doGoLoading. The data folder is fresh for every test; the online
// service points at a closed local port, so submissions are only logged.
// Skipped when the asset generator has not run in this build.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/app/Util.h"
#include "game/battle/hud/GameHUDLayer.h"
#include "game/battle/scene/MainGameLayer.h"
#include "game/battle/units/Actor.h"
#include "game/data/DataModel.h"
#include "game/data/KeyString.h"
#include "game/online/CCHttpClient.h"
#include "game/online/CCMyComm.h"
#include "game/online/HttpRequestLog.h"
#include "game/online/UserLogUtil.h"
#include "game/persistence/MyDbUtil.h"
#include "platform/app/Application.h"
#include "platform/app/Director.h"
#include "platform/base/Clock.h"
#include "platform/base/Random.h"
#include "platform/base/Ref.h"
#include "platform/base/Settings.h"
#include "platform/input/KeypadDispatcher.h"
#include "platform/input/TouchDispatcher.h"
#include "platform/io/FileUtils.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/scene/TextureCache.h"
#include "support/TestSupport.h"

namespace battletest {

// Every game singleton a battle touches, gone.
inline void destroyGameSingletons() {
    Util::destroyUtil();
    DataModel::destroyModel();
    MyDbUtil::destroyMyDbUtil();
    KeyString::destroyKeyString();
    UserLogUtil::destroyInstance();
    CCMyComm::resetForTests();
}

class BattleTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string root = swtest::binaryDir() + "/assets";
        if (!std::filesystem::exists(root + "/config/level1.xml")) {
            GTEST_SKIP() << "generated assets not found under " << root;
        }
        destroyGameSingletons();
        fw::Director::getInstance()->reset();
        fw::FileUtils::getInstance().reset();
        fw::FileUtils::getInstance().setAssetsRoot(root);
        fw::FileUtils::getInstance().setWritablePath(data.path());
        fw::Settings::instance().reset();
        fw::Settings::instance().set("net.main_host", "http://127.0.0.1:9");
        fw::Clock::useVirtual(1'700'000'000'000);
        fw::Random::seed(7);
        fw::Application::clearMessageBoxLog();
        HttpRequestLog::instance().clear();
        KeyString::init("en");
        model = DataModel::getModel();
        util = Util::getUtil();
    }

    void TearDown() override {
        if (!model) return;
        fw::TouchDispatcher::getInstance()->cancelAllTouches();
        fw::Director::getInstance()->reset();
        fw::TouchDispatcher::getInstance()->removeAllDelegates();
        fw::KeypadDispatcher::getInstance()->removeAllDelegates();
        fw::AutoreleasePool::drainCurrent();
        CCHttpClient::destroyInstance();
        destroyGameSingletons();
        fw::AutoreleasePool::drainCurrent();
        fw::TextureCache::getInstance()->reset();
        fw::SpriteFrameCache::getInstance()->removeSpriteFrames();
        fw::FileUtils::getInstance().reset();
        fw::Settings::instance().reset();
        fw::Clock::useReal();
    }

    // Chooses the first open general and the first four open soldier types.
    void chooseUnits() {
        model->selectSoldiers.clear();
        for (MyGeneralAttribute* g : model->generals) {
            if (g->lock != 2) {
                model->selectGeneral = g;
                break;
            }
        }
        for (MySoliderAttribute* s : model->soldiers) {
            if (s->lock != 2 && model->selectSoldiers.size() < 4) model->selectSoldiers.pushBack(s);
        }
    }

    // The battle of `level` on `difficulty`, running after one frame.
    ::testing::AssertionResult startBattle(int level, int difficulty) {
        model->currentLevel = level;
        model->difficulty = difficulty;
        chooseUnits();
        util->doGoLoading(nullptr);
        frames(1);
        if (!model->gameLayer || !model->hudLayer) return ::testing::AssertionFailure() << "no battle scene";
        return ::testing::AssertionSuccess();
    }

    // Frames of 1/60 s.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) fw::Director::getInstance()->step(1.0f / 60.0f);
    }

    // The general on the field, or null.
    [[nodiscard]] Actor* general() const {
        for (fw::Node* node : model->myActors) {
            auto* actor = dynamic_cast<Actor*>(node);
            if (actor && actor->type == Actor::kTypeGeneral && actor->state != Actor::kStateDead)
                return actor;
        }
        return nullptr;
    }

    // The general falls; the frames after it let the HUD raise the result.
    void loseBattle() {
        Actor* lord = general();
        ASSERT_NE(lord, nullptr);
        lord->hitPoints = 0;
        frames(3);
    }

    // Runs the battle until an enemy is on the field (false after a minute).
    bool untilEnemies() {
        for (int i = 0; i < 60 * 60 && model->enemies.empty(); ++i) frames(1);
        return !model->enemies.empty();
    }

    // Reasons of the stored diamond gains, oldest first.
    [[nodiscard]] std::vector<std::string> gainReasons() const {
        std::vector<std::string> out;
        if (auto rows = model->dbUtil->getAddRecords()) {
            for (const ConsumerRecords* row : *rows) out.push_back(row->content);
        }
        return out;
    }

    swtest::TempDir data;
    DataModel* model = nullptr;
    Util* util = nullptr;
};

}  // namespace battletest
