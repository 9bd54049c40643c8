// LevelScrollView: the level select's horizontal scroll view over the
// painted campaign map. It behaves as fw::ScrollView, with one constraint:
// wherever a drag or the slow-down after a fling sets the container's
// position, its x is kept within [window width - map width * scale.height,
// 0], so the map never leaves a gap at either side. Its y never changes by
// dragging.
#pragma once

#include "platform/input/Touch.h"
#include "platform/ui/ScrollView.h"

class DataModel;

class LevelScrollView : public fw::ScrollView {
public:
    [[nodiscard]] static LevelScrollView* create(const fw::Size& size, fw::Node* container);
    [[nodiscard]] static LevelScrollView* create();
    [[nodiscard]] static LevelScrollView* viewWithViewSize(const fw::Size& size, fw::Node* container);
    [[nodiscard]] static LevelScrollView* node();
    LevelScrollView();

    void relocateContainer(bool animated) override;
    void deaccelerateScrolling(float dt) override;
    void ccTouchMoved(fw::Touch* touch) override;
    void ccTouchEnded(fw::Touch* touch) override;
    [[nodiscard]] const char* kind() const override { return "LevelScrollView"; }

    // The allowed range of the container's x: [lowest, 0].
    [[nodiscard]] float lowestContainerX() const;

private:
    void clampContainerX();

    DataModel* model_ = nullptr;  // the singleton, for the window size and scale
};
