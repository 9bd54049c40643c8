/*
 * Feeds a Scheduler hand-written frame times and checks which callbacks run, in which frame and
 * with what argument. The fixture raises its frame counter before an update, and a Target reads
 * that counter through a pointer when it fires, so firings can be compared as (frame, argument)
 * pairs. The tests go from interval arithmetic and time scale through pausing and priorities to
 * callbacks that change the schedule while an update is walking it. The last test counts the
 * timers and entries kept for reuse.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/RefPtr.h"
#include "platform/sched/Scheduler.h"

namespace {

using fw::kRepeatForever;
using fw::Scheduler;
using fw::TimerKey;

// A timer target that records each firing as (frame, argument).
struct Target : fw::Ref {
    struct Fire {
        int frame;
        float dt;
    };
    std::vector<Fire> fires;
    // Points at the fixture's counter, not at a copy, so a firing sees the current frame. It has
    // to be set before the first firing, since tick() and other() dereference it unchecked.
    int* frame = nullptr;
    void tick(float dt) { fires.push_back({*frame, dt}); }
    // Stores the negated dt in the same list, so the sign of the argument tells which of the two
    // methods fired.
    void other(float dt) { fires.push_back({*frame, -dt}); }
};

// googletest constructs a new fixture for a test, so it starts with its own scheduler and with
// frame 0.
class SchedulerTest : public ::testing::Test {
protected:
    void run(const std::vector<float>& dts) {
        for (float dt : dts) {
            // Counted before the update, so callbacks in the first update see frame 1.
            ++frame;
            scheduler.update(dt);
        }
    }
    Target* makeTarget() {
        auto* t = new Target();
        t->frame = &frame;
        // Keeps the target alive until the fixture goes, so tests can use the raw pointer freely,
        // even after its timers are gone.
        owned.emplace_back(fw::RefPtr<Target>::adopt(t));
        return t;
    }
    Scheduler scheduler;
    int frame = 0;
    std::vector<fw::RefPtr<Target>> owned;
};

struct IntervalCase {
    const char* name;
    float interval;
    // Counts the firings after the first one: 2 gives three firings, 0 gives one.
    unsigned repeat;
    // A delay other than 0 stands in for the first interval and is also the first firing's
    // argument. With interval 0.25 and delay 1.0 the first firing is due at 1.0 and carries 1.0,
    // the next is due at 1.25 and carries 0.25.
    float delay;
    std::vector<float> dts;
    std::vector<Target::Fire> expected;
};

// The time left after a firing is carried over, but limited to one interval. With interval 0.125 a
// frame of 1.0 fires once and keeps 0.125 of the remaining 0.875. The next 0.0625 makes 0.1875,
// which fires and leaves 0.0625; another 0.0625 makes 0.125, which fires and leaves nothing, so
// the fourth frame is silent. The times are binary fractions, so these sums are exact in float.
TEST_F(SchedulerTest, IntervalTimerFiresAtMostOncePerFrameCarryingTheOvershoot) {
    // Name, interval, repeat, delay; the frames' dt; the (frame, argument) firings.
    // clang-format off
    const IntervalCase cases[] = {
        {"accumulates, fires with its interval", 0.5f, kRepeatForever, 0,
         {0.25f, 0.125f, 0.25f, 0.25f, 0.25f},
         {{3, 0.5f}, {5, 0.5f}}},
        {"the overshoot counts towards the next interval", 0.5f, kRepeatForever, 0,
         {0.375f, 0.25f, 0.375f, 0.125f},
         {{2, 0.5f}, {3, 0.5f}}},
        {"one long frame fires once", 0.125f, kRepeatForever, 0, {1.0f, 0.125f},
         {{1, 0.125f}, {2, 0.125f}}},
        {"a long frame leaves at most one firing owed", 0.125f, kRepeatForever, 0,
         {1.0f, 0.0625f, 0.0625f, 0.0625f},
         {{1, 0.125f}, {2, 0.125f}, {3, 0.125f}}},
        {"shorter than a frame fires once a frame", 0.0625f, kRepeatForever, 0,
         {0.125f, 0.125f, 1.0f, 0.125f},
         {{1, 0.0625f}, {2, 0.0625f}, {3, 0.0625f}, {4, 0.0625f}}},
        {"interval 0 fires every frame", 0, kRepeatForever, 0, {0.25f, 0.5f, 0.125f},
         {{1, 0.25f}, {2, 0.5f}, {3, 0.125f}}},
        {"repeat 2 fires three times", 0.25f, 2, 0, {0.25f, 0.25f, 0.25f, 0.25f, 0.25f},
         {{1, 0.25f}, {2, 0.25f}, {3, 0.25f}}},
        {"repeat counts firings with the overshoot carried", 0.5f, 1, 0, {0.75f, 0.25f, 0.5f},
         {{1, 0.5f}, {2, 0.5f}}},
        {"delay before the first firing", 0.25f, kRepeatForever, 1.0f, {0.5f, 0.5f, 0.25f, 0.125f},
         {{2, 1.0f}, {3, 0.25f}}},
        {"the delay's overshoot counts towards the first interval", 0.25f, kRepeatForever, 0.5f,
         {0.375f, 0.375f, 0.125f, 0.25f},
         {{2, 0.5f}, {3, 0.25f}, {4, 0.25f}}},
        {"once after a delay", 0, 0, 0.375f, {0.25f, 0.25f, 0.25f},
         {{2, 0.375f}}},
    };
    // clang-format on
    for (const IntervalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one fixture, while their expected frames count from 1.
        frame = 0;
        Target* t = makeTarget();
        scheduler.schedule(t, &Target::tick, c.interval, c.repeat, c.delay, false);
        run(c.dts);
        EXPECT_EQ(t->fires.size(), c.expected.size());
        // The size check above does not end the test, so the common part is still compared; the
        // smaller size keeps both indexes in range.
        for (std::size_t i = 0; i < std::min(t->fires.size(), c.expected.size()); ++i) {
            EXPECT_EQ(t->fires[i].frame, c.expected[i].frame) << "firing " << i;
            EXPECT_FLOAT_EQ(t->fires[i].dt, c.expected[i].dt) << "firing " << i;
        }
        // The target stays in `owned`, so without this a repeating timer would go on firing during
        // the later rows.
        scheduler.unscheduleAllForTarget(t);
    }
}

// Over many frames of 1/60 s a timer keeps its interval's rate: every firing
// comes within a frame of when it is due, so the count is within one of the
// exact one, whatever the time scale (the battle runs at speeds 1 to 3).
TEST_F(SchedulerTest, IntervalTimerKeepsItsRateOverManyFrames) {
    struct RateCase {
        const char* name;
        float interval;
        float timeScale;
        // Number of updates, not of scaled seconds: 1380 frames at speed 2 cover 46 s of scaled
        // time, as 2760 frames do at speed 1.
        int frames;
    };
    const RateCase cases[] = {
        {"a 1.2 s attack at speed 1", 1.2f, 1.0f, 6000},
        {"a 1.2 s attack at speed 3", 1.2f, 3.0f, 6000},
        {"a 45 s skill in 100 steps of 0.45 s at speed 1", 0.45f, 1.0f, 2760},
        {"a 45 s skill in 100 steps of 0.45 s at speed 2", 0.45f, 2.0f, 1380},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.name);
        frame = 0;
        Target* t = makeTarget();
        scheduler.setTimeScale(c.timeScale);
        scheduler.schedule(t, &Target::tick, c.interval, kRepeatForever, 0, false);
        run(std::vector<float>(c.frames, 1.0f / 60));
        const double step = c.timeScale / 60.0;
        const double exact = c.frames * step / c.interval;
        // 6000 frames at speed 1 are 100 s, or 83.33 intervals of 1.2 s, so 83 or 84 firings pass.
        EXPECT_NEAR(static_cast<double>(t->fires.size()), exact, 1.0);
        double earliest = 0;
        double latest = 0;
        std::size_t otherArguments = 0;
        for (std::size_t k = 0; k < t->fires.size(); ++k) {
            // Firing k is due after k + 1 intervals, as the first comes one interval after the
            // start. At speed 2 a step is 1/30 s, so the first 0.45 s firing falls in frame 14, at
            // 0.4667 s, and is 0.0167 s late.
            const double late = t->fires[k].frame * step - static_cast<double>(k + 1) * c.interval;
            earliest = std::min(earliest, late);
            latest = std::max(latest, late);
            // Compared exactly on purpose: the argument has to be the interval itself, not a sum
            // of frame times that comes close to it.
            if (t->fires[k].dt != c.interval) ++otherArguments;
        }
        // Leaves a millisecond for rounding in the summed frame times.
        EXPECT_GT(earliest, -1e-3) << "a firing came early";
        EXPECT_LT(latest, step) << "a firing came a frame or more late";
        EXPECT_EQ(otherArguments, 0u) << "each firing stands for one interval";
        scheduler.unscheduleAllForTarget(t);
    }
    scheduler.setTimeScale(1.0f);
}

TEST_F(SchedulerTest, FinishedTimersAreRemoved) {
    Target* t = makeTarget();
    // With interval 0 and repeat 0 the firing after the delay is also the last one.
    scheduler.schedule(t, &Target::tick, 0, 0, 0.25f, false);
    // The key made from the method pointer finds the timer that was scheduled with that same
    // pointer.
    EXPECT_TRUE(scheduler.isScheduled(t, TimerKey::of(&Target::tick)));
    run({0.25f});
    EXPECT_FALSE(scheduler.isScheduled(t, TimerKey::of(&Target::tick)));
    EXPECT_EQ(scheduler.scheduledCount(), 0u);
}

TEST_F(SchedulerTest, ReschedulingAnExistingTimerOnlyChangesItsInterval) {
    Target* t = makeTarget();
    scheduler.schedule(t, &Target::tick, 1.0f, kRepeatForever, 0, false);
    run({0.25f});
    // Same target and same method, so the running timer is altered in place. A fresh timer would
    // have reached only 0.25 in the next frame and stayed silent.
    scheduler.schedule(t, &Target::tick, 0.5f, kRepeatForever, 0, false);
    run({0.25f});
    ASSERT_EQ(t->fires.size(), 1u);  // elapsed kept: 0.25 + 0.25 reaches the new 0.5
    EXPECT_FLOAT_EQ(t->fires[0].dt, 0.5f);
    EXPECT_EQ(scheduler.scheduledCount(), 1u);
}

TEST_F(SchedulerTest, TimeScaleMultipliesEveryDt) {
    Target* perFrame = makeTarget();
    Target* interval = makeTarget();
    std::vector<float> updates;
    scheduler.scheduleUpdate(
        perFrame, 0, [&](float dt) { updates.push_back(dt); }, false);
    scheduler.schedule(interval, &Target::tick, 1.0f, kRepeatForever, 0, false);
    scheduler.setTimeScale(2.0f);
    // Each frame counts as 0.5, so the 1.0 s timer is due in frame 2; the update callback receives
    // the scaled 0.5.
    run({0.25f, 0.25f});
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_FLOAT_EQ(updates[0], 0.5f);
    ASSERT_EQ(interval->fires.size(), 1u);
    EXPECT_EQ(interval->fires[0].frame, 2);
    EXPECT_FLOAT_EQ(interval->fires[0].dt, 1.0f);
}

TEST_F(SchedulerTest, TinyTimeScaleFreezesIntervalTimers) {
    Target* t = makeTarget();
    scheduler.schedule(t, &Target::tick, 0.2f, kRepeatForever, 0, false);
    scheduler.setTimeScale(1e-10f);
    // The scaled time adds up to about 1e-9 s, far below the 0.2 s interval. The single 0.25 s
    // frame at normal scale then has to fire at once, which shows the timer was still alive.
    run(std::vector<float>(600, 1.0f / 60));  // ten seconds of frames
    EXPECT_TRUE(t->fires.empty());
    scheduler.setTimeScale(1.0f);
    run({0.25f});
    EXPECT_EQ(t->fires.size(), 1u);
}

TEST_F(SchedulerTest, PausedTargetsNeitherFireNorAdvance) {
    Target* a = makeTarget();
    Target* b = makeTarget();
    int updatesA = 0;
    scheduler.schedule(a, &Target::tick, 0.5f, kRepeatForever, 0, false);
    scheduler.scheduleUpdate(
        a, 0, [&](float) { ++updatesA; }, false);
    scheduler.schedule(b, &Target::tick, 0.5f, kRepeatForever, 0, false);
    run({0.25f});
    // Pausing works on the target as a whole: both its interval timer and its update callback
    // stop, while b carries on.
    scheduler.pauseTarget(a);
    EXPECT_TRUE(scheduler.isTargetPaused(a));
    EXPECT_FALSE(scheduler.isTargetPaused(b));
    run({0.25f, 0.25f, 0.25f});
    EXPECT_TRUE(a->fires.empty());
    EXPECT_EQ(updatesA, 1);
    // b has seen four frames of 0.25, so it fired at 0.5 and at 1.0.
    EXPECT_EQ(b->fires.size(), 2u);
    scheduler.resumeTarget(a);
    run({0.25f});  // 0.25 before the pause + 0.25 now: the paused frames did not count
    ASSERT_EQ(a->fires.size(), 1u);
    EXPECT_FLOAT_EQ(a->fires[0].dt, 0.5f);
    EXPECT_EQ(updatesA, 2);
}

TEST_F(SchedulerTest, UpdateCallbacksRunByPriorityThenScheduleOrder) {
    std::string order;
    // Four separate targets are needed, because a second scheduleUpdate on the same target
    // replaces its callback.
    Target* t[4] = {makeTarget(), makeTarget(), makeTarget(), makeTarget()};
    scheduler.scheduleUpdate(
        t[0], 5, [&](float) { order += 'a'; }, false);
    scheduler.scheduleUpdate(
        t[1], 0, [&](float) { order += 'b'; }, false);
    scheduler.scheduleUpdate(
        t[2], -1, [&](float) { order += 'c'; }, false);
    scheduler.scheduleUpdate(
        t[3], 0, [&](float) { order += 'd'; }, false);
    run({0.1f});
    // Lower priorities run first: c at -1, then b and d at 0 in the order they were scheduled,
    // then a at 5 although it was scheduled first.
    EXPECT_EQ(order, "cbda");
}

// [SECTION] changes from inside callbacks

TEST_F(SchedulerTest, TimerUnschedulingItselfStopsAtOnce) {
    Target* t = makeTarget();
    int calls = 0;
    scheduler.schedule(
        t, TimerKey::fromId(1),
        [&](float) {
            ++calls;
            // Removes the timer whose callback is still executing, so the scheduler has to cope
            // with the removal in the middle of its own walk.
            scheduler.unschedule(t, TimerKey::fromId(1));
        },
        0, false);
    run({0.1f, 0.1f, 0.1f});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scheduler.scheduledCount(), 0u);
}

TEST_F(SchedulerTest, CallbackUnschedulingALaterTimerPreventsItThisFrame) {
    Target* a = makeTarget();
    Target* b = makeTarget();
    // Scheduled before b's timer, so it runs earlier in the frame and b is removed before its turn
    // comes.
    scheduler.schedule(
        a, TimerKey::fromId(1), [&](float) { scheduler.unscheduleAllForTarget(b); }, 0, false);
    scheduler.schedule(b, &Target::tick, 0, kRepeatForever, 0, false);
    run({0.1f, 0.1f});
    EXPECT_TRUE(b->fires.empty());
}

TEST_F(SchedulerTest, CallbackMayDestroyItsOwnTarget) {
    // Not made with makeTarget(), because the reference in `owned` would keep the target alive
    // past the release() below.
    auto* t = new Target();
    t->frame = &frame;
    int calls = 0;
    scheduler.schedule(
        t, TimerKey::fromId(7),
        [&, t](float) {
            ++calls;
            // Has to come before the release, while t is still valid; afterwards a remaining timer
            // would call into a destroyed target. Nothing in the callback may touch t after the
            // release.
            scheduler.unscheduleAllForTarget(t);
            t->release();  // the last reference: the target is gone while its callback runs
        },
        0, false);
    scheduler.schedule(t, &Target::tick, 0, kRepeatForever, 0, false);  // a later timer of the dead target
    run({0.1f, 0.1f});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scheduler.scheduledCount(), 0u);
}

TEST_F(SchedulerTest, TimerScheduledInsideACallbackStartsNextFrame) {
    Target* a = makeTarget();
    Target* late = makeTarget();
    scheduler.schedule(
        a, TimerKey::fromId(1),
        [&](float) {
            // Covers two cases: a target the scheduler does not know yet, and a further timer on
            // the target whose timers are being run at this moment.
            scheduler.schedule(late, &Target::tick, 0, kRepeatForever, 0, false);
            scheduler.schedule(a, &Target::other, 0, kRepeatForever, 0, false);
        },
        0, 0, 0, false);
    run({0.25f});
    EXPECT_TRUE(late->fires.empty());
    EXPECT_TRUE(a->fires.empty());
    run({0.5f});
    ASSERT_EQ(late->fires.size(), 1u);
    // The argument is the second frame's 0.5 alone; the 0.25 of the frame that scheduled the timer
    // is not included.
    EXPECT_FLOAT_EQ(late->fires[0].dt, 0.5f);
    ASSERT_EQ(a->fires.size(), 1u);
    EXPECT_FLOAT_EQ(a->fires[0].dt, -0.5f);
}

TEST_F(SchedulerTest, OneShotTimerCanReArmItself) {
    Target* t = makeTarget();
    int calls = 0;
    // Declared before it is assigned, so that the lambda can refer to the function object that
    // holds it.
    std::function<void(float)> fire;
    fire = [&](float) {
        ++calls;
        // Uses the key of the timer whose last firing is in progress, so finishing that timer must
        // not remove the new one.
        scheduler.schedule(t, TimerKey::fromId(3), fire, 0, 0, 0.5f, false);
    };
    scheduler.schedule(t, TimerKey::fromId(3), fire, 0, 0, 0.5f, false);
    run({0.25f, 0.25f, 0.25f, 0.25f, 0.25f});
    // The first firing comes at 0.5 in frame 2. The re-armed timer starts with frame 3 and fires
    // in frame 4, and the third one has reached 0.25 when the frames end, so it is still
    // scheduled.
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(scheduler.isScheduled(t, TimerKey::fromId(3)));
}

TEST_F(SchedulerTest, UpdateCallbackReplacingItselfRunsTheNewOneNextFrame) {
    Target* t = makeTarget();
    std::string calls;
    scheduler.scheduleUpdate(
        t, 0,
        [&](float) {
            calls += 'a';
            // The inner lambda refers to the test's own `calls`, not to a copy inside the outer
            // lambda, so it stays valid after the outer one is replaced.
            scheduler.scheduleUpdate(
                t, 0, [&](float) { calls += 'b'; }, false);
        },
        false);
    run({0.1f, 0.1f, 0.1f});
    // Frame 1 gives only 'a'; a replacement that ran in the same frame would make it "abbb".
    EXPECT_EQ(calls, "abb");
    scheduler.unscheduleUpdate(t);
    run({0.1f});
    EXPECT_EQ(calls, "abb");
    EXPECT_FALSE(scheduler.isUpdateScheduled(t));
}

TEST_F(SchedulerTest, UnscheduleAllFromInsideACallback) {
    Target* a = makeTarget();
    Target* b = makeTarget();
    // Empties the scheduler while update() is still in progress; b's timer comes later in that
    // frame and must not run.
    scheduler.schedule(
        a, TimerKey::fromId(1), [&](float) { scheduler.unscheduleAll(); }, 0, false);
    scheduler.schedule(b, &Target::tick, 0, kRepeatForever, 0, false);
    run({0.1f, 0.1f});
    EXPECT_TRUE(b->fires.empty());
    EXPECT_EQ(scheduler.scheduledCount(), 0u);
}

}  // namespace

namespace {

// Targets that schedule and unschedule again and again (pooled units) share
// kept timers and entries; what is reused starts clean.
TEST_F(SchedulerTest, FreedTimersAndEntriesAreReusedClean) {
    Target* once = makeTarget();
    scheduler.schedule(once, &Target::tick, 0, 0, 0, false);  // fires once
    scheduler.pauseTarget(once);
    scheduler.resumeTarget(once);
    run({0.1f});
    ASSERT_EQ(once->fires.size(), 1u);
    // A second update, so that the finished timer and its entry have become spares before they are
    // counted.
    run({0.1f});
    EXPECT_EQ(scheduler.scheduledCount(), 0u);
    const std::size_t spares = scheduler.spareCount();
    EXPECT_EQ(spares, 2u) << "its timer and its entry";

    Target* paused = makeTarget();
    // Leaves behind records that were paused and had an interval of 0.5, while `once` left a timer
    // with no repeats. If such state survived reuse, a unit below would fire fewer than three
    // times.
    scheduler.schedule(paused, &Target::other, 0.5f, kRepeatForever, 0, true);
    scheduler.unscheduleAllForTarget(paused);
    run({0.1f});

    // Units come and go between updates: what one leaves is kept until the
    // garbage pass after the next update, so two sets take turns.
    auto churn = [&](int rounds) {
        for (int round = 0; round < rounds; ++round) {
            Target* unit = makeTarget();
            scheduler.schedule(unit, &Target::tick, 0, kRepeatForever, 0, false);
            run({0.1f, 0.1f, 0.1f});
            EXPECT_EQ(unit->fires.size(), 3u)
                << "round " << round << ": a reused timer repeats, a reused entry runs";
            // These two records are not spare yet when the next round schedules its unit, so that
            // round has to take another pair.
            scheduler.unscheduleAllForTarget(unit);
        }
        // Lets the last round's records come back too, so the count covers them.
        run({0.1f});
        return scheduler.spareCount();
    };
    // One round takes the existing pair and gives it back, so nothing is added.
    EXPECT_EQ(churn(1), spares);
    const std::size_t turns = churn(2);
    // The second round starts before the first pair is back and creates another timer and entry: 2
    // + 2 = 4. From then on the two pairs alternate, so twenty rounds stay at 4.
    EXPECT_EQ(turns, spares + 2);
    EXPECT_EQ(churn(20), turns) << "no new timer or entry after the first rounds";
}

}  // namespace
