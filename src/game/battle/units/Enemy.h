// Enemy: the unit that walks a lane of the map towards the general, stops
// to fight every player unit that comes within its range and walks on when
// it has none. Enemies come from DataModel's enemy pool and go back to it
// when they leave the field (killed or at the end of their lane); they are
// never deleted during a battle.
#pragma once

#include "game/battle/units/Actor.h"
#include "game/records/PathNodes.h"

class EnemyAttribute;

class Enemy : public Actor {
public:
    // A new enemy of the type at the position, with its (not yet added)
    // health bar; null when the attribute is null.
    [[nodiscard]] static Enemy* enemy(EnemyAttribute* attribute, const fw::Point& position);
    // Binds the attribute, type 4, animations, stand frame, hit points
    // hpRun, waypoint 0, state 0.
    bool initWithAttr(EnemyAttribute* attribute);
    // (Re)starts the enemy on a lane at `position` (the centre of the first
    // waypoint's tile): fighting values, route and lane from the attribute,
    // full hit points, walk towards waypoint 1, per-frame timers.
    void setAttr(EnemyAttribute* attribute, const fw::Vector<WayPoint>& wayPoints, const fw::Point& position);

    [[nodiscard]] WayPoint* getCurrentWaypoint();
    [[nodiscard]] WayPoint* getLastWaypoint();
    // Steps on; at the end of the lane the enemy leaves the field (null).
    [[nodiscard]] WayPoint* getNextWaypoint();
    // Seconds to walk from `from` to `to`: moveSpeed x distance.
    [[nodiscard]] float moveDurationCalc(const fw::Point& from, const fw::Point& to) const;
    // Advances to the next waypoint and walks to it (also the end-of-leg
    // callback).
    void FollowPath(fw::Node* node);
    // Walks to the current waypoint again (after a fight or a restore).
    void ResumePath();
    void runActionByWP(WayPoint* current, WayPoint* last);
    // Every frame: the walk-or-fight switch.
    void enemyLogic(float dt);
    // Leaves the field: timers, bars, projectile off; out of `enemies`; the
    // reward paid when rewardOnRemoval; off the map; state 100, back in the
    // pool.
    void updateSelfRemoved() override;
    // Applies the restored record (hit points, waypoint index, position)
    // and walks on.
    void backRunData();
    void cleanup() override;
    [[nodiscard]] const char* kind() const override { return "Enemy"; }

    [[nodiscard]] EnemyAttribute* enemyAttribute() const;

    bool rewardOnRemoval = true;
    int wayPointIndex = 0;
    int lastWayPointIndex = 0;
    int inPool = 1;                  // 1 idle in the pool, 0 on the field
    fw::Vector<WayPoint> wayPoints;  // the lane being walked (shared with the path network)
    float attackTimer = 0;           // seconds since the fight began, minus attacks made

private:
    // Walks from the current position to the waypoint, then FollowPath.
    void walkTo(WayPoint* waypoint);

    // The walk's actions, kept from leg to leg (walkTo stops them first):
    // the looping walk animation, and the move with FollowPath at its end.
    fw::RefPtr<fw::Animate> walkAnimate_;
    fw::RefPtr<fw::RepeatForever> walkLoop_;
    fw::RefPtr<fw::MoveTo> legMove_;
    fw::RefPtr<fw::Sequence> leg_;
};
