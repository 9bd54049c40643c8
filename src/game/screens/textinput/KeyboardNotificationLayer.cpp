/*
 * Turns touches into tap decisions and keyboard notices into a reversible vertical shift of the
 * layer's children. keyboardWillShow and lowerChildren share lift_, the sum of the shifts still in
 * force: the first adds to it, the second takes the whole sum back. The tracked field comes from
 * the subclass through setTrackNode; while it is null, taps and show notices are ignored. The
 * scale factors are computed in onEnter, so layout built earlier would see the default of 1.
 */
#include "game/screens/textinput/KeyboardNotificationLayer.h"

#include <algorithm>
#include <cstdlib>

#include "game/app/SceneUtil.h"
#include "game/app/Util.h"
#include "game/kit/BaseTextDialog.h"
#include "game/online/BaseUtil.h"
#include "game/online/FeedbackDb.h"
#include "game/online/UserLogUtil.h"
#include "platform/app/Director.h"
#include "platform/input/IMEDispatcher.h"
#include "platform/input/Touch.h"
#include "platform/input/TouchDispatcher.h"

KeyboardNotificationLayer::KeyboardNotificationLayer()
    : KeyboardNotificationLayer(kDesignWidth, kDesignHeight, kDefaultInputLimit) {}

KeyboardNotificationLayer::KeyboardNotificationLayer(float designWidth, float designHeight)
    : KeyboardNotificationLayer(designWidth, designHeight, kDefaultInputLimit) {}

KeyboardNotificationLayer::KeyboardNotificationLayer(float designWidth, float designHeight, int inputLimit)
    : designWidth_(designWidth), designHeight_(designHeight), inputLimit_(inputLimit) {
    setTouchEnabled(true);
}

void KeyboardNotificationLayer::onEnter() {
    fw::Layer::onEnter();
    setKeypadEnabled(true);
    winSize_ = fw::Director::getInstance()->getWinSize();
    // An 800 x 480 design in a 1600 x 720 window gives factors 2 and 1.5 and a minScale_ of 1.5. A
    // design size of zero falls back to 1 instead of dividing by it.
    xFactor_ = designWidth_ > 0 ? winSize_.width / designWidth_ : 1;
    yFactor_ = designHeight_ > 0 ? winSize_.height / designHeight_ : 1;
    minScale_ = std::min(xFactor_, yFactor_);
    userLog_ = UserLogUtil::instance();
    baseUtil_ = BaseUtil::instance();
    feedbackDb_ = FeedbackDb::instance();
}

void KeyboardNotificationLayer::registerWithTouchDispatcher() {
    fw::TouchDispatcher::getInstance()->addTargetedDelegate(this, kTouchPriority, false);
}

// [SECTION] taps

bool KeyboardNotificationLayer::ccTouchBegan(fw::Touch* touch) {
    touchStart_ = touch->getLocation();
    return true;
}

void KeyboardNotificationLayer::ccTouchEnded(fw::Touch* touch) {
    if (!trackNode_) return;
    const fw::Point end = touch->getLocation();
    // The cast drops the fraction before the comparison, so a movement of 5.9 counts as 5 and is
    // still a tap; 6 is a drag.
    const int dx = std::abs(static_cast<int>(end.x - touchStart_.x));
    const int dy = std::abs(static_cast<int>(end.y - touchStart_.y));
    if (dx > kTapSlop || dy > kTapSlop) {
        touchStart_ = fw::Point(-1, -1);
        return;
    }
    // The touch is in world coordinates and trackRect() in the layer's, hence the conversion.
    onClickTrackNode(trackRect().containsPoint(convertToNodeSpace(end)));
}

fw::Rect KeyboardNotificationLayer::trackRect() const {
    if (!trackNode_) return {};
    const fw::Size& size = trackNode_->getContentSize();
    const fw::Point& at = trackNode_->getPosition();
    // Relies on the field being anchored at its centre: at (400, 300) with size 200 x 40 the
    // rectangle starts at (300, 280).
    return fw::Rect(at.x - size.width / 2, at.y - size.height / 2, size.width, size.height);
}

// [SECTION] keyboard

void KeyboardNotificationLayer::keyboardWillShow(fw::IMEKeyboardNotificationInfo& info) {
    // No keyboard on the screen (a desktop): nothing to lift the field above.
    if (!trackNode_ || info.end.size.height <= 0) return;
    // The keyboard's rectangle is in window points; the layer fills the window.
    const fw::Rect field = trackRect();
    if (!info.end.intersectsRect(field)) return;
    // A keyboard top at 200 and a field bottom at 60 lift by 140. If the keyboard then grows to
    // 250, the field's bottom is already at 200, so only 50 is added and lift_ becomes 190.
    const float offset = info.end.getMaxY() - field.getMinY();
    // A lowering still pending from an earlier hide would undo the new lift.
    unschedule(&KeyboardNotificationLayer::lowerChildren);
    moveChildren(offset);
    lift_ += offset;
    if (!keyboardPanel_) {
        keyboardPanel_ =
            fw::LayerColor::create(kKeyboardPanelColour, info.end.size.width, info.end.size.height);
        if (!keyboardPanel_) return;
        keyboardPanel_->setPosition(info.end.origin);
        addChild(keyboardPanel_, kKeyboardPanelZ, kKeyboardPanelTag);
    }
}

void KeyboardNotificationLayer::keyboardDidHide(fw::IMEKeyboardNotificationInfo&) {
    if (lift_ != 0 && isRunning()) scheduleOnce(&KeyboardNotificationLayer::lowerChildren, 0);
}

void KeyboardNotificationLayer::lowerChildren(float) {
    // The keyboard may have opened again since this call was scheduled; the lift then stays.
    if (fw::IMEDispatcher::getInstance()->isKeyboardShown()) return;
    if (keyboardPanel_) {
        keyboardPanel_->removeFromParent();
        keyboardPanel_ = nullptr;
    }
    moveChildren(-lift_);
    lift_ = 0;
}

void KeyboardNotificationLayer::moveChildren(float dy) {
    for (fw::Node* child : getChildren()) {
        if (child != keyboardPanel_) child->setPositionY(child->getPosition().y + dy);
    }
}

bool KeyboardNotificationLayer::onTextFieldInsertText(fw::TextFieldTTF* sender, const char* text, int len) {
    if (len > 0 && text && text[0] == '\n') return false;
    // True refuses the text. Only characters already in the field count: with a limit of 1024, a
    // field holding 1024 still accepts the next piece, and one holding 1025 does not.
    return sender && sender->getCharCount() > inputLimit_;
}

// [SECTION] navigation

void KeyboardNotificationLayer::show(fw::Ref* target, ShownCallback selector) {
    shownTarget_ = target;
    shownSelector_ = selector;
    SceneUtil::replaceSceneWithLayer(this);
}

void KeyboardNotificationLayer::cancel() {
    Util::getUtil()->doGoMenu(nullptr);
}

void KeyboardNotificationLayer::keyBackClicked() {
    // Goes through the virtual cancel(), so a subclass's own cancelling also serves the back key.
    cancel();
}

fw::Point KeyboardNotificationLayer::getScreenCenter() const {
    return fw::Point(winSize_.width / 2, winSize_.height / 2);
}

int KeyboardNotificationLayer::calcCharLine(const std::string& text, float width, float fontSize) {
    return BaseTextDialog::calcCharLine(text.c_str(), width, fontSize);
}
