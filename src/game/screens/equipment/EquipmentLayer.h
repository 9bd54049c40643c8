// EquipmentLayer: screen type 6, where the player dresses a general. Four
// slots (helmet, body armour, weapon, accessory) each take an owned piece
// of their type; the list on the left shows one type's pieces or the
// generals; two description panels show the general and the piece last
// tapped. Every change is written to the database at once and the
// general's derived values recomputed. Locked entries lead to the shop.
// Main thread only.
#pragma once

#include <memory>

#include "game/app/MyBaseLayer.h"
#include "game/data/GameTerms.h"
#include "game/records/EquipmentBaseAttribute.h"
#include "game/records/PeopleAttribute.h"
#include "game/screens/describe/DescriptionListViewDelegate.h"
#include "game/screens/equipment/EquipListViewDelegate.h"
#include "platform/scene/Sprite.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MenuItem.h"

class EquipmentLayer : public MyBaseLayer, public EquipListViewDelegate::Owner {
public:
    static constexpr int kSceneType = kSceneEquipment;

    // Null when the base layer cannot be initialised.
    [[nodiscard]] static EquipmentLayer* create();
    ~EquipmentLayer() override;
    bool init() override;
    [[nodiscard]] const char* kind() const override { return "EquipmentLayer"; }

    // base + part + 4 x id, base 3000, 2000, 1000, 4000, 5000 for kinds
    // 1..5, 0 for another kind.
    [[nodiscard]] static int getTagByTypeAndId(int kind, int part, int id);

    void addPhotoButtons();
    void doSelectGeneral(fw::Ref* sender);
    void doSelectHelmet(fw::Ref* sender);
    void doSelectCloth(fw::Ref* sender);
    void doSelectArm(fw::Ref* sender);
    void doSelectAccessory(fw::Ref* sender);
    // Nothing shown in the list any more; the type banner goes.
    void clearSelect();
    // The current general's worn pieces on their slots (`clear` false) or
    // taken off the slots (`clear` true).
    void initSelectShow(bool clear);
    void doSetEquip(fw::Ref* sender);
    void doSetUnEquip(fw::Ref* sender);
    void doSetUnLock(fw::Ref* sender);
    void showEquipGeneralButton(MyGeneralAttribute* general) override;
    void showEquipButton(EquipmentBaseAttribute* piece) override;

    // The general list's choice of an owned general: it becomes the one
    // dressed.
    void setCurrentGeneral(MyGeneralAttribute* general) override;
    void describeGeneral(MyGeneralAttribute* general) override;
    void describePiece(EquipmentBaseAttribute* piece) override;
    // getTagByTypeAndId(1, part, id): the item list's entries.
    [[nodiscard]] int itemTag(int part, int id) const override;

    [[nodiscard]] MyGeneralAttribute* getCurrentGeneral() const { return current_.get(); }
    // 0 nothing, 1..4 that type's pieces, 5 the generals.
    [[nodiscard]] int getShownKind() const { return shown_; }
    [[nodiscard]] fw::MenuItem* getEquipButton() const { return equip_.get(); }
    [[nodiscard]] fw::MenuItem* getUnloadButton() const { return unload_.get(); }
    [[nodiscard]] fw::MenuItem* getUnlockButton() const { return unlock_.get(); }
    [[nodiscard]] fw::ListView* getItemList() const { return itemList_.get(); }
    [[nodiscard]] GeneralDescriptionListViewDelegate* getGeneralDelegate() const {
        return generalDelegate_.get();
    }
    [[nodiscard]] EquipmentDescriptionListViewDelegate* getPieceDelegate() const {
        return pieceDelegate_.get();
    }
    // The slot item of type 1..4, or null.
    [[nodiscard]] fw::MenuItem* getSlotItem(int type) const;

    // The general's worn piece of type 1..4 (null for another type).
    [[nodiscard]] static fw::RefPtr<EquipmentBaseAttribute>* wornSlot(MyGeneralAttribute* general, int type);

private:
    void buildBoxes();
    void addGeneralBox();
    fw::MenuItemSprite* addActionButton(const char* normal, const char* pressed,
                                        void (EquipmentLayer::*fn)(fw::Ref*));
    void addSlots();
    void selectType(int type);
    void putOnSlot(EquipmentBaseAttribute* piece);
    void showOnly(fw::MenuItem* visible, fw::Ref* entry, int tag);
    // The current general's slot named by an action button's tag, and the
    // button's piece; null (and a debug line) when either is missing.
    fw::RefPtr<EquipmentBaseAttribute>* actionSlot(fw::Ref* sender, const char* action,
                                                   EquipmentBaseAttribute*& piece);
    // Stores the general's row and links, recomputes and redescribes it.
    void storeChange(EquipmentBaseAttribute* takenOff, EquipmentBaseAttribute* putOn);

    fw::RefPtr<MyGeneralAttribute> current_;  // the general being dressed
    int shown_ = 0;
    fw::RefPtr<fw::Sprite> generalMarker_;
    fw::RefPtr<fw::Sprite> slotMarker_;
    fw::RefPtr<fw::MenuItemSprite> generalBox_;
    fw::RefPtr<fw::MenuItemSprite> slotItems_[5];  // index = type, 0 unused
    fw::RefPtr<fw::MenuItemSprite> equip_;
    fw::RefPtr<fw::MenuItemSprite> unload_;
    fw::RefPtr<fw::MenuItemSprite> unlock_;
    fw::RefPtr<fw::Sprite> bigPhoto_;
    fw::RefPtr<fw::ListView> itemList_;
    fw::RefPtr<fw::ListView> generalList_;
    fw::RefPtr<fw::ListView> pieceList_;
    std::unique_ptr<EquipListViewDelegate> itemDelegate_;
    std::unique_ptr<GeneralDescriptionListViewDelegate> generalDelegate_;
    std::unique_ptr<EquipmentDescriptionListViewDelegate> pieceDelegate_;
};
