// Actions made of actions: Sequence (one after the other), Spawn (all at
// once), Repeat (n times), RepeatForever.
//
// Every part runs when its time is reached, in order, even when one large
// frame step passes several of them: each passed part gets its final
// update(1) and stop() before the next starts, so call-backs inside a
// sequence run exactly once, in order. If a part stops the whole action (say
// a call-back stops the node's actions or removes the node), the rest of the
// composite does not run.
//
// The composite retains its parts. A part instance belongs to one composite.
//
// Any action can run again once it has finished or been stopped: starting
// resets its progress. An owner that keeps a composite for reuse may
// re-initialise its parts between runs (initWithDuration and the like) and,
// for a Sequence, call retime() so that its timing follows.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/actions/Action.h"
#include "platform/base/Containers.h"
#include "platform/base/RefPtr.h"

namespace fw {

class Sequence : public ActionInterval {
public:
    // Sequence::create(a, b, c, nullptr): the list ends at the first null.
    // Null when the list is empty.
    template <class... Rest>
    static Sequence* create(FiniteTimeAction* first, Rest... rest) {
        return createWithList({first, static_cast<FiniteTimeAction*>(rest)...});
    }
    static Sequence* create(const Vector<FiniteTimeAction>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    // The list up to its first null; null when that is empty.
    static Sequence* createWithList(const std::vector<FiniteTimeAction*>& actions);

    bool initWithList(const std::vector<FiniteTimeAction*>& actions);
    // Reads the parts' durations again: for a sequence kept and run again
    // after its parts were re-initialised (a move to a new point, another
    // animation). Not while it runs (debug log, nothing changes).
    void retime();
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    // The parts' end times and the whole duration from the parts' durations.
    void computeTimes();

    std::vector<RefPtr<FiniteTimeAction>> parts_;
    std::vector<float> ends_;     // cumulative end time of each part
    std::size_t current_ = 0;     // first part not finished yet
    bool currentStarted_ = false;
};

class Spawn : public ActionInterval {
public:
    // Spawn::create(a, b, nullptr): all parts start together; the spawn lasts
    // as long as its longest part. Null when the list is empty.
    template <class... Rest>
    static Spawn* create(FiniteTimeAction* first, Rest... rest) {
        return createWithList({first, static_cast<FiniteTimeAction*>(rest)...});
    }
    static Spawn* create(const Vector<FiniteTimeAction>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    static Spawn* createWithList(const std::vector<FiniteTimeAction*>& actions);

    bool initWithList(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<RefPtr<FiniteTimeAction>> parts_;
    std::vector<bool> finished_;
};

// Runs `action` `times` times in a row (restarting it from the node's state
// at each round). Null for a null action.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool initWithAction(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1;
    unsigned roundsDone_ = 0;
};

// Runs `action` again and again until stopped; a round's excess time is
// carried into the next one. Never done. Null for a null action.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    bool initWithAction(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    [[nodiscard]] bool isDone() const override { return false; }
    [[nodiscard]] ActionInterval* getInnerAction() const { return inner_.get(); }

private:
    RefPtr<ActionInterval> inner_;
};

}  // namespace fw
