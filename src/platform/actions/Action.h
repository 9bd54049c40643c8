// The action base classes.
//
// An action changes a node over time. It is started on one node by
// Node::runAction (which hands it to the ActionManager), stepped once per
// frame with the scaled frame time, and removed when done or stopped. An
// action instance runs on one node at a time.
//
//   Action            step(dt) per frame, update(t) with progress t in 0..1
//   FiniteTimeAction  has a duration
//   ActionInterval    lasts `duration` seconds: step(dt) accumulates elapsed
//                     time and calls update(elapsed / duration); done when the
//                     elapsed time reaches the duration. A duration of 0 is
//                     done at its first step (update(1)).
//   ActionInstant     happens at once, at its first step (update(1)).
//
// Composite actions (Sequence, Spawn, Repeat) drive their parts through
// update(t) only. Stopping an action (stop()) only forgets the target: the
// node keeps whatever state the action left it in.
#pragma once

#include "platform/base/Ref.h"
#include "platform/scene/Node.h"

namespace fw {

class Action : public Ref {
public:
    // Binds the action to `target` and resets its progress. Called by the
    // action manager (and by composites for their parts).
    virtual void startWithTarget(Node* target);
    // Ends the action; the target is forgotten, its state left as it is.
    virtual void stop();
    // Advances the action by `dt` seconds. Called once per frame.
    virtual void step(float dt) {}
    // Applies progress `t`: 0 = start, 1 = end.
    virtual void update(float t) {}
    // Whether the action has finished (the manager then stops and drops it).
    [[nodiscard]] virtual bool isDone() const { return true; }

    // The node it runs on (null when not running).
    [[nodiscard]] Node* getTarget() const { return target_; }
    // The node it was last started on (kept after stop()).
    [[nodiscard]] Node* getOriginalTarget() const { return originalTarget_; }
    // Times it was started. A composite compares it around a part's update:
    // a call-back that stopped the composite and started it again (a kept
    // walk re-run from its own end) began a new run, which the old one must
    // not touch.
    [[nodiscard]] unsigned getStartCount() const { return starts_; }
    [[nodiscard]] int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;

    Node* target_ = nullptr;          // borrowed; the manager keeps it alive while running
    Node* originalTarget_ = nullptr;  // borrowed, may dangle after stop()
    int tag_ = kInvalidTag;
    unsigned starts_ = 0;
};

class FiniteTimeAction : public Action {
public:
    [[nodiscard]] float getDuration() const { return duration_; }
    void setDuration(float seconds) { duration_ = seconds; }

protected:
    float duration_ = 0;
};

class ActionInterval : public FiniteTimeAction {
public:
    // Negative durations count as 0.
    bool initWithDuration(float seconds);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    [[nodiscard]] bool isDone() const override { return elapsed_ >= duration_; }
    // Seconds since the start (may pass the duration by the last step's excess).
    [[nodiscard]] float getElapsed() const { return elapsed_; }

protected:
    float elapsed_ = 0;
};

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    [[nodiscard]] bool isDone() const override { return done_; }

protected:
    bool done_ = false;
};

}  // namespace fw
