/*
 * Keeps one number and shows it as a thumb position and a cropped progress picture. A touch
 * becomes an x within the slider, then a value, and goes to setValue, which clamps it, redraws
 * through layoutForValue and then notifies. The range setters also end in setValue, so changing a
 * limit can fire the callback too. selected_ marks a drag: ccTouchBegan sets it, and the later
 * handlers do nothing without it.
 */
#include "platform/ui/ControlSlider.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/input/Touch.h"
#include "platform/input/TouchDispatcher.h"
#include "platform/scene/Sprite.h"

namespace fw {

// [SECTION] creation

ControlSlider* ControlSlider::create(Sprite* background, Sprite* progress, MenuItem* thumb) {
    auto* slider = new ControlSlider();
    // Until autoreleased takes over, the new slider belongs to this function, so a failed init is
    // deleted directly.
    if (slider->initWithSprites(background, progress, thumb)) return autoreleased(slider);
    delete slider;
    return nullptr;
}

ControlSlider* ControlSlider::create(const std::string& backgroundFile, const std::string& progressFile,
                                     const std::string& thumbFile) {
    Sprite* background = Sprite::create(backgroundFile);
    Sprite* progress = Sprite::create(progressFile);
    Sprite* thumbNormal = Sprite::create(thumbFile);
    Sprite* thumbPressed = Sprite::create(thumbFile);
    if (!background || !progress || !thumbNormal || !thumbPressed) {
        FW_LOGD("SLIDER", "slider parts missing ('%s', '%s', '%s')", backgroundFile.c_str(),
                progressFile.c_str(), thumbFile.c_str());
        return nullptr;
    }
    thumbPressed->setColor(colors::gray);
    return create(background, progress, MenuItemSprite::create(thumbNormal, thumbPressed));
}

bool ControlSlider::initWithSprites(Sprite* background, Sprite* progress, MenuItem* thumb) {
    if (!background || !progress || !thumb) {
        FW_LOGD("SLIDER", "slider needs a background, a progress sprite and a thumb");
        return false;
    }
    if (!Layer::init()) return false;
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Point(0.5f, 0.5f));
    setTouchMode(TouchMode::OneByOne);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    background_ = background;
    progress_ = progress;
    thumb_ = thumb;
    const Size size = background->getContentSize();
    setContentSize(size);

    background->setAnchorPoint(Point(0.5f, 0.5f));
    background->setPosition(size.width / 2, size.height / 2);
    addChild(background);

    // Saved before the first layoutForValue, which shortens the sprite's rectangle; read later, it
    // would give the cropped length as the full one.
    progressFullRect_ = progress->getTextureRect();
    progressRotated_ = progress->isTextureRectRotated();
    // Anchored at its left edge, the picture keeps starting at x = 0 while its width changes.
    progress->setAnchorPoint(Point(0, 0.5f));
    progress->setPosition(0, size.height / 2);
    addChild(progress);

    thumb->setPosition(0, size.height / 2);
    addChild(thumb);

    // Set directly, since setValue would return early for an equal value and leave the parts
    // without a layout.
    value_ = minimumValue_;
    layoutForValue();
    return true;
}

// [SECTION] value

void ControlSlider::setValue(float value) {
    // The inner max keeps the bounds in order, which std::clamp requires. If the allowed limits
    // cross, say 5 and 3, the minimum wins and the value becomes 5.
    value = std::clamp(value, minimumAllowed_, std::max(minimumAllowed_, maximumAllowed_));
    if (value == value_) return;
    value_ = value;
    layoutForValue();
    if (valueChanged_) {
        // The callback may release the slider or replace valueChanged_, so both the slider and a
        // copy of the callback are held during the call.
        RefPtr<ControlSlider> self(this);
        MenuCallback callback = valueChanged_;
        callback(this);
    }
}

// Also resets the lower allowed limit, and lifts the maximum if needed: on a 0 to 1 range, a
// minimum of 2 makes both ends and the value 2.
void ControlSlider::setMinimumValue(float value) {
    minimumValue_ = value;
    minimumAllowed_ = value;
    if (maximumValue_ < value) maximumValue_ = maximumAllowed_ = value;
    setValue(value_);
    layoutForValue();
}

void ControlSlider::setMaximumValue(float value) {
    maximumValue_ = value;
    maximumAllowed_ = value;
    if (minimumValue_ > value) minimumValue_ = minimumAllowed_ = value;
    setValue(value_);
    // Needed even when setValue returns early, because the same value now has another share: 0.5
    // moves from half to a quarter of the width when the maximum goes from 1 to 2.
    layoutForValue();
}

void ControlSlider::setMinimumAllowedValue(float value) {
    // Needs no layout of its own: the thumb's place depends on the full range, not on the allowed
    // one.
    minimumAllowed_ = std::max(value, minimumValue_);
    setValue(value_);
}

void ControlSlider::setMaximumAllowedValue(float value) {
    maximumAllowed_ = std::min(value, maximumValue_);
    setValue(value_);
}

// The thumb sits at the value's share of the width; the progress sprite
// shows as much of its picture as lies left of the thumb.
void ControlSlider::layoutForValue() {
    if (!thumb_ || !progress_) return;
    const float range = maximumValue_ - minimumValue_;
    // An empty range puts the thumb at the left edge instead of dividing by zero.
    const float share = range > 0 ? (value_ - minimumValue_) / range : 0;
    const float x = share * getContentSize().width;
    thumb_->setPositionX(x);
    // The picture may be narrower than the slider: with widths 180 and 200, a share of 0.95 puts
    // the thumb at 190 but shows 180.
    const float shown = std::min(x, progressFullRect_.size.width);
    const Rect rect(progressFullRect_.origin.x, progressFullRect_.origin.y, shown,
                    progressFullRect_.size.height);
    progress_->setTextureRect(rect, progressRotated_, rect.size);
}

// [SECTION] state

void ControlSlider::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (thumb_) thumb_->setEnabled(enabled);
}

// [SECTION] touches

bool ControlSlider::isTouchInside(const Touch* touch) const {
    if (!touch) return false;
    const Point local = convertTouchToNodeSpace(touch);
    const Size& size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(local);
}

Point ControlSlider::locationFromTouch(const Touch* touch) const {
    Point local = convertTouchToNodeSpace(touch);
    local.x = std::clamp(local.x, 0.0f, getContentSize().width);
    return local;
}

// The reverse of layoutForValue: x = 50 on a width of 200 with a range of 0 to 10 gives 2.5.
float ControlSlider::valueForLocation(const Point& location) const {
    const float width = getContentSize().width;
    const float share = width > 0 ? location.x / width : 0;
    return minimumValue_ + share * (maximumValue_ - minimumValue_);
}

void ControlSlider::registerWithTouchDispatcher() {
    TouchDispatcher::getInstance()->addTargetedDelegate(this, getTouchPriority(), true);
}

bool ControlSlider::ccTouchBegan(Touch* touch) {
    if (!enabled_ || !isVisible() || !isTouchInside(touch)) return false;
    selected_ = true;
    if (thumb_) thumb_->selected();
    setValue(valueForLocation(locationFromTouch(touch)));
    return true;
}

void ControlSlider::ccTouchMoved(Touch* touch) {
    if (!selected_) return;
    setValue(valueForLocation(locationFromTouch(touch)));
}

void ControlSlider::ccTouchEnded(Touch* touch) {
    if (!selected_) return;
    // Cleared before the last setValue, so a callback fired from here sees isSelected() false,
    // while those during the drag see true.
    selected_ = false;
    if (thumb_) thumb_->unselected();
    setValue(valueForLocation(locationFromTouch(touch)));
}

// Leaves the value where the drag had brought it.
void ControlSlider::ccTouchCancelled(Touch* touch) {
    if (!selected_) return;
    selected_ = false;
    if (thumb_) thumb_->unselected();
}

}  // namespace fw
