// The battle snapshot's rows in game.db (the seven tb_running_* tables),
// written and read from the records' field tables. The tables themselves,
// their upgrade from older layouts and clearing them belong to MyDbUtil.
#pragma once

#include <optional>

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

    // Readers: new records holding the saved columns, in the order the rows
    // were written (troops by position); empty (or none) when there are no
    // rows. A value out of range is clamped, or its row skipped, with a
    // warn line (tag "DB"): a unit with hit points below 1 is skipped (the
    // general's below 0 read as 0, i.e. full), a unit level outside 1..3,
    // a negative waypoint index, count, genCount (or one above the count),
    // gold, time or loss count, a difficulty outside 1..3, a wave below -1
    // and a playing wave outside wave..wave + 1 (and below 0) are clamped;
    // a troop at a negative position is skipped. The level number and the
    // waves' upper bound belong to the level and are checked where it is
    // known (SaveOrReadRunUtil::readRunning, DataModel::initCurrentLevel).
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

private:
    MyDbUtil& db_;
};
