// The battle fixture with what the HUD and skill tests add: fingers on the
// screen, where nodes and map points are on it, the placement points, bare
// units standing where a test puts them, and the general's skills.
#pragma once

#include <gtest/gtest.h>

#include "game/app/Util.h"
#include "game/battle/hud/GameHUDLayer.h"
#include "game/battle/scene/MainGameLayer.h"
#include "game/battle/units/Actor.h"
#include "game/data/DataModel.h"
#include "game/records/PathNodes.h"
#include "platform/app/Director.h"
#include "platform/input/TouchDispatcher.h"
#include "support/BattleFixture.h"

namespace hudtest {

class HudFixture : public swtest::BattleFixture {
protected:
    // The level's battle (difficulty 1), with `gold` of battle money (the
    // level's own when negative).
    void start(int level, int gold = -1) {
        ASSERT_TRUE(startBattle(level));
        map = MainGameLayer::current();
        hud = GameHUDLayer::current();
        ASSERT_NE(hud, nullptr);
        if (gold >= 0) hud->updateResources(gold - model->gold);
        // The first wave's story would stop the clock; these tests are
        // about the HUD, so it counts as read.
        if (model->currentWave) model->currentWave->dramaShown = true;
        frames(1);
        ASSERT_EQ(model->gameState, 1);
    }

    static fw::TouchDispatcher* fingers() { return fw::TouchDispatcher::getInstance(); }
    static void down(const fw::Point& p) { fingers()->touchDown(0, p); }
    static void move(const fw::Point& p) { fingers()->touchMove(0, p); }
    static void up(const fw::Point& p) { fingers()->touchUp(0, p); }
    static void tap(const fw::Point& p) {
        down(p);
        up(p);
    }
    // Moves the finger from `from` to `to` in `steps` even moves.
    static void moveTo(const fw::Point& from, const fw::Point& to, int steps = 4) {
        for (int i = 1; i <= steps; ++i)
            move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    }
    static void drag(const fw::Point& from, const fw::Point& to) {
        down(from);
        moveTo(from, to);
        up(to);
    }

    [[nodiscard]] static float timeScale() {
        return fw::Director::getInstance()->getScheduler()->getTimeScale();
    }
    // Where a node is on the screen.
    [[nodiscard]] static fw::Point screenOf(const fw::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    [[nodiscard]] fw::Point screenOfMapPoint(const fw::Point& mapPoint) const {
        return map->convertToWorldSpace(mapPoint);
    }
    // The centre of a placement point's tile (map pixels).
    [[nodiscard]] fw::Point centreOf(const PointNode* point) const {
        return util->PostionFromTile(point->tile);
    }
    // The first point of `kind`, with the view centred on it so that a
    // finger reaches it.
    PointNode* firstPoint(int kind) {
        for (fw::Ref* ref : model->pointNodes) {
            auto* point = static_cast<PointNode*>(ref);
            if (point->kind != kind) continue;
            map->setViewpointCenter(centreOf(point));
            return point;
        }
        return nullptr;
    }
    // A bare unit of the type at a map point, on the map and in its list.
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

    MainGameLayer* map = nullptr;  // held by the scene
    GameHUDLayer* hud = nullptr;   // held by the scene
};

}  // namespace hudtest
