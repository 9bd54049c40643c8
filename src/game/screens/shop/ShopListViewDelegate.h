// ShopListViewDelegate: the shop's goods list on the equipment tab -- the
// pieces of one category (1 helmets, 2 body armour, 3 weapons, 4
// accessories), three to a row. Building row 0 shows its first piece at
// once. Owned by the shop, which it reaches through Owner (borrowed).
// Main thread only.
#pragma once

#include "game/screens/describe/ItemGridDelegate.h"

class EquipmentBaseAttribute;

class ShopListViewDelegate : public ItemGridDelegate {
public:
    // What the list asks of the shop that owns it.
    class Owner {
    public:
        // The node tag of a piece's picture (part kPicturePart) or menu
        // (kMenuPart) in the list.
        [[nodiscard]] virtual int goodsTag(int part, int id) const = 0;
        // A piece was chosen: its price and buy button, and its description.
        virtual void showEquipUpdateButton(EquipmentBaseAttribute* equipment) = 0;
        virtual void describeEquipment(EquipmentBaseAttribute* equipment) = 0;

    protected:
        ~Owner() = default;
    };

    explicit ShopListViewDelegate(Owner* shop);

    // The category 1..4; another value shows nothing.
    void setType(int type) { type_ = type; }
    [[nodiscard]] int getType() const { return type_; }
    // Three pieces a row, rounded up; 0 for an empty list or another type.
    [[nodiscard]] unsigned getNumberofRows() const;

    [[nodiscard]] unsigned numberOfCellsInListView(fw::ListView*) override { return getNumberofRows(); }
    fw::Node* cellForRow(fw::ListView* list, unsigned row) override;

    // A piece's item: marks it, shows its price and buy button, describes it.
    void doShowEquipment(fw::Ref* sender);

private:
    Owner* shop_ = nullptr;  // borrowed: the owner
    int type_ = 0;
};
