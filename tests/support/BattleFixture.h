// A battle on the generated assets, for tests of the fight: a fresh data
// folder, the virtual clock, a seeded random source, the game data loaded
// from the real attributes file, and helpers that prepare a level as the
// loading screen does and run it frame by frame. A test can put its own
// level files and maps in front of the real ones (`fixture`), so timing and
// geometry rules are shown on small maps made by the test.
//
// Header-only; tests that use it link swgame. Skips the test when the asset
// generator has not run in this build.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "game/app/Util.h"
#include "game/battle/hud/GameHUDLayer.h"
#include "game/battle/scene/MainGameLayer.h"
#include "game/battle/scene/MainGameScene.h"
#include "game/battle/units/Actor.h"
#include "game/data/DataModel.h"
#include "game/data/KeyString.h"
#include "game/online/CCHttpClient.h"
#include "game/persistence/MyDbUtil.h"
#include "game/records/PathNodes.h"
#include "game/security/DataSecurity.h"
#include "platform/app/Director.h"
#include "platform/base/Clock.h"
#include "platform/base/Random.h"
#include "platform/base/Settings.h"
#include "platform/input/KeypadDispatcher.h"
#include "platform/input/TouchDispatcher.h"
#include "platform/io/FileUtils.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/scene/TextureCache.h"
#include "platform/sched/Scheduler.h"
#include "support/TestSupport.h"

namespace swtest {

class BattleFixture : public ::testing::Test {
protected:
    static constexpr std::int64_t kStartMillis = 1'700'000'000'000;
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        assetsRoot = binaryDir() + "/assets";
        if (!std::filesystem::exists(assetsRoot + "/config/attributes.xml"))
            GTEST_SKIP() << "generated assets not found under " << assetsRoot;
        destroySingletons();
        fw::Director::getInstance()->reset();
        fw::Director::getInstance()->setWinSize(fw::Size{800, 480});
        fw::FileUtils& files = fw::FileUtils::getInstance();
        files.reset();
        files.setAssetsRoot(assetsRoot);
        files.addSearchPath(fixture.path(), true);
        files.setWritablePath(data.path());
        fw::Settings::instance().unset("lang");
        fw::Clock::useVirtual(kStartMillis);
        fw::Random::seed(7);
        // The application's start switches on the descrambling of images.
        fw::TextureCache::getInstance()->setDescrambler(DataSecurity::imageDescrambler());
        fw::TextureCache::getInstance()->setDescrambling(true);
        KeyString::init("en");
        model = DataModel::getModel();
        util = Util::getUtil();
    }

    void TearDown() override {
        settleRequests();
        fw::TouchDispatcher::getInstance()->cancelAllTouches();
        fw::Director::getInstance()->reset();
        fw::TouchDispatcher::getInstance()->removeAllDelegates();
        fw::KeypadDispatcher::getInstance()->removeAllDelegates();
        fw::AutoreleasePool::drainCurrent();
        destroySingletons();
        fw::AutoreleasePool::drainCurrent();
        fw::TextureCache::getInstance()->reset();
        fw::SpriteFrameCache::getInstance()->removeSpriteFrames();
        fw::FileUtils::getInstance().reset();
        fw::Clock::useReal();
    }

    // Lets the requests a test started (the diamond sync, score
    // submissions; nothing listens on the service's port) come back and be
    // dispatched, so none is still in a transfer when the process ends.
    static void settleRequests() {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (CCHttpClient::getInstance()->getPendingCount() > 0 && Clock::now() < deadline) {
            fw::Director::getInstance()->getScheduler()->update(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    static void destroySingletons() {
        // Requests still queued or in flight (the diamond sync, score
        // submissions) end with the client.
        CCHttpClient::destroyInstance();
        Util::destroyUtil();
        DataModel::destroyModel();
        MyDbUtil::destroyMyDbUtil();
        KeyString::destroyKeyString();
    }

    // A scrambled configuration file (a level) in front of the real ones.
    void writeConfig(const std::string& name, std::string xml) {
        DataSecurity::getDataSecurity()->fileDecryBuf(xml.data(), xml.size());
        std::filesystem::create_directories(std::filesystem::path(fixture.file(name)).parent_path());
        writeFile(fixture.file(name), xml);
    }
    // A plain map in front of the real ones, with the real tile set beside it.
    void writeMap(const std::string& name, const std::string& tmx) {
        std::filesystem::create_directories(fixture.file("map"));
        writeFile(fixture.file("map/" + name), tmx);
        std::filesystem::copy_file(assetsRoot + "/map/tiles.png", fixture.file("map/tiles.png"),
                                   std::filesystem::copy_options::skip_existing);
    }

    // The loading screen's preparation for `level` on `difficulty` with the
    // first open general and the first four open soldier types.
    void prepare(int level, int difficulty) {
        model->currentLevel = level;
        model->difficulty = difficulty;
        model->runningData = nullptr;
        chooseUnits();
        model->calcuAttriData(true);
        model->initCurrentLevel();
        fw::SpriteFrameCache* frames = fw::SpriteFrameCache::getInstance();
        frames->addSpriteFramesWithFile("image/map" + std::to_string(level) + ".plist");
        model->initEnemyPool();
        for (const char* sheet : {"image/common.plist", "image/gamepage.plist", "image/setup.plist",
                                  "image/enemy.plist", "image/player.plist"})
            frames->addSpriteFramesWithFile(sheet);
    }

    // Chooses the first open general and the first four open soldier types.
    void chooseUnits() {
        model->selectSoldiers.clear();
        model->selectGeneral = nullptr;
        for (MyGeneralAttribute* g : model->generals) {
            if (g->lock != 2) {
                model->selectGeneral = g;
                break;
            }
        }
        for (MySoliderAttribute* s : model->soldiers)
            if (s->lock != 2 && model->selectSoldiers.size() < 4) model->selectSoldiers.pushBack(s);
    }

    // Builds the battle scene and runs its first frame; false when the
    // scene could not be made.
    bool startBattle(int level, int difficulty = 1) {
        prepare(level, difficulty);
        fw::Scene* scene = MainGameScene::scene();
        if (!scene) return false;
        fw::Director::getInstance()->runWithScene(scene);
        step(0);
        return true;
    }

    static void step(float dt) { fw::Director::getInstance()->step(dt); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) step(kFrame);
    }
    // Runs frames until `done` holds or `seconds` of game time passed.
    template <class F>
    static bool runUntil(F done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) return true;
            step(kFrame);
        }
        return done();
    }

    // The running scene's (first) layer when it is of type L, else null.
    template <class L>
    [[nodiscard]] static L* running() {
        fw::Scene* scene = fw::Director::getInstance()->getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<L*>(scene->getChildren().front());
    }

    [[nodiscard]] MainGameLayer* map() const { return MainGameLayer::current(); }
    // A hit of the general that kills `unit` at once: state 100, still on
    // the map until its next frame.
    void killByAHit(Actor* unit) const {
        Actor* lord = general();
        ASSERT_NE(lord, nullptr);
        lord->attackDamage = 1000000;
        lord->crit = 0;
        unit->addAttrack(lord);
        ASSERT_EQ(unit->state, Actor::kStateDead);
        ASSERT_NE(unit->getParent(), nullptr);
    }
    // The first free point of the kind, as map pixels.
    [[nodiscard]] fw::Point freePoint(int kind) const {
        for (fw::Ref* ref : model->pointNodes) {
            auto* point = static_cast<PointNode*>(ref);
            if (point->kind == kind) return util->PostionFromTile(point->tile);
        }
        ADD_FAILURE() << "no free point of kind " << kind;
        return {};
    }
    [[nodiscard]] Actor* enemy(std::size_t i) const { return static_cast<Actor*>(model->enemies.at(i)); }
    [[nodiscard]] Actor* general() const {
        for (fw::Node* n : model->myActors)
            if (static_cast<Actor*>(n)->type == Actor::kTypeGeneral) return static_cast<Actor*>(n);
        return nullptr;
    }

    std::string assetsRoot;
    TempDir fixture;
    TempDir data;
    DataModel* model = nullptr;
    Util* util = nullptr;
};

}  // namespace swtest
