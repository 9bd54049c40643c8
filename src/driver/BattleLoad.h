// A battle under load, for the benchmarks and the web build's bench mode:
// on the running battle (level 3 is the largest map), 200 enemies (or as
// many as asked for) walking its lanes and fighting, 20 soldiers, 2 money
// buildings and the general. The player's units are made too tough to
// die; enemies die as usual, and topUp() sends as many new ones from the
// pool as have left, so the field stays full (the steady state of a long
// fight). The level's own waves are switched off.
//
// The map has 9 soldier points on level 3; the other soldiers stand on
// points added beside the lanes (a placement point is just a tile to the
// game).
#pragma once

#include <cstddef>
#include <functional>

#include "platform/base/RefPtr.h"

class TroopNode;

namespace driver {

class BattleLoad {
public:
    static constexpr int kEnemies = 200;
    static constexpr int kSoldiers = 20;
    static constexpr int kResources = 2;

    explicit BattleLoad(int enemies = kEnemies);
    ~BattleLoad();

    [[nodiscard]] int enemies() const { return enemies_; }

    // Whether a battle's map runs (the load needs one).
    [[nodiscard]] static bool battleRunning();
    // No troop of the current level will spawn and no wave dialog will open.
    static void silenceWaves();
    // Soldier points added and the units placed, made too tough to die.
    static void placeUnits();
    // Enemies of the first seven types in turn, from the pool, onto the
    // lanes of the map's first route, until the field holds enemies() of
    // them: in twenty groups, `frames(30)` apart, then `frames(1)` topped up
    // for 30 s while the fight settles.
    void fill(const std::function<void(int)>& frames);
    // Back to enemies() on the field.
    void topUp();

private:
    void spawn();

    fw::RefPtr<TroopNode> troop_;
    int enemies_;
    int next_ = 0;
};

}  // namespace driver
