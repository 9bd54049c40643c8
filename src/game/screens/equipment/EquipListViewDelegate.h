// EquipListViewDelegate: the equipment screen's item list -- the pieces of
// one type (1 helmets, 2 body armour, 3 weapons, 4 accessories), or the
// generals (5), three to a row. Building row 0 shows its first entry at
// once, so a freshly shown list has its first entry selected. Owned by the
// screen (`screen`, borrowed). Main thread only.
#pragma once

#include "game/screens/describe/ItemGridDelegate.h"

class EquipmentLayer;

class EquipListViewDelegate : public ItemGridDelegate {
public:
    static constexpr int kGenerals = 5;

    explicit EquipListViewDelegate(EquipmentLayer* screen);

    // The list kind: 1..4 a piece type, 5 the generals, other none.
    void setType(int kind) { type_ = kind; }
    [[nodiscard]] int getType() const { return type_; }
    // Three entries a row, rounded up; 0 for an empty list or another kind.
    [[nodiscard]] unsigned getNumberofRows() const;

    [[nodiscard]] unsigned numberOfCellsInListView(fw::ListView*) override { return getNumberofRows(); }
    fw::Node* cellForRow(fw::ListView* list, unsigned row) override;

    // A general's item: marks it and shows or dresses that general.
    void doShowGeneral(fw::Ref* item);
    // A piece's item: marks it, shows its action and describes it.
    void doShowEquipment(fw::Ref* item);

private:
    [[nodiscard]] std::size_t entryCount() const;
    fw::MenuItemSprite* addEntry(fw::Node* cell, int column, std::size_t index);

    EquipmentLayer* screen_ = nullptr;  // borrowed: the owner
    int type_ = 0;
};
