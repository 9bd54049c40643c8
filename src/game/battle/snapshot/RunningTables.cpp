#include "game/battle/snapshot/RunningTables.h"

#include <sqlite3.h>

#include <algorithm>
#include <string>

#include "game/persistence/FieldRows.h"
#include "game/persistence/MyDbUtil.h"
#include "platform/base/Log.h"

// [SECTION] Index
//   Tables (record fields <-> snapshot columns)
//   Writers
//   Range checks
//   Readers

namespace {
constexpr const char* kTag = "DB";
constexpr const char* kWhat = "snapshot statement";
constexpr int kMinUnitLevel = 1;
constexpr int kMaxUnitLevel = 3;
constexpr int kMinDifficulty = 1;
constexpr int kMaxDifficulty = 3;

// [SECTION] Tables (record fields <-> snapshot columns)

// The fields of R kept in the snapshot rows of `kind` (stored::kChosen or
// stored::kState).
template <class R>
const stored::Fields<R>& rowFields(unsigned kind) {
    static const stored::Fields<R> chosen = stored::withFlags(stored::fieldsOf<R>(), stored::kChosen);
    static const stored::Fields<R> state = stored::withFlags(stored::fieldsOf<R>(), stored::kState);
    return kind == stored::kChosen ? chosen : state;
}

// Runs one statement on the connection, opened first when closed.
bool runOnce(MyDbUtil& db, const std::string& sql, const std::vector<DbValue>& values) {
    if (db.openDB() != SQLITE_OK) return false;
    DbStatement st = db.prepare(sql, kWhat);
    return st.run(values);
}

template <class R>
bool insertRow(MyDbUtil& db, const char* table, unsigned kind, const R* record) {
    if (!record) return false;
    const stored::Fields<R>& fields = rowFields<R>(kind);
    return runOnce(db, field_rows::insertSql(table, fields), field_rows::valuesOf(*record, fields));
}

}  // namespace

// [SECTION] Writers

bool RunningTables::insertRunningGeneral(const MyGeneralAttribute* g) {
    return insertRow(db_, "tb_running_general", stored::kChosen, g);
}

bool RunningTables::insertRunningSelectSolider(const MySoliderAttribute* s) {
    return insertRow(db_, "tb_running_selectsolider", stored::kChosen, s);
}

bool RunningTables::insertRunningPlacedSolider(const MySoliderAttribute* s) {
    return insertRow(db_, "tb_running_placedsolider", stored::kState, s);
}

bool RunningTables::insertRunningResource(const MyResourceAttribute* r) {
    return insertRow(db_, "tb_running_resource", stored::kState, r);
}

bool RunningTables::insertRunningEnemy(const EnemyAttribute* e) {
    return insertRow(db_, "tb_running_screenenemy", stored::kState, e);
}

bool RunningTables::insertRunningTroop(const TroopNode* t) {
    return insertRow(db_, "tb_running_notoutenemy", stored::kState, t);
}

bool RunningTables::insertRunningRealData(const RealData& d) {
    return insertRow(db_, "tb_running_realdata", stored::kState, &d);
}

// [SECTION] Range checks

namespace {

// `value` brought into lo..hi, with a warn line naming what was out of range.
template <class T>
T clamped(T value, T lo, T hi, const char* what) {
    const T kept = std::clamp(value, lo, hi);
    if (kept != value) {
        FW_LOGW(kTag, "snapshot: %s %g is out of range %g..%g; %g is used", what, static_cast<double>(value),
                static_cast<double>(lo), static_cast<double>(hi), static_cast<double>(kept));
    }
    return kept;
}

template <class T>
T atLeast(T value, T lo, const char* what) {
    return clamped(value, lo, std::max(value, lo), what);
}

// A unit row with fewer than one hit point cannot be a unit on the field.
bool aliveRow(const char* kind, int typeId, int hp) {
    if (hp >= 1) return true;
    FW_LOGW(kTag, "snapshot: %s of type %d has %d hit points; not restored", kind, typeId, hp);
    return false;
}

// Every state row of `table` in `order`, read into a new record each and
// handed to `keep`, which checks it and says whether it stays.
template <class R, class Keep>
fw::Vector<R> readState(MyDbUtil& db, const char* table, const char* order, Keep keep) {
    fw::Vector<R> list;
    if (db.openDB() != SQLITE_OK) return list;
    const stored::Fields<R>& fields = rowFields<R>(stored::kState);
    DbStatement st = db.prepare(
        "select " + field_rows::columnList(fields) + " from " + table + " order by " + order, kWhat);
    while (st.row()) {
        R* r = R::create();
        field_rows::readRow(*r, fields, st.get());
        if (keep(*r)) list.pushBack(r);
    }
    return list;
}

// A placed soldier or money building: alive, its level in range.
template <class R>
auto placedCheck(const char* kind) {
    return [kind](R& r) {
        if (!aliveRow(kind, r.id, r.currentHp)) return false;
        r.level = clamped(r.level, kMinUnitLevel, kMaxUnitLevel, "unit level");
        return true;
    };
}

}  // namespace

// [SECTION] Readers

fw::RefPtr<MyGeneralAttribute> RunningTables::getRunningGeneral() {
    fw::RefPtr<MyGeneralAttribute> last;
    if (db_.openDB() != SQLITE_OK) return last;
    DbStatement st = db_.prepare("select id, currentHp from tb_running_general", kWhat);
    while (st.row()) {
        last = MyGeneralAttribute::create();
        last->id = st.integer(0);
        last->currentHp = atLeast(st.integer(1), 0, "general hit points");
    }
    return last;
}

fw::Vector<MySoliderAttribute> RunningTables::getRunningSelectSolider() {
    fw::Vector<MySoliderAttribute> list;
    if (db_.openDB() != SQLITE_OK) return list;
    DbStatement st = db_.prepare("select id from tb_running_selectsolider", kWhat);
    while (st.row()) {
        MySoliderAttribute* s = MySoliderAttribute::create();
        s->id = st.integer(0);
        list.pushBack(s);
    }
    return list;
}

fw::Vector<MySoliderAttribute> RunningTables::getRunningPlacedSolider() {
    return readState<MySoliderAttribute>(db_, "tb_running_placedsolider", "rowid",
                                         placedCheck<MySoliderAttribute>("soldier"));
}

fw::Vector<MyResourceAttribute> RunningTables::getRunningResource() {
    return readState<MyResourceAttribute>(db_, "tb_running_resource", "rowid",
                                          placedCheck<MyResourceAttribute>("money building"));
}

fw::Vector<EnemyAttribute> RunningTables::getRunningEnemy() {
    return readState<EnemyAttribute>(db_, "tb_running_screenenemy", "uniquely", [](EnemyAttribute& e) {
        if (!aliveRow("enemy", e.id, e.currentHp)) return false;
        e.node = atLeast(e.node, 0, "enemy waypoint index");
        e.hpRun = atLeast(e.hpRun, 0, "enemy maximum hit points");
        return true;
    });
}

fw::Vector<TroopNode> RunningTables::getRunningTroops() {
    return readState<TroopNode>(db_, "tb_running_notoutenemy", "position", [](TroopNode& t) {
        if (t.position < 0) {
            FW_LOGW(kTag, "snapshot: troop at position %d; not restored", t.position);
            return false;
        }
        t.count = atLeast(t.count, 0, "troop count");
        t.genCount = clamped(t.genCount, 0, t.count, "troop genCount");
        return true;
    });
}

std::optional<RealData> RunningTables::getRunningRealData() {
    std::optional<RealData> last;
    if (db_.openDB() != SQLITE_OK) return last;
    const stored::Fields<RealData>& fields = rowFields<RealData>(stored::kState);
    DbStatement st =
        db_.prepare("select " + field_rows::columnList(fields) + " from tb_running_realdata", kWhat);
    while (st.row()) {
        RealData d;
        field_rows::readRow(d, fields, st.get());
        d.wave = atLeast(d.wave, -1, "wave index");
        d.gold = atLeast(d.gold, 0, "gold");
        d.diffculty = clamped(d.diffculty, kMinDifficulty, kMaxDifficulty, "difficulty");
        d.time = atLeast(d.time, 0.0f, "battle time");
        d.killSoldierNum = atLeast(d.killSoldierNum, 0, "lost units");
        d.playingWave = clamped(d.playingWave, std::max(d.wave, 0), d.wave + 1, "playing wave");
        d.moneyRegenElapsed = atLeast(d.moneyRegenElapsed, 0.0f, "money regeneration time");
        last = d;
    }
    return last;
}
