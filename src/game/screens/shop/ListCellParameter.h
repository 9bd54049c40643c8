// ListCellParameter: what an item of a goods or equipment list carries as
// its user object -- its column, the list cell it sits in and the entry it
// shows (a piece of equipment, or a general on the equipment screen's
// general list).
#pragma once

#include "game/records/EquipmentBaseAttribute.h"
#include "game/records/PeopleAttribute.h"
#include "platform/base/Ref.h"
#include "platform/base/RefPtr.h"
#include "platform/scene/Node.h"

class ListCellParameter : public fw::Ref {
public:
    [[nodiscard]] static ListCellParameter* create(int column, fw::Node* cell) {
        auto* parameter = fw::autoreleased(new ListCellParameter());
        parameter->column = column;
        parameter->cell = cell;
        return parameter;
    }

    int column = 0;                                // 0..2
    fw::Node* cell = nullptr;                      // borrowed: the cell holds the item that holds this
    fw::RefPtr<EquipmentBaseAttribute> equipment;  // the piece shown, or none
    fw::RefPtr<MyGeneralAttribute> general;        // the general shown, or none
};
