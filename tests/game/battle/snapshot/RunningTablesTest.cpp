// The battle snapshot's rows: every unit and troop kept, values read back
// in range, older layouts brought up to date with their rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <set>
#include <string>
#include <type_traits>

#include "game/battle/snapshot/RunningTables.h"
#include "game/persistence/DbTestSupport.h"
#include "game/persistence/FieldValues.h"
#include "game/persistence/MyDbUtil.h"
#include "platform/base/Log.h"

namespace {

class RunningTablesTest : public ::testing::Test {
protected:
    void TearDown() override { fw::AutoreleasePool::drainCurrent(); }
    swtest::TempDir dir;
    std::string path = dir.file("game.db");
};

MyResourceAttribute* building(int hp, int x, int level, float repair, float shield) {
    MyResourceAttribute* r = MyResourceAttribute::create();
    r->id = 1;
    r->currentHp = hp;
    r->x = x;
    r->y = 4;
    r->level = level;
    r->hpIncrease = repair;
    r->hpLastTime = repair / 2;
    r->proLastTime = shield;
    return r;
}

TroopNode* troop(int position, int genCount, double lastAdd) {
    TroopNode* t = TroopNode::create();
    t->position = position;
    t->id = 2;
    t->count = 6;
    t->spawnRate = 1.5f;
    t->waitTime = 3;
    t->path = 1;
    t->genCount = genCount;
    t->lastAdd = lastAdd;
    return t;
}

TEST_F(RunningTablesTest, EveryUnitAndTroopComesBackWithItsOwnState) {
    {
        MyDbUtil db(path);
        MyGeneralAttribute* general = MyGeneralAttribute::create();
        general->id = 2;
        general->description = "it's \"quoted\"; drop table tb_running_realdata; --";
        general->currentHp = 640;
        ASSERT_TRUE(RunningTables(db).insertRunningGeneral(general));
        MySoliderAttribute* type = MySoliderAttribute::create();
        type->id = 3;
        ASSERT_TRUE(RunningTables(db).insertRunningSelectSolider(type));
        // Two buildings of one type, two troops of one type, delay and path.
        ASSERT_TRUE(RunningTables(db).insertRunningResource(building(150, 7, 2, 4.0f, 0)));
        ASSERT_TRUE(RunningTables(db).insertRunningResource(building(90, 9, 3, 0, 6.5f)));
        ASSERT_TRUE(RunningTables(db).insertRunningTroop(troop(1, 4, 0.75)));
        ASSERT_TRUE(RunningTables(db).insertRunningTroop(troop(0, 6, -10.0)));
        MySoliderAttribute* soldier = MySoliderAttribute::create();
        soldier->id = 3;
        soldier->currentHp = 55;
        soldier->x = 12;
        soldier->y = 5;
        soldier->level = 3;
        soldier->hpIncrease = 2.5f;
        soldier->proLastTime = 1.25f;
        ASSERT_TRUE(RunningTables(db).insertRunningPlacedSolider(soldier));
        ASSERT_TRUE(RunningTables(db).insertRunningPlacedSolider(soldier))
            << "two soldiers of a type, even on one tile";
        EnemyAttribute* enemy = EnemyAttribute::create();
        enemy->id = 1;
        enemy->uniquely = 1;
        enemy->currentHp = 210;
        enemy->hpRun = 468;
        enemy->x = 321.5f;
        enemy->y = 77.25f;
        enemy->node = 4;
        enemy->bigWayId = 1;
        enemy->smallWayId = 2;
        ASSERT_TRUE(RunningTables(db).insertRunningEnemy(enemy));
        RealData real;
        real.hurdle = 4;
        real.wave = 2;
        real.gold = 333;
        real.diffculty = 3;
        real.time = 98.5f;
        real.addDiamond = 0.2f;
        real.addExperience = 0.1f;
        real.killSoldierNum = 2;
        real.playingWave = 3;
        real.dramaShown = true;
        ASSERT_TRUE(RunningTables(db).insertRunningRealData(real));
    }
    MyDbUtil db(path);
    fw::RefPtr<MyGeneralAttribute> general = RunningTables(db).getRunningGeneral();
    ASSERT_TRUE(general);
    EXPECT_EQ(general->id, 2);
    EXPECT_EQ(general->currentHp, 640);
    EXPECT_EQ(dbtest::query(path, "select description from tb_running_general")[0][0],
              "it's \"quoted\"; drop table tb_running_realdata; --");
    ASSERT_EQ(RunningTables(db).getRunningSelectSolider().size(), 1u);

    fw::Vector<MyResourceAttribute> buildings = RunningTables(db).getRunningResource();
    ASSERT_EQ(buildings.size(), 2u);
    EXPECT_EQ(buildings.at(0)->currentHp, 150);
    EXPECT_EQ(buildings.at(0)->x, 7);
    EXPECT_EQ(buildings.at(0)->level, 2);
    EXPECT_FLOAT_EQ(buildings.at(0)->hpIncrease, 4.0f);
    EXPECT_FLOAT_EQ(buildings.at(0)->hpLastTime, 2.0f);
    EXPECT_EQ(buildings.at(1)->currentHp, 90);
    EXPECT_EQ(buildings.at(1)->x, 9);
    EXPECT_EQ(buildings.at(1)->level, 3);
    EXPECT_FLOAT_EQ(buildings.at(1)->proLastTime, 6.5f);

    fw::Vector<TroopNode> troops = RunningTables(db).getRunningTroops();
    ASSERT_EQ(troops.size(), 2u);
    EXPECT_EQ(troops.at(0)->position, 0) << "by position";
    EXPECT_EQ(troops.at(0)->genCount, 6);
    EXPECT_DOUBLE_EQ(troops.at(0)->lastAdd, -10.0);
    EXPECT_EQ(troops.at(1)->genCount, 4);
    EXPECT_DOUBLE_EQ(troops.at(1)->lastAdd, 0.75);
    EXPECT_EQ(troops.at(1)->count, 6);
    EXPECT_FLOAT_EQ(troops.at(1)->spawnRate, 1.5f);

    fw::Vector<MySoliderAttribute> soldiers = RunningTables(db).getRunningPlacedSolider();
    ASSERT_EQ(soldiers.size(), 2u);
    EXPECT_EQ(soldiers.at(0)->currentHp, 55);
    EXPECT_FLOAT_EQ(soldiers.at(0)->x, 12);
    EXPECT_EQ(soldiers.at(0)->level, 3);
    EXPECT_FLOAT_EQ(soldiers.at(0)->hpIncrease, 2.5f);
    EXPECT_FLOAT_EQ(soldiers.at(0)->proLastTime, 1.25f);

    fw::Vector<EnemyAttribute> enemies = RunningTables(db).getRunningEnemy();
    ASSERT_EQ(enemies.size(), 1u);
    EXPECT_EQ(enemies.at(0)->currentHp, 210);
    EXPECT_EQ(enemies.at(0)->hpRun, 468) << "its own maximum";
    EXPECT_FLOAT_EQ(enemies.at(0)->x, 321.5f);
    EXPECT_EQ(enemies.at(0)->node, 4);
    EXPECT_EQ(enemies.at(0)->smallWayId, 2);

    const std::optional<RealData> real = RunningTables(db).getRunningRealData();
    ASSERT_TRUE(real);
    EXPECT_EQ(real->hurdle, 4);
    EXPECT_EQ(real->wave, 2);
    EXPECT_EQ(real->playingWave, 3);
    EXPECT_TRUE(real->dramaShown);
    EXPECT_EQ(real->gold, 333);
    EXPECT_EQ(real->diffculty, 3);
    EXPECT_FLOAT_EQ(real->time, 98.5f);
    EXPECT_FLOAT_EQ(real->addDiamond, 0.2f);
    EXPECT_EQ(real->killSoldierNum, 2);

    db.clearAllRunning();
    EXPECT_FALSE(RunningTables(db).getRunningRealData());
    EXPECT_TRUE(RunningTables(db).getRunningResource().empty());
    EXPECT_TRUE(RunningTables(db).getRunningTroops().empty());
}

// Each row is written as a damaged or hand-edited file could hold it.
struct OutOfRange {
    const char* sql;
    const char* what;  // expected in the warn line
};

void PrintTo(const OutOfRange& c, std::ostream* os) {
    *os << c.what;
}

class RunningTablesRangeTest : public RunningTablesTest, public ::testing::WithParamInterface<OutOfRange> {};

TEST_P(RunningTablesRangeTest, IsClampedOrSkippedWithALogLine) {
    {
        MyDbUtil db(path);
        ASSERT_EQ(db.exeSql(GetParam().sql), 0) << db.getLastError();
    }
    fw::LogCapture log;
    MyDbUtil db(path);
    const fw::Vector<MySoliderAttribute> soldiers = RunningTables(db).getRunningPlacedSolider();
    const fw::Vector<MyResourceAttribute> buildings = RunningTables(db).getRunningResource();
    const fw::Vector<EnemyAttribute> enemies = RunningTables(db).getRunningEnemy();
    const fw::Vector<TroopNode> troops = RunningTables(db).getRunningTroops();
    const std::optional<RealData> real = RunningTables(db).getRunningRealData();
    const fw::RefPtr<MyGeneralAttribute> general = RunningTables(db).getRunningGeneral();
    EXPECT_TRUE(log.has("DB", GetParam().what)) << GetParam().sql;

    for (const MySoliderAttribute* s : soldiers) {
        EXPECT_GE(s->level, 1);
        EXPECT_LE(s->level, 3);
        EXPECT_GE(s->currentHp, 1);
    }
    for (const MyResourceAttribute* r : buildings) {
        EXPECT_GE(r->level, 1);
        EXPECT_LE(r->level, 3);
        EXPECT_GE(r->currentHp, 1);
    }
    for (const EnemyAttribute* e : enemies) {
        EXPECT_GE(e->currentHp, 1);
        EXPECT_GE(e->node, 0);
    }
    for (const TroopNode* t : troops) {
        EXPECT_GE(t->position, 0);
        EXPECT_GE(t->genCount, 0);
        EXPECT_LE(t->genCount, t->count);
    }
    if (real) {
        EXPECT_GE(real->wave, -1);
        EXPECT_GE(real->playingWave, std::max(real->wave, 0));
        EXPECT_LE(real->playingWave, real->wave + 1);
        EXPECT_GE(real->diffculty, 1);
        EXPECT_LE(real->diffculty, 3);
        EXPECT_GE(real->gold, 0);
    }
    if (general) {
        EXPECT_GE(general->currentHp, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RunningTablesRangeTest,
    ::testing::Values(
        OutOfRange{"insert into tb_running_placedsolider (id, currentHp, level) values (1, 50, 7)",
                   "unit level 7"},
        OutOfRange{"insert into tb_running_placedsolider (id, currentHp, level) values (1, 50, 0)",
                   "unit level 0"},
        OutOfRange{"insert into tb_running_placedsolider (id, currentHp, level) values (1, -5, 1)",
                   "-5 hit points"},
        OutOfRange{"insert into tb_running_resource (id, currentHp, level) values (1, 80, -2)",
                   "unit level -2"},
        OutOfRange{"insert into tb_running_resource (id, currentHp, level) values (1, 0, 2)", "0 hit points"},
        OutOfRange{"insert into tb_running_screenenemy (id, uniquely, currentHp, node) values (1, 1, -40, 2)",
                   "-40 hit points"},
        OutOfRange{"insert into tb_running_screenenemy (id, uniquely, currentHp, node) values (1, 1, 40, -3)",
                   "waypoint index -3"},
        OutOfRange{
            "insert into tb_running_notoutenemy (position, id, initCount, genCount) values (-1, 1, 5, 2)",
            "position -1"},
        OutOfRange{
            "insert into tb_running_notoutenemy (position, id, initCount, genCount) values (0, 1, 5, 9)",
            "genCount 9"},
        OutOfRange{
            "insert into tb_running_notoutenemy (position, id, initCount, genCount) values (0, 1, 5, -1)",
            "genCount -1"},
        OutOfRange{
            "insert into tb_running_realdata (hurdle, wave, gold, diffculty, playingWave) values (1, -4, 10, "
            "2, 0)",
            "wave index -4"},
        OutOfRange{
            "insert into tb_running_realdata (hurdle, wave, gold, diffculty, playingWave) values (1, 1, 10, "
            "2, 5)",
            "playing wave 5"},
        OutOfRange{
            "insert into tb_running_realdata (hurdle, wave, gold, diffculty, playingWave) values (1, 0, -10, "
            "2, 0)",
            "gold -10"},
        OutOfRange{
            "insert into tb_running_realdata (hurdle, wave, gold, diffculty, playingWave) values (1, 0, 10, "
            "9, 0)",
            "difficulty 9"},
        OutOfRange{"insert into tb_running_realdata (hurdle, wave, gold, diffculty, playingWave, "
                   "moneyRegenElapsed) values (1, 0, 10, 2, 0, -2.5)",
                   "money regeneration time -2.5"},
        OutOfRange{"insert into tb_running_general (id, currentHp) values (1, -7)",
                   "general hit points -7"}));

TEST_F(RunningTablesTest, SkippedRowsLeaveTheOthers) {
    {
        MyDbUtil db(path);
        db.exeSql("insert into tb_running_placedsolider (id, currentHp, level) values (1, -5, 1)");
        db.exeSql("insert into tb_running_placedsolider (id, currentHp, level) values (2, 30, 2)");
    }
    MyDbUtil db(path);
    const fw::Vector<MySoliderAttribute> soldiers = RunningTables(db).getRunningPlacedSolider();
    ASSERT_EQ(soldiers.size(), 1u);
    EXPECT_EQ(soldiers.at(0)->id, 2);
}

// The snapshot layout before units and troops had rows of their own.
constexpr const char* kOldLayout =
    "create table tb_running_notoutenemy ( id integer, initCount integer, spawnRate float, waitTime float, "
    "bigPath "
    "integer, genCount integer, lastAdd float,  primary key (id, waitTime, bigPath));"
    "create table tb_running_resource ( id integer primary key, currentHp integer, x integer, y integer, "
    "level "
    "integer, hpIncrease float, hpLastTime float, proLastTime float, crit float, critRun float);"
    "create table tb_running_screenenemy ( id integer, uniquely integer primary key, currentHp integer, x "
    "float, y "
    "float, node integer, bigWayId integer, smallWayId integer, crit float, critRun float);"
    "create table tb_running_realdata ( hurdle integer, wave integer, gold integer, diffculty integer, time "
    "float, "
    "lastEnemy integer, addDiamond float, addExperience float, killSoldierNum integer);";

TEST_F(RunningTablesTest, AnOlderSnapshotIsCarriedIntoTheCurrentLayout) {
    dbtest::rawExec(path, std::string(kOldLayout) +
                              "insert into tb_running_notoutenemy values (2, 6, 1.0, 2, 1, 3, 0.5);"
                              "insert into tb_running_notoutenemy values (1, 4, 1.5, 3, 1, 1, 0.25);"
                              "insert into tb_running_resource values (1, 120, 5, 6, 2, 0, 0, 0, 0, 0);"
                              "insert into tb_running_screenenemy values (1, 1, 77, 10, 20, 3, 1, 1, 0, 0);"
                              "insert into tb_running_realdata values (2, -1, 150, 1, 30.5, 1, 0, 0, 1);");
    MyDbUtil db(path);
    const fw::Vector<TroopNode> troops = RunningTables(db).getRunningTroops();
    ASSERT_EQ(troops.size(), 2u);
    EXPECT_EQ(troops.at(0)->id, 2) << "saved first, so first in the wave";
    EXPECT_EQ(troops.at(1)->position, 1);
    EXPECT_EQ(troops.at(1)->genCount, 1);
    ASSERT_EQ(RunningTables(db).getRunningResource().size(), 1u);
    EXPECT_EQ(RunningTables(db).getRunningResource().at(0)->currentHp, 120);
    ASSERT_EQ(RunningTables(db).getRunningEnemy().size(), 1u);
    EXPECT_EQ(RunningTables(db).getRunningEnemy().at(0)->hpRun, 0) << "no maximum saved";
    const std::optional<RealData> real = RunningTables(db).getRunningRealData();
    ASSERT_TRUE(real);
    EXPECT_EQ(real->wave, -1);
    EXPECT_EQ(real->playingWave, 0);
    EXPECT_EQ(real->gold, 150);
    // Without saved clocks it continues as it did before they were kept:
    // the wave timer from the battle's start, no countdown, no charge.
    EXPECT_FLOAT_EQ(real->waveTimer, -7);
    EXPECT_FLOAT_EQ(real->countdownLeft, -1);
    EXPECT_FLOAT_EQ(real->skill1Charge, 0);
    EXPECT_FLOAT_EQ(real->skill2Charge, 0);
    EXPECT_FLOAT_EQ(RunningTables(db).getRunningResource().at(0)->genTimer, 0);

    // The new layout takes what the old refused: a second building of the type.
    EXPECT_TRUE(RunningTables(db).insertRunningResource(building(60, 8, 1, 0, 0)));
    EXPECT_EQ(RunningTables(db).getRunningResource().size(), 2u);
    db.closeDb();
    EXPECT_EQ(dbtest::query(path, "select count(*) from sqlite_master where name like '%_old'")[0][0], "0");
}

// The real-data row as saved before the money regeneration was kept: the
// column is added, the row continues at the start of a tick.
TEST_F(RunningTablesTest, ARealDataRowWithoutTheRegenerationGainsItsColumn) {
    dbtest::rawExec(
        path,
        "create table tb_running_realdata ( hurdle integer, wave integer, gold integer, diffculty "
        "integer, time float, lastEnemy integer, addDiamond float, addExperience float, "
        "killSoldierNum integer, playingWave integer, dramaShown integer);"
        "insert into tb_running_realdata values (3, 1, 240, 2, 61.5, 1, 0, 0, 2, 2, 1);");
    MyDbUtil db(path);
    const std::optional<RealData> real = RunningTables(db).getRunningRealData();
    ASSERT_TRUE(real);
    EXPECT_EQ(real->hurdle, 3);
    EXPECT_EQ(real->playingWave, 2);
    EXPECT_EQ(real->gold, 240);
    EXPECT_FLOAT_EQ(real->time, 61.5f);
    EXPECT_FLOAT_EQ(real->moneyRegenElapsed, 0.0f);
    RealData next = *real;
    next.moneyRegenElapsed = 1.25f;
    db.clearAllRunning();
    ASSERT_TRUE(RunningTables(db).insertRunningRealData(next));
    EXPECT_FLOAT_EQ(RunningTables(db).getRunningRealData()->moneyRegenElapsed, 1.25f);
}

TEST_F(RunningTablesTest, AnEmptyOlderTableIsMadeAnew) {
    dbtest::rawExec(path, kOldLayout);
    MyDbUtil db(path);
    EXPECT_TRUE(RunningTables(db).insertRunningTroop(troop(0, 1, 0)));
    EXPECT_TRUE(RunningTables(db).insertRunningTroop(troop(1, 1, 0)))
        << "same id, wait and path at another position";
    EXPECT_EQ(RunningTables(db).getRunningTroops().size(), 2u);
}

// [SECTION] Every snapshot field, from the field tables

template <class R>
const stored::Fields<R>& snapshotFields(unsigned rows) {
    static const stored::Fields<R> chosen = stored::withFlags(stored::fieldsOf<R>(), stored::kChosen);
    static const stored::Fields<R> state = stored::withFlags(stored::fieldsOf<R>(), stored::kState);
    return rows == stored::kChosen ? chosen : state;
}

// A record with a value of its own in every snapshot field of `rows`, the
// range-checked ones kept in range.
template <class R>
fw::RefPtr<R> distinct(unsigned rows) {
    fw::RefPtr<R> r = fw::RefPtr<R>::adopt(new R());
    fieldtest::fillDistinct(*r, snapshotFields<R>(rows));
    return r;
}

// The value as SQLite gives it back as text.
template <class R>
std::string textOf(const R& record, const stored::Field<R>& f) {
    return std::visit(
        [&](auto m) -> std::string {
            using T = std::remove_cvref_t<decltype(record.*m)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return record.*m;
            } else if constexpr (std::is_floating_point_v<T>) {
                char buf[32] = {};
                std::snprintf(buf, sizeof buf, "%g", static_cast<double>(record.*m));
                return buf;
            } else {
                return std::to_string(static_cast<long long>(record.*m));
            }
        },
        f.member);
}

// The chosen-type rows are read back only for their ids; every column is
// checked in the file.
template <class R>
void expectChosenRow(const std::string& dbPath, const char* table, const R& written) {
    const stored::Fields<R>& fields = snapshotFields<R>(stored::kChosen);
    std::string columns;
    for (const stored::Field<R>& f : fields)
        columns += (columns.empty() ? "" : ", ") + std::string(f.columnName());
    const auto rows = dbtest::query(dbPath, "select " + columns + " from " + table);
    ASSERT_EQ(rows.size(), 1u) << table;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(rows[0][i], textOf(written, fields[i])) << table << ": " << fields[i].name;
    }
}

TEST_F(RunningTablesTest, EverySnapshotFieldRoundTrips) {
    using S = MySoliderAttribute;
    using M = MyResourceAttribute;
    using E = EnemyAttribute;
    MyDbUtil db(path);
    RunningTables rows(db);
    const fw::RefPtr<MyGeneralAttribute> general = distinct<MyGeneralAttribute>(stored::kChosen);
    const fw::RefPtr<S> type = distinct<S>(stored::kChosen);
    const fw::RefPtr<S> soldier = distinct<S>(stored::kState);
    soldier->level = 2;
    const fw::RefPtr<M> building = distinct<M>(stored::kState);
    building->level = 3;
    const fw::RefPtr<E> enemy = distinct<E>(stored::kState);
    const fw::RefPtr<TroopNode> troop = distinct<TroopNode>(stored::kState);
    troop->genCount = troop->count - 1;
    RealData real;
    fieldtest::fillDistinct(real, snapshotFields<RealData>(stored::kState));
    real.diffculty = 2;
    real.playingWave = real.wave + 1;
    ASSERT_TRUE(rows.insertRunningGeneral(general));
    ASSERT_TRUE(rows.insertRunningSelectSolider(type));
    ASSERT_TRUE(rows.insertRunningPlacedSolider(soldier));
    ASSERT_TRUE(rows.insertRunningResource(building));
    ASSERT_TRUE(rows.insertRunningEnemy(enemy));
    ASSERT_TRUE(rows.insertRunningTroop(troop));
    ASSERT_TRUE(rows.insertRunningRealData(real));
    db.closeDb();

    expectChosenRow(path, "tb_running_general", *general);
    expectChosenRow(path, "tb_running_selectsolider", *type);
    const fw::Vector<S> soldiers = rows.getRunningPlacedSolider();
    ASSERT_EQ(soldiers.size(), 1u);
    fieldtest::expectSameFields(*soldier, *soldiers.at(0), snapshotFields<S>(stored::kState),
                                "placed soldier");
    const fw::Vector<M> buildings = rows.getRunningResource();
    ASSERT_EQ(buildings.size(), 1u);
    fieldtest::expectSameFields(*building, *buildings.at(0), snapshotFields<M>(stored::kState),
                                "money building");
    const fw::Vector<E> enemies = rows.getRunningEnemy();
    ASSERT_EQ(enemies.size(), 1u);
    fieldtest::expectSameFields(*enemy, *enemies.at(0), snapshotFields<E>(stored::kState), "enemy");
    const fw::Vector<TroopNode> troops = rows.getRunningTroops();
    ASSERT_EQ(troops.size(), 1u);
    fieldtest::expectSameFields(*troop, *troops.at(0), snapshotFields<TroopNode>(stored::kState), "troop");
    const std::optional<RealData> readReal = rows.getRunningRealData();
    ASSERT_TRUE(readReal.has_value());
    fieldtest::expectSameFields(real, *readReal, snapshotFields<RealData>(stored::kState), "real data");
}

// The snapshot tables' columns are the fields their rows keep: a field
// added to one and not the other fails.
TEST_F(RunningTablesTest, SnapshotTablesHoldExactlyTheRowsFields) {
    { MyDbUtil db(path); }
    auto columns = [&](const std::string& table) {
        std::set<std::string> names;
        for (const auto& row : dbtest::query(path, "select name from pragma_table_info('" + table + "')"))
            names.insert(row[0]);
        return names;
    };
    using fieldtest::columnsOf;
    EXPECT_EQ(columns("tb_running_general"), columnsOf(snapshotFields<MyGeneralAttribute>(stored::kChosen)));
    EXPECT_EQ(columns("tb_running_selectsolider"),
              columnsOf(snapshotFields<MySoliderAttribute>(stored::kChosen)));
    EXPECT_EQ(columns("tb_running_placedsolider"),
              columnsOf(snapshotFields<MySoliderAttribute>(stored::kState)));
    EXPECT_EQ(columns("tb_running_resource"), columnsOf(snapshotFields<MyResourceAttribute>(stored::kState)));
    EXPECT_EQ(columns("tb_running_screenenemy"), columnsOf(snapshotFields<EnemyAttribute>(stored::kState)));
    EXPECT_EQ(columns("tb_running_notoutenemy"), columnsOf(snapshotFields<TroopNode>(stored::kState)));
    EXPECT_EQ(columns("tb_running_realdata"), columnsOf(snapshotFields<RealData>(stored::kState)));
}

}  // namespace
