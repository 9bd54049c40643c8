/*
 * Turns the progress of a timed action into a frame index and a pass number, and hands that frame
 * to the target sprite only when one of the two changes. Initialisation fixes the total time from
 * the animation and its loop count, startWithTarget() resets the per-run state, and update() then
 * picks frames. The sprite pointer and the remembered original frame last from startWithTarget()
 * to stop().
 */
#include "platform/actions/Animate.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/scene/Animation.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/SpriteFrame.h"

namespace fw {

namespace {
// Frame boundaries computed in float land a hair early or late; this slack
// (a ten-thousandth of a frame) makes a frame appear exactly at its time.
constexpr float kBoundarySlack = 1e-4f;
}  // namespace

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        FW_LOGD("ACTION", "Animate of a null animation");
        return nullptr;
    }
    auto* action = new Animate();
    action->initWithAnimation(animation);
    return autoreleased(action);
}

bool Animate::initWithAnimation(Animation* animation) {
    animation_ = animation;
    loops_ = std::max(1u, animation->getLoops());
    return ActionInterval::initWithDuration(animation->getDuration() * static_cast<float>(loops_));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    if (!sprite_) FW_LOGD("ACTION", "Animate on %s %p, which is not a sprite", target->kind(), static_cast<void*>(target));
    originalFrame_ = sprite_ ? sprite_->displayFrame() : nullptr;
    // No real index equals this value, so the first update() gets past the unchanged test and
    // shows its frame.
    shown_ = static_cast<std::size_t>(-1);
    shownPass_ = 0;
    reachedEnd_ = false;
}

void Animate::stop() {
    // reachedEnd_ is set only by an update with t at 1 or more, which is how a stop midway skips
    // the restore.
    if (sprite_ && reachedEnd_ && animation_->getRestoreOriginalFrame() && originalFrame_) {
        sprite_->setDisplayFrame(originalFrame_.get());
    }
    originalFrame_ = nullptr;
    sprite_ = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    const std::size_t count = animation_->getFrameCount();
    if (!sprite_ || count == 0) return;
    std::size_t index = count - 1;
    unsigned pass = loops_ - 1;
    if (t < 1) {
        // With 4 frames and 2 loops, t = 0.625 gives just over 5, so whole is 5, pass is 1 and
        // index is 1.
        float frames = t * static_cast<float>(loops_) * static_cast<float>(count) + kBoundarySlack;
        auto whole = static_cast<std::size_t>(frames);
        // Just below t = 1 the slack can lift whole to loops x count; both clamps then keep the
        // last frame of the last pass.
        pass = std::min(loops_ - 1, static_cast<unsigned>(whole / count));
        index = std::min(count - 1, whole - static_cast<std::size_t>(pass) * count);
    } else {
        reachedEnd_ = true;
    }
    // The pass is compared too, so a one-frame animation sets its frame again on each new pass.
    if (index == shown_ && pass == shownPass_) return;
    shown_ = index;
    shownPass_ = pass;
    sprite_->setDisplayFrame(animation_->getFrames().at(index));
}

}  // namespace fw
