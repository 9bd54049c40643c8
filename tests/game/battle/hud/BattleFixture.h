// A battle on the generated assets for the HUD and skill tests: the data
// hub on a fresh data folder, the battle sheets loaded, and the map layer
// and HUD of a chosen level in the running 800 x 480 scene, wired as the
// battle scene wires them. Skipped when the asset generator has not run in
// this build.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/app/Util.h"
#include "game/battle/hud/GameHUDLayer.h"
#include "game/battle/map/PathNodes.h"
#include "game/battle/scene/MainGameLayer.h"
#include "game/battle/units/Actor.h"
#include "game/data/DataModel.h"
#include "game/data/KeyString.h"
#include "game/persistence/MyDbUtil.h"
#include "game/security/DataSecurity.h"
#include "platform/app/Director.h"
#include "platform/base/Clock.h"
#include "platform/io/FileUtils.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/scene/TextureCache.h"
#include "support/SceneFixture.h"
#include "support/TestSupport.h"

namespace battletest {

inline void destroyGameSingletons() {
    Util::destroyUtil();
    DataModel::destroyModel();
    MyDbUtil::destroyMyDbUtil();
    KeyString::destroyKeyString();
}

class BattleFixture : public swtest::SceneFixture {
protected:
    static constexpr std::int64_t kStartMillis = 1'700'000'000'000;

    void SetUp() override {
        swtest::SceneFixture::SetUp();
        const std::string root = swtest::binaryDir() + "/assets";
        if (!std::filesystem::exists(root + "/config/attributes.xml")) {
            GTEST_SKIP() << "generated assets not found under " << root;
        }
        destroyGameSingletons();
        fw::FileUtils::getInstance().reset();
        fw::FileUtils::getInstance().setAssetsRoot(root);
        fw::FileUtils::getInstance().setWritablePath(data.path());
        DataSecurity::registerSettings();
        fw::TextureCache::getInstance()->reset();
        fw::TextureCache::getInstance()->setDescrambler(DataSecurity::imageDescrambler());
        fw::TextureCache::getInstance()->setDescrambling(true);
        fw::Clock::useVirtual(kStartMillis);
        KeyString::init("en");
        model = DataModel::getModel();
        util = Util::getUtil();
        for (const char* sheet : {"image/gamepage.plist", "image/enemy.plist", "image/player.plist"}) {
            ASSERT_TRUE(fw::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet)) << sheet;
        }
    }

    void TearDown() override {
        swtest::SceneFixture::TearDown();
        destroyGameSingletons();
        fw::AutoreleasePool::drainCurrent();
        fw::SpriteFrameCache::getInstance()->removeSpriteFrames();
        fw::TextureCache::getInstance()->reset();
        fw::FileUtils::getInstance().reset();
        fw::Clock::useReal();
    }

    // The level's battle with the first open general and the first four
    // open soldier types, as the quick start chooses them, with `gold` of
    // battle money (the level's own when negative).
    void startBattle(int level, int gold = -1) {
        model->currentLevel = level;
        model->difficulty = 1;
        model->selectSoldiers.clear();
        for (MyGeneralAttribute* g : model->generals) {
            if (g->lock != 2 && !model->selectGeneral) model->selectGeneral = g;
        }
        for (MySoliderAttribute* s : model->soldiers) {
            if (s->lock != 2 && model->selectSoldiers.size() < 4) model->selectSoldiers.pushBack(s);
        }
        ASSERT_TRUE(model->selectGeneral);
        ASSERT_EQ(model->selectSoldiers.size(), 4u);
        const std::string mapSheet = "image/map" + std::to_string(level) + ".plist";
        ASSERT_TRUE(fw::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(mapSheet)) << mapSheet;
        model->calcuAttriData(true);
        model->initCurrentLevel();
        model->initEnemyPool();
        if (gold >= 0) model->gold = gold;
        util->dialogPaused = false;
        util->buttonPaused = false;

        map = MainGameLayer::create();
        ASSERT_NE(map, nullptr);
        hud = GameHUDLayer::create();
        ASSERT_NE(hud, nullptr);
        model->sceneType = 5;
        model->gameLayer = map;
        model->hudLayer = hud;
        scene->addChild(map, 1);
        scene->addChild(hud, 1000);
        frames(1);
        ASSERT_EQ(model->gameState, 1);
    }

    [[nodiscard]] static float timeScale() {
        return fw::Director::getInstance()->getScheduler()->getTimeScale();
    }
    // Where a node is on the screen.
    [[nodiscard]] static fw::Point screenOf(const fw::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    // Where a map point is on the screen.
    [[nodiscard]] fw::Point screenOfMapPoint(const fw::Point& mapPoint) const {
        return map->convertToWorldSpace(mapPoint);
    }
    // The centre of a placement point's tile in map pixels.
    [[nodiscard]] fw::Point centreOf(const PointNode* point) const {
        return util->PostionFromTile(point->tile);
    }
    // The first point of `kind`, with the view centred on it so that a
    // finger can reach it.
    PointNode* firstPoint(int kind) {
        for (fw::Ref* ref : model->pointNodes) {
            auto* point = static_cast<PointNode*>(ref);
            if (point->kind != kind) continue;
            map->setViewpointCenter(centreOf(point));
            return point;
        }
        return nullptr;
    }
    // A finger from `from` to `to` in `steps` moves, then lifted.
    void drag(const fw::Point& from, const fw::Point& to, int steps = 4) {
        down(from.x, from.y);
        moveTo(from, to, steps);
        up(to.x, to.y);
    }
    static void moveTo(const fw::Point& from, const fw::Point& to, int steps = 4) {
        for (int i = 1; i <= steps; ++i) {
            const fw::Point at = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
            move(at.x, at.y);
        }
    }
    // A bare unit of the type at a map point, on the map and in its list,
    // with `hp` hit points.
    Actor* addBareUnit(int type, const fw::Point& at, float hp) {
        Actor* unit = fw::createWithInit<Actor>();
        unit->type = type;
        unit->hitPoints = hp;
        unit->maxHitPoints = static_cast<int>(hp);
        unit->setPosition(at);
        map->addChild(unit, 100);
        (type == Actor::kTypeEnemy ? model->enemies : model->myActors).pushBack(unit);
        return unit;
    }
    [[nodiscard]] MySkillAttribute* skillOfType(int attrackType) const {
        for (MySkillAttribute* skill : *model->selectGeneral->skillArray) {
            if (skill->attrackType == attrackType) return skill;
        }
        return nullptr;
    }

    swtest::TempDir data;
    DataModel* model = nullptr;
    Util* util = nullptr;
    MainGameLayer* map = nullptr;  // held by the scene
    GameHUDLayer* hud = nullptr;   // held by the scene
};

}  // namespace battletest
