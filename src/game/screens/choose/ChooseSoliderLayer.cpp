// ChooseSoliderLayer: the choice of the battle's four soldier types.
#include "game/screens/choose/ChooseSoliderLayer.h"

#include "game/app/Util.h"
#include "game/data/DataModel.h"
#include "game/data/GameTerms.h"
#include "game/data/KeyString.h"
#include "platform/base/Log.h"

namespace {

constexpr const char* kTag = "Choose";
constexpr int kZGeneralPhoto = 4;  // over the opaque slot frame
constexpr std::size_t kSoldiersNeeded = 4;

// The final true fits the movable portrait to the frame like the dimmed one. Index 5 lies in
// column 2, row 1, so its corner is 70 + 2 * 93 = 256 across and 301 - 103 = 198 up.
const ChooseLayerBase::CellStyle kSoldierCell{"common-soldierbackground.png",
                                              "common-soldier.png",
                                              "common-soldierpress.png",
                                              "common-soldierlock.png",
                                              "common-soldierlockpress.png",
                                              70,
                                              93,
                                              301,
                                              103,
                                              true};

// Excludes 0, which is the general's slot and also the answer for "no slot" from the index
// lookups.
bool validSlot(int slot) {
    return slot >= 1 && slot <= ChooseLayerBase::kSoldierSlots;
}

}  // namespace

ChooseSoliderLayer* ChooseSoliderLayer::create() {
    return fw::createWithInit<ChooseSoliderLayer>();
}

bool ChooseSoliderLayer::init() {
    if (!MyBaseLayer::init()) return false;
    model->sceneType = kSceneType;
    loadSheets();
    delegate_ = std::make_unique<SoliderDescriptionListViewDelegate>(this);
    buildFrame("choose-title-soldier.png", delegate_.get());
    addButtons();
    // Refills the slots from the model after addButtons has made portraits and slots. A type
    // without a portrait takes no slot, so later ones move up: of A, B, C with B missing, A gets
    // slot 1 and C slot 2.
    for (MySoliderAttribute* chosen : model->selectSoldiers) {
        if (fw::Sprite* photo = photoById(chosen->id)) {
            backData(photo);
        } else {
            FW_LOGW(kTag, "chosen soldier type %d has no portrait here; skipped", chosen->id);
        }
    }
    return true;
}

void ChooseSoliderLayer::addButtons() {
    addHighlight("common-soldierpress.png");
    addCommonButtons(fw::menuCallback(this, &ChooseSoliderLayer::goLoadingClick));
    addUnitCells(model->soldiers, kSoldierCell, fw::menuCallback(this, &ChooseSoliderLayer::doSelect),
                 delegate_.get());
    addGeneralSlot();
    // The slot number doubles as the item's tag, which doUnSelect reads back to know the slot
    // tapped.
    for (int slot = 1; slot <= kSoldierSlots; ++slot)
        addSlot(slot, "common-soldierbackground.png", "common-soldier.png", "common-soldierpress.png", slot,
                fw::menuCallback(this, &ChooseSoliderLayer::doUnSelect));
}

// Tapping this slot leads back to the general's choice. The portrait is a plain picture at a fixed
// place: it is not in photos_ and has no home to fly to.
void ChooseSoliderLayer::addGeneralSlot() {
    fw::MenuItemSprite* item = addSlot(0, "common-lordbackground.png", "common-lord.png", nullptr, 0,
                                       fw::menuCallback(util, &Util::doGoChooseGeneral));
    MyGeneralAttribute* general = model->selectGeneral.get();
    if (!item || !general) return;
    fw::Sprite* photo = kit::frameSprite(general->photo);
    if (!photo) return;
    photo->setScale(kit::fitScale(photo->getContentSize(), item->getContentSize()) * kit::kPortraitFill *
                    model->minScale);
    kit::addCentred(this, photo, item->getPosition(), kZGeneralPhoto);
}

// Keeps two records in step: slots_, which says what is shown where, and the model's
// selectSoldiers, which holds the choice itself. Every path that changes one here changes the
// other.
void ChooseSoliderLayer::doSelect(fw::Ref* sender) {
    auto* item = dynamic_cast<fw::MenuItem*>(sender);
    if (!item) return;
    MySoliderAttribute* soldier = model->getMySoliderAttribute(item->getTag());
    auto* photo = dynamic_cast<fw::Sprite*>(item->getUserObject());
    delegate_->setAttr(soldier);
    reloadDescription();
    if (!soldier) {
        FW_LOGD(kTag, "no soldier type with id %d", item->getTag());
        return;
    }
    if (soldier->lock == kLockLocked) {
        item->setTag(model->sceneType);
        util->doGoShop(item);
        return;
    }
    if (model->selectSoldiers.contains(soldier)) {
        const int slot = getSelectSoliderIndexByPhoto(photo);
        // If the portrait is in no slot, nothing is changed and the type stays chosen.
        if (!validSlot(slot)) return;
        setSelectSoliderPhotoAndFlag(slot, nullptr, true);
        model->selectSoldiers.eraseObject(soldier);
        fw::Point home;
        if (homeOf(photo, home)) kit::fly(photo, home);
        return;
    }
    const int slot = getSelectSoliderIndex();
    // With all four slots taken, a further type is described but not chosen; the same goes for a
    // type without a portrait.
    if (slot == 0 || !photo) return;
    setSelectSoliderPhotoAndFlag(slot, photo, false);
    // Appended in order of choice, which can differ from slot order: choose A, B, C, drop A, then
    // choose D, and D fills slot 1 while the list reads B, C, D.
    model->selectSoldiers.pushBack(soldier);
    kit::fly(photo, getSelectSoliderPoisition(slot));
}

void ChooseSoliderLayer::doUnSelect(fw::Ref* sender) {
    auto* node = dynamic_cast<fw::Node*>(sender);
    const int slot = node ? node->getTag() : 0;
    if (!validSlot(slot)) {
        FW_LOGD(kTag, "slot %d is not a soldier slot", slot);
        return;
    }
    fw::Sprite* photo = getSelectSoliderPhoto(slot);
    fw::Point home;
    // An empty slot, or a portrait whose home is unknown, ends the call before slot or model
    // changes.
    if (!slots_[slot].taken || !homeOf(photo, home)) return;
    // Drops the slot's reference; the portrait stays valid for the lines below because photos_
    // holds it too.
    setSelectSoliderPhotoAndFlag(slot, nullptr, true);
    // The portrait's tag is its soldier type's id, set in addCell.
    removeChosen(photo->getTag());
    kit::fly(photo, home);
}

// Fills a slot and leaves selectSoldiers alone, since init calls it while walking that very list.
void ChooseSoliderLayer::backData(fw::Sprite* sprite) {
    const int slot = getSelectSoliderIndex();
    if (slot == 0 || !sprite) {
        if (sprite) FW_LOGW(kTag, "no free slot for soldier type %d; left home", sprite->getTag());
        return;
    }
    setSelectSoliderPhotoAndFlag(slot, sprite, false);
    kit::fly(sprite, getSelectSoliderPoisition(slot));
}

int ChooseSoliderLayer::getSelectSoliderIndex() const {
    for (int slot = 1; slot <= kSoldierSlots; ++slot)
        if (!slots_[slot].taken) return slot;
    return 0;
}

int ChooseSoliderLayer::getSelectSoliderIndexByPhoto(const fw::Sprite* sprite) const {
    // Without this check a null argument would match a slot marked taken that holds no portrait.
    if (!sprite) return 0;
    for (int slot = 1; slot <= kSoldierSlots; ++slot)
        if (slots_[slot].taken && slots_[slot].photo.get() == sprite) return slot;
    return 0;
}

fw::Point ChooseSoliderLayer::getSelectSoliderPoisition(int slot) const {
    return validSlot(slot) ? slotPosition(slot) : fw::Point{-100, -100};
}

fw::Sprite* ChooseSoliderLayer::getSelectSoliderPhoto(int slot) const {
    return validSlot(slot) ? slots_[slot].photo.get() : nullptr;
}

// Changes slots_ and nothing else; callers update selectSoldiers themselves. With `clear` set,
// `sprite` is ignored. The result repeats whether the slot is now taken, so false means either
// emptied or out of range.
bool ChooseSoliderLayer::setSelectSoliderPhotoAndFlag(int slot, fw::Sprite* sprite, bool clear) {
    if (!validSlot(slot)) return false;
    slots_[slot].photo = clear ? nullptr : sprite;
    slots_[slot].taken = !clear;
    return !clear;
}

void ChooseSoliderLayer::goLoadingClick(fw::Ref* sender) {
    const KeyString* texts = KeyString::getKeyString();
    // One hint at a time, the general's first: with neither general nor soldiers chosen, the
    // soldier hint is not shown. doGoLoading is called in every case.
    if (!model->selectGeneral) {
        kit::showHint(hint_, texts->getValue("tipChooseGeneral"));
    } else if (model->selectSoldiers.size() < kSoldiersNeeded) {
        kit::showHint(hint_, texts->getValue("tipChooseSolider"));
    }
    if (model->selectGeneral) model->selectGeneral->currentHp = 0;
    util->doGoLoading(sender);
}

// The result has four entries, slot n at index n - 1: types 7 and 9 in slots 1 and 3 give 7, 0, 9,
// 0.
std::vector<int> ChooseSoliderLayer::getSlotSoldierIds() const {
    std::vector<int> ids;
    for (int slot = 1; slot <= kSoldierSlots; ++slot)
        ids.push_back(slots_[slot].taken && slots_[slot].photo ? slots_[slot].photo->getTag() : 0);
    return ids;
}

int ChooseSoliderLayer::getSelectedGeneralId() const {
    return model->selectGeneral ? model->selectGeneral->id : 0;
}

void ChooseSoliderLayer::removeChosen(int soldierId) {
    for (MySoliderAttribute* soldier : model->selectSoldiers) {
        if (soldier->id == soldierId) {
            model->selectSoldiers.eraseObject(soldier);
            // Leaves at once, because erasing invalidates the loop's iteration over the same list.
            // An id that is not in the list changes nothing.
            return;
        }
    }
}
