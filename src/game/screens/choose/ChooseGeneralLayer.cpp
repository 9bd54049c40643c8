// ChooseGeneralLayer: the choice of the battle's general.
#include "game/screens/choose/ChooseGeneralLayer.h"

#include "game/app/Util.h"
#include "game/data/DataModel.h"
#include "game/data/GameTerms.h"
#include "platform/base/Log.h"
#include "platform/scene/Label.h"

namespace {

constexpr const char* kTag = "Choose";

// With the final false, the movable portrait is drawn at the plain minScale, while the dimmed one
// is fitted to the frame.
const ChooseLayerBase::CellStyle kGeneralCell{"common-lordbackground.png",
                                              "common-lord.png",
                                              "common-lordpress.png",
                                              "common-lordlock.png",
                                              "common-lordlockpress.png",
                                              66,
                                              93,
                                              305,
                                              100,
                                              false};

}  // namespace

ChooseGeneralLayer* ChooseGeneralLayer::create() {
    return fw::createWithInit<ChooseGeneralLayer>();
}

bool ChooseGeneralLayer::init() {
    if (!MyBaseLayer::init()) return false;
    // Must precede addButtons: addCommonButtons copies sceneType into the buttons' tags.
    model->sceneType = kSceneType;
    loadSheets();
    // The description list receives this as a raw pointer, so the delegate has to exist before
    // buildFrame and live as long as the list uses it.
    delegate_ = std::make_unique<DescriptionListViewDelegate>(this);
    buildFrame("choose-title-lord.png", delegate_.get());
    addButtons();
    // Restores an earlier choice on re-entry. It has to follow addButtons, which creates the
    // portraits photoById searches and records the centre of slot 0 that backData flies to.
    if (MyGeneralAttribute* chosen = model->selectGeneral.get()) {
        if (fw::Sprite* photo = photoById(chosen->id)) {
            backData(photo);
        } else {
            FW_LOGW(kTag, "chosen general %d has no portrait here; slot left empty", chosen->id);
        }
    }
    return true;
}

void ChooseGeneralLayer::addButtons() {
    addHighlight("common-lordpress.png");
    addCommonButtons(fw::menuCallback(this, &ChooseGeneralLayer::goSoliderClick));
    addUnitCells(model->generals, kGeneralCell, fw::menuCallback(this, &ChooseGeneralLayer::doSelect),
                 delegate_.get());
    addSlot(0, "common-lordbackground.png", "common-lord.png", "common-lordpress.png", 0,
            fw::menuCallback(this, &ChooseGeneralLayer::doUnSelect));
    // The soldier slots are display pieces on this screen: their callback is empty and they have
    // no pressed picture.
    for (int slot = 1; slot <= kSoldierSlots; ++slot)
        addSlot(slot, "common-soldierbackground.png", "common-soldier.png", nullptr, slot, {});
}

void ChooseGeneralLayer::doSelect(fw::Ref* sender) {
    auto* item = dynamic_cast<fw::MenuItem*>(sender);
    if (!item) return;
    MyGeneralAttribute* general = model->getMyGeneralAttribute(item->getTag());
    // The movable portrait that addCell attached; null when the unit's picture could not be made.
    auto* photo = dynamic_cast<fw::Sprite*>(item->getUserObject());
    moveHighlightTo(item);
    // The description changes before any of the checks below, so a locked general is described as
    // well as a selectable one.
    delegate_->setAttr(general);
    reloadDescription();
    if (!general) {
        FW_LOGD(kTag, "no general with id %d", item->getTag());
        return;
    }
    if (general->lock == kLockLocked) {
        item->setTag(model->sceneType);
        util->doGoShop(item);
        return;
    }
    // Tapping the chosen general again clears the choice. slotPhoto_ keeps pointing at the
    // departed portrait.
    if (model->selectGeneral.get() == general) {
        model->selectGeneral = nullptr;
        flyHome(photo);
        return;
    }
    // Sends the previous occupant away before the new one arrives. After an unselect that portrait
    // is already home and simply gets its own home as target.
    if (slotPhoto_) flyHome(slotPhoto_.get());
    model->selectGeneral = general;
    backData(photo);
}

void ChooseGeneralLayer::doUnSelect(fw::Ref*) {
    if (!slotPhoto_) return;
    model->selectGeneral = nullptr;
    flyHome(slotPhoto_.get());
}

// Moves the picture and leaves selectGeneral alone: init calls it for a choice already in the
// model, doSelect sets the model first.
void ChooseGeneralLayer::backData(fw::Sprite* sprite) {
    if (!sprite) return;
    slotPhoto_ = sprite;
    kit::fly(sprite, slotPosition(0));
}

void ChooseGeneralLayer::goSoliderClick(fw::Ref* sender) {
    // Shows the hint's own current text again; navigation is requested with or without a general.
    if (!model->selectGeneral) kit::showHint(hint_, hint_.label ? hint_.label->getString() : "");
    util->doGoChooseSolider(sender);
}

int ChooseGeneralLayer::getSelectedGeneralId() const {
    return model->selectGeneral ? model->selectGeneral->id : 0;
}

void ChooseGeneralLayer::flyHome(fw::Sprite* photo) {
    fw::Point home;
    // A null portrait, or one without a dimmed twin, makes homeOf return false and stays where it
    // is.
    if (homeOf(photo, home)) kit::fly(photo, home);
}
