// NextWaveCall: the player's early call of the next wave, and what the
// troop strip shows of that wave before it comes.
//
// The call is open while the countdown between waves runs (the current
// wave has spawned everything) and another wave follows it, the battle
// runs and no call has been made for this countdown. It lets the next wave
// start at the next wave tick, as the countdown running out does, and pays
// the level's `earlyCallGold` for each whole second the countdown still had
// (the seconds the strip shows). Before the first wave has spawned
// everything, while a wave still spawns, and on the last wave there is no
// call: calling then would drop the enemies still to come.
//
// A NextWaveCall is a view over DataModel with no state of its own; the
// call made is the level's `skipCountdown`, which the snapshot keeps. Main
// thread only.
#pragma once

#include <vector>

class DataModel;
class Wave;

// One enemy type the next wave brings: its id, how many, and one such
// enemy's hit points (the level's factor for the troop and the difficulty)
// and speed in map pixels per second.
struct NextWaveEnemy {
    int id = 0;
    int count = 0;
    int hitPoints = 0;
    float speed = 0;
};

class NextWaveCall {
public:
    explicit NextWaveCall(DataModel& model) : model_(&model) {}

    // Whole seconds left of the countdown between waves; -1 while it does
    // not run (a wave still spawns, or no wave).
    [[nodiscard]] int secondsLeft() const;
    // The wave after the current one, or null on the last.
    [[nodiscard]] Wave* nextWave() const;
    // Whether a call would be taken now, and the gold it would pay.
    [[nodiscard]] bool isOpen() const;
    [[nodiscard]] int bonus() const;
    // Calls the next wave and pays the bonus; false (with a log line) when
    // the call is not open.
    bool call();
    // The next wave's enemy types in the order its troops name them; empty
    // on the last wave.
    [[nodiscard]] std::vector<NextWaveEnemy> preview() const;

private:
    DataModel* model_;  // never null
};
