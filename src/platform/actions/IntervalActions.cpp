/*
 * Changes node properties in a straight line over time. For position, rotation and scale,
 * startWithTarget() reads the start value and works out a delta, and update() sets start plus
 * delta times t. The By classes inherit that update() and fill the same fields in their own
 * startWithTarget(), from an amount that a run does not alter, so the same action can run again
 * from wherever the node then is. The fades share one helper that rounds and clamps opacity.
 */
#include "platform/actions/IntervalActions.h"

#include <cmath>

namespace fw {

namespace {
// Shared two-phase creation for the actions below.
template <class T, class... Args>
T* make(float duration, Args... args) {
    T* action = new T();
    // The call is made on the concrete T, so MoveBy and RotateBy store an amount where their
    // parents would store an end value.
    action->initWithDuration(duration, args...);
    action->autorelease();
    return action;
}

std::uint8_t lerpOpacity(float from, float to, float t) {
    float v = from + (to - from) * t;
    // Clamping comes before the cast because a value outside 0 to 255 would wrap in eight bits.
    // Halfway from 0 to 255 is 127.5, which rounds to 128.
    return static_cast<std::uint8_t>(std::lround(std::fmax(0.0f, std::fmin(255.0f, v))));
}
}  // namespace

// [SECTION] move

MoveTo* MoveTo::create(float duration, const Point& position) { return make<MoveTo>(duration, position); }

bool MoveTo::initWithDuration(float duration, const Point& position) {
    ActionInterval::initWithDuration(duration);
    end_ = position;
    return true;
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
    // The delta is taken at the start and not at creation, since earlier actions may have moved
    // the node in between.
    delta_ = end_ - start_;
}

void MoveTo::update(float t) {
    // Each position is computed from start_ and not added to the last one, so rounding does not
    // build up, and position changes made elsewhere during the run are overwritten.
    if (target_) target_->setPosition(start_ + delta_ * t);
}

MoveBy* MoveBy::create(float duration, const Point& delta) { return make<MoveBy>(duration, delta); }

bool MoveBy::initWithDuration(float duration, const Point& delta) {
    ActionInterval::initWithDuration(duration);
    by_ = delta;
    return true;
}

void MoveBy::startWithTarget(Node* target) {
    // MoveTo's start is bypassed on purpose: it would derive delta_ from end_, while here by_ is
    // the given value and end_ follows from it.
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
    delta_ = by_;
    end_ = start_ + by_;
}

// [SECTION] rotate

RotateTo* RotateTo::create(float duration, float degrees) { return make<RotateTo>(duration, degrees); }

bool RotateTo::initWithDuration(float duration, float degrees) {
    ActionInterval::initWithDuration(duration);
    end_ = degrees;
    return true;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Whole turns are dropped first, so a node at 730 degrees continues from 10, which looks the
    // same.
    start_ = std::fmod(target->getRotation(), 360.0f);
    delta_ = std::fmod(end_ - start_, 360.0f);
    // From 350 to 10 the difference is -340; adding 360 gives 20, so the node turns on to 370
    // instead of back through 340 degrees.
    if (delta_ > 180) delta_ -= 360;
    if (delta_ < -180) delta_ += 360;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) { return make<RotateBy>(duration, degrees); }

bool RotateBy::initWithDuration(float duration, float degrees) {
    ActionInterval::initWithDuration(duration);
    by_ = degrees;
    return true;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Nothing is reduced to a single turn here, so an amount of 720 really turns the node twice.
    start_ = target->getRotation();
    delta_ = by_;
    end_ = start_ + by_;
}

// [SECTION] scale

ScaleTo* ScaleTo::create(float duration, float scale) { return make<ScaleTo>(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float sx, float sy) { return make<ScaleTo>(duration, sx, sy); }

bool ScaleTo::initWithDuration(float duration, float sx, float sy) {
    ActionInterval::initWithDuration(duration);
    endX_ = sx;
    endY_ = sy;
    return true;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(startX_ + deltaX_ * t);
    target_->setScaleY(startY_ + deltaY_ * t);
}

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
    ScaleBy* action = make<ScaleBy>(duration, sx, sy);
    // The factors are kept apart from endX_ and endY_, which each start overwrites with the scale
    // to reach.
    action->byX_ = sx;
    action->byY_ = sy;
    return action;
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    // A node at scale 2 with a factor of 1.5 ends at 3, so its delta is 1.
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

// [SECTION] fade

FadeIn* FadeIn::create(float duration) { return make<FadeIn>(duration); }

void FadeIn::update(float t) {
    if (target_) target_->setOpacity(lerpOpacity(0, 255, t));
}

FadeOut* FadeOut::create(float duration) { return make<FadeOut>(duration); }

void FadeOut::update(float t) {
    if (target_) target_->setOpacity(lerpOpacity(255, 0, t));
}

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) { return make<FadeTo>(duration, opacity); }

bool FadeTo::initWithDuration(float duration, std::uint8_t opacity) {
    ActionInterval::initWithDuration(duration);
    end_ = opacity;
    return true;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    // From 200 to 100, t = 0.25 gives 175.
    if (target_) target_->setOpacity(lerpOpacity(start_, end_, t));
}

// [SECTION] delay

DelayTime* DelayTime::create(float duration) { return make<DelayTime>(duration); }

}  // namespace fw
