/*
 * Keeps one entry per target, reachable two ways: targets_ finds it by node, list_ holds the
 * stepping order. Removal during a frame only blanks a slot or marks an entry dead, so the indices
 * update() is walking with stay valid. collectGarbage() later compacts both levels and moves dead
 * entries to the spares, from which makeEntry() draws. The retain calls in addAction() and
 * makeEntry() are balanced by the autorelease calls in removeSlot() and retireIfEmpty().
 */
#include "platform/actions/ActionManager.h"

#include <algorithm>
#include <cassert>

#include "platform/actions/Action.h"
#include "platform/base/Log.h"
#include "platform/base/Prefetch.h"
#include "platform/base/Spares.h"
#include "platform/scene/Node.h"

namespace fw {

ActionManager::ActionManager() = default;

// Entries are freed only through spareEntries_: removing all actions marks them dead, and
// collecting moves them there.
ActionManager::~ActionManager() {
    removeAllActions();
    collectGarbage();
    for (Entry* e : spareEntries_) delete e;
}

// A retired entry is no longer in the map, so its node counts as having none even while list_
// still holds the dead entry.
ActionManager::Entry* ActionManager::find(Node* target) const {
    auto it = targets_.find(target);
    return it == targets_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    assert(action && target && "ActionManager::addAction needs an action and a target");
    if (!action || !target) return;
    if (action->getTarget()) {
        FW_LOGD("ACTION", "action %p is already running on node %p; not started on %p", static_cast<void*>(action),
                static_cast<void*>(action->getTarget()), static_cast<void*>(target));
        return;
    }
    Entry* e = find(target);
    if (!e) e = makeEntry(target, paused);
    action->retain();
    // frame_ is at least 1 during a walk, so 0 never matches it. An action added during frame 7 is
    // skipped in 7 and stepped in 8; one added between 7 and 8 is also stepped in 8.
    e->slots.push_back(Slot{action, updating_ ? frame_ : 0});
    ++e->live;
    action->startWithTarget(target);
}

// A spare still carries its old flags, so all fields are set again, except slots, which
// collectGarbage() has emptied.
ActionManager::Entry* ActionManager::makeEntry(Node* target, bool paused) {
    Entry* e = takeSpare(spareEntries_);
    e->target = target;
    e->live = 0;
    e->paused = paused;
    e->dead = false;
    target->retain();
    insertReusingNode(targets_, spareNodes_, target, e);
    list_.push_back(e);
    return e;
}

void ActionManager::removeSlot(Entry* e, std::size_t index) {
    Action* action = e->slots[index].action;
    if (!action) return;
    // Blanked and uncounted before stop(), so a nested removal of the same slot returns early
    // instead of releasing twice.
    e->slots[index].action = nullptr;
    --e->live;
    garbage_ = true;
    if (action->getTarget()) action->stop();
    action->autorelease();  // it may be inside its own step right now
    retireIfEmpty(e);
}

void ActionManager::retireIfEmpty(Entry* e) {
    if (e->dead || e->live > 0) return;
    e->dead = true;
    garbage_ = true;
    // Leaving the map at once means an action added to this node later in the frame gets a new
    // entry at the end of list_.
    eraseKeepingNode(targets_, spareNodes_, e->target);
    e->target->autorelease();  // the caller may still be using the node
}

void ActionManager::removeAllActions() {
    // Works on a copy because each removal erases from targets_, which would invalidate the
    // running iteration.
    std::vector<Node*> all;
    all.reserve(targets_.size());
    for (auto& [target, e] : targets_) all.push_back(target);
    for (Node* target : all) removeAllActionsFromTarget(target);
    if (!updating_) collectGarbage();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (std::size_t i = 0; i < e->slots.size() && !e->dead; ++i) removeSlot(e, i);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // A composite's part has a target but no slot of its own, so the search below finds nothing
    // and changes nothing.
    Entry* e = find(action->getTarget());
    if (!e) return;
    for (std::size_t i = 0; i < e->slots.size(); ++i) {
        if (e->slots[i].action == action) {
            removeSlot(e, i);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (std::size_t i = 0; i < e->slots.size(); ++i) {
        Action* a = e->slots[i].action;
        if (a && a->getTag() == tag) {
            removeSlot(e, i);
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    const Entry* e = find(target);
    if (!e) return nullptr;
    for (const Slot& s : e->slots) {
        if (s.action && s.action->getTag() == tag) return s.action;
    }
    return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    const Entry* e = find(target);
    // Uses live, since slots may still contain blanks until the next collection.
    return e ? e->live : 0;
}

// Without an entry nothing is remembered; the paused argument of the next addAction() then
// decides.
void ActionManager::pauseTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(Node* target) const {
    const Entry* e = find(target);
    return e && e->paused;
}

std::size_t ActionManager::runningActionCount() const {
    std::size_t n = 0;
    for (auto& [target, e] : targets_) n += e->live;
    return n;
}

void ActionManager::update(float dt) {
    assert(!updating_ && "ActionManager::update called from inside an action");
    updating_ = true;
    ++frame_;
    // Each target of the walk is a chain of separate objects (the entry,
    // its slots, the actions, the node they move); with thousands of targets
    // none of them is in the cache, so the walk asks for them ahead. Entries
    // and their nodes stay allocated until the end of the frame, so every
    // address read is a live one.
    const auto slots = [](const Entry& e) { return e.slots.data(); };
    const auto actionsAndTarget = [](const Entry& e) {
        for (std::size_t k = 0; k < std::min<std::size_t>(e.slots.size(), 3); ++k) {
            if (const Action* a = e.slots[k].action) prefetchObject(a);
        }
        prefetchObject(e.target);
    };
    // Index loops: actions may add entries and slots while they step.
    for (std::size_t i = 0, n = list_.size(); i < n; ++i) {
        prefetchWalk(list_, i, slots, actionsAndTarget);
        Entry* e = list_[i];
        for (std::size_t k = 0, m = e->slots.size(); k < m; ++k) {
            // Tested for each slot because a step may pause its own target or remove its last
            // action, which ends this target's turn at once.
            if (e->dead || e->paused) break;
            Action* a = e->slots[k].action;
            // The born test matters when an earlier target's step adds an action to a later one:
            // that slot is already within m.
            if (!a || e->slots[k].born == frame_) continue;
            a->step(dt);
            // The step may have emptied this slot itself; then there is nothing left to drop.
            if (e->slots[k].action == a && a->isDone()) removeSlot(e, k);
        }
    }
    updating_ = false;
    if (garbage_) collectGarbage();
}

void ActionManager::collectGarbage() {
    garbage_ = false;
    // erase_if keeps the order of the survivors, and with it the stepping order.
    std::erase_if(list_, [this](Entry* e) {
        if (e->dead) {
            e->slots.clear();
            e->target = nullptr;
            spareEntries_.push_back(e);
            return true;
        }
        // Three slots with live at 2 means one is blank; equal numbers mean there is nothing to
        // compact.
        if (e->slots.size() != e->live) {
            std::erase_if(e->slots, [](const Slot& s) { return s.action == nullptr; });
        }
        return false;
    });
}

}  // namespace fw
