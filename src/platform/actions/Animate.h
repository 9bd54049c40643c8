// Animate: plays an Animation on a Sprite.
//
// It lasts loops x frames x delayPerUnit seconds (loops 0 counts as 1).
// Frame i of a pass is shown from i x delay to (i + 1) x delay after the
// pass began; at the end the last frame stays shown, unless the animation
// restores the original frame, in which case the frame the sprite showed
// when the action started is put back. Stopping it midway leaves the frame
// being shown. On a node that is not a Sprite it does nothing (debug log).
#pragma once

#include <cstddef>

#include "platform/actions/Action.h"
#include "platform/base/RefPtr.h"

namespace fw {

class Animation;
class Sprite;
class SpriteFrame;

class Animate : public ActionInterval {
public:
    // Null (and a debug line) for a null animation. The animation is
    // retained; it may be shared by many Animate actions.
    static Animate* create(Animation* animation);
    bool initWithAnimation(Animation* animation);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    [[nodiscard]] Animation* getAnimation() const { return animation_.get(); }

private:
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> originalFrame_;
    Sprite* sprite_ = nullptr;              // the target as a sprite, or null
    unsigned loops_ = 1;
    std::size_t shown_ = static_cast<std::size_t>(-1);  // frame index on show, -1 = none yet
    unsigned shownPass_ = 0;
    bool reachedEnd_ = false;
};

}  // namespace fw
