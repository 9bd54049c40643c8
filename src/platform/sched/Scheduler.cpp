#include "platform/sched/Scheduler.h"

#include <algorithm>
#include <cassert>

#include "platform/base/Prefetch.h"
#include "platform/base/Spares.h"
#include "platform/sched/TimerFirings.h"

namespace fw {

// One timer or one update callback. Heap objects with stable addresses, so a
// callback may run while the lists that hold it grow; freed only by
// collectGarbage(), after the update that removed them. What the frame reads
// comes first (one cache line from the start), the key and the functor after.
struct Scheduler::Timer {
    MemberCall call;  // used instead of fn when set
    float interval = 0;
    float delay = 0;
    float elapsed = 0;
    unsigned repeat = kRepeatForever;
    unsigned fired = 0;      // firings so far
    std::uint64_t born = 0;  // update serial it was scheduled in (0 = outside an update)
    bool useDelay = false;   // still waiting for the first firing after `delay`
    bool removed = false;
    TimerKey key;
    Callback fn;
};

// Everything scheduled for one target. An entry whose last timer and update
// are gone is "dead": out of the lookup map at once, freed by the garbage pass.
struct Scheduler::Entry {
    Ref* target = nullptr;
    bool paused = false;
    bool dead = false;
    bool inTimerList = false;
    bool inUpdateList = false;
    int priority = 0;
    Timer* update = nullptr;     // the per-frame callback, or null
    std::vector<Timer*> timers;  // schedule order; may hold removed timers until the garbage pass
    unsigned liveTimers = 0;
};

namespace {
std::uint64_t g_firingSerial = 0;  // every scheduler's updates and callbacks
}  // namespace

std::uint64_t timerFiringSerial() {
    return g_firingSerial;
}

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    assert(!updating_ && "Scheduler destroyed from inside its own update");
    updating_ = false;
    unscheduleAll();
    for (Timer* t : spareTimers_) delete t;
    for (Entry* e : spareEntries_) delete e;
}

// [SECTION] spares

Scheduler::Timer* Scheduler::makeTimer() {
    return takeSpare(spareTimers_);
}

void Scheduler::recycle(Timer* timer) {
    *timer = Timer{};
    spareTimers_.push_back(timer);
}

void Scheduler::recycle(Entry* entry) {
    entry->timers.clear();
    std::vector<Timer*> timers = std::move(entry->timers);  // the list's buffer stays with the entry
    *entry = Entry{};
    entry->timers = std::move(timers);
    spareEntries_.push_back(entry);
}

// [SECTION] lookup

Scheduler::Entry* Scheduler::find(Ref* target) const {
    auto it = targets_.find(target);
    return it == targets_.end() ? nullptr : it->second;
}

Scheduler::Entry* Scheduler::findOrCreate(Ref* target, bool paused) {
    if (Entry* e = find(target)) return e;
    Entry* e = takeSpare(spareEntries_);
    e->target = target;
    e->paused = paused;
    insertReusingNode(targets_, spareNodes_, target, e);
    return e;
}

Scheduler::Timer* Scheduler::findTimer(const Entry* entry, const TimerKey& key) const {
    for (Timer* t : entry->timers) {
        if (!t->removed && t->key == key) return t;
    }
    return nullptr;
}

void Scheduler::retireIfEmpty(Entry* entry) {
    if (entry->dead || entry->liveTimers > 0 || entry->update) return;
    entry->dead = true;
    eraseKeepingNode(targets_, spareNodes_, entry->target);
    retired_.push_back(entry);
    garbage_ = true;
}

// [SECTION] scheduling

void Scheduler::schedule(Ref* target, const TimerKey& key, Callback fn, float interval, unsigned repeat,
                         float delay, bool paused) {
    assert(target && "Scheduler::schedule needs a target");
    if (!target || !fn) return;
    if (Timer* t = addTimer(target, key, interval, repeat, delay, paused)) t->fn = std::move(fn);
}

void Scheduler::schedule(Ref* target, const TimerKey& key, const MemberCall& call, float interval,
                         unsigned repeat, float delay, bool paused) {
    assert(target && "Scheduler::schedule needs a target");
    if (!target || !call) return;
    if (Timer* t = addTimer(target, key, interval, repeat, delay, paused)) t->call = call;
}

// A new timer (its callback still to be set), or null when `key` exists: then
// only its interval changes.
Scheduler::Timer* Scheduler::addTimer(Ref* target, const TimerKey& key, float interval, unsigned repeat,
                                      float delay, bool paused) {
    Entry* e = findOrCreate(target, paused);
    if (Timer* existing = findTimer(e, key)) {
        existing->interval = std::max(0.0f, interval);
        return nullptr;
    }
    Timer* t = makeTimer();
    t->key = key;
    t->interval = std::max(0.0f, interval);
    t->delay = std::max(0.0f, delay);
    t->useDelay = delay > 0;
    t->repeat = repeat;
    t->born = updating_ ? frame_ : 0;
    e->timers.push_back(t);
    ++e->liveTimers;
    if (!e->inTimerList) {
        e->inTimerList = true;
        timerList_.push_back(e);
    }
    return t;
}

void Scheduler::unschedule(Ref* target, const TimerKey& key) {
    Entry* e = find(target);
    if (!e) return;
    Timer* t = findTimer(e, key);
    if (!t) return;
    t->removed = true;
    --e->liveTimers;
    garbage_ = true;
    retireIfEmpty(e);
}

bool Scheduler::isScheduled(Ref* target, const TimerKey& key) const {
    const Entry* e = find(target);
    return e && findTimer(e, key) != nullptr;
}

void Scheduler::insertIntoUpdateList(Entry* entry) {
    auto pos = std::upper_bound(updateList_.begin(), updateList_.end(), entry->priority,
                                [](int priority, const Entry* e) { return priority < e->priority; });
    updateList_.insert(pos, entry);
    entry->inUpdateList = true;
}

void Scheduler::scheduleUpdate(Ref* target, int priority, Callback fn, bool paused) {
    assert(target && "Scheduler::scheduleUpdate needs a target");
    if (!target || !fn) return;
    Entry* e = findOrCreate(target, paused);
    if (e->update) {
        // The old callback may be running right now: retire it, never overwrite it.
        e->update->removed = true;
        graveyard_.push_back(e->update);
        garbage_ = true;
    }
    Timer* u = makeTimer();
    u->fn = std::move(fn);
    u->born = updating_ ? frame_ : 0;
    e->update = u;
    bool moved = e->inUpdateList && e->priority != priority;
    e->priority = priority;
    if (!e->inUpdateList) {
        if (updating_) {
            pendingUpdates_.push_back(e);
        } else {
            insertIntoUpdateList(e);
        }
    } else if (moved) {
        if (updating_) {
            pendingUpdates_.push_back(e);  // re-sorted after the update
        } else {
            std::stable_sort(updateList_.begin(), updateList_.end(),
                             [](const Entry* a, const Entry* b) { return a->priority < b->priority; });
        }
    }
}

void Scheduler::unscheduleUpdate(Ref* target) {
    Entry* e = find(target);
    if (!e || !e->update) return;
    e->update->removed = true;
    graveyard_.push_back(e->update);
    e->update = nullptr;
    garbage_ = true;
    retireIfEmpty(e);
}

bool Scheduler::isUpdateScheduled(Ref* target) const {
    const Entry* e = find(target);
    return e && e->update;
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    Entry* e = find(target);
    if (!e) return;
    for (Timer* t : e->timers) t->removed = true;
    e->liveTimers = 0;
    if (e->update) {
        e->update->removed = true;
        graveyard_.push_back(e->update);
        e->update = nullptr;
    }
    garbage_ = true;
    retireIfEmpty(e);
}

void Scheduler::unscheduleAll() {
    std::vector<Ref*> all;
    all.reserve(targets_.size());
    for (auto& [target, entry] : targets_) all.push_back(target);
    for (Ref* target : all) unscheduleAllForTarget(target);
    if (!updating_) collectGarbage();
}

// [SECTION] pausing

void Scheduler::pauseTarget(Ref* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    if (Entry* e = find(target)) e->paused = false;
}

bool Scheduler::isTargetPaused(Ref* target) const {
    const Entry* e = find(target);
    return e && e->paused;
}

std::size_t Scheduler::scheduledCount() const {
    std::size_t n = 0;
    for (auto& [target, e] : targets_) n += e->liveTimers + (e->update ? 1 : 0);
    return n;
}

// [SECTION] the frame

float Scheduler::secondsToNextCallback() const {
    constexpr float kNever = std::numeric_limits<float>::infinity();
    if (!pendingUpdates_.empty()) return 0;
    for (const Entry* e : updateList_) {
        if (e->update && !e->paused && !e->dead) return 0;
    }
    float next = kNever;
    for (const Entry* e : timerList_) {
        if (e->liveTimers == 0 || e->paused) continue;
        for (const Timer* t : e->timers) {
            if (t->removed) continue;
            const float due = t->useDelay ? t->delay : t->interval;
            next = std::min(next, std::max(0.0f, due - t->elapsed));
        }
    }
    if (next == 0 || next == kNever) return next;
    return timeScale_ > 0 ? next / timeScale_ : kNever;
}

void Scheduler::update(float dt) {
    assert(!updating_ && "Scheduler::update called from inside a scheduler callback");
    dt *= timeScale_;
    updating_ = true;
    ++frame_;
    ++g_firingSerial;
    // Lists only grow at the back during the frame; entries added now wait.
    for (std::size_t i = 0, n = updateList_.size(); i < n; ++i) {
        Entry* e = updateList_[i];
        Timer* u = e->update;
        if (!u || e->paused || u->born == frame_) continue;
        ++g_firingSerial;
        u->fn(dt);
    }
    // Each entry of the timer walk is a chain of separate objects (the
    // entry, its timer list, the timers, the target the callbacks work on);
    // with thousands of targets none of them is in the cache, so the walk
    // asks for them ahead. Entries appended during the frame are not stepped
    // in it, and removed ones stay allocated until the garbage pass, so every
    // address read is a live one.
    const auto timerList = [](const Entry& e) { return e.timers.data(); };
    const auto timersAndTarget = [](const Entry& e) {
        const std::size_t count = std::min<std::size_t>(e.timers.size(), 4);
        for (std::size_t k = 0; k < count; ++k) prefetchObject(e.timers[k]);
        prefetchObject(e.target);
    };
    for (std::size_t i = 0, n = timerList_.size(); i < n; ++i) {
        prefetchWalk(timerList_, i, timerList, timersAndTarget);
        Entry* e = timerList_[i];
        if (e->liveTimers == 0 || e->paused) continue;
        stepTimers(e, dt);
    }
    updating_ = false;

    if (!pendingUpdates_.empty()) {
        for (Entry* e : pendingUpdates_) {
            if (!e->inUpdateList && !e->dead) insertIntoUpdateList(e);
        }
        pendingUpdates_.clear();
        std::stable_sort(updateList_.begin(), updateList_.end(),
                         [](const Entry* a, const Entry* b) { return a->priority < b->priority; });
    }
    if (garbage_) collectGarbage();
}

// One firing's share of the elapsed time. The overshoot past `due` counts
// towards the next interval, so a timer keeps its rate whatever the frame
// length; it is capped at one interval, so a long frame (or a timer shorter
// than a frame) owes at most the next frame's firing. An interval-0 timer
// stands for its frame and keeps nothing.
float Scheduler::consumeFiring(Timer* t, float due) {
    t->useDelay = false;
    if (due <= 0) {
        const float frame = t->elapsed;
        t->elapsed = 0;
        return frame;
    }
    t->elapsed = std::min(t->elapsed - due, t->interval);
    return due;
}

void Scheduler::stepTimers(Entry* e, float dt) {
    // Index loop: a callback may append timers to this very entry.
    for (std::size_t k = 0, n = e->timers.size(); k < n; ++k) {
        if (e->paused) return;
        Timer* t = e->timers[k];
        if (t->removed || t->born == frame_) continue;
        t->elapsed += dt;
        const float due = t->useDelay ? t->delay : t->interval;
        if (t->elapsed < due) continue;
        const float elapsed = consumeFiring(t, due);
        bool last = t->repeat != kRepeatForever && t->fired >= t->repeat;
        ++t->fired;
        if (last) {
            // Removed before the call, so the callback may schedule the same key anew.
            t->removed = true;
            --e->liveTimers;
            garbage_ = true;
            retireIfEmpty(e);
        }
        ++g_firingSerial;
        if (t->call) {
            t->call(elapsed);
        } else {
            t->fn(elapsed);
        }
    }
}

void Scheduler::collectGarbage() {
    garbage_ = false;
    for (Timer* t : graveyard_) recycle(t);
    graveyard_.clear();
    for (Entry* e : timerList_) {
        if (e->timers.size() == e->liveTimers) continue;  // nothing removed here
        std::erase_if(e->timers, [this](Timer* t) {
            if (!t->removed) return false;
            recycle(t);
            return true;
        });
        if (e->timers.empty()) e->inTimerList = false;
    }
    std::erase_if(timerList_, [](const Entry* e) { return !e->inTimerList; });
    for (Entry* e : updateList_) {
        if (!e->update) e->inUpdateList = false;
    }
    std::erase_if(updateList_, [](const Entry* e) { return !e->inUpdateList; });
    // A retired entry has no live timer and no update, so it just left both lists.
    for (Entry* e : retired_) {
        assert(!e->inTimerList && !e->inUpdateList && "retired scheduler entry still listed");
        recycle(e);
    }
    retired_.clear();
}

}  // namespace fw
