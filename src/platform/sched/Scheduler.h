// The scheduler: per-frame callbacks and interval timers, keyed by target.
//
// Every piece of game timing runs through one Scheduler (the director's):
//   - an update callback per target ("every frame"), ordered by priority
//     (lower first; equal priorities in the order they were scheduled);
//   - any number of interval timers per target, each named by a TimerKey
//     (normally the member function it calls), fired in schedule order.
//
// Timer rule. On every update(dt) a timer adds the scaled dt to its elapsed
// time; when the elapsed time reaches its interval (or, before the first
// firing, its delay) it fires ONCE with that interval (or delay) as its
// argument, and the overshoot counts towards the next interval. So over
// many frames a timer keeps its interval's rate, each firing within a frame
// of when it is due. The overshoot kept is capped at one interval, and a
// timer fires at most once per frame: after a long frame it owes at most
// one firing (the next frame's), and a timer shorter than a frame fires once
// every frame. An interval of 0 fires every frame with that frame's dt. A
// timer with `repeat` r fires r + 1 times and is then removed;
// kRepeatForever never ends.
//
// Time scale. update(dt) multiplies dt by the global time scale before
// anything sees it; the director passes the same scaled dt to the action
// manager. A scale of 1e-10 practically freezes the game: interval timers
// stop firing, per-frame callbacks still run with a tiny dt.
//
// Safety. Callbacks may schedule, unschedule, pause and resume anything,
// themselves included, and may destroy their own target: removed timers are
// only marked during an update and freed after it, and a timer scheduled
// during an update first runs in the next one. Per frame, the scheduler
// neither allocates nor looks anything up; it walks flat lists. Freed timers
// and target entries (with their map nodes) are kept for reuse, so targets
// that schedule and unschedule again and again (pooled battle units) cost
// no allocation once the scheduler has held as many at once as it ever will.
//
// The scheduler does not retain its targets. A target must unschedule
// everything (unscheduleAllForTarget) before it dies; fw::Node does so in
// cleanup() and in its destructor.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/base/Ref.h"

namespace fw {

// Repeat count of a timer that never ends.
inline constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();

// Names one timer of a target: a member function pointer (the usual case:
// TimerKey::of(&MyLayer::updateWave)) or a plain number chosen by the caller.
class TimerKey {
public:
    constexpr TimerKey() = default;

    template <class T, class R, class... Args>
    static TimerKey of(R (T::*fn)(Args...)) {
        static_assert(sizeof(fn) <= 2 * sizeof(std::uint64_t),
                      "member function pointer larger than a TimerKey");
        TimerKey key;
        std::memcpy(key.words_, &fn, sizeof(fn));
        return key;
    }
    static TimerKey fromId(std::uint64_t id) {
        TimerKey key;
        key.words_[0] = id;
        key.words_[2] = 1;  // never equal to a member-function key
        return key;
    }

    bool operator==(const TimerKey& o) const {
        return words_[0] == o.words_[0] && words_[1] == o.words_[1] && words_[2] == o.words_[2];
    }
    bool operator!=(const TimerKey& o) const { return !(*this == o); }

private:
    std::uint64_t words_[3] = {0, 0, 0};
};

// A (target, member function) call stored without allocation, so that the
// per-frame walk does not chase a heap functor for every timer.
class MemberCall {
public:
    MemberCall() = default;
    template <class U>
    MemberCall(U* object, void (U::*fn)(float)) : object_(object) {
        static_assert(sizeof(fn) <= sizeof(fn_), "member function pointer larger than a MemberCall");
        std::memcpy(fn_, &fn, sizeof(fn));
        invoke_ = [](void* o, const unsigned char* f, float dt) {
            void (U::*m)(float) = nullptr;
            std::memcpy(&m, f, sizeof(m));
            (static_cast<U*>(o)->*m)(dt);
        };
    }
    explicit operator bool() const { return invoke_ != nullptr; }
    void operator()(float dt) const { invoke_(object_, fn_, dt); }

private:
    void* object_ = nullptr;
    alignas(std::uint64_t) unsigned char fn_[2 * sizeof(std::uint64_t)] = {};
    void (*invoke_)(void*, const unsigned char*, float) = nullptr;
};

class Scheduler {
public:
    using Callback = std::function<void(float)>;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Schedules (or re-schedules) the timer `key` of `target`: `fn` is called
    // every `interval` seconds (0 = every frame), `repeat` + 1 times
    // (kRepeatForever = until unscheduled), the first time after `delay`
    // seconds (0 = after `interval`). If the timer already exists only its
    // interval changes (its elapsed time and callback stay). `paused` is the
    // pause state of a target that has nothing scheduled yet; a target that
    // already has timers keeps its state.
    void schedule(Ref* target, const TimerKey& key, Callback fn, float interval, unsigned repeat, float delay,
                  bool paused);
    void schedule(Ref* target, const TimerKey& key, Callback fn, float interval, bool paused) {
        schedule(target, key, std::move(fn), interval, kRepeatForever, 0, paused);
    }
    // The same with a MemberCall (no allocation, fastest to fire).
    void schedule(Ref* target, const TimerKey& key, const MemberCall& call, float interval, unsigned repeat,
                  float delay, bool paused);
    // The (target, member function) form: calls target->fn(dt). `fn` may be
    // a member of a base class of T.
    template <class T, class U>
    void schedule(T* target, void (U::*fn)(float), float interval, unsigned repeat, float delay,
                  bool paused) {
        static_assert(std::is_base_of_v<Ref, T> && std::is_base_of_v<U, T>,
                      "schedule(target, &Class::fn): target must be a Ref of Class");
        schedule(target, TimerKey::of(fn), MemberCall(static_cast<U*>(target), fn), interval, repeat, delay,
                 paused);
    }
    // Removes one timer; unknown timers are ignored.
    void unschedule(Ref* target, const TimerKey& key);
    template <class T, class U>
    void unschedule(T* target, void (U::*fn)(float)) {
        unschedule(target, TimerKey::of(fn));
    }
    [[nodiscard]] bool isScheduled(Ref* target, const TimerKey& key) const;

    // The per-frame callback of `target` (one per target; scheduling again
    // replaces the callback and the priority).
    void scheduleUpdate(Ref* target, int priority, Callback fn, bool paused);
    void unscheduleUpdate(Ref* target);
    [[nodiscard]] bool isUpdateScheduled(Ref* target) const;

    // Removes the update callback and every timer of `target`.
    void unscheduleAllForTarget(Ref* target);
    // Removes everything of every target (tests, director reset).
    void unscheduleAll();

    // A paused target's callbacks do not run and its timers do not advance.
    // Pausing a target with nothing scheduled has no effect.
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    [[nodiscard]] bool isTargetPaused(Ref* target) const;

    // The factor applied to every dt (timers, per-frame callbacks and, through
    // the director, actions). 1 = real time.
    void setTimeScale(float scale) { timeScale_ = scale; }
    [[nodiscard]] float getTimeScale() const { return timeScale_; }

    // One frame: runs the update callbacks by priority, then the timers, with
    // dt x time scale.
    void update(float dt);

    // Seconds (real, at the current time scale) until the next callback is
    // due: 0 while a per-frame callback is scheduled and not paused, +inf
    // when nothing is (or the time scale is 0). A loop that has nothing to
    // show may sleep that long.
    [[nodiscard]] float secondsToNextCallback() const;

    // Live timers plus update callbacks (for tests and dumps).
    [[nodiscard]] std::size_t scheduledCount() const;
    // Timers and target entries kept for reuse.
    [[nodiscard]] std::size_t spareCount() const { return spareTimers_.size() + spareEntries_.size(); }

private:
    struct Timer;
    struct Entry;
    using TargetMap = std::unordered_map<Ref*, Entry*>;

    // A timer in its initial state, from the spares when there are some.
    Timer* makeTimer();
    // Back to the spares (its callback let go).
    void recycle(Timer* timer);
    void recycle(Entry* entry);
    Timer* addTimer(Ref* target, const TimerKey& key, float interval, unsigned repeat, float delay,
                    bool paused);
    Entry* find(Ref* target) const;
    Entry* findOrCreate(Ref* target, bool paused);
    Timer* findTimer(const Entry* entry, const TimerKey& key) const;
    void retireIfEmpty(Entry* entry);
    void insertIntoUpdateList(Entry* entry);
    static float consumeFiring(Timer* timer, float due);
    void stepTimers(Entry* entry, float dt);
    void collectGarbage();

    TargetMap targets_;                             // live entries only
    std::vector<Entry*> updateList_;                // entries with an update callback, by priority
    std::vector<Entry*> timerList_;                 // entries that ever had a timer, first-schedule order
    std::vector<Entry*> pendingUpdates_;            // update callbacks scheduled during an update
    std::vector<Timer*> graveyard_;                 // replaced or removed update callbacks
    std::vector<Entry*> retired_;                   // dead entries, freed by the garbage pass
    std::vector<Timer*> spareTimers_;               // freed timers kept for reuse; owned
    std::vector<Entry*> spareEntries_;              // freed entries kept for reuse; owned
    std::vector<TargetMap::node_type> spareNodes_;  // map nodes of retired entries
    float timeScale_ = 1.0f;
    std::uint64_t frame_ = 0;  // serial of the update in progress / last one
    bool updating_ = false;
    bool garbage_ = false;  // something was marked removed
};

}  // namespace fw
