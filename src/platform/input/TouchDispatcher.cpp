/*
 * Turns finger events by id into Touch objects and delivers them to two priority-sorted lists.
 * touchDown, touchMove, touchUp and the cancels keep fingers_ up to date and pass the touches
 * through dispatch, which offers each one to the targeted delegates and then hands those not
 * swallowed to the standard delegates as one batch. While dispatchDepth_ is above zero, changes to
 * the lists wait in pending_; the outermost dispatch applies them at its end. That keeps positions
 * in both lists valid during callbacks.
 */
#include "platform/input/TouchDispatcher.h"

#include <algorithm>

#include "platform/base/Log.h"

namespace fw {

// [SECTION] registration

// Never destroyed: delegates released at exit could otherwise reach a
// dispatcher that static destruction has already taken down.
TouchDispatcher* TouchDispatcher::getInstance() {
    static TouchDispatcher* const instance = new TouchDispatcher();
    return instance;
}

TouchDispatcher::~TouchDispatcher() {
    doRemoveAll();
}

// Returns the delegate as a retained Ref, or null when it is not one or is null itself. Such a
// delegate is merely borrowed and must stay alive until it is removed.
Ref* TouchDispatcher::retainDelegate(TouchDelegate* delegate) {
    auto* ref = dynamic_cast<Ref*>(delegate);
    if (ref) ref->retain();
    return ref;
}

static void releaseRef(Ref* ref) {
    if (ref) ref->release();
}

void TouchDispatcher::queue(OpKind kind, TouchDelegate* delegate, int priority, bool swallows) {
    // Retains on its own account, apart from any reference a list entry holds, so the pointer is
    // still good when applyPending gets to it.
    pending_.push_back({kind, delegate, retainDelegate(delegate), priority, swallows});
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority,
                                          bool swallowsTouches) {
    if (!delegate) return;
    if (dispatchDepth_ > 0) {
        queue(OpKind::AddTargeted, delegate, priority, swallowsTouches);
        return;
    }
    doAddTargeted(delegate, priority, swallowsTouches);
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* delegate, int priority) {
    if (!delegate) return;
    if (dispatchDepth_ > 0) {
        queue(OpKind::AddStandard, delegate, priority, false);
        return;
    }
    doAddStandard(delegate, priority);
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (!delegate) return;
    if (dispatchDepth_ > 0) {
        // Until the delivery ends the delegate stays listed and can still be called, so a handler
        // that removes it must leave it usable.
        queue(OpKind::Remove, delegate, 0, false);
        return;
    }
    doRemove(delegate);
}

void TouchDispatcher::removeAllDelegates() {
    if (dispatchDepth_ > 0) {
        queue(OpKind::RemoveAll, nullptr, 0, false);
        return;
    }
    doRemoveAll();
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
    if (!delegate) return;
    if (dispatchDepth_ > 0) {
        queue(OpKind::SetPriority, delegate, priority, false);
        return;
    }
    doSetPriority(priority, delegate);
}

bool TouchDispatcher::isTargeted(const TouchDelegate* delegate) const {
    return std::any_of(targeted_.begin(), targeted_.end(), [&](const Targeted& t) {
        // Compares as TouchDelegate, the virtual base both kinds share, so an object that is both
        // kinds has one address here whichever interface it was registered through.
        return static_cast<const TouchDelegate*>(t.delegate) == delegate;
    });
}

bool TouchDispatcher::isStandard(const TouchDelegate* delegate) const {
    return std::any_of(standard_.begin(), standard_.end(), [&](const Standard& s) {
        return static_cast<const TouchDelegate*>(s.delegate) == delegate;
    });
}

// Both lists stay sorted by (priority, arrival); a newcomer goes behind every
// entry of its priority.
template <class Entry>
static void insertSorted(std::vector<Entry>& list, Entry entry) {
    // Lower numbers are served first. upper_bound finds the first entry with a greater priority:
    // adding 0 to priorities 0, 0, 5 inserts at index 2, behind both zeros.
    auto at = std::upper_bound(list.begin(), list.end(), entry.priority,
                               [](int priority, const Entry& e) { return priority < e.priority; });
    list.insert(at, std::move(entry));
}

void TouchDispatcher::doAddTargeted(TargetedTouchDelegate* delegate, int priority, bool swallows) {
    // A repeated add leaves the existing entry as it is, with its old priority and swallow
    // setting; setPriority is the way to move it.
    if (isTargeted(delegate)) {
        FW_LOGD("TOUCH", "targeted delegate %p is already registered (priority %d)",
                static_cast<void*>(delegate), priority);
        return;
    }
    Targeted entry;
    entry.delegate = delegate;
    entry.ref = retainDelegate(delegate);
    entry.priority = priority;
    entry.swallows = swallows;
    entry.order = nextOrder_++;
    insertSorted(targeted_, std::move(entry));
}

void TouchDispatcher::doAddStandard(StandardTouchDelegate* delegate, int priority) {
    if (isStandard(delegate)) {
        FW_LOGD("TOUCH", "standard delegate %p is already registered (priority %d)",
                static_cast<void*>(delegate), priority);
        return;
    }
    insertSorted(standard_, Standard{delegate, retainDelegate(delegate), priority, nextOrder_++});
}

void TouchDispatcher::doRemove(TouchDelegate* delegate) {
    // An object registered as both kinds holds one reference per list, so up to two have to be
    // given back.
    Ref* released[2] = {nullptr, nullptr};
    auto t = std::find_if(targeted_.begin(), targeted_.end(), [&](const Targeted& e) {
        return static_cast<TouchDelegate*>(e.delegate) == delegate;
    });
    if (t != targeted_.end()) {
        released[0] = t->ref;
        // The entry's claims go with it: a delegate removed in mid-touch hears neither the end nor
        // the cancellation of that touch.
        targeted_.erase(t);
    }
    auto s = std::find_if(standard_.begin(), standard_.end(), [&](const Standard& e) {
        return static_cast<TouchDelegate*>(e.delegate) == delegate;
    });
    if (s != standard_.end()) {
        released[1] = s->ref;
        standard_.erase(s);
    }
    // Released last: the delegate may die here and call back into us.
    releaseRef(released[0]);
    releaseRef(released[1]);
}

void TouchDispatcher::doRemoveAll() {
    std::vector<Targeted> targeted;
    std::vector<Standard> standard;
    // Swapped out before anything is released, so a delegate destructor that calls removeDelegate
    // finds empty lists instead of changing the ones being walked.
    targeted.swap(targeted_);
    standard.swap(standard_);
    for (auto& t : targeted) releaseRef(t.ref);
    for (auto& s : standard) releaseRef(s.ref);
}

void TouchDispatcher::doSetPriority(int priority, TouchDelegate* delegate) {
    auto t = std::find_if(targeted_.begin(), targeted_.end(), [&](const Targeted& e) {
        return static_cast<TouchDelegate*>(e.delegate) == delegate;
    });
    if (t != targeted_.end()) {
        // Moving the whole entry carries over its claimed touches and its reference, so a touch in
        // progress goes on reaching the delegate. It is then placed behind its equals even if the
        // priority is unchanged: with A and B both at 0, setting A to 0 gives B, A.
        Targeted entry = std::move(*t);
        targeted_.erase(t);
        entry.priority = priority;
        entry.order = nextOrder_++;
        insertSorted(targeted_, std::move(entry));
    }
    auto s = std::find_if(standard_.begin(), standard_.end(), [&](const Standard& e) {
        return static_cast<TouchDelegate*>(e.delegate) == delegate;
    });
    if (s != standard_.end()) {
        Standard entry = *s;
        standard_.erase(s);
        entry.priority = priority;
        entry.order = nextOrder_++;
        insertSorted(standard_, entry);
    }
}

// Applies, in order, what was asked during a delivery. The delegates of the
// queued operations were retained when queued; they are released only after
// every operation ran, so none dies between two of them.
void TouchDispatcher::applyPending() {
    while (!pending_.empty()) {
        std::vector<PendingOp> ops;
        ops.swap(pending_);
        for (const PendingOp& op : ops) {
            switch (op.kind) {
                case OpKind::AddTargeted:
                    // Going down from a virtual base needs dynamic_cast; static_cast would not
                    // compile. It finds its target because only addTargetedDelegate queues this
                    // kind of operation.
                    doAddTargeted(dynamic_cast<TargetedTouchDelegate*>(op.delegate), op.priority,
                                  op.swallows);
                    break;
                case OpKind::AddStandard:
                    doAddStandard(dynamic_cast<StandardTouchDelegate*>(op.delegate), op.priority);
                    break;
                case OpKind::Remove:
                    doRemove(op.delegate);
                    break;
                case OpKind::RemoveAll:
                    doRemoveAll();
                    break;
                case OpKind::SetPriority:
                    doSetPriority(op.priority, op.delegate);
                    break;
            }
        }
        for (const PendingOp& op : ops) releaseRef(op.ref);
    }
}

// [SECTION] delivery

void TouchDispatcher::touchesBegan(const std::vector<Touch*>& touches) {
    dispatch(touches, Phase::Began);
}
void TouchDispatcher::touchesMoved(const std::vector<Touch*>& touches) {
    dispatch(touches, Phase::Moved);
}
void TouchDispatcher::touchesEnded(const std::vector<Touch*>& touches) {
    dispatch(touches, Phase::Ended);
}
void TouchDispatcher::touchesCancelled(const std::vector<Touch*>& touches) {
    dispatch(touches, Phase::Cancelled);
}

void TouchDispatcher::dispatch(const std::vector<Touch*>& touches, Phase phase) {
    // Events that arrive while dispatching is switched off are dropped, not kept for later.
    if (!dispatchEvents_ || touches.empty()) return;
    ++dispatchDepth_;
    std::vector<Touch*> remaining;
    remaining.reserve(touches.size());
    for (Touch* touch : touches) {
        if (!touch) continue;
        // Holds the touch through its targeted callbacks, which may drop other references to it,
        // such as its entry in fingers_.
        RefPtr<Touch> keep(touch);
        if (!dispatchTargeted(touch, phase)) remaining.push_back(touch);
    }
    // If the middle one of three touches is swallowed, the standard delegates get the first and
    // third in a single call. A touch claimed without swallowing stays in the batch.
    if (!remaining.empty() && !standard_.empty()) dispatchStandard(remaining, phase);
    --dispatchDepth_;
    // A callback may deliver touches itself; that inner call leaves the depth at 1 and the queue
    // untouched, because the outer one is still walking the lists.
    if (dispatchDepth_ == 0) applyPending();
}

// Answers whether the touch was swallowed, which ends its journey here and keeps it from the
// standard delegates.
bool TouchDispatcher::dispatchTargeted(Touch* touch, Phase phase) {
    // The list does not change during a delivery (changes are queued), so
    // plain indices stay valid even if a callback registers something.
    for (std::size_t i = 0; i < targeted_.size(); ++i) {
        Targeted& entry = targeted_[i];
        if (phase == Phase::Began) {
            // Delegates are asked in priority order until one both claims and swallows. If A
            // claims without swallowing and B claims and swallows, both will follow the touch and
            // C, behind them, is never asked.
            if (!entry.delegate->ccTouchBegan(touch)) continue;
            targeted_[i].claimed.emplace_back(touch);
            if (targeted_[i].swallows) return true;
            continue;
        }
        auto& claimed = entry.claimed;
        // Claims are matched by object, not by finger id, so the same Touch must be passed from
        // its beginning to its end.
        auto it = std::find_if(claimed.begin(), claimed.end(),
                               [&](const RefPtr<Touch>& t) { return t.get() == touch; });
        if (it == claimed.end()) continue;
        const bool swallows = entry.swallows;
        TargetedTouchDelegate* delegate = entry.delegate;
        if (phase == Phase::Moved) {
            delegate->ccTouchMoved(touch);
        } else {
            // The claim is dropped before the callback, so a delivery started inside it cannot end
            // the same touch twice for this delegate. The touch itself survives through the
            // reference held in dispatch.
            claimed.erase(it);
            if (phase == Phase::Ended)
                delegate->ccTouchEnded(touch);
            else
                delegate->ccTouchCancelled(touch);
        }
        // Swallowing holds for later phases too, so delegates that never saw the touch begin do
        // not see it move or end.
        if (swallows) return true;
    }
    return false;
}

void TouchDispatcher::dispatchStandard(const std::vector<Touch*>& touches, Phase phase) {
    // Each delegate gets the same batch, in priority order; standard delegates have no way to
    // claim or swallow.
    for (std::size_t i = 0; i < standard_.size(); ++i) {
        StandardTouchDelegate* delegate = standard_[i].delegate;
        switch (phase) {
            case Phase::Began:
                delegate->ccTouchesBegan(touches);
                break;
            case Phase::Moved:
                delegate->ccTouchesMoved(touches);
                break;
            case Phase::Ended:
                delegate->ccTouchesEnded(touches);
                break;
            case Phase::Cancelled:
                delegate->ccTouchesCancelled(touches);
                break;
        }
    }
}

// [SECTION] fingers by id

void TouchDispatcher::touchDown(int id, const Point& location) {
    // The first Touch is kept, since claims refer to that object; replacing it would cut the
    // claimers off from its end.
    if (fingers_.count(id)) {
        FW_LOGD("TOUCH", "finger %d is already down; down at (%.1f, %.1f) ignored", id, location.x,
                location.y);
        return;
    }
    RefPtr<Touch> touch = RefPtr<Touch>::adopt(new Touch());
    touch->begin(id, location);
    // Stored before delivery, so activeTouch(id) already finds the finger in the began callbacks.
    fingers_[id] = touch;
    touchesBegan({touch.get()});
}

void TouchDispatcher::touchMove(int id, const Point& location) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    // A callback may cancel this finger and erase its map entry; the local reference keeps the
    // touch alive, and the iterator is not used again.
    RefPtr<Touch> touch = it->second;
    touch->moveTo(location);
    touchesMoved({touch.get()});
}

void TouchDispatcher::touchUp(int id, const Point& location) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    RefPtr<Touch> touch = it->second;
    // Erased before delivery, so the ended callbacks find no active touch for the id and may put
    // the same finger down again.
    fingers_.erase(it);
    // Makes the last stretch visible as a delta: a finger last at (10, 10) and lifted at (12, 10)
    // ends with (2, 0).
    touch->moveTo(location);
    touchesEnded({touch.get()});
}

void TouchDispatcher::touchCancel(int id) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    RefPtr<Touch> touch = it->second;
    fingers_.erase(it);
    // No position comes with a cancel, so the touch keeps its last location and delta.
    touchesCancelled({touch.get()});
}

void TouchDispatcher::cancelAllTouches() {
    std::vector<RefPtr<Touch>> down;
    // The copies own the touches once the map is cleared. Clearing first lets cancelled callbacks
    // start new touches without losing them, and one call reports all the fingers as a single
    // batch.
    for (auto& [id, touch] : fingers_) down.push_back(touch);
    fingers_.clear();
    if (down.empty()) return;
    std::vector<Touch*> raw;
    for (auto& t : down) raw.push_back(t.get());
    touchesCancelled(raw);
}

Touch* TouchDispatcher::activeTouch(int id) const {
    auto it = fingers_.find(id);
    // Borrowed: fingers_ drops its reference when the finger lifts or is cancelled, so a caller
    // that keeps the pointer longer must retain it.
    return it == fingers_.end() ? nullptr : it->second.get();
}

}  // namespace fw
