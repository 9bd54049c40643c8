// SampleLabel: a floating text (the amount of gold beside the coin) that
// the caller animates and that removes itself at the end of its actions
// through endAction.
#pragma once

#include <string>

#include "platform/base/Geometry.h"
#include "platform/scene/Label.h"

class SampleLabel : public fw::LabelTTF {
public:
    static constexpr float kFontSize = 25;  // times DataModel::minScale

    // `text` in "Arial" at 25 x minScale at `position`; null when the label
    // cannot be made.
    [[nodiscard]] static SampleLabel* sampleLabel(const fw::Point& position, const std::string& text);
    // Callback for the end of the caller's actions: updateSelfRemoved().
    void endAction(fw::Node* node);
    // Stops the label's actions and timers and takes it off its parent.
    virtual void updateSelfRemoved();

    [[nodiscard]] const char* kind() const override { return "SampleLabel"; }
};
