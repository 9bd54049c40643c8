// Routes touches from the input backend to the registered delegates.
//
// Order of delivery for every event:
//  1. Targeted delegates, lowest priority value first; equal priorities in the
//     order they were added. On "began" each is asked ccTouchBegan until one
//     that swallows claims the touch; a claim by a non-swallowing delegate
//     records the claim and passes the touch on. Moves, ends and
//     cancellations go to the claimers only, in the same order; a swallowing
//     claimer stops the walk.
//  2. Standard delegates, same ordering, with the touches of the event that
//     no swallowing targeted delegate took (skipped when none is left).
//
// Registering or removing a delegate (or changing its priority) while an event
// is being delivered takes effect after the outermost delivery returns: a
// delegate removed during an event still receives the rest of that event, one
// added does not. A delegate that is also a fw::Ref is retained while it is
// registered (and while a removal is pending), so it cannot die in the middle
// of a delivery; a delegate that is not a Ref must outlive its registration.
//
// Touches are matched by object identity; the dispatcher retains the touches
// it has claims on until they end or are cancelled.
#pragma once

#include <map>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/base/RefPtr.h"
#include "platform/input/Touch.h"
#include "platform/input/TouchDelegate.h"

namespace fw {

// The priority menus register at; dialogs that must sit above every menu
// use a lower value (e.g. -129).
inline constexpr int kMenuHandlerPriority = -128;

class TouchDispatcher {
public:
    // The one dispatcher of the process (also Director::getTouchDispatcher());
    // never destroyed. Tests may make their own instances.
    static TouchDispatcher* getInstance();

    TouchDispatcher() = default;
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // Adds a one-touch-at-a-time delegate. A delegate already in the
    // targeted list is left as it is (a debug line is logged).
    void addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches);
    // Adds a multi-touch delegate (same duplicate rule).
    void addStandardDelegate(StandardTouchDelegate* delegate, int priority);
    // Removes the delegate from both lists, with its claims.
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    // Moves the delegate to a new priority in whichever lists hold it; it goes
    // behind the delegates already at that priority.
    void setPriority(int priority, TouchDelegate* delegate);

    // Whether the delegate is registered (pending changes not counted).
    [[nodiscard]] bool isTargeted(const TouchDelegate* delegate) const;
    [[nodiscard]] bool isStandard(const TouchDelegate* delegate) const;
    [[nodiscard]] std::size_t targetedCount() const { return targeted_.size(); }
    [[nodiscard]] std::size_t standardCount() const { return standard_.size(); }

    // While off, events are dropped (and claims kept).
    void setDispatchEvents(bool on) { dispatchEvents_ = on; }
    [[nodiscard]] bool isDispatchEvents() const { return dispatchEvents_; }

    // The backend's entry points: the touches of one event, already updated
    // to their new locations.
    void touchesBegan(const std::vector<Touch*>& touches);
    void touchesMoved(const std::vector<Touch*>& touches);
    void touchesEnded(const std::vector<Touch*>& touches);
    void touchesCancelled(const std::vector<Touch*>& touches);

    // Convenience for backends and scripts that know fingers by id: the
    // dispatcher keeps one Touch object per finger down. A down on an id
    // already down, or a move/up of an id that is not down, is ignored.
    void touchDown(int id, const Point& location);
    void touchMove(int id, const Point& location);
    void touchUp(int id, const Point& location);
    void touchCancel(int id);
    // Cancels every finger that is down (going to the background, tests).
    void cancelAllTouches();
    // The Touch object of a finger that is down, or null.
    [[nodiscard]] Touch* activeTouch(int id) const;

private:
    enum class Phase { Began, Moved, Ended, Cancelled };

    // `ref` is the delegate as a Ref (null when it is not one), found once
    // at registration, so releasing never has to look at a delegate that
    // may be gone.
    struct Targeted {
        TargetedTouchDelegate* delegate = nullptr;
        Ref* ref = nullptr;
        int priority = 0;
        bool swallows = false;
        unsigned long long order = 0;  // arrival, ties broken by it
        std::vector<RefPtr<Touch>> claimed;
    };
    struct Standard {
        StandardTouchDelegate* delegate = nullptr;
        Ref* ref = nullptr;
        int priority = 0;
        unsigned long long order = 0;
    };
    enum class OpKind { AddTargeted, AddStandard, Remove, RemoveAll, SetPriority };
    struct PendingOp {
        OpKind kind = OpKind::Remove;
        TouchDelegate* delegate = nullptr;
        Ref* ref = nullptr;  // retained while the operation waits
        int priority = 0;
        bool swallows = false;
    };

    void dispatch(const std::vector<Touch*>& touches, Phase phase);
    // Returns whether the touch was swallowed.
    bool dispatchTargeted(Touch* touch, Phase phase);
    void dispatchStandard(const std::vector<Touch*>& touches, Phase phase);
    void applyPending();

    void doAddTargeted(TargetedTouchDelegate* delegate, int priority, bool swallows);
    void doAddStandard(StandardTouchDelegate* delegate, int priority);
    void doRemove(TouchDelegate* delegate);
    void doRemoveAll();
    void doSetPriority(int priority, TouchDelegate* delegate);

    // The delegate as a retained Ref, or null when it is not a Ref.
    static Ref* retainDelegate(TouchDelegate* delegate);
    void queue(OpKind kind, TouchDelegate* delegate, int priority, bool swallows);

    std::vector<Targeted> targeted_;  // sorted by (priority, order)
    std::vector<Standard> standard_;  // sorted by (priority, order)
    std::vector<PendingOp> pending_;
    int dispatchDepth_ = 0;
    unsigned long long nextOrder_ = 0;
    bool dispatchEvents_ = true;
    std::map<int, RefPtr<Touch>> fingers_;  // touches down, by id
};

}  // namespace fw
