/*
 * Turns an equipment type number into a new record of the matching kind.
 */
#include "game/records/EquipmentBaseAttribute.h"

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
    // A number outside 1..4, say 7, still yields a usable record, never null; the number is stored
    // after construction because the constructor sets its own default.
    EquipmentBaseAttribute* item = EquipmentBaseAttribute::create();
    item->type = type;
    return item;
}
