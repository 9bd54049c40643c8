// EquipmentLayer: dressing a general.
#include "game/screens/equipment/EquipmentLayer.h"

#include "game/app/Util.h"
#include "game/data/DataModel.h"
#include "game/data/GameTerms.h"
#include "game/kit/LayoutKit.h"
#include "game/persistence/MyDbUtil.h"
#include "platform/base/Log.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/ui/Menu.h"

// [SECTION] Index
//   Tables
//   Building
//   What the list shows
//   Action buttons
//   Equip, unload, unlock

namespace {

// [SECTION] Tables

constexpr const char* kTag = "Equipment";
// The frame pictures are opaque: markers cover the frames, pictures both.
constexpr int kZBack = 1;
constexpr int kZMenu = 2;
constexpr int kZList = 2;
constexpr int kZMarker = 3;
constexpr int kZPicture = 4;
// Worn pieces lie above the slot's icon, so the icon need not be removed: it shows again once the
// piece's picture is gone.
constexpr int kZWorn = 5;
// Must match EquipListViewDelegate::kGenerals in meaning and have no entry in kSlots, since
// clearSelect takes a kind without a SlotSpec as one without a banner.
constexpr int kGeneralKind = 5;
constexpr int kBigPhotoPart = 4;
// Parts 1 and 2 belong to the list's items, so 3 and 4 are used here. A tag has room for four
// parts per id, and a fifth would run into the next id.
constexpr int kWornPart = 3;
constexpr const char* kSheets[] = {"image/equipmentpage.plist", "image/common.plist", "image/enemy.plist",
                                   "image/player.plist"};

// One equipment slot, by type 1..4.
struct SlotSpec {
    int type;
    float x, y;  // design bottom-left corner of the slot
    const char* icon;
    const char* banner;  // localized
    int bannerTag;
    void (EquipmentLayer::*select)(fw::Ref*);
};
// Each bannerTag equals the base getTagByTypeAndId uses for that type. Parts start at 1, so a worn
// piece's tag is above its own type's banner tag even for id 0.
const SlotSpec kSlots[] = {
    {1, 63, 347, "equip-helmet.png", "equip-helmetear.png", 3000, &EquipmentLayer::doSelectHelmet},
    {2, 63, 253, "equip-clothes.png", "equip-clothesear.png", 2000, &EquipmentLayer::doSelectCloth},
    {3, 348, 347, "equip-arms.png", "equip-armsear.png", 1000, &EquipmentLayer::doSelectArm},
    {4, 348, 253, "equip-accessories.png", "equip-accessoriesear.png", 4000,
     &EquipmentLayer::doSelectAccessory},
};
// The boxes on the design frame: the item list under the general's box,
// the two description panels on the right, one above the other.
constexpr fw::Rect kListBox{130, 25, 300, 195};
// The panels stack with a gap of 5: the lower one ends at 75 + 135 = 210 and this one starts at
// 215. Both start at x 445, as do the action buttons below them.
constexpr fw::Rect kGeneralExplainBox{445, 215, 340, 215};
constexpr fw::Rect kPieceExplainBox{445, 75, 340, 135};
constexpr fw::Point kBannerCorner{8, 160};
// Shared by the equip, unload and unlock buttons, which works because showOnly leaves at most one
// of them visible.
constexpr fw::Point kActionCorner{445, 17};
constexpr fw::Point kShopCorner{635, 17};

// The order worn pieces are put on their slots.
constexpr int kWornOrder[] = {1, 3, 2, 4};

// Null for 0 (nothing shown) and for 5 (the generals); clearSelect relies on that to skip the
// banner.
const SlotSpec* slotSpec(int type) {
    for (const SlotSpec& spec : kSlots)
        if (spec.type == type) return &spec;
    return nullptr;
}

}  // namespace

EquipmentLayer* EquipmentLayer::create() {
    return fw::createWithInit<EquipmentLayer>();
}

// The lists borrow delegates that this screen owns through unique_ptr. A list can outlive those
// members, for instance while it is still a child of the node, so it must let go of its delegate
// first.
EquipmentLayer::~EquipmentLayer() {
    for (fw::ListView* list : {itemList_.get(), generalList_.get(), pieceList_.get()})
        if (list) list->setDelegate(nullptr);
}

// Four consecutive tags per id above the kind's base: a worn weapon (kind 3, part 3) with id 7
// gets 1000 + 3 + 28 = 1031. Bases lie 1000 apart, so ids from 0 to 248 stay inside their kind's
// range; id 249 with part 4 would reach the next base. A kind outside 1 to 5 gives 0.
int EquipmentLayer::getTagByTypeAndId(int kind, int part, int id) {
    static constexpr int kBases[] = {0, 3000, 2000, 1000, 4000, 5000};
    if (kind < 1 || kind > 5) return 0;
    return kBases[kind] + part + 4 * id;
}

// List items use kind 1 whatever the list shows: id 7 has its picture at 3029 and its menu at
// 3030. Worn helmets share that base but differ by part.
int EquipmentLayer::itemTag(int part, int id) const {
    return getTagByTypeAndId(EquipListViewDelegate::kListKind, part, id);
}

// Returns the address of the general's own reference, so callers can read the slot and also
// replace what it holds. It is valid just as long as the general is. Null for no general or a type
// outside 1 to 4.
fw::RefPtr<EquipmentBaseAttribute>* EquipmentLayer::wornSlot(MyGeneralAttribute* general, int type) {
    if (!general) return nullptr;
    switch (type) {
        case 1:
            return &general->helmet;
        case 2:
            return &general->cloth;
        case 3:
            return &general->arm;
        case 4:
            return &general->accessory;
        default:
            return nullptr;
    }
}

// [SECTION] Building

bool EquipmentLayer::init() {
    if (!MyBaseLayer::init()) return false;
    model->sceneType = kSceneType;
    // The sheets must be in the cache before the boxes, buttons and pictures below are built, as
    // those look up their frames by name.
    for (const char* sheet : kSheets) fw::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    // The delegates come before buildBoxes, which hands their raw pointers to the lists.
    itemDelegate_ = std::make_unique<EquipListViewDelegate>(this);
    generalDelegate_ = std::make_unique<GeneralDescriptionListViewDelegate>(this);
    pieceDelegate_ = std::make_unique<EquipmentDescriptionListViewDelegate>(this);
    buildBoxes();
    addPhotoButtons();
    // Needs current_ and the slot buttons, both set up by addPhotoButtons: putOnSlot takes each
    // picture's position from its button.
    initSelectShow(false);
    return true;
}

void EquipmentLayer::buildBoxes() {
    const fw::Point middle{model->winSize.width / 2, model->winSize.height / 2};
    if (fw::Sprite* back = kit::frameSprite("common-background.png")) {
        // Width and height are stretched separately so the picture fills the window: 1024 over a
        // width of 800 gives 1.28. The lower bound of 1 avoids dividing by zero for an empty
        // picture.
        back->setScaleX(model->winSize.width / std::max(1.0f, back->getContentSize().width));
        back->setScaleY(model->winSize.height / std::max(1.0f, back->getContentSize().height));
        kit::addCentred(this, back, middle, kZBack);
    }
    fw::Sprite* generalBox = kit::frameSprite("equip-lordexplainbox.png");
    kit::addInRect(this, generalBox, kGeneralExplainBox, kZBack);
    fw::Sprite* listBox = kit::frameSprite("equip-armsbox.png");
    kit::addInRect(this, listBox, kListBox, kZBack);
    fw::Sprite* pieceBox = kit::frameSprite("equip-armsexplainbox.png");
    kit::addInRect(this, pieceBox, kPieceExplainBox, kZBack);
    itemList_ = kit::addListOn(this, listBox, fw::Size{20, 26}, itemDelegate_.get(), kZList);
    generalList_ = kit::addListOn(this, generalBox, fw::Size{25, 30}, generalDelegate_.get(), kZList);
    pieceList_ = kit::addListOn(this, pieceBox, fw::Size{20, 25}, pieceDelegate_.get(), kZList);
}

void EquipmentLayer::addPhotoButtons() {
    // The general already selected in the model comes first, otherwise the first of the list. The
    // portrait, the description and the worn pieces all follow from current_.
    current_ = model->selectGeneral ? model->selectGeneral.get() : model->generals.at(0);
    describeGeneral(current_.get());
    addGeneralBox();
    // Markers start hidden; selectType and doSelectGeneral place one and hide the other. A missing
    // frame gives null, which is why both test the markers before use.
    auto marker = [&](const char* frame) {
        fw::Sprite* sprite = kit::frameSprite(frame);
        if (!sprite) return sprite;
        sprite->setScale(model->minScale);
        sprite->setVisible(false);
        addChild(sprite, kZMarker);
        return sprite;
    };
    generalMarker_ = marker("equip-showboxpress.png");
    slotMarker_ = marker("common-equipmentboxpress.png");
    equip_ = addActionButton("common-equip.png", "common-equippress.png", &EquipmentLayer::doSetEquip);
    unload_ = addActionButton("equip-unload.png", "equip-unloadpress.png", &EquipmentLayer::doSetUnEquip);
    unlock_ = addActionButton("equip-unlock.png", "equip-unlockpress.png", &EquipmentLayer::doSetUnLock);
    // Comes after the markers and action buttons, because adding the helmet slot already selects
    // it: that places slotMarker_, and the list's first entry asks for an action button.
    addSlots();
    kit::addBackButton(this, kit::Corner::Drawn, kSceneType, fw::menuCallback(util, &Util::doGoBack), kZMenu);
    kit::addButton(this,
                   {"equip-shop.png", "equip-shoppress.png", kit::Naming::Localised,
                    fw::Point(kShopCorner.x, kShopCorner.y), kit::Corner::Drawn, kSceneType},
                   fw::menuCallback(util, &Util::doGoShop), kZMenu);
}

void EquipmentLayer::addGeneralBox() {
    generalBox_ = kit::addButton(this,
                                 {"equip-showbox.png", "equip-showboxpress.png", kit::Naming::Plain,
                                  fw::Point(151, 227), kit::Corner::Drawn, 0},
                                 fw::menuCallback(this, &EquipmentLayer::doSelectGeneral), kZMenu);
    // Without the button there is no centre to place the background and the portrait on, so both
    // are left out.
    if (!generalBox_) return;
    const fw::Point centre = generalBox_->getPosition();
    if (fw::Sprite* back = kit::frameSprite("equip-showbackground.png")) {
        back->setScale(model->minScale);
        kit::addCentred(this, back, centre, kZBack);
    }
    if (!current_) return;
    bigPhoto_ = kit::frameSprite(current_->bigPhoto);
    if (!bigPhoto_) return;
    bigPhoto_->setScale(model->minScale);
    // Same kind and part as in setCurrentGeneral, so the portrait's tag follows the general's id
    // whichever of the two put it there.
    bigPhoto_->setTag(getTagByTypeAndId(kGeneralKind, kBigPhotoPart, current_->id));
    kit::addCentred(this, bigPhoto_.get(), centre, kZPicture);
}

fw::MenuItemSprite* EquipmentLayer::addActionButton(const char* normal, const char* pressed,
                                                    void (EquipmentLayer::*fn)(fw::Ref*)) {
    fw::MenuItemSprite* item =
        kit::addButton(this,
                       {normal, pressed, kit::Naming::Localised, fw::Point(kActionCorner.x, kActionCorner.y),
                        kit::Corner::Drawn, 0},
                       fw::menuCallback(this, fn), kZMenu);
    if (item) item->setVisible(false);
    return item;
}

void EquipmentLayer::addSlots() {
    for (const SlotSpec& spec : kSlots) {
        fw::MenuItemSprite* item =
            kit::addButton(this,
                           {"common-equipmentbox.png", "common-equipmentboxpress.png", kit::Naming::Plain,
                            fw::Point(spec.x, spec.y), kit::Corner::Drawn, spec.type},
                           fw::menuCallback(this, spec.select), kZMenu);
        if (!item) continue;
        // Stored before the helmet is selected below, since selectType reads slotItems_ to place
        // the marker. The index is the type, so entry 0 is not filled.
        slotItems_[spec.type] = item;
        if (fw::Sprite* icon = kit::frameSprite(spec.icon)) {
            icon->setScale(model->minScale);
            kit::addCentred(this, icon, item->getPosition(), kZPicture);
        }
        if (spec.type == 1) doSelectHelmet(item);
    }
}

// The range test guards the array index; a type outside 1 to 4 gives null, which putOnSlot reports
// in the log.
fw::MenuItem* EquipmentLayer::getSlotItem(int type) const {
    return type >= 1 && type <= 4 ? slotItems_[type].get() : nullptr;
}

void EquipmentLayer::describeGeneral(MyGeneralAttribute* general) {
    // The delegate gets its new lines before the reload, because the list asks it for row count,
    // sizes and cells. A null general empties the panel.
    generalDelegate_->setAttr(general);
    if (generalList_) generalList_->reloadData();
}

void EquipmentLayer::describePiece(EquipmentBaseAttribute* piece) {
    pieceDelegate_->setAttr(piece);
    if (pieceList_) pieceList_->reloadData();
}

// [SECTION] What the list shows

void EquipmentLayer::doSelectHelmet(fw::Ref*) {
    selectType(1);
}
void EquipmentLayer::doSelectCloth(fw::Ref*) {
    selectType(2);
}
void EquipmentLayer::doSelectArm(fw::Ref*) {
    selectType(3);
}
void EquipmentLayer::doSelectAccessory(fw::Ref*) {
    selectType(4);
}

void EquipmentLayer::selectType(int type) {
    const SlotSpec* spec = slotSpec(type);
    if (!spec) return;
    // Choosing the slot whose list is already up does not rebuild the list. It turns the action
    // button to the piece worn there, so a worn helmet can be unloaded by tapping its slot again.
    // With an empty slot the button stays as it is.
    if (shown_ == type) {
        fw::RefPtr<EquipmentBaseAttribute>* worn = wornSlot(current_.get(), type);
        showEquipButton(worn ? worn->get() : nullptr);
        return;
    }
    // Must run while shown_ still names the old kind, as the old banner is found through it.
    clearSelect();
    if (fw::Sprite* banner = kit::frameSprite(spec->banner, kit::Naming::Localised)) {
        banner->setScale(model->minScale);
        banner->setTag(spec->bannerTag);
        kit::addAtCorner(this, banner, kBannerCorner.x, kBannerCorner.y, kZPicture);
    }
    shown_ = type;
    // The kind is set before the reload, which counts and builds rows from it. Building row 0 then
    // calls back into showEquipButton and describePiece for the first entry.
    itemDelegate_->setType(type);
    if (itemList_) itemList_->reloadData();
    if (slotMarker_ && slotItems_[type]) {
        slotMarker_->setPosition(slotItems_[type]->getPosition());
        slotMarker_->setVisible(true);
    }
    if (generalMarker_) generalMarker_->setVisible(false);
}

void EquipmentLayer::doSelectGeneral(fw::Ref*) {
    if (shown_ == kGeneralKind) return;
    clearSelect();
    shown_ = kGeneralKind;
    itemDelegate_->setType(EquipListViewDelegate::kGenerals);
    // Building row 0 shows the first general and, unless that one is locked, makes it the current
    // general through setCurrentGeneral.
    if (itemList_) itemList_->reloadData();
    if (generalMarker_ && generalBox_) {
        generalMarker_->setPosition(generalBox_->getPosition());
        generalMarker_->setVisible(true);
    }
    if (slotMarker_) slotMarker_->setVisible(false);
}

// Leaving shown_ at 0 means no kind is up, so the shortcut for an already shown kind cannot apply
// until a new one is set.
void EquipmentLayer::clearSelect() {
    if (const SlotSpec* spec = slotSpec(shown_)) removeChildByTag(spec->bannerTag);
    shown_ = 0;
}

// With clear set it takes the worn pictures of current_ off the slots, otherwise it puts them on.
// Removal finds pictures by the ids of the pieces worn now, so it must run before current_ or its
// slots change.
void EquipmentLayer::initSelectShow(bool clear) {
    for (int type : kWornOrder) {
        fw::RefPtr<EquipmentBaseAttribute>* worn = wornSlot(current_.get(), type);
        EquipmentBaseAttribute* piece = worn ? worn->get() : nullptr;
        if (!piece) continue;
        if (clear) {
            removeChildByTag(getTagByTypeAndId(type, kWornPart, piece->id));
        } else {
            putOnSlot(piece);
        }
    }
}

void EquipmentLayer::putOnSlot(EquipmentBaseAttribute* piece) {
    fw::MenuItem* slot = getSlotItem(piece->type);
    if (!slot) {
        FW_LOGW(kTag, "piece %d has type %d, which has no slot; not shown", piece->id, piece->type);
        return;
    }
    fw::Sprite* picture = kit::frameSprite(piece->key);
    if (!picture) return;
    picture->setScale(model->minScale);
    // doSetEquip, doSetUnEquip and initSelectShow rebuild this tag from type and id to find the
    // picture again; the formula has to stay the same in all of them.
    picture->setTag(getTagByTypeAndId(piece->type, kWornPart, piece->id));
    kit::addCentred(this, picture, slot->getPosition(), kZWorn);
}

void EquipmentLayer::setCurrentGeneral(MyGeneralAttribute* general) {
    if (!general) return;
    const int tag = getTagByTypeAndId(kGeneralKind, kBigPhotoPart, general->id);
    fw::Point centre = generalBox_ ? generalBox_->getPosition() : fw::Point{};
    if (bigPhoto_) bigPhoto_->removeFromParent();
    bigPhoto_ = kit::frameSprite(general->bigPhoto);
    if (bigPhoto_) {
        bigPhoto_->setScale(model->minScale);
        bigPhoto_->setTag(tag);
        kit::addCentred(this, bigPhoto_.get(), centre, kZPicture);
    }
    // The order matters: the old general's pictures are removed while current_ still points to it,
    // then current_ changes, then the new general's pieces are put on. Choosing the same general
    // again just redraws them.
    initSelectShow(true);
    current_ = general;
    showEquipGeneralButton(general);
    initSelectShow(false);
}

// [SECTION] Action buttons

void EquipmentLayer::showOnly(fw::MenuItem* visible, fw::Ref* entry, int tag) {
    for (fw::MenuItem* button :
         {static_cast<fw::MenuItem*>(equip_.get()), static_cast<fw::MenuItem*>(unload_.get()),
          static_cast<fw::MenuItem*>(unlock_.get())}) {
        // Also needed when visible is null: a missing button would equal it and be used through a
        // null pointer.
        if (!button) continue;
        button->setVisible(button == visible);
        if (button == visible) {
            button->setUserObject(entry);
            button->setTag(tag);
        }
    }
}

void EquipmentLayer::showEquipButton(EquipmentBaseAttribute* piece) {
    if (!piece) return;
    // The lock state picks the action: owned offers equip, locked offers unlock, worn offers
    // unload. Another state, like a null piece, leaves the buttons unchanged.
    switch (piece->lock) {
        case kLockOwned:
            showOnly(equip_.get(), piece, piece->type);
            break;
        case kLockLocked:
            showOnly(unlock_.get(), piece, piece->type);
            break;
        case kLockWorn:
            showOnly(unload_.get(), piece, piece->type);
            break;
        default:
            break;
    }
}

void EquipmentLayer::showEquipGeneralButton(MyGeneralAttribute* general) {
    if (!general) return;
    if (general->lock == kLockLocked) {
        // A general has no slot type, so the button is handed its own tag and keeps it.
        showOnly(unlock_.get(), general, unlock_ ? unlock_->getTag() : 0);
    } else {
        showOnly(nullptr, nullptr, 0);
    }
}

// [SECTION] Equip, unload, unlock

fw::RefPtr<EquipmentBaseAttribute>* EquipmentLayer::actionSlot(fw::Ref* sender, const char* action,
                                                               EquipmentBaseAttribute*& piece) {
    // Finds the current general's slot from the button's tag, so tag 3 means the arm slot, and the
    // piece from its user object. A null result means do nothing; piece may be set even then, so
    // callers test the result and not the piece.
    auto* button = dynamic_cast<fw::MenuItem*>(sender);
    if (!button) return nullptr;
    const int type = button->getTag();
    piece = dynamic_cast<EquipmentBaseAttribute*>(button->getUserObject());
    fw::RefPtr<EquipmentBaseAttribute>* slot = wornSlot(current_.get(), type);
    if (!slot || !piece) {
        FW_LOGD(kTag, "%s: %s (tag %d)", action, piece ? "no such slot" : "no piece", type);
        return nullptr;
    }
    return slot;
}

void EquipmentLayer::storeChange(EquipmentBaseAttribute* takenOff, EquipmentBaseAttribute* putOn) {
    MyDbUtil* db = model->dbUtil;
    // One transaction holds the general's update and the removed and added equipment, so a swap is
    // stored as a whole. Callers change the slot first and pass null for a side that does not
    // apply.
    db->beginTransaction();
    db->updateGeneral(current_.get());
    if (takenOff) db->deleteGeneralsEquip(current_.get(), takenOff);
    if (putOn) db->insertGeneralsEquip(current_.get(), putOn);
    db->commitTransaction();
    // The general is recalculated before being described, so that the panel shows values that
    // include the change.
    model->calcuGeneral(current_.get());
    describeGeneral(current_.get());
}

void EquipmentLayer::doSetEquip(fw::Ref* sender) {
    EquipmentBaseAttribute* piece = nullptr;
    fw::RefPtr<EquipmentBaseAttribute>* slot = actionSlot(sender, "equip", piece);
    if (!slot) return;
    // A reference of its own: the slot is overwritten below, yet storeChange still needs the old
    // piece.
    fw::RefPtr<EquipmentBaseAttribute> old = *slot;
    if (old) {
        removeChildByTag(getTagByTypeAndId(old->type, kWornPart, old->id));
        old->lock = kLockOwned;
    }
    *slot = piece;
    // The state changes before showEquipButton reads it, which is what turns the equip button into
    // the unload button.
    piece->lock = kLockWorn;
    putOnSlot(piece);
    showEquipButton(piece);
    storeChange(old.get(), piece);
}

void EquipmentLayer::doSetUnEquip(fw::Ref* sender) {
    EquipmentBaseAttribute* piece = nullptr;
    fw::RefPtr<EquipmentBaseAttribute>* slot = actionSlot(sender, "unload", piece);
    if (!slot) return;
    piece->lock = kLockOwned;
    showEquipButton(piece);
    // The slot emptied is the current general's, whichever piece it holds.
    fw::RefPtr<EquipmentBaseAttribute> old = *slot;
    if (!old) return;
    removeChildByTag(getTagByTypeAndId(old->type, kWornPart, old->id));
    *slot = nullptr;
    // old still holds the piece after the slot is cleared. Nothing is put on, so the second
    // argument is null and no equipment is inserted.
    storeChange(old.get(), nullptr);
}

void EquipmentLayer::doSetUnLock(fw::Ref* sender) {
    auto* button = dynamic_cast<fw::Node*>(sender);
    if (!button) return;
    // The tag held the piece's type until now; it is replaced by the scene type before doGoShop
    // receives the button. Showing the button for another piece sets the type again.
    button->setTag(model->sceneType);
    util->doGoShop(button);
}
