// EquipListViewDelegate: the equipment screen's item list -- the pieces of
// one type (1 helmets, 2 body armour, 3 weapons, 4 accessories), or the
// generals (5), three to a row. Building row 0 shows its first entry at
// once, so a freshly shown list has its first entry selected. Owned by the
// screen, which it reaches through Owner (borrowed). Main thread only.
#pragma once

#include "game/screens/describe/ItemGridDelegate.h"

class EquipmentBaseAttribute;
class MyGeneralAttribute;

class EquipListViewDelegate : public ItemGridDelegate {
public:
    static constexpr int kGenerals = 5;

    // What the list asks of the equipment screen that owns it.
    class Owner {
    public:
        // The node tag of an entry's picture (part kPicturePart) or menu
        // (kMenuPart) in the list.
        [[nodiscard]] virtual int itemTag(int part, int id) const = 0;
        // A piece was chosen: its action button and its description.
        virtual void showEquipButton(EquipmentBaseAttribute* piece) = 0;
        virtual void describePiece(EquipmentBaseAttribute* piece) = 0;
        // A general was chosen: its button, the general dressed (when
        // owned) and its description.
        virtual void showEquipGeneralButton(MyGeneralAttribute* general) = 0;
        virtual void setCurrentGeneral(MyGeneralAttribute* general) = 0;
        virtual void describeGeneral(MyGeneralAttribute* general) = 0;

    protected:
        ~Owner() = default;
    };

    explicit EquipListViewDelegate(Owner* screen);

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

    Owner* screen_ = nullptr;  // borrowed: the owner
    int type_ = 0;
};
