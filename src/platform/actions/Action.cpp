/*
 * Turns frame time into progress and hands it to the virtual update(), which intervals call on
 * each step and instants call with 1.
 */
#include "platform/actions/Action.h"

#include <algorithm>

namespace fw {

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
    ++starts_;
}

void Action::stop() { target_ = nullptr; }

bool ActionInterval::initWithDuration(float seconds) {
    duration_ = std::max(0.0f, seconds);
    elapsed_ = 0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    // A zero duration skips the division and counts as complete; 0.5 s of 2 s gives 0.25.
    float t = duration_ > 0 ? std::min(1.0f, elapsed_ / duration_) : 1.0f;
    update(std::max(0.0f, t));
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float dt) {
    done_ = true;
    update(1);
}

}  // namespace fw
