// The monkey: random input over the whole game, a player who taps
// everywhere. Each event is one of: a tap on a random visible, touchable
// node (menu items, palette icons, units: the most frequent), a tap on a
// random point, a drag (palette icon to a placement point, skill box to the
// map, or anywhere), the back or menu key, a trip to the background and
// back, text typed into the attached text field (or a deletion), or a wait
// of some frames. Its draws come from a random stream of its own seeded
// with the run's seed, so the game's draws are the same as in a replay
// that has no monkey.
//
// After every frame the invariants (MonkeyChecks) are checked; the first
// broken one ends the run.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/MonkeyChecks.h"
#include "platform/base/Geometry.h"
#include "platform/base/Random.h"

namespace driver {

class Driver;

// The monkey's watchdog limit for one frame.
inline constexpr double kMonkeyHangSeconds = 5.0;

class Monkey {
public:
    Monkey(Driver& driver, std::uint64_t seed);

    // Sends `events` events (fewer when the game ends or an invariant
    // breaks). "" when every invariant held during the run, else the
    // failure; failedEvent() then says at which event (1-based).
    [[nodiscard]] std::string run(long long events);
    [[nodiscard]] long long failedEvent() const { return failedEvent_; }
    [[nodiscard]] long long eventsSent() const { return sent_; }
    // A watchdog for the run: a frame that takes longer than `seconds`
    // prints the event, the frame and `replayHint`, and ends the process
    // with exit code 1 (a hang cannot be unwound).
    void setHangReport(double seconds, std::string replayHint);
    // The screens (their first layer's kind) the run has shown, in the
    // order first seen.
    [[nodiscard]] const std::vector<std::string>& screensSeen() const { return screens_; }
    [[nodiscard]] long long battleFrames() const { return checks_.battleFrames(); }

private:
    void oneEvent();
    void tapTarget();
    void tapAt(const fw::Point& world);
    void drag(const fw::Point& from, const fw::Point& to, int steps);
    bool dragInBattle();
    void typeText();
    void quickBattle();
    void twoFingers();
    void brokenDrag();
    void frames(int count);
    [[nodiscard]] fw::Point randomPoint();

    void watch();

    Driver& driver_;
    double hangSeconds_ = 0;
    std::string replayHint_;
    std::atomic<double> frameStart_{0};  // monotonic seconds; 0 between frames
    std::atomic<long long> watchedEvent_{0};
    std::atomic<long long> watchedFrame_{0};
    std::atomic<bool> done_{false};
    fw::RandomStream random_;
    MonkeyChecks checks_;
    std::vector<std::string> screens_;
    std::string lastLayer_;
    std::string failure_;
    long long failedEvent_ = 0;
    long long sent_ = 0;
    long long lastBattleEvent_ = 0;
};

}  // namespace driver
