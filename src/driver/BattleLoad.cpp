/*
 * Keeps a battle at a steady load by writing straight into the shared DataModel and spawning
 * through Util. A battle must already be running, as placeUnits needs its map and spawn its game
 * layer and a first route. The waves are silenced and the player's units placed through static
 * calls, while fill and topUp work on an instance, which holds the target count and one troop
 * record reused for every spawn.
 */
#include "driver/BattleLoad.h"

#include <algorithm>
#include <vector>

#include "game/app/Util.h"
#include "game/battle/scene/MainGameLayer.h"
#include "game/battle/units/Actor.h"
#include "game/data/DataModel.h"
#include "game/records/LevelAttribute.h"
#include "game/records/PathNodes.h"

namespace driver {

namespace {

// A billion is exact as a float (1953125 times 512), so hitPoints starts equal to maxHitPoints.
constexpr int kTough = 1'000'000'000;
constexpr int kEnemyTypes = 7;

void makeTough(fw::Node* node) {
    auto* unit = static_cast<Actor*>(node);
    unit->maxHitPoints = kTough;
    unit->hitPoints = static_cast<float>(kTough);
}

bool hasPointAt(const DataModel& model, const fw::Point& tile) {
    for (fw::Ref* ref : model.pointNodes) {
        if (static_cast<PointNode*>(ref)->tile == tile) return true;
    }
    return false;
}

// Soldier points beside the lanes, from the general's end on, until the map
// holds `wanted` of them (the first part of every lane stays a walk).
void addSoldierPoints(DataModel& model, int wanted) {
    // Free points the map already has count towards the wanted number, so a second call adds none
    // while enough are free.
    int free = 0;
    for (fw::Ref* ref : model.pointNodes)
        free += static_cast<PointNode*>(ref)->kind == PointNode::kSoldierFree;
    for (const auto& [route, big] : model.bigPaths) {
        for (const auto& [laneId, lane] : static_cast<BigPathNode*>(big)->lanes) {
            const std::vector<WayPoint*> wayPoints = lane->wayPoints.snapshot();
            for (auto it = wayPoints.rbegin(); it != wayPoints.rend(); ++it) {
                // The point lies two tiles off the lane in y: a way point at (10, 5) gives (10,
                // 3), while one at (10, 1) gives a negative y and is skipped, as is a tile that
                // already has a point.
                const fw::Point tile = (*it)->getPosition() + fw::Point{0, -2};
                if (free >= wanted || tile.y < 0 || hasPointAt(model, tile)) continue;
                model.pointNodes.pushBack(PointNode::create(tile, PointNode::kSoldierFree));
                ++free;
            }
        }
    }
}

}  // namespace

// Zero or a negative request becomes one enemy.
BattleLoad::BattleLoad(int enemies) : troop_(TroopNode::create()), enemies_(std::max(1, enemies)) {
    troop_->rate = 1;
    troop_->count = 1 << 30;
}

BattleLoad::~BattleLoad() = default;

bool BattleLoad::battleRunning() { return MainGameLayer::current() != nullptr; }

void BattleLoad::silenceWaves() {
    LevelAttribute* level = DataModel::getModel()->currentLevelAttr.get();
    if (!level || !level->waveArray) return;
    // A troop whose genCount equals its count has nothing left to send, and a wave marked as shown
    // with its dialogs dropped has none to open.
    for (Wave* wave : *level->waveArray) {
        wave->dramaShown = true;
        wave->dialogs.reset();
        if (!wave->troops) continue;
        for (TroopNode* troop : *wave->troops) troop->genCount = troop->count;
    }
}

void BattleLoad::placeUnits() {
    DataModel& model = *DataModel::getModel();
    Util& util = *Util::getUtil();
    MainGameLayer* map = MainGameLayer::current();
    addSoldierPoints(model, kSoldiers);
    model.gold = kTough;
    int soldiers = 0, resources = 0;
    // Taken after addSoldierPoints so that the new points are in it; walking a copy keeps the loop
    // valid if placing a unit alters the list.
    const std::vector<fw::Ref*> points = model.pointNodes.snapshot();
    for (fw::Ref* ref : points) {
        auto* point = static_cast<PointNode*>(ref);
        const fw::Point at = util.PostionFromTile(point->tile);
        if (point->kind == PointNode::kSoldierFree && soldiers < kSoldiers) {
            // The chosen types take turns, so 20 soldiers are five of each of the first four.
            MySoliderAttribute* type = model.selectSoldiers.at(static_cast<std::size_t>(soldiers % 4));
            util.addMySolider(at, type->id, map);
            ++soldiers;
        } else if (point->kind == PointNode::kResourceFree && resources < kResources) {
            util.addMyResource(at, model.resourceAttr->id, map);
            ++resources;
        }
    }
    for (fw::Node* unit : model.myActors) makeTough(unit);
}

void BattleLoad::spawn() {
    DataModel& model = *DataModel::getModel();
    // The remainder is taken before the 1 is added, so ids run 1 to 7 and then start at 1 again.
    troop_->id = 1 + next_++ % kEnemyTypes;
    Util::getUtil()->addEnemy(mapNodeOf(model.gameLayer), model.bigPaths.begin()->first, troop_.get());
}

void BattleLoad::topUp() {
    // The loop ends only if spawning makes the enemies list grow.
    const auto count = static_cast<std::size_t>(enemies_);
    while (DataModel::getModel()->enemies.size() < count) spawn();
}

void BattleLoad::fill(const std::function<void(int)>& frames) {
    // 200 enemies make groups of 10; below 40 the group is 1, so frames run after every enemy.
    const int group = std::max(1, enemies_ / 20);
    for (int i = 0; i < enemies_; ++i) {
        spawn();
        if (i % group == group - 1) frames(30);
    }
    for (int i = 0; i < 30 * 60; ++i) {
        topUp();
        frames(1);
    }
    // The last frame may have killed some, so the field is filled once more before returning.
    topUp();
}

}  // namespace driver
