/*
 * Changes a node or calls a function in a single update() that ignores its t argument. The
 * factories only store parameters and return an autoreleased action; the effect waits for
 * update(), which does nothing without a target. The two call-back classes pair a stored function
 * with an optional reference to an object it depends on.
 */
#include "platform/actions/InstantActions.h"

#include "platform/base/Log.h"
#include "platform/scene/Sprite.h"

namespace fw {

Show* Show::create() { return autoreleased(new Show()); }

void Show::update(float t) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide()); }

void Hide::update(float t) {
    if (target_) target_->setVisible(false);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* action = new RemoveSelf();
    action->cleanup_ = cleanup;
    return autoreleased(action);
}

void RemoveSelf::update(float t) {
    // With cleanup this stops the running action too, so code added after the call must not count
    // on target_ still being set.
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

Place* Place::create(const Point& position) {
    auto* action = new Place();
    action->position_ = position;
    return autoreleased(action);
}

void Place::update(float t) {
    if (target_) target_->setPosition(position_);
}

FlipX* FlipX::create(bool flip) {
    auto* action = new FlipX();
    action->flip_ = flip;
    return autoreleased(action);
}

void FlipX::update(float t) {
    if (!target_) return;
    if (auto* sprite = dynamic_cast<Sprite*>(target_)) {
        sprite->setFlipX(flip_);
    } else {
        FW_LOGD("ACTION", "FlipX on %s %p, which is not a sprite", target_->kind(), static_cast<void*>(target_));
    }
}

CallFunc* CallFunc::create(std::function<void()> fn) { return createWithFunction(std::move(fn), nullptr); }

CallFunc* CallFunc::createWithFunction(std::function<void()> fn, Ref* keepAlive) {
    auto* action = new CallFunc();
    action->fn_ = std::move(fn);
    // A function built from a target and member function captures only a raw pointer; this
    // reference keeps that object alive as long as the action.
    action->keepAlive_ = keepAlive;
    return autoreleased(action);
}

void CallFunc::update(float t) {
    // Calling an empty std::function would throw, so an action without a function does nothing.
    if (target_ && fn_) fn_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) { return createWithFunction(std::move(fn), nullptr); }

CallFuncN* CallFuncN::createWithFunction(std::function<void(Node*)> fn, Ref* keepAlive) {
    auto* action = new CallFuncN();
    action->fn_ = std::move(fn);
    action->keepAlive_ = keepAlive;
    return autoreleased(action);
}

void CallFuncN::update(float t) {
    if (target_ && fn_) fn_(target_);
}

}  // namespace fw
