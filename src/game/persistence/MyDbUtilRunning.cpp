// The battle snapshot's rows in game.db: writers, readers that keep saved
// values in range, and the upgrade of older snapshot layouts.
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "game/persistence/MyDbUtil.h"
#include "game/persistence/MyDbUtilSchema.h"
#include "platform/base/Log.h"

// [SECTION] Index
//   Statement helper
//   Writers
//   Range checks
//   Readers
//   Layout upgrade

namespace {
constexpr const char* kTag = "DB";
// A saved unit level is clamped to 1..3 in readPlaced, so a stored 0 becomes 1 and a stored 7
// becomes 3.
constexpr int kMinUnitLevel = 1;
constexpr int kMaxUnitLevel = 3;
constexpr int kMinDifficulty = 1;
constexpr int kMaxDifficulty = 3;
}  // namespace

// [SECTION] Statement helper

using RunningValue = std::variant<long long, double, std::string>;

// One prepared statement of the snapshot on the open connection (opened
// first when closed); finalized when it dies. Failures set the database's
// last error and log one line.
class RunningStatement {
public:
    // An open or prepare that fails leaves stmt_ null, and run() and row() then answer false.
    // Callers therefore need no check of their own: a writer returns false and a reader finds no
    // rows.
    RunningStatement(MyDbUtil& db, const std::string& sql) : db_(db) {
        if (db.openDB() != SQLITE_OK) return;
        const int rc = sqlite3_prepare_v2(db.db_, sql.c_str(), -1, &stmt_, nullptr);
        if (rc != SQLITE_OK) fail(rc, sql.c_str());
    }
    // Finalizing a null statement does nothing, so this also fits a constructor that stopped
    // early. The statement ends with the scope, which matters where a table is dropped or renamed
    // next: SQLite refuses to drop a table that an unfinished select is still reading.
    ~RunningStatement() { sqlite3_finalize(stmt_); }
    // A copy would finalize the same statement a second time.
    RunningStatement(const RunningStatement&) = delete;
    RunningStatement& operator=(const RunningStatement&) = delete;

    // Binds the values in order and runs the statement once.
    bool run(const std::vector<RunningValue>& values) {
        if (!stmt_) return false;
        for (std::size_t i = 0; i < values.size(); ++i) {
            // SQLite numbers parameters from 1, the vector from 0: values[0] goes to the first
            // question mark.
            const int slot = static_cast<int>(i) + 1;
            if (const long long* n = std::get_if<long long>(&values[i])) {
                sqlite3_bind_int64(stmt_, slot, *n);
            } else if (const double* d = std::get_if<double>(&values[i])) {
                sqlite3_bind_double(stmt_, slot, *d);
            } else {
                const std::string& t = std::get<std::string>(values[i]);
                // SQLITE_TRANSIENT makes SQLite take its own copy, because the statement lives on
                // after the caller's temporary values are gone. The length is passed, so the text
                // does not depend on a terminating zero.
                sqlite3_bind_text(stmt_, slot, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            }
        }
        // An insert yields no rows, so SQLITE_DONE is its success. A refused row, such as a second
        // one with the same primary key, ends in another code, is logged by next() and gives
        // false.
        return next() == SQLITE_DONE;
    }
    // Steps to the next row: true while there is one.
    bool row() { return stmt_ && next() == SQLITE_ROW; }
    // Columns count from 0 in the order of the select list, so a change to that list must be
    // followed in the reader's indexes. Call it after row() has returned true; a null column reads
    // as 0.
    [[nodiscard]] int integer(int column) const { return sqlite3_column_int(stmt_, column); }
    [[nodiscard]] double real(int column) const { return sqlite3_column_double(stmt_, column); }

private:
    int next() {
        const int rc = sqlite3_step(stmt_);
        // SQLITE_ROW and SQLITE_DONE are both normal ends of a step; other codes are failures. The
        // statement keeps its own SQL text, which is where the log line gets it from.
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail(rc, sqlite3_sql(stmt_));
        return rc;
    }
    void fail(int rc, const char* sql) {
        // The message belongs to the latest call on the connection, so it is copied before
        // anything else uses the connection.
        db_.lastError_ = sqlite3_errmsg(db_.db_);
        FW_LOGD(kTag, "snapshot statement failed (%d: %s): %.80s", rc, db_.lastError_.c_str(),
                sql ? sql : "");
    }
    // Held by reference: the database object must outlive the statement.
    MyDbUtil& db_;
    sqlite3_stmt* stmt_ = nullptr;
};

namespace {

// "insert into T (a, b) values (?, ?)" over the game's own column names.
std::string insertInto(const char* table, const std::vector<const char*>& columns) {
    // Names and marks grow in the same loop, so there is one question mark for each column and
    // value i belongs to column i.
    std::string names, marks;
    for (const char* c : columns) {
        names += (names.empty() ? "" : ", ") + std::string(c);
        marks += marks.empty() ? "?" : ", ?";
    }
    return "insert into " + std::string(table) + " (" + names + ") values (" + marks + ")";
}

// Picks the integer alternative of RunningValue explicitly, which makes run() bind the value with
// sqlite3_bind_int64.
long long n(int value) {
    return value;
}
// Counterpart of n() for real columns: a float widens to double without loss and is bound with
// sqlite3_bind_double.
double f(double value) {
    return value;
}

// The columns the general and selected-soldier rows share, with their values.
void peopleValues(const PeopleAttribute& p, std::vector<const char*>& cols, std::vector<RunningValue>& vals) {
    // Each name stands next to its value, so a column can be added or moved here without the two
    // lists slipping apart. The names must exist in both the general and the selected-soldier
    // table, since one missing column makes the whole insert fail to prepare.
    const std::pair<const char*, RunningValue> fields[] = {
        {"id", n(p.id)},
        {"key", p.key},
        {"hp", n(p.hp)},
        {"moveSpeed", f(p.moveSpeed)},
        {"name", p.name},
        {"description", p.description},
        {"attackSpeed", f(p.attackSpeed)},
        {"attackRange", n(p.attackRange)},
        {"attackDamage", n(p.attackDamage)},
        {"attackType", n(p.attackType)},
        {"coinMin", n(p.coinMin)},
        {"coinMax", n(p.coinMax)},
        {"skillId", n(p.skillId)},
        {"unlockValue", n(p.unlockValue)},
        {"walkImage", p.walkImage},
        {"attackImage", p.attackImage},
        {"attackEffectImage", p.attackEffectImage},
        {"lock", n(p.lock)},
        {"coinLv2", n(p.coinLv2)},
        {"coinLv3", n(p.coinLv3)},
        {"rateLv2", f(p.rateLv2)},
        {"rateLv3", f(p.rateLv3)},
        {"nowLevel", n(p.nowLevel)},
        {"runTime", f(p.runTime)},
        {"attrackTime", f(p.attrackTime)},
        {"attrackEffectTime", f(p.attrackEffectTime)},
    };
    // Appends to both lists in step, leaving earlier entries alone. The callers add their own
    // columns afterwards and must keep the same pairing.
    for (const auto& [column, value] : fields) {
        cols.push_back(column);
        vals.push_back(value);
    }
}

// The two lists must have equal length and order. A column without a value would be stored as
// null, because SQLite treats an unbound parameter as null.
bool insertRow(MyDbUtil& db, const char* table, const std::vector<const char*>& cols,
               const std::vector<RunningValue>& vals) {
    RunningStatement st(db, insertInto(table, cols));
    return st.run(vals);
}

// A placed soldier's or money building's row: the two tables share their
// columns.
template <class R>
bool insertPlaced(MyDbUtil& db, const char* table, const R* r) {
    if (!r) return false;
    RunningStatement st(db, insertInto(table, {"id", "currentHp", "x", "y", "level", "hpIncrease",
                                               "hpLastTime", "proLastTime", "crit", "critRun"}));
    // The order must follow the column list above. x and y are bound as doubles for both tables;
    // the money building table declares them integer, where SQLite stores 5.0 as 5 but keeps 5.5
    // as a real.
    return st.run({n(r->id), n(r->currentHp), f(r->x), f(r->y), n(r->level), f(r->hpIncrease),
                   f(r->hpLastTime), f(r->proLastTime), f(r->crit), f(r->critRun)});
}

}  // namespace

// [SECTION] Writers

bool MyDbUtil::insertRunningGeneral(const MyGeneralAttribute* g) {
    // Checked before peopleValues, which takes a reference and so needs a real record.
    if (!g) return false;
    std::vector<const char*> cols;
    std::vector<RunningValue> vals;
    peopleValues(*g, cols, vals);
    cols.insert(cols.end(), {"photo", "bigPhoto", "level", "leaderShip", "currentHp", "crit", "critRun"});
    // Same order as the seven names just added; a swapped pair would be written without any error,
    // as SQLite does not hold a column to its declared type.
    vals.insert(vals.end(), {g->photo, g->bigPhoto, n(g->level), n(g->leaderShip), n(g->currentHp),
                             f(g->crit), f(g->critRun)});
    return insertRow(*this, "tb_running_general", cols, vals);
}

bool MyDbUtil::insertRunningSelectSolider(const MySoliderAttribute* s) {
    if (!s) return false;
    std::vector<const char*> cols;
    std::vector<RunningValue> vals;
    peopleValues(*s, cols, vals);
    cols.insert(cols.end(), {"photo", "crit", "critRun"});
    vals.insert(vals.end(), {s->photo, f(s->crit), f(s->critRun)});
    // The type id is the table's primary key, so a type written twice is refused the second time
    // and gives false.
    return insertRow(*this, "tb_running_selectsolider", cols, vals);
}

bool MyDbUtil::insertRunningPlacedSolider(const MySoliderAttribute* s) {
    // This table has no key, so several units of the same type each get a row.
    return insertPlaced(*this, "tb_running_placedsolider", s);
}

bool MyDbUtil::insertRunningResource(const MyResourceAttribute* r) {
    return insertPlaced(*this, "tb_running_resource", r);
}

bool MyDbUtil::insertRunningEnemy(const EnemyAttribute* e) {
    if (!e) return false;
    RunningStatement st(*this,
                        "insert into tb_running_screenenemy (id, uniquely, currentHp, x, y, node, bigWayId, "
                        "smallWayId, crit, critRun, maxHp) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // hpRun goes into maxHp. An enemy with 40 of 120 hit points is stored as currentHp 40 and
    // maxHp 120, and getRunningEnemy puts the 120 back into hpRun. `uniquely` is the primary key,
    // so it must differ between the enemies of one snapshot.
    return st.run({n(e->id), n(e->uniquely), n(e->currentHp), f(e->x), f(e->y), n(e->node), n(e->bigWayId),
                   n(e->smallWayId), f(e->crit), f(e->critRun), n(e->hpRun)});
}

bool MyDbUtil::insertRunningTroop(const TroopNode* t) {
    if (!t) return false;
    RunningStatement st(*this,
                        "insert into tb_running_notoutenemy (position, id, initCount, spawnRate, waitTime, "
                        "bigPath, genCount, lastAdd) values (?, ?, ?, ?, ?, ?, ?, ?)");
    // Two fields are stored under other names: count goes into initCount and path into bigPath.
    // The position is the primary key, so a second troop at the same position is refused.
    return st.run({n(t->position), n(t->id), n(t->count), f(t->spawnRate), f(t->waitTime), n(t->path),
                   n(t->genCount), f(t->lastAdd)});
}

bool MyDbUtil::insertRunningRealData(const RealData& d) {
    RunningStatement st(
        *this,
        "insert into tb_running_realdata (hurdle, wave, gold, diffculty, time, lastEnemy, "
        "addDiamond, addExperience, killSoldierNum, playingWave, dramaShown) values (?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?)");
    // The table has no key, so each call adds a row and getRunningRealData keeps the last one it
    // reads. The flag is stored as 1 or 0.
    return st.run({n(d.hurdle), n(d.wave), n(d.gold), n(d.diffculty), f(d.time), n(d.lastEnemy),
                   f(d.addDiamond), f(d.addExperience), n(d.killSoldierNum), n(d.playingWave),
                   n(d.dramaShown ? 1 : 0)});
}

// [SECTION] Range checks

namespace {

// `value` brought into lo..hi, with a warn line naming what was out of range.
template <class T>
T clamped(T value, T lo, T hi, const char* what) {
    // std::clamp needs lo not above hi; callers that compute a bound must ensure it.
    const T kept = std::clamp(value, lo, hi);
    if (kept != value) {
        FW_LOGW(kTag, "snapshot: %s %g is out of range %g..%g; %g is used", what, static_cast<double>(value),
                static_cast<double>(lo), static_cast<double>(hi), static_cast<double>(kept));
    }
    return kept;
}

template <class T>
T atLeast(T value, T lo, const char* what) {
    // The upper bound is the value itself or lo, whichever is larger, so nothing is cut from
    // above. With lo 0, a value of 7 gets the range 0..7 and stays 7, while -5 gets 0..0 and
    // becomes 0; the warn line then shows that range 0..0.
    return clamped(value, lo, std::max(value, lo), what);
}

// A unit row with fewer than one hit point cannot be a unit on the field.
bool aliveRow(const char* kind, int typeId, int hp) {
    if (hp >= 1) return true;
    FW_LOGW(kTag, "snapshot: %s of type %d has %d hit points; not restored", kind, typeId, hp);
    return false;
}

// The rows of a placed soldier's or money building's table, in the order
// they were written.
template <class R>
fw::Vector<R> readPlaced(MyDbUtil& db, const char* table, const char* kind) {
    fw::Vector<R> list;
    RunningStatement st(db,
                        std::string("select id, currentHp, x, y, level, hpIncrease, hpLastTime, proLastTime, "
                                    "crit, critRun from ") +
                            table + " order by rowid");
    // Without a key of their own, rows get rising rowids as they are inserted, so sorting by rowid
    // gives the writing order.
    while (st.row()) {
        // Tested before a record is created, so a dropped row leaves nothing behind in the list.
        if (!aliveRow(kind, st.integer(0), st.integer(1))) continue;
        R* r = R::create();
        r->id = st.integer(0);
        r->currentHp = st.integer(1);
        // The cast follows the field's own type, so one template serves both record types even
        // where their coordinates differ in type.
        r->x = static_cast<decltype(r->x)>(st.real(2));
        r->y = static_cast<decltype(r->y)>(st.real(3));
        r->level = clamped(st.integer(4), kMinUnitLevel, kMaxUnitLevel, "unit level");
        r->hpIncrease = static_cast<float>(st.real(5));
        r->hpLastTime = static_cast<float>(st.real(6));
        r->proLastTime = static_cast<float>(st.real(7));
        r->crit = static_cast<float>(st.real(8));
        r->critRun = static_cast<float>(st.real(9));
        list.pushBack(r);
    }
    return list;
}

}  // namespace

// [SECTION] Readers

fw::RefPtr<MyGeneralAttribute> MyDbUtil::getRunningGeneral() {
    fw::RefPtr<MyGeneralAttribute> last;
    RunningStatement st(*this, "select id, currentHp from tb_running_general");
    while (st.row()) {
        // Each row replaces the record before it, so the last row wins. With no rows, or a failed
        // query, the pointer stays null.
        last = MyGeneralAttribute::create();
        last->id = st.integer(0);
        last->currentHp = atLeast(st.integer(1), 0, "general hit points");
    }
    return last;
}

fw::Vector<MySoliderAttribute> MyDbUtil::getRunningSelectSolider() {
    fw::Vector<MySoliderAttribute> list;
    // Just the type id is read back, although the writer stores the full set of columns.
    RunningStatement st(*this, "select id from tb_running_selectsolider");
    while (st.row()) {
        MySoliderAttribute* s = MySoliderAttribute::create();
        s->id = st.integer(0);
        list.pushBack(s);
    }
    return list;
}

fw::Vector<MySoliderAttribute> MyDbUtil::getRunningPlacedSolider() {
    return readPlaced<MySoliderAttribute>(*this, "tb_running_placedsolider", "soldier");
}

fw::Vector<MyResourceAttribute> MyDbUtil::getRunningResource() {
    return readPlaced<MyResourceAttribute>(*this, "tb_running_resource", "money building");
}

fw::Vector<EnemyAttribute> MyDbUtil::getRunningEnemy() {
    fw::Vector<EnemyAttribute> list;
    RunningStatement st(
        *this,
        "select id, uniquely, currentHp, x, y, node, bigWayId, smallWayId, crit, critRun, maxHp "
        "from tb_running_screenenemy order by uniquely");
    while (st.row()) {
        // Column 0 is the type id and column 2 the current hit points; column 1 between them is
        // `uniquely`.
        if (!aliveRow("enemy", st.integer(0), st.integer(2))) continue;
        EnemyAttribute* e = EnemyAttribute::create();
        e->id = st.integer(0);
        e->uniquely = st.integer(1);
        e->currentHp = st.integer(2);
        e->x = static_cast<float>(st.real(3));
        e->y = static_cast<float>(st.real(4));
        e->node = atLeast(st.integer(5), 0, "enemy waypoint index");
        e->bigWayId = st.integer(6);
        e->smallWayId = st.integer(7);
        e->crit = static_cast<float>(st.real(8));
        e->critRun = static_cast<float>(st.real(9));
        // 0 is a legal value here and means that no maximum was saved, as in rows carried over
        // from the older layout.
        e->hpRun = atLeast(st.integer(10), 0, "enemy maximum hit points");
        list.pushBack(e);
    }
    return list;
}

fw::Vector<TroopNode> MyDbUtil::getRunningTroops() {
    fw::Vector<TroopNode> list;
    RunningStatement st(
        *this,
        "select position, id, initCount, spawnRate, waitTime, bigPath, genCount, lastAdd from "
        "tb_running_notoutenemy order by position");
    while (st.row()) {
        // Checked on the raw column, before a record exists. Position 0 is valid: it is the first
        // troop.
        if (st.integer(0) < 0) {
            FW_LOGW(kTag, "snapshot: troop at position %d; not restored", st.integer(0));
            continue;
        }
        TroopNode* t = TroopNode::create();
        t->position = st.integer(0);
        t->id = st.integer(1);
        // Must be set before genCount, whose upper bound it is. Raising it to at least 0 also
        // keeps that range valid for std::clamp.
        t->count = atLeast(st.integer(2), 0, "troop count");
        t->spawnRate = static_cast<float>(st.real(3));
        t->waitTime = static_cast<float>(st.real(4));
        t->path = st.integer(5);
        // With a count of 5, a saved 8 becomes 5 and a saved -1 becomes 0. A negative count has
        // already become 0, which forces genCount to 0 too.
        t->genCount = clamped(st.integer(6), 0, t->count, "troop genCount");
        t->lastAdd = st.real(7);
        list.pushBack(t);
    }
    return list;
}

std::optional<RealData> MyDbUtil::getRunningRealData() {
    std::optional<RealData> last;
    RunningStatement st(*this,
                        "select hurdle, wave, gold, diffculty, time, lastEnemy, addDiamond, addExperience, "
                        "killSoldierNum, playingWave, dramaShown from tb_running_realdata");
    while (st.row()) {
        RealData d;
        d.hurdle = st.integer(0);
        // -1 is allowed as a wave index, so the lower bound is not 0. This has to come before
        // playingWave, which is checked against the corrected value.
        d.wave = atLeast(st.integer(1), -1, "wave index");
        d.gold = atLeast(st.integer(2), 0, "gold");
        d.diffculty = clamped(st.integer(3), kMinDifficulty, kMaxDifficulty, "difficulty");
        // Cast before the check, because atLeast needs both arguments to be of one type.
        d.time = atLeast(static_cast<float>(st.real(4)), 0.0f, "battle time");
        d.lastEnemy = st.integer(5);
        d.addDiamond = static_cast<float>(st.real(6));
        d.addExperience = static_cast<float>(st.real(7));
        d.killSoldierNum = atLeast(st.integer(8), 0, "lost units");
        // With wave 4 the range is 4..5, so a saved 7 becomes 5. With wave -1 it is 0..0, so the
        // playing wave is 0. As wave is at least -1 here, the lower bound cannot pass the upper
        // one.
        d.playingWave = clamped(st.integer(9), std::max(d.wave, 0), d.wave + 1, "playing wave");
        d.dramaShown = st.integer(10) != 0;
        last = d;
    }
    return last;
}

// [SECTION] Layout upgrade

void MyDbUtil::upgradeRunningTables() {
    for (const game_db_schema::SnapshotUpgrade& u : game_db_schema::kSnapshotUpgrades) {
        int current = -1;  // the probe could not run: nothing to decide on
        {
            // The braces end the probe before the table is changed; a select still open on the
            // connection could block the rename or drop that follows.
            RunningStatement probe(*this, u.current);
            if (probe.row()) current = probe.integer(0);
        }
        // Only a clear 0 starts an upgrade. Non-zero means the layout is current, so running this
        // at a later start changes nothing; -1 means the probe gave no answer and the table is
        // left alone.
        if (current != 0) continue;
        const std::string table = u.table;
        // The copyOld statements spell this name out, so the suffix here and there must agree.
        const std::string old = table + "_old";
        const char* create = nullptr;
        for (const char* sql : game_db_schema::kSnapshotTables) {
            // The spaces on both sides make the whole name match, so a table whose name merely
            // begins the same is not taken. The create statements must keep a space before and
            // after the table name.
            if (std::string(sql).find(" " + table + " ") != std::string::npos) create = sql;
        }
        // One savepoint per table: a failed step leaves that table as it was.
        exeSql("savepoint running_upgrade");
        // The order matters. A leftover old table would block the rename; the rename must come
        // before the create, whose "if not exists" would otherwise do nothing; and the old table
        // goes once its rows are copied. The first failure stops the chain, and a null create
        // statement is caught before it is used as text.
        const bool ok = exeSql("drop table if exists " + old) == SQLITE_OK &&
                        exeSql("alter table " + table + " rename to " + old) == SQLITE_OK && create &&
                        exeSql(create) == SQLITE_OK && exeSql(u.copyOld) == SQLITE_OK &&
                        exeSql("drop table " + old) == SQLITE_OK;
        if (ok) {
            // Releasing keeps the changes and hands them to the enclosing transaction, which still
            // decides whether they reach the file.
            exeSql("release running_upgrade");
            FW_LOGI(kTag, "snapshot table %s brought to the current layout", u.table);
        } else {
            // Rolling back to a savepoint undoes the steps but leaves the savepoint open, so it
            // has to be released as well.
            exeSql("rollback to running_upgrade");
            exeSql("release running_upgrade");
            // Statements naming a column that the older table lacks, such as maxHp, will then fail
            // to prepare: the writer returns false and the reader gives no rows.
            FW_LOGW(kTag, "snapshot table %s keeps its older layout (%s)", u.table, lastError_.c_str());
        }
    }
}
