// The battle snapshot's rows in game.db (the seven tb_running_* tables),
// written and read from the records' field tables. The tables themselves,
// their upgrade from older layouts and clearing them belong to MyDbUtil.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/records/Records.h"
#include "platform/base/Containers.h"
#include "platform/base/RefPtr.h"

class MyDbUtil;

class RunningTables {
public:
    explicit RunningTables(MyDbUtil& db) : db_(db) {}

    // Writers: one row each, the connection opened when closed and left
    // open (the snapshot is written in one transaction and closed at its
    // end). False when the row was not written (a null record too); the
    // error is the database's last error.
    // The general's chosen-type columns, with currentHp as set in the record.
    bool insertRunningGeneral(const MyGeneralAttribute* general);
    bool insertRunningSelectSolider(const MySoliderAttribute* soldier);
    // One placed unit: type id, currentHp, tile x and y, level, its own
    // hpIncrease, hpLastTime and proLastTime, crit and critRun.
    bool insertRunningPlacedSolider(const MySoliderAttribute* unit);
    bool insertRunningResource(const MyResourceAttribute* unit);
    // One enemy: type id, uniquely, currentHp, x, y, node, bigWayId,
    // smallWayId, crit, critRun, and hpRun as its own maximum hit points.
    bool insertRunningEnemy(const EnemyAttribute* unit);
    // One troop of the wave being played, keyed by its `position`.
    bool insertRunningTroop(const TroopNode* troop);
    bool insertRunningRealData(const RealData& data);

    // Readers: new records holding the saved columns as they are, in the
    // order the rows were written (troops by position); empty (or none)
    // when there are no rows. Whether the values can be continued is
    // outOfRange()'s question, asked before reading.
    // The general's id and currentHp (the last row), or null.
    [[nodiscard]] fw::RefPtr<MyGeneralAttribute> getRunningGeneral();
    // The selected types' ids.
    [[nodiscard]] fw::Vector<MySoliderAttribute> getRunningSelectSolider();
    [[nodiscard]] fw::Vector<MySoliderAttribute> getRunningPlacedSolider();
    [[nodiscard]] fw::Vector<MyResourceAttribute> getRunningResource();
    // hpRun is the enemy's saved maximum (0 when the row has none).
    [[nodiscard]] fw::Vector<EnemyAttribute> getRunningEnemy();
    [[nodiscard]] fw::Vector<TroopNode> getRunningTroops();
    [[nodiscard]] std::optional<RealData> getRunningRealData();

    // The snapshot's values that lie outside what the battle's rules can
    // produce, each as "<column> <stored value>" (the first offending row
    // of each rule): a level outside 1..15, a wave below -1 or a playing
    // wave outside wave..wave + 1, gold outside 0..100000000, a difficulty
    // outside 1..3, hit points below 1 (the general's below 0) or above
    // 10000000, a unit level outside 1..3, tiles, waypoints, routes and
    // troop counts (genCount above the count) out of the map's or the
    // wave's reach, a clock outside its run (battle time, the time already
    // counted, the wave timer from -7 s, the countdown, the repair, shield,
    // payment and regeneration timers), a skill charge outside 0..100 %,
    // bonuses outside 0..10, flags other than 0 and 1, and any value that
    // is no number (a NaN is stored as null). Empty when every value is in
    // range. The wave's upper bound belongs to the level's file and is
    // checked where it is read (SaveOrReadRunUtil::readRunning).
    [[nodiscard]] std::vector<std::string> outOfRange();

private:
    MyDbUtil& db_;
};
