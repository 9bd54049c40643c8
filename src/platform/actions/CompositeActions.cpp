/*
 * Drives child actions by calling their startWithTarget(), update() and stop() from the
 * composite's own. Sequence follows one current part against cumulative end times, Spawn rescales
 * time to each part's length, and Repeat counts rounds of a single child. RepeatForever works in
 * step() instead of update(), because it has no finite length to take a fraction of. A child's
 * update may run code that stops or restarts the composite, so the loops check target_ and starts_
 * afterwards and leave their state alone if either shows a change.
 */
#include "platform/actions/CompositeActions.h"

#include <algorithm>

#include "platform/base/Log.h"

namespace fw {

namespace {
// The list up to its first null.
std::vector<FiniteTimeAction*> untilNull(const std::vector<FiniteTimeAction*>& list) {
    std::vector<FiniteTimeAction*> out;
    for (FiniteTimeAction* a : list) {
        if (!a) break;
        out.push_back(a);
    }
    return out;
}

std::vector<FiniteTimeAction*> fromVector(const Vector<FiniteTimeAction>& actions) {
    std::vector<FiniteTimeAction*> out(actions.begin(), actions.end());
    return out;
}

template <class T>
T* makeComposite(const std::vector<FiniteTimeAction*>& list, const char* what) {
    // Cutting here drops the nullptr that closes a create(a, b, nullptr) call, so the init methods
    // receive no null parts.
    std::vector<FiniteTimeAction*> parts = untilNull(list);
    if (parts.empty()) {
        FW_LOGD("ACTION", "%s of no actions", what);
        return nullptr;
    }
    T* action = new T();
    action->initWithList(parts);
    action->autorelease();
    return action;
}
}  // namespace

// [SECTION] Sequence

Sequence* Sequence::create(const Vector<FiniteTimeAction>& actions) { return createWithList(fromVector(actions)); }

// A null second action gives a sequence of the first alone; a null first action gives no sequence.
Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return createWithList({first, second});
}

Sequence* Sequence::createWithList(const std::vector<FiniteTimeAction*>& actions) {
    return makeComposite<Sequence>(actions, "Sequence");
}

bool Sequence::initWithList(const std::vector<FiniteTimeAction*>& actions) {
    parts_.assign(actions.begin(), actions.end());
    // computeTimes() writes ends_ by index, so the sizes must match before it runs.
    ends_.resize(parts_.size());
    computeTimes();
    return true;
}

void Sequence::retime() {
    // current_ was advanced against the old end times; changing them mid-run would put it out of
    // step with the clock.
    if (target_) {
        FW_LOGD("ACTION", "Sequence %p retimed while running; left as it is", static_cast<void*>(this));
        return;
    }
    computeTimes();
}

void Sequence::computeTimes() {
    float total = 0;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        // A negative duration counts as zero, so end times never decrease. Parts of 1, 0 and 2
        // seconds give ends of 1, 1 and 3.
        total += std::max(0.0f, parts_[i]->getDuration());
        ends_[i] = total;
    }
    ActionInterval::initWithDuration(total);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No part is started here. update() starts each one when its turn comes, so a part reads the
    // node as the earlier parts left it.
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // Only the part under way can need a stop: earlier ones were stopped as they finished, and
    // later ones have not been started in this run.
    if (currentStarted_ && current_ < parts_.size() && parts_[current_]->getTarget()) parts_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    float now = t * duration_;
    // One call may pass several parts. With ends of 1, 1 and 3 and now at 1.5, the first two get
    // update(1) and stop(), and the third gets (1.5 - 1) / 2 = 0.25.
    while (target_ && current_ < parts_.size()) {
        FiniteTimeAction* part = parts_[current_].get();
        if (!currentStarted_) {
            part->startWithTarget(target_);
            currentStarted_ = true;
        }
        float begin = current_ == 0 ? 0.0f : ends_[current_ - 1];
        // The comparison is strict, so a part whose end equals now is finished in this call and
        // not held until the next.
        if (now < ends_[current_]) {
            float d = part->getDuration();
            part->update(d > 0 ? (now - begin) / d : 1.0f);
            return;
        }
        // After a restart target_ is set again, so it cannot reveal one by itself; the saved
        // starts_ can.
        const unsigned run = starts_;
        part->update(1);
        if (!target_ || starts_ != run) return;  // a call-back stopped (or restarted) the whole sequence
        part->stop();
        currentStarted_ = false;
        ++current_;
    }
}

// [SECTION] Spawn

Spawn* Spawn::create(const Vector<FiniteTimeAction>& actions) { return createWithList(fromVector(actions)); }

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return createWithList({first, second});
}

Spawn* Spawn::createWithList(const std::vector<FiniteTimeAction*>& actions) {
    return makeComposite<Spawn>(actions, "Spawn");
}

bool Spawn::initWithList(const std::vector<FiniteTimeAction*>& actions) {
    parts_.clear();
    float longest = 0;
    for (FiniteTimeAction* a : actions) {
        parts_.emplace_back(a);
        longest = std::max(longest, a->getDuration());
    }
    finished_.assign(parts_.size(), false);
    return ActionInterval::initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(parts_.size(), false);
    // All parts start before any is updated, so each reads its start values from the node before
    // this run's updates change it.
    for (auto& part : parts_) part->startWithTarget(target);
}

void Spawn::stop() {
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        // Parts that ran out early were already stopped in update(), so only the unfinished ones
        // are stopped here.
        if (!finished_[i] && parts_[i]->getTarget()) parts_[i]->stop();
        finished_[i] = true;
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    float now = t * duration_;
    for (std::size_t i = 0; i < parts_.size() && target_; ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* part = parts_[i].get();
        float d = part->getDuration();
        // In a 2 second spawn, a 0.5 second part gets 0.25 / 0.5 = 0.5 at t = 0.125. At t = 0.5
        // its value is capped at 1 and it finishes while longer parts go on. A part without length
        // gets 1 at the first update.
        float local = d > 0 ? std::min(1.0f, now / d) : 1.0f;
        const unsigned run = starts_;
        part->update(local);
        if (!target_ || starts_ != run) return;
        if (local >= 1) {
            part->stop();
            finished_[i] = true;
        }
    }
}

// [SECTION] Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        FW_LOGD("ACTION", "Repeat of a null action (%u times)", times);
        return nullptr;
    }
    auto* repeat = new Repeat();
    repeat->initWithAction(action, times);
    repeat->autorelease();
    return repeat;
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned times) {
    inner_ = action;
    times_ = times;
    return ActionInterval::initWithDuration(std::max(0.0f, action->getDuration()) * static_cast<float>(times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    roundsDone_ = 0;
    // With zero rounds the inner action is never started, and update() and stop() leave it alone
    // as well.
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
    // Once roundsDone_ reaches times_, the last round has already been stopped by update().
    if (roundsDone_ < times_ && inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

void Repeat::update(float t) {
    float progress = t * static_cast<float>(times_);
    // Each whole number reached by progress closes one round. With 3 rounds, a first update at t =
    // 0.75 gives 2.25: two rounds are finished in the loop and the third gets 0.25 below.
    while (target_ && roundsDone_ < times_ && progress >= static_cast<float>(roundsDone_ + 1)) {
        const unsigned run = starts_;
        inner_->update(1);
        if (!target_ || starts_ != run) return;
        inner_->stop();
        ++roundsDone_;
        if (roundsDone_ < times_) inner_->startWithTarget(target_);
    }
    if (target_ && roundsDone_ < times_) inner_->update(progress - static_cast<float>(roundsDone_));
}

// [SECTION] RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        FW_LOGD("ACTION", "RepeatForever of a null action");
        return nullptr;
    }
    auto* repeat = new RepeatForever();
    repeat->initWithAction(action);
    repeat->autorelease();
    return repeat;
}

bool RepeatForever::initWithAction(ActionInterval* action) {
    inner_ = action;
    // There is no total to give, so the duration is 0; isDone() returns false regardless of it.
    return ActionInterval::initWithDuration(0);
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    const unsigned run = starts_;
    inner_->step(dt);
    // The carried time may itself fill a whole round, so this loops until the inner action is no
    // longer done.
    while (target_ && starts_ == run && inner_->isDone()) {
        // This must be read before the restart resets the inner progress. A 0.5 second action with
        // 0.7 seconds elapsed passes 0.2 to the next round.
        float excess = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target_);
        // An action without length could be done again after every step, and the loop would then
        // spin within one frame.
        if (inner_->getDuration() <= 0) return;  // a zero-length round runs once per frame
        inner_->step(std::max(0.0f, excess));
    }
}

}  // namespace fw
