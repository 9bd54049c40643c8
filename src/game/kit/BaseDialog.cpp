/*
 * Gathers a dialog's menu and sliders as children and routes touches to them while the dialog is
 * on stage. Entering the stage registers it with the touch dispatcher and leaving removes it. The
 * start of a touch decides whether the menu, a slider or both follow it, and the later events of
 * that touch rely on the flag and pointer stored then.
 */
#include "game/kit/BaseDialog.h"

#include "platform/input/Touch.h"
#include "platform/input/TouchDispatcher.h"

void BaseDialog::initField() {
    menu_ = nullptr;
    menuHasTouch_ = false;
    // Made in the constructor, so that initDialog() can already add sliders.
    sliders_ = std::make_unique<fw::Vector<CCMyControlSlider>>();
}

BaseDialog::~BaseDialog() = default;

bool BaseDialog::init() {
    if (!fw::Layer::init()) return false;
    // Called from here and not from the constructor, where a subclass's override would not be
    // reached yet.
    initDialog();
    return true;
}

void BaseDialog::addMenuItem(fw::MenuItem* item) {
    // Only the call that makes the menu affects its position, so the overload used first decides
    // it for all later items.
    if (!menu_) {
        menu_ = fw::Menu::create();
        menu_->setPosition(fw::Point(0, 0));
        addChild(menu_);
    }
    menu_->addChild(item);
}

void BaseDialog::addMenuItem(fw::MenuItem* item, int z) {
    if (!menu_) {
        menu_ = fw::Menu::create();
        addChild(menu_);
    }
    menu_->addChild(item, z);
}

void BaseDialog::addMenuItem(fw::MenuItem* item, int z, int tag) {
    if (!menu_) {
        menu_ = fw::Menu::create();
        addChild(menu_);
    }
    menu_->addChild(item, z, tag);
}

void BaseDialog::addSlider(CCMyControlSlider* slider) {
    if (!slider) return;
    // After cancel() the list is gone: the slider still becomes a child, but the dialog passes it
    // no touches.
    if (sliders_) sliders_->pushBack(slider);
    addChild(slider);
}

void BaseDialog::addSlider(CCMyControlSlider* slider, int z) {
    if (!slider) return;
    if (sliders_) sliders_->pushBack(slider);
    addChild(slider, z);
}

void BaseDialog::setContent(fw::Node* node) {
    if (node) addChild(node);
}

void BaseDialog::cancel() {
    // Cleared before the list goes, so later events of the same touch find no slider. Leaving the
    // parent comes last because that may drop the reference keeping the dialog alive.
    touchedSlider_ = nullptr;
    sliders_.reset();
    removeFromParentAndCleanup(false);
}

void BaseDialog::show(fw::Node* parent) { show(parent, 10000); }

void BaseDialog::show(fw::Node* parent, int z) {
    if (!parent) return;
    parent_ = parent;
    parent->addChild(this, z);
}

void BaseDialog::onEnter() {
    fw::Layer::onEnter();
    fw::TouchDispatcher::getInstance()->addTargetedDelegate(this, kDialogTouchPriority, true);
}

void BaseDialog::onExit() {
    fw::Layer::onExit();
    fw::TouchDispatcher::getInstance()->removeDelegate(this);
}

CCMyControlSlider* BaseDialog::findTouchedSlider(fw::Touch* touch) const {
    if (!sliders_) return nullptr;
    // The touch is converted into each slider's own space, where its rectangle starts at (0, 0).
    // Where sliders overlap, the one added first wins.
    fw::Point world = touch->getLocation();
    for (CCMyControlSlider* slider : *sliders_) {
        if (!slider->isVisible() || !slider->isEnabled()) continue;
        fw::Point local = slider->convertToNodeSpace(world);
        fw::Size size = slider->getContentSize();
        if (fw::Rect(0, 0, size.width, size.height).containsPoint(local)) return slider;
    }
    return nullptr;
}

bool BaseDialog::ccTouchBegan(fw::Touch* touch) {
    if (menu_) menuHasTouch_ = menu_->ccTouchBegan(touch);
    touchedSlider_ = findTouchedSlider(touch);
    if (touchedSlider_) touchedSlider_->ccTouchBegan(touch);
    // Claims the touch even when it hit neither menu nor slider, which keeps it from whatever lies
    // beneath the dialog.
    return true;
}

void BaseDialog::ccTouchMoved(fw::Touch* touch) {
    if (menuHasTouch_ && menu_) menu_->ccTouchMoved(touch);
    if (touchedSlider_) touchedSlider_->ccTouchMoved(touch);
}

void BaseDialog::ccTouchEnded(fw::Touch* touch) {
    if (menuHasTouch_ && menu_) {
        menu_->ccTouchEnded(touch);
        menuHasTouch_ = false;
    }
    if (touchedSlider_) touchedSlider_->ccTouchEnded(touch);
}

void BaseDialog::ccTouchCancelled(fw::Touch* touch) {
    if (menuHasTouch_ && menu_) {
        menu_->ccTouchCancelled(touch);
        menuHasTouch_ = false;
    }
}
