// SampleAction: a floating picture (the gold coin, the crit mark) that the
// caller animates and that removes itself at the end of its actions
// through endAction.
#pragma once

#include <string>

#include "platform/base/Geometry.h"
#include "platform/scene/Sprite.h"

class SampleAction : public fw::Sprite {
public:
    // A sprite of the named frame at `position`; null (one log line) when
    // the frame is not in the SpriteFrameCache.
    [[nodiscard]] static SampleAction* sampleAction(const fw::Point& position, const std::string& frameName);
    // Callback for the end of the caller's actions: removes every child of
    // `node`, stops its actions and timers and takes it off its parent with
    // cleanup. A null node is ignored.
    void endAction(fw::Node* node);

    [[nodiscard]] const char* kind() const override { return "SampleAction"; }
};
