/*
 * Starts waves and brings units onto the field, fresh or restored. Both ways find the place first,
 * then build the unit and enter it in the model's list, so a failed check leaves neither a unit
 * nor a charge behind. Fresh soldiers and money buildings are paid for; restored ones are not. A
 * restored unit's saved values pass through the type record shared by its kind: they are copied
 * in, and the unit must read them before the next one of that kind is restored.
 */
#include "game/battle/units/UnitFactory.h"

#include "game/battle/map/MapGrid.h"
#include "game/battle/units/Enemy.h"
#include "game/battle/units/Gold.h"
#include "game/battle/units/MyUnits.h"
#include "game/battle/units/Rates.h"
#include "game/data/DataModel.h"
#include "game/records/CopyData.h"
#include "game/records/PathNodes.h"
#include "platform/base/Log.h"

namespace {

constexpr const char* kTag = "Battle";

// Values other than 2 and 3 count as 1.0, so an unexpected difficulty leaves the health unscaled.
float difficultyFactor(int difficulty) {
    switch (difficulty) {
        case 2:
            return 1.2f;
        case 3:
            return 1.5f;
        default:
            return 1.0f;
    }
}

// Puts a pooled enemy of the attribute's type on the layer with its bars.
Enemy* takeFromPool(DataModel* model, EnemyAttribute* attribute, fw::Node* layer) {
    // The cast relies on the pool holding nothing but Enemy objects. A null result means no enemy
    // was to be had, and the callers then add nothing.
    auto* enemy = static_cast<Enemy*>(model->getOneEnemyFromPool(attribute->id));
    if (!enemy) return nullptr;
    enemy->inPool = 0;
    layer->addChild(enemy, 0);
    // The bars are children of the layer, not of the enemy, so adding the enemy does not bring
    // them along.
    if (enemy->healthBarBack) layer->addChild(enemy->healthBarBack.get(), Actor::kZHealthBar);
    if (enemy->healthBar) layer->addChild(enemy->healthBar.get(), Actor::kZHealthBar);
    return enemy;
}

}  // namespace

// [SECTION] Waves

Wave* UnitFactory::getCurrentWave() const {
    return model_->currentWave.get();
}

Wave* UnitFactory::getNextWave() {
    LevelAttribute* level = model_->currentLevelAttr.get();
    if (!level || !level->waveArray) return nullptr;
    const int count = static_cast<int>(level->waveArray->size());
    // With three waves, index 2 is the last and gives null, leaving the index and the current wave
    // untouched. An index of -1, before the first wave, advances to 0.
    if (level->currentWaveIndex >= count - 1) return nullptr;
    level->currentWaveIndex = std::max(level->currentWaveIndex + 1, 0);
    Wave* wave = level->waveArray->at(static_cast<std::size_t>(level->currentWaveIndex));
    // The wave's start is taken from the battle clock, and its drama flag is reset before the wave
    // becomes current.
    wave->startTime = model_->battleTime;
    wave->dramaShown = false;
    model_->currentWave = wave;
    model_->initRemainTroopDict(wave);
    level->skipCountdown = false;
    return wave;
}

// [SECTION] Enemies

int UnitFactory::spawnedHitPoints(int base, float rate, int difficulty) {
    // For example, 60 hit points at rate 2.10 on difficulty 2 give 60 x 2.10 x 1.2 = 151.2,
    // truncated to 151.
    return rates::scale(base, rate, difficultyFactor(difficulty));
}

void UnitFactory::addEnemy(fw::Node* layer, int path, TroopNode* troop) {
    if (!layer || !troop) return;
    EnemyAttribute* attribute = model_->getEnemyAttribute(troop->id);
    if (!attribute) return;
    // Set before the lane lookup, which finds the route through the attribute. The false asks for
    // a random lane; addOldEnemy passes true for the saved one.
    attribute->bigWayId = path;
    SmallPathNode* lane = grid_.getSmallPathNode(attribute, false);
    // Tested before the pool is touched, so a missing lane does not take an enemy out of it.
    if (!lane || lane->wayPoints.empty()) return;
    const fw::Point start = grid_.PostionFromTile(lane->wayPoints.front()->getPosition());
    Enemy* enemy = takeFromPool(model_, attribute, layer);
    if (!enemy) return;
    // setAttr comes first because the scaling below starts from the enemy's maximum as the type
    // gives it. The scaled value is then written to both the maximum and the current health, so
    // the enemy enters whole.
    enemy->setAttr(attribute, lane->wayPoints, start);
    const int scaled = spawnedHitPoints(enemy->maxHitPoints, troop->rate, model_->difficulty);
    enemy->maxHitPoints = scaled;
    enemy->hitPoints = static_cast<float>(scaled);
    // Counted only here, after the last early return, so a spawn that failed is not counted.
    troop->genCount += 1;
    model_->enemies.pushBack(enemy);
}

void UnitFactory::addOldEnemy(fw::Node* layer, EnemyAttribute* record) {
    if (!layer || !record) return;
    EnemyAttribute* type = model_->getEnemyAttribute(record->id);
    SmallPathNode* lane = type ? grid_.getSmallPathNode(record, true) : nullptr;
    if (!lane || lane->wayPoints.empty()) {
        FW_LOGW(kTag, "restored enemy %d: no such type, or route %d lane %d is not on this map; skipped",
                record->id, record->bigWayId, record->smallWayId);
        return;
    }
    const int last = static_cast<int>(lane->wayPoints.size()) - 1;
    // A saved node outside the lane is moved to its nearest end: with five waypoints, 9 becomes 4
    // and -1 becomes 0. The lane is not empty here, so `last` is at least 0.
    WayPoint* node = lane->wayPoints.at(static_cast<std::size_t>(std::clamp(record->node, 0, last)));
    const fw::Point start = grid_.PostionFromTile(node->getPosition());
    // The saved state goes through the shared type record, which the enemy
    // reads at once; its own maximum (scaled when it entered) comes from the
    // saved record, so the type's values for enemies still to come stay.
    copyData_->copyRunBackEnemey(record, type);
    Enemy* enemy = takeFromPool(model_, type, layer);
    if (!enemy) return;
    enemy->setAttr(type, lane->wayPoints, start);
    // A record without a maximum of its own keeps the one setAttr gave.
    if (record->hpRun > 0) enemy->maxHitPoints = record->hpRun;
    enemy->backRunData();
    model_->enemies.pushBack(enemy);
}

// [SECTION] Player units

void UnitFactory::addMySolider(const fw::Point& position, int soldierId, fw::Node* layer) {
    PointNode* point = grid_.getPointNode(position, PointNode::kSoldierFree);
    if (!point || point->kind != PointNode::kSoldierFree) return;
    MySoliderAttribute* attribute = model_->getSelectMySoliderAttribute(soldierId);
    // Gold equal to the price is enough: 100 in hand pays for a soldier of 100 and leaves 0.
    if (!attribute || model_->gold < attribute->coinMax) return;
    MySolider* unit = MySolider::my(attribute, grid_.PostionFromTile(point->tile), layer, point);
    if (!unit) return;
    // Paid only once the unit exists, so a failed build costs nothing. The point is then marked
    // taken, until the unit's removal frees it again.
    Gold(*model_).change(-attribute->coinMax);
    model_->myActors.pushBack(unit);
    point->kind = PointNode::kSoldierTaken;
}

void UnitFactory::addMyResource(const fw::Point& position, int, fw::Node* layer) {
    PointNode* point = grid_.getPointNode(position, PointNode::kResourceFree);
    if (!point || point->kind != PointNode::kResourceFree) return;
    // There is a single money building type, which is why the id parameter goes unused.
    MyResourceAttribute* attribute = model_->resourceAttr.get();
    if (!attribute || model_->gold < attribute->coinMax) return;
    MyResource* unit = MyResource::my(attribute, grid_.PostionFromTile(point->tile), layer, point);
    if (!unit) return;
    Gold(*model_).change(-attribute->coinMax);
    model_->myActors.pushBack(unit);
    point->kind = PointNode::kResourceTaken;
}

MyGeneral* UnitFactory::addMyGeneral(fw::Node* layer) {
    MyGeneralAttribute* attribute = model_->selectGeneral.get();
    if (!attribute || !layer) return nullptr;
    MyGeneral* general = MyGeneral::my(attribute, grid_.PostionFromTile(model_->generalPoint), layer);
    if (!general) return nullptr;
    model_->myActors.pushBack(general);
    // Health carried over is limited to the maximum, so 500 saved against 400 gives 400; the inner
    // max keeps it at 1 or more. With nothing carried over, the health set at init stands.
    if (attribute->currentHp > 0)
        general->hitPoints =
            static_cast<float>(std::min(attribute->currentHp, std::max(general->maxHitPoints, 1)));
    // Taken once: a restart or the next battle starts the general whole.
    attribute->currentHp = 0;
    return general;
}

namespace {

// The free point of `kind` under the saved tile, or null (logged).
PointNode* restoredPoint(const MapGrid& grid, const fw::Point& tile, int kind, int id) {
    // The lookup takes a position and accepts a point merely within reach, so the tile is compared
    // as well; otherwise a unit could come back on a neighbouring point.
    PointNode* point = grid.getPointNode(grid.PostionFromTile(tile), kind);
    if (point && point->kind == kind && point->tile == tile) return point;
    FW_LOGW(kTag, "restored unit %d: no free point at tile (%g, %g); skipped", id, tile.x, tile.y);
    return nullptr;
}

}  // namespace

void UnitFactory::addOldMySolder(MySoliderAttribute* record, fw::Node* layer) {
    if (!record || !layer) return;
    MySoliderAttribute* type = model_->getMySoliderAttribute(record->id);
    if (!type) {
        FW_LOGW(kTag, "restored soldier of unknown type %d; skipped", record->id);
        return;
    }
    PointNode* point =
        restoredPoint(grid_, fw::Point{record->x, record->y}, PointNode::kSoldierFree, record->id);
    if (!point) return;
    // The saved state goes through the type record, read at once by
    // backRunData.
    copyData_->copyRunBackSoldier(record, type);
    MySolider* unit = MySolider::my(type, grid_.PostionFromTile(point->tile), layer, point);
    if (!unit) return;
    // Must run before another soldier of this type is restored, as that would overwrite the shared
    // record.
    unit->backRunData();
    model_->myActors.pushBack(unit);
    point->kind = PointNode::kSoldierTaken;
}

// A continued battle gets its money buildings back as they were: the
// restored gold already holds what was paid for them, so nothing is charged
// again and none is left out for want of money.
void UnitFactory::addOldMyResource(MyResourceAttribute* record, fw::Node* layer) {
    MyResourceAttribute* type = model_->resourceAttr.get();
    if (!record || !layer || !type) return;
    const fw::Point tile{static_cast<float>(record->x), static_cast<float>(record->y)};
    PointNode* point = restoredPoint(grid_, tile, PointNode::kResourceFree, record->id);
    if (!point) return;
    copyData_->copyRunBackResource(record, type);
    MyResource* unit = MyResource::my(type, grid_.PostionFromTile(point->tile), layer, point);
    if (!unit) return;
    // Needed after my(), which builds the unit without its saved level, health or payment timer.
    unit->backRunData();
    model_->myActors.pushBack(unit);
    point->kind = PointNode::kResourceTaken;
}
