#include "game/battle/snapshot/RunningTables.h"

#include <sqlite3.h>

#include <string>
#include <vector>

#include "game/persistence/FieldRows.h"
#include "game/persistence/MyDbUtil.h"

// [SECTION] Index
//   Tables (record fields <-> snapshot columns)
//   Writers
//   Range checks
//   Readers

namespace {
constexpr const char* kWhat = "snapshot statement";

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

// One rule of the range check: the rows of `table` where `holds` is false
// break it. `holds` is SQL over the row's own columns; a value that is no
// number (text, a blob, null -- a NaN is stored as null) never holds.
struct RangeRule {
    const char* table;
    const char* column;  // the value named in the report
    const char* holds;
};

#define SW_NUMBER(c) "typeof(" c ") in ('integer', 'real') and " c
// A placed soldier or money building: alive, levels 1..3, on the map's
// tiles, its repair and shield running out (a timer may end up to a frame
// below 0).
#define SW_PLACED_UNIT(t)                                                    \
    {t, "currentHp", SW_NUMBER("currentHp") " between 1 and 10000000"},      \
        {t, "level", SW_NUMBER("level") " between 1 and 3"},                 \
        {t, "x", SW_NUMBER("x") " between 0 and 1000"},                      \
        {t, "y", SW_NUMBER("y") " between 0 and 1000"},                      \
        {t, "hpIncrease", SW_NUMBER("hpIncrease") " between 0 and 10000000"}, \
        {t, "hpLastTime", SW_NUMBER("hpLastTime") " between -1 and 86400"},  \
        {t, "proLastTime", SW_NUMBER("proLastTime") " between -1 and 86400"}
// The bounds are what a battle can reach: 15 levels, 3 difficulties, unit
// levels 1..3, gold and hit points far below the int range (a battle pays
// and heals in the thousands), clocks within a day's play, charges in
// percent, bonuses of a few hundred percent at most.
constexpr RangeRule kRangeRules[] = {
    {"tb_running_realdata", "hurdle", SW_NUMBER("hurdle") " between 1 and 15"},
    {"tb_running_realdata", "wave", SW_NUMBER("wave") " between -1 and 99"},
    {"tb_running_realdata", "playingWave", SW_NUMBER("playingWave") " between max(wave, 0) and wave + 1"},
    {"tb_running_realdata", "gold", SW_NUMBER("gold") " between 0 and 100000000"},
    {"tb_running_realdata", "diffculty", SW_NUMBER("diffculty") " between 1 and 3"},
    {"tb_running_realdata", "time", SW_NUMBER("time") " between 0 and 86400"},
    {"tb_running_realdata", "timeCounted", SW_NUMBER("timeCounted") " between 0 and time"},
    {"tb_running_realdata", "lastEnemy", SW_NUMBER("lastEnemy") " between -2147483648 and 2147483647"},
    {"tb_running_realdata", "addDiamond", SW_NUMBER("addDiamond") " between 0 and 10"},
    {"tb_running_realdata", "addExperience", SW_NUMBER("addExperience") " between 0 and 10"},
    {"tb_running_realdata", "killSoldierNum", SW_NUMBER("killSoldierNum") " between 0 and 100000"},
    {"tb_running_realdata", "dramaShown", SW_NUMBER("dramaShown") " in (0, 1)"},
    {"tb_running_realdata", "waveTimer", SW_NUMBER("waveTimer") " between -7 and 86400"},
    {"tb_running_realdata", "countdownLeft",
     SW_NUMBER("countdownLeft") " = -1 or " SW_NUMBER("countdownLeft") " between 0 and 86400"},
    {"tb_running_realdata", "skill1Charge", SW_NUMBER("skill1Charge") " between 0 and 100"},
    {"tb_running_realdata", "skill2Charge", SW_NUMBER("skill2Charge") " between 0 and 100"},
    {"tb_running_realdata", "moneyRegenElapsed", SW_NUMBER("moneyRegenElapsed") " between 0 and 3600"},
    {"tb_running_realdata", "waveCalled", SW_NUMBER("waveCalled") " in (0, 1)"},
    {"tb_running_general", "currentHp", SW_NUMBER("currentHp") " between 0 and 10000000"},
    SW_PLACED_UNIT("tb_running_placedsolider"),
    SW_PLACED_UNIT("tb_running_resource"),
    {"tb_running_resource", "genTimer", SW_NUMBER("genTimer") " between 0 and 3600"},
    {"tb_running_screenenemy", "currentHp", SW_NUMBER("currentHp") " between 1 and 10000000"},
    {"tb_running_screenenemy", "maxHp",
     SW_NUMBER("maxHp") " = 0 or " SW_NUMBER("maxHp") " between currentHp and 10000000"},
    {"tb_running_screenenemy", "x", SW_NUMBER("x") " between -100000 and 100000"},
    {"tb_running_screenenemy", "y", SW_NUMBER("y") " between -100000 and 100000"},
    {"tb_running_screenenemy", "node", SW_NUMBER("node") " between 0 and 10000"},
    {"tb_running_screenenemy", "bigWayId", SW_NUMBER("bigWayId") " between 0 and 1000"},
    {"tb_running_screenenemy", "smallWayId", SW_NUMBER("smallWayId") " between 0 and 1000"},
    {"tb_running_notoutenemy", "position", SW_NUMBER("position") " between 0 and 1000"},
    {"tb_running_notoutenemy", "initCount", SW_NUMBER("initCount") " between 0 and 100000"},
    {"tb_running_notoutenemy", "genCount", SW_NUMBER("genCount") " between 0 and initCount"},
    {"tb_running_notoutenemy", "spawnRate", SW_NUMBER("spawnRate") " between 0 and 86400"},
    {"tb_running_notoutenemy", "waitTime", SW_NUMBER("waitTime") " between 0 and 86400"},
    {"tb_running_notoutenemy", "lastAdd", SW_NUMBER("lastAdd") " between -86400 and 86400"},
};
#undef SW_PLACED_UNIT
#undef SW_NUMBER

}  // namespace

std::vector<std::string> RunningTables::outOfRange() {
    std::vector<std::string> found;
    if (db_.openDB() != SQLITE_OK) return found;
    for (const RangeRule& rule : kRangeRules) {
        DbStatement st = db_.prepare(std::string("select quote(") + rule.column + ") from " + rule.table +
                                         " where not coalesce(" + rule.holds + ", 0) limit 1",
                                     kWhat);
        if (!st.ok()) {
            found.push_back(std::string(rule.table) + " cannot be checked");
            continue;
        }
        if (st.row()) found.push_back(std::string(rule.column) + " " + st.text(0));
    }
    return found;
}

// [SECTION] Readers

namespace {

// Every state row of `table` in `order`, each read into a new record.
template <class R>
fw::Vector<R> readState(MyDbUtil& db, const char* table, const char* order) {
    fw::Vector<R> list;
    if (db.openDB() != SQLITE_OK) return list;
    const stored::Fields<R>& fields = rowFields<R>(stored::kState);
    DbStatement st = db.prepare(
        "select " + field_rows::columnList(fields) + " from " + table + " order by " + order, kWhat);
    while (st.row()) {
        R* r = R::create();
        field_rows::readRow(*r, fields, st.get());
        list.pushBack(r);
    }
    return list;
}

}  // namespace

fw::RefPtr<MyGeneralAttribute> RunningTables::getRunningGeneral() {
    fw::RefPtr<MyGeneralAttribute> last;
    if (db_.openDB() != SQLITE_OK) return last;
    DbStatement st = db_.prepare("select id, currentHp from tb_running_general", kWhat);
    while (st.row()) {
        last = MyGeneralAttribute::create();
        last->id = st.integer(0);
        last->currentHp = st.integer(1);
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
    return readState<MySoliderAttribute>(db_, "tb_running_placedsolider", "rowid");
}

fw::Vector<MyResourceAttribute> RunningTables::getRunningResource() {
    return readState<MyResourceAttribute>(db_, "tb_running_resource", "rowid");
}

fw::Vector<EnemyAttribute> RunningTables::getRunningEnemy() {
    return readState<EnemyAttribute>(db_, "tb_running_screenenemy", "uniquely");
}

fw::Vector<TroopNode> RunningTables::getRunningTroops() {
    return readState<TroopNode>(db_, "tb_running_notoutenemy", "position");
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
        last = d;
    }
    return last;
}
