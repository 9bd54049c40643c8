// UnitFactory: the battle's waves and the units that enter the field --
// enemies of a troop (taken from the enemy pool onto a lane), the player's
// soldiers and money buildings placed on free points (paid for with the
// battle's gold), the general on the lord point, and all of them restored
// from a snapshot (not charged again).
//
// A UnitFactory is a view over DataModel and CopyData with no state of its
// own: make one where it is needed. Units it makes are added to the given
// layer and to the model's lists, which own them. Util's wave and unit
// operations forward here. Main thread only.
#pragma once

#include "game/battle/map/MapGrid.h"
#include "platform/base/Geometry.h"

namespace fw {
class Node;
}  // namespace fw

class CopyData;
class DataModel;
class EnemyAttribute;
class MyGeneral;
class MyResourceAttribute;
class MySoliderAttribute;
class TroopNode;
class Wave;

class UnitFactory {
public:
    // `copyData` carries snapshot records into the type records; only the
    // restoring operations use it.
    UnitFactory(DataModel& model, CopyData* copyData) : model_(&model), copyData_(copyData), grid_(model) {}

    // [SECTION] Waves
    [[nodiscard]] Wave* getCurrentWave() const;
    // Advances the level to its next wave (started now, its troops grouped
    // by type) and returns it; null after the last wave.
    [[nodiscard]] Wave* getNextWave();

    // [SECTION] Enemies
    // The hit points an enemy of `base` maximum enters with: the troop's
    // `rate` times the difficulty's factor (1.0, 1.2, 1.5 for 1, 2, 3).
    [[nodiscard]] static int spawnedHitPoints(int base, float rate, int difficulty);
    // One enemy of the troop's type on a random lane of `path`, its health
    // scaled by the troop's rate and the difficulty; counts the troop's
    // spawn. Nothing without a layer, troop, type or lane.
    void addEnemy(fw::Node* layer, int path, TroopNode* troop);
    // The saved enemy back on its saved lane and waypoint.
    void addOldEnemy(fw::Node* layer, EnemyAttribute* record);

    // [SECTION] Player units
    // On the free point of the kind within reach of `position`, when the
    // gold covers the price (which is then paid); the point becomes taken.
    void addMySolider(const fw::Point& position, int soldierId, fw::Node* layer);
    void addMyResource(const fw::Point& position, int id, fw::Node* layer);
    // The chosen general on the lord point, with its carried-over health
    // (taken once); null without a general or a layer.
    MyGeneral* addMyGeneral(fw::Node* layer);
    // The saved unit back on its saved tile (which must be a free point).
    void addOldMySolder(MySoliderAttribute* record, fw::Node* layer);
    void addOldMyResource(MyResourceAttribute* record, fw::Node* layer);

private:
    DataModel* model_;    // never null
    CopyData* copyData_;  // null only where nothing is restored
    MapGrid grid_;
};
