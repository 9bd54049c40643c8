/*
 * Builds the dialog's veil, spinner and back button, and routes touches to the button's menu by
 * hand. The menu comes into being with the first item added. The touch-began handler records
 * whether the menu took the touch, and the later handlers pass the rest of that touch on only if
 * it did.
 */
#include "game/screens/rank/MengDialog.h"

#include "game/app/Util.h"
#include "game/data/DataModel.h"
#include "game/kit/LayoutKit.h"
#include "game/kit/MyMenu.h"
#include "platform/actions/Actions.h"

namespace {

// The screen's back button: its bottom-left corner at design (24, 14).
constexpr float kBackX = 24;
constexpr float kBackY = 14;

}  // namespace

MengDialog* MengDialog::create() {
    return fw::createWithInit<MengDialog>();
}

void MengDialog::initDialog() {
    model_ = DataModel::getModel();
    util_ = Util::getUtil();
    const fw::Size& win = model_->winSize;
    // 85 of 255 leaves the veil about one third opaque, so the board stays visible beneath.
    veil_ = fw::LayerColor::create(fw::Color4B{0, 0, 0, kVeilOpacity}, win.width, win.height);
    if (veil_) addChild(veil_);
    if (fw::Sprite* hourglass = kit::frameSprite("rank-timegold.png")) {
        hourglass->setScale(model_->minScale);
        hourglass->setPosition(win.width / 2, win.height / 2);
        // A full turn per step ends at the starting angle, so the repeat shows no jump.
        hourglass->runAction(fw::RepeatForever::create(fw::RotateBy::create(kTurnSeconds, 360)));
        addChild(hourglass, 1);
    }
    fw::MenuItemSprite* back =
        kit::frameButton("common-back.png", "common-backpress.png", fw::menuCallback(util_, &Util::doGoBack));
    if (!back) return;
    back->setScale(model_->minScale);
    // Taken from the model at build time, so the screen must set sceneType before it opens the
    // dialog. RankLayer::init does so before its first load.
    back->setTag(model_->sceneType);
    // With a 60 by 40 button, a 640 by 960 window and scale 1, the position is (30 + 24 - 320, 20
    // + 14 - 480) = (-266, -446).
    const fw::Size size = back->getContentSize();
    // The menu sits in the middle of the window.
    back->setPosition((size.width / 2 + kBackX) * model_->scale.width - win.width / 2,
                      (size.height / 2 + kBackY) * model_->scale.height - win.height / 2);
    addMenuItem(back, 2);
}

void MengDialog::addMenuItem(fw::MenuItem* item) {
    addMenuItem(item, 2);
}

void MengDialog::addMenuItem(fw::MenuItem* item, int z) {
    addMenuItem(item, z, 0);
}

// A tag of 0 means "keep the item's own", which is what the shorter overloads pass.
void MengDialog::addMenuItem(fw::MenuItem* item, int z, int tag) {
    if (!item) return;
    if (!itemMenu_) {
        itemMenu_ = MyMenu::create();
        if (!itemMenu_) return;
        addChild(itemMenu_, 2);
    }
    // The item keeps its own tag (the back button's is the screen type).
    itemMenu_->addChild(item, z, tag == 0 ? item->getTag() : tag);
}

// Claims the touch even where no item lies under it, so the dialog also receives its moves and its
// end.
bool MengDialog::ccTouchBegan(fw::Touch* touch) {
    itemMenuHasTouch_ = itemMenu_ && itemMenu_->ccTouchBegan(touch);
    return true;
}

void MengDialog::ccTouchMoved(fw::Touch* touch) {
    // The flag can be set only when the menu exists, so no null check is needed here.
    if (itemMenuHasTouch_) itemMenu_->ccTouchMoved(touch);
}

void MengDialog::ccTouchEnded(fw::Touch* touch) {
    if (!itemMenuHasTouch_) return;
    // Cleared before the call, because the menu may run the item's callback, which can leave the
    // screen. Nothing here touches the dialog afterwards.
    itemMenuHasTouch_ = false;
    itemMenu_->ccTouchEnded(touch);
}

void MengDialog::ccTouchCancelled(fw::Touch* touch) {
    if (!itemMenuHasTouch_) return;
    itemMenuHasTouch_ = false;
    itemMenu_->ccTouchCancelled(touch);
}
