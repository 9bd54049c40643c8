#include "game/records/EquipmentBaseAttribute.h"

void EquipsAddition::initField() {
    equiptypeid = 0;
    equiptid = 0;
    soliderId = 0;
    attributId = 0;
    value = 0;
}

void EquipmentBaseAttribute::initField() {
    id = 0;
    type = 0;
    name.clear();
    description.clear();
    key.clear();
    unlockValue = 0;
    lock = 2;
    damage = 0;
    attrackRange = 0;
    leaderShip = 0;
    addAttrackSpeed = 0;
    lives = 0;
    skillCoolTimePercent = 0;
    switchGold = 0;
    addExperience = 0;
    range = 0;
    addCrystalGet = 0;
    additions.reset();
}

EquipmentBaseAttribute* createEquipmentOfType(int type) {
    switch (type) {
        case EquipmentHelmetAttribute::kType:
            return EquipmentHelmetAttribute::create();
        case EquipmentClothAttribute::kType:
            return EquipmentClothAttribute::create();
        case EquipmentArmAttribute::kType:
            return EquipmentArmAttribute::create();
        case EquipmentAccessoryAttribute::kType:
            return EquipmentAccessoryAttribute::create();
        default:
            break;
    }
    EquipmentBaseAttribute* item = EquipmentBaseAttribute::create();
    item->type = type;
    return item;
}
