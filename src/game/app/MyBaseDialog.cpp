/*
 * Makes a dialog modal: it registers as a touch delegate on entering the stage, claims each touch
 * that reaches it, and passes on to its menu what belongs to a touch the menu accepted.
 */
#include "game/app/MyBaseDialog.h"

#include "game/app/Util.h"
#include "game/data/DataModel.h"
#include "platform/input/TouchDispatcher.h"

bool MyBaseDialog::init() {
    if (!fw::Layer::init()) return false;
    model = DataModel::getModel();
    util = Util::getUtil();
    initDialog();
    return true;
}

void MyBaseDialog::initDialog() {
    menu = fw::Menu::create();
    if (!menu) return;
    menu->setPosition(fw::Point{0, 0});
    addChild(menu);
}

void MyBaseDialog::onEnter() {
    fw::Layer::onEnter();
    fw::TouchDispatcher::getInstance()->addTargetedDelegate(this, kTouchPriority, true);
}

void MyBaseDialog::onExit() {
    fw::TouchDispatcher::getInstance()->removeDelegate(this);
    fw::Layer::onExit();
}

bool MyBaseDialog::ccTouchBegan(fw::Touch* touch) {
    // A second touch is not offered to the menu while one is tracked. The touch is claimed either
    // way, so one beside the menu's items still goes no further.
    if (!menuTracking && menu) menuTracking = menu->ccTouchBegan(touch);
    return true;
}

void MyBaseDialog::ccTouchMoved(fw::Touch* touch) {
    if (menuTracking && menu) menu->ccTouchMoved(touch);
}

void MyBaseDialog::ccTouchEnded(fw::Touch* touch) {
    if (menuTracking && menu) menu->ccTouchEnded(touch);
    menuTracking = false;
}

// A cancelled touch over an item activates it like a release.
void MyBaseDialog::ccTouchCancelled(fw::Touch* touch) { ccTouchEnded(touch); }
