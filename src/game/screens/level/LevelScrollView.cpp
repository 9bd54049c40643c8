/*
 * Keeps a sideways scrolled map from being pulled past its ends. Touch moves, touch ends and
 * slowing-down steps first run the base scroll view and then clampContainerX, which corrects the
 * container's x when it has left the range from lowestContainerX to 0.
 */
#include "game/screens/level/LevelScrollView.h"

#include <algorithm>

#include "game/data/DataModel.h"

LevelScrollView* LevelScrollView::create(const fw::Size& size, fw::Node* container) {
    auto* view = new LevelScrollView();
    if (!view->initWithViewSize(size, container)) {
        // The view has not been passed to fw::autoreleased yet, so it must be deleted here.
        delete view;
        return nullptr;
    }
    return fw::autoreleased(view);
}

LevelScrollView* LevelScrollView::create() {
    return fw::createWithInit<LevelScrollView>();
}

LevelScrollView* LevelScrollView::viewWithViewSize(const fw::Size& size, fw::Node* container) {
    return create(size, container);
}

LevelScrollView* LevelScrollView::node() {
    return create();
}

LevelScrollView::LevelScrollView() : model_(DataModel::getModel()) {}

float LevelScrollView::lowestContainerX() const {
    const fw::Node* map = getContainer();
    if (!map || !model_) return 0;
    // With a window 800 wide, a map 1600 wide and a scale of 1.2, this is 800 - 1920 = -1120. A
    // map narrower than the window would give a positive number; min makes it 0, since std::clamp
    // needs a lower limit that is not above the upper one.
    return std::min(0.0f, model_->winSize.width - map->getContentSize().width * model_->scale.height);
}

void LevelScrollView::clampContainerX() {
    fw::Node* map = getContainer();
    if (!map) return;
    const fw::Point at = map->getPosition();
    const float x = std::clamp(at.x, lowestContainerX(), 0.0f);
    if (x != at.x) setContentOffset(fw::Point(x, at.y));
}

void LevelScrollView::relocateContainer(bool animated) {
    fw::ScrollView::relocateContainer(animated);
}

void LevelScrollView::deaccelerateScrolling(float dt) {
    fw::ScrollView::deaccelerateScrolling(dt);
    clampContainerX();
}

void LevelScrollView::ccTouchMoved(fw::Touch* touch) {
    fw::ScrollView::ccTouchMoved(touch);
    clampContainerX();
}

void LevelScrollView::ccTouchEnded(fw::Touch* touch) {
    fw::ScrollView::ccTouchEnded(touch);
    clampContainerX();
}
