// Util's wave and unit operations: the battle's UnitFactory does the work.
#include "game/app/Util.h"
#include "game/battle/units/MyUnits.h"
#include "game/battle/units/UnitFactory.h"

// These functions build a UnitFactory for a single call. That loses nothing between calls, because
// the wave index, the gold and the unit lists live in the model.
Wave* Util::getCurrentWave() const {
    return UnitFactory(*model, copyData).getCurrentWave();
}

Wave* Util::getNextWave() {
    return UnitFactory(*model, copyData).getNextWave();
}

void Util::addEnemy(fw::Node* layer, int path, TroopNode* troop) {
    UnitFactory(*model, copyData).addEnemy(layer, path, troop);
}

void Util::addOldEnemy(fw::Node* layer, EnemyAttribute* record) {
    UnitFactory(*model, copyData).addOldEnemy(layer, record);
}

void Util::addMySolider(const fw::Point& position, int soldierId, fw::Node* layer) {
    UnitFactory(*model, copyData).addMySolider(position, soldierId, layer);
}

void Util::addMyResource(const fw::Point& position, int id, fw::Node* layer) {
    UnitFactory(*model, copyData).addMyResource(position, id, layer);
}

fw::Node* Util::addMyGeneral(fw::Node* layer) {
    // Returned as a plain node; the conversion from MyGeneral needs its full definition, hence the
    // MyUnits.h include.
    return UnitFactory(*model, copyData).addMyGeneral(layer);
}

void Util::addOldMySolder(MySoliderAttribute* record, fw::Node* layer) {
    // Restoring uses copyData, so it must be set by now; the operations for fresh units and waves
    // do not touch it.
    UnitFactory(*model, copyData).addOldMySolder(record, layer);
}

void Util::addOldMyResource(MyResourceAttribute* record, fw::Node* layer) {
    UnitFactory(*model, copyData).addOldMyResource(record, layer);
}
