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

// Checks that battle state written by the insert methods of RunningTables survives in a SQLite
// file and comes back through the get methods. Records are written through one MyDbUtil and, in
// several tests, read through a second one on the same path, so the values must come from the
// file. The range tests start from one valid snapshot and spoil a single column with plain SQL,
// while the upgrade tests build an older layout before MyDbUtil first opens the file. The later
// tests take their columns from the field tables instead of naming them, so a new snapshot field
// is covered without a new line here.
class RunningTablesTest : public ::testing::Test {
protected:
    // Records made with create() are not owned by the tests; draining the pool here lets them go
    // before the next test starts.
    void TearDown() override { fw::AutoreleasePool::drainCurrent(); }
    swtest::TempDir dir;
    // Uses dir in its initialiser, so it must stay declared after it: members are initialised in
    // the order of declaration.
    std::string path = dir.file("game.db");
};

// Fixes id and y, so that two buildings made here share their type and differ only by the
// arguments. Half of the repair value goes to hpLastTime: a repair of 4 is stored as hpIncrease 4
// and hpLastTime 2, which tells the two columns apart on reading.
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

MySoliderAttribute* soldierAt(int hp, float x, float y, int level) {
    MySoliderAttribute* s = MySoliderAttribute::create();
    s->id = 3;
    s->currentHp = hp;
    s->x = x;
    s->y = y;
    s->level = level;
    return s;
}

// Type, waiting time and path are the same for every troop made here. Those three formed the
// primary key of the older troop table, so two such troops can be kept together only by the newer
// layout.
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
        // Quotes and a statement inside the text must be stored as plain data. If they reached
        // SQLite as part of the command, the insert would fail or the real-data table would be
        // lost.
        general->description = "it's \"quoted\"; drop table tb_running_realdata; --";
        general->currentHp = 640;
        ASSERT_TRUE(RunningTables(db).insertRunningGeneral(general));
        MySoliderAttribute* type = MySoliderAttribute::create();
        type->id = 3;
        ASSERT_TRUE(RunningTables(db).insertRunningSelectSolider(type));
        // Two buildings of one type, two troops of one type, delay and path.
        ASSERT_TRUE(RunningTables(db).insertRunningResource(building(150, 7, 2, 4.0f, 0)));
        ASSERT_TRUE(RunningTables(db).insertRunningResource(building(90, 9, 3, 0, 6.5f)));
        // Saved with position 1 before position 0, so that the order on reading shows a sort by
        // position and not the order of insertion.
        ASSERT_TRUE(RunningTables(db).insertRunningTroop(troop(1, 4, 0.75)));
        ASSERT_TRUE(RunningTables(db).insertRunningTroop(troop(0, 6, -10.0)));
        MySoliderAttribute* soldier = soldierAt(55, 12, 5, 3);
        soldier->hpIncrease = 2.5f;
        soldier->proLastTime = 1.25f;
        ASSERT_TRUE(RunningTables(db).insertRunningPlacedSolider(soldier));
        // The very same record goes in twice and must give two rows, so neither the type nor the
        // tile may act as a key.
        ASSERT_TRUE(RunningTables(db).insertRunningPlacedSolider(soldier))
            << "two soldiers of a type, even on one tile";
        EnemyAttribute* enemy = EnemyAttribute::create();
        enemy->id = 1;
        enemy->uniquely = 1;
        enemy->currentHp = 210;
        // Differs from currentHp, so that a mix-up of the maximum with the present hit points
        // would show.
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
        // The playing wave is one above wave, the relation that the range check also demands.
        real.killSoldierNum = 2;
        real.playingWave = 3;
        real.dramaShown = true;
        ASSERT_TRUE(RunningTables(db).insertRunningRealData(real));
    }
    // A new connection after the first has gone out of scope: what is read from here on was really
    // written to the file.
    MyDbUtil db(path);
    fw::RefPtr<MyGeneralAttribute> general = RunningTables(db).getRunningGeneral();
    ASSERT_TRUE(general);
    EXPECT_EQ(general->id, 2);
    EXPECT_EQ(general->currentHp, 640);
    // Read by a direct query, to compare the stored text itself.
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
    // The troop with 6 already generated was saved second and comes first. Its negative lastAdd
    // must keep its sign, and the other troop must keep its own values.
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
    // The soldier's timers are fractions that floats hold exactly, so a column that cut them to
    // whole numbers would be noticed.
    EXPECT_FLOAT_EQ(soldiers.at(0)->hpIncrease, 2.5f);
    EXPECT_FLOAT_EQ(soldiers.at(0)->proLastTime, 1.25f);

    fw::Vector<EnemyAttribute> enemies = RunningTables(db).getRunningEnemy();
    ASSERT_EQ(enemies.size(), 1u);
    EXPECT_EQ(enemies.at(0)->currentHp, 210);
    EXPECT_EQ(enemies.at(0)->hpRun, 468) << "its own maximum";
    EXPECT_FLOAT_EQ(enemies.at(0)->x, 321.5f);
    EXPECT_EQ(enemies.at(0)->node, 4);
    EXPECT_EQ(enemies.at(0)->smallWayId, 2);

    // An optional result tells a missing row from a row of zeros; after the tables are cleared it
    // must be empty.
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

// A snapshot a battle can leave: one row in every table, every value in
// range.
void writeValidSnapshot(MyDbUtil& db) {
    // The values sit close to the limits on purpose, so the range check must accept what a battle
    // can really leave. The ASSERT macros return from the function they stand in, so a failed
    // insert ends this helper and not the calling test.
    MyGeneralAttribute* general = MyGeneralAttribute::create();
    general->id = 1;
    general->currentHp = 640;
    ASSERT_TRUE(RunningTables(db).insertRunningGeneral(general));
    ASSERT_TRUE(RunningTables(db).insertRunningResource(building(150, 7, 2, 4.0f, 0)));
    // Four of the six troop members are generated; the check refuses a genCount above the troop's
    // count, as the case with 9 shows.
    ASSERT_TRUE(RunningTables(db).insertRunningTroop(troop(0, 4, 0.75)));
    MySoliderAttribute* soldier = soldierAt(55, 12, 5, 1);
    soldier->hpLastTime = -0.01f;  // a repair that ended within the last frame
    ASSERT_TRUE(RunningTables(db).insertRunningPlacedSolider(soldier));
    EnemyAttribute* enemy = EnemyAttribute::create();
    enemy->id = 1;
    enemy->uniquely = 1;
    enemy->currentHp = 210;
    enemy->hpRun = 468;
    enemy->x = 321.5f;
    // An enemy may stand at a negative coordinate, whereas a placed soldier at x = -1 is refused.
    enemy->y = -12;
    enemy->node = 4;
    ASSERT_TRUE(RunningTables(db).insertRunningEnemy(enemy));
    RealData real;
    real.hurdle = 4;
    real.wave = -1;  // revived in the first wave
    // Must be wave + 1, here -1 + 1 = 0; changing either of the two alone breaks the rule.
    real.playingWave = 0;
    real.gold = 333;
    real.diffculty = 3;
    real.time = 98.5f;
    // Must not exceed time: 40 fits within 98.5, while the case with 99 does not.
    real.timeCounted = 40;
    // The lowest accepted value; the cases below refuse -8.
    real.waveTimer = -7;
    real.countdownLeft = -1;
    // A full charge is still in range, 101 is not.
    real.skill1Charge = 100;
    real.moneyRegenElapsed = 2.5f;
    ASSERT_TRUE(RunningTables(db).insertRunningRealData(real));
}

// Each value as a damaged or hand-edited file could hold it, on a snapshot
// otherwise in range: the check names exactly that value.
TEST_F(RunningTablesTest, AValueOutsideTheRulesIsNamedByTheRangeCheck) {
    {
        MyDbUtil db(path);
        writeValidSnapshot(db);
    }
    {
        MyDbUtil db(path);
        // The untouched snapshot must pass first. Otherwise a name reported in a case below could
        // come from the base and not from the changed column.
        EXPECT_EQ(RunningTables(db).outOfRange(), std::vector<std::string>{}) << "a battle's own snapshot";
    }
    // The expected names are column and stored value as SQLite writes it: a real shows a decimal
    // part, as in -1.0, a text keeps its quotes, and null or infinity appear as NULL and Inf.
    struct Case {
        const char* table;
        const char* set;  // column = value
        std::vector<std::string> named;
    };
    // Some rules link two columns, so one change can name two values or a value that was in range
    // alone. With wave = -2 the playing wave should be -1, so the unchanged 0 is named as well.
    // With time = -1 the unchanged timeCounted of 40 is longer than the battle and joins the list.
    // Values beyond 32 bits are checked as stored: 4294967297 would pass as 1 hit point if it were
    // cut to an int first.
    const Case cases[] = {
        {"tb_running_realdata", "hurdle = 0", {"hurdle 0"}},
        {"tb_running_realdata", "hurdle = 16", {"hurdle 16"}},
        {"tb_running_realdata", "wave = -2", {"wave -2", "playingWave 0"}},
        {"tb_running_realdata", "playingWave = 1", {"playingWave 1"}},
        {"tb_running_realdata", "gold = -10", {"gold -10"}},
        {"tb_running_realdata", "gold = 2147483000", {"gold 2147483000"}},
        {"tb_running_realdata", "gold = 4294967396", {"gold 4294967396"}},  // 100 in the low 32 bits
        {"tb_running_realdata", "gold = 'lots'", {"gold 'lots'"}},
        {"tb_running_realdata", "diffculty = 9", {"diffculty 9"}},
        {"tb_running_realdata", "time = null", {"time NULL", "timeCounted 40.0"}},  // a NaN is stored as null
        {"tb_running_realdata", "time = -1", {"time -1.0", "timeCounted 40.0"}},
        {"tb_running_realdata", "timeCounted = 99", {"timeCounted 99.0"}},
        {"tb_running_realdata", "addDiamond = 1e9", {"addDiamond 1000000000.0"}},
        {"tb_running_realdata", "killSoldierNum = -1", {"killSoldierNum -1"}},
        {"tb_running_realdata", "dramaShown = 2", {"dramaShown 2"}},
        {"tb_running_realdata", "waveTimer = 9e999", {"waveTimer Inf"}},
        {"tb_running_realdata", "waveTimer = -8", {"waveTimer -8.0"}},
        {"tb_running_realdata", "countdownLeft = -5", {"countdownLeft -5.0"}},
        {"tb_running_realdata", "skill2Charge = 101", {"skill2Charge 101.0"}},
        {"tb_running_realdata", "moneyRegenElapsed = -2.5", {"moneyRegenElapsed -2.5"}},
        {"tb_running_realdata", "waveCalled = -1", {"waveCalled -1"}},
        {"tb_running_general", "currentHp = -7", {"currentHp -7"}},
        {"tb_running_placedsolider", "currentHp = 0", {"currentHp 0"}},
        {"tb_running_placedsolider", "currentHp = 4294967297", {"currentHp 4294967297"}},
        {"tb_running_placedsolider", "level = 7", {"level 7"}},
        {"tb_running_placedsolider", "x = -1", {"x -1.0"}},
        {"tb_running_placedsolider", "proLastTime = 1e12", {"proLastTime 1000000000000.0"}},
        {"tb_running_resource", "level = 0", {"level 0"}},
        {"tb_running_resource", "genTimer = -1", {"genTimer -1.0"}},
        {"tb_running_resource", "hpIncrease = -3", {"hpIncrease -3.0"}},
        {"tb_running_screenenemy", "currentHp = -40", {"currentHp -40"}},
        {"tb_running_screenenemy", "maxHp = 100", {"maxHp 100"}},  // below its hit points
        {"tb_running_screenenemy", "node = -3", {"node -3"}},
        {"tb_running_screenenemy", "smallWayId = 99999", {"smallWayId 99999"}},
        {"tb_running_notoutenemy", "position = -1", {"position -1"}},
        {"tb_running_notoutenemy", "genCount = 9", {"genCount 9"}},
        {"tb_running_notoutenemy", "initCount = 2000000", {"initCount 2000000"}},
        {"tb_running_notoutenemy", "spawnRate = -1", {"spawnRate -1.0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.set);
        // A new directory and file for each case, so that damage from one never reaches the next.
        // Declared before the connections, it is destroyed after them.
        swtest::TempDir d;
        const std::string p = d.file("game.db");
        {
            MyDbUtil db(p);
            writeValidSnapshot(db);
            // The update needs no where clause, since the snapshot has one row in each table
            // changed here. SQLite lets an integer column take the text 'lots' or a null, so such
            // values do reach the file.
            ASSERT_EQ(db.exeSql(std::string("update ") + c.table + " set " + c.set), SQLITE_OK) << db.getLastError();
        }
        // Reopened after the change, so the check judges what a later start of the game would
        // find. Comparing the whole list also fails on an extra name or a different order.
        MyDbUtil db(p);
        EXPECT_EQ(RunningTables(db).outOfRange(), c.named);
    }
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
    // The older tables and rows must exist before MyDbUtil opens the file; otherwise it would find
    // no old layout to carry over. The first troop has the higher id, so an order by id would
    // differ from the order of saving.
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
    // The old table had no position column, so the second saved row receives 1. Its genCount shows
    // that the other columns moved along with the right row.
    EXPECT_EQ(troops.at(1)->position, 1);
    EXPECT_EQ(troops.at(1)->genCount, 1);
    ASSERT_EQ(RunningTables(db).getRunningResource().size(), 1u);
    EXPECT_EQ(RunningTables(db).getRunningResource().at(0)->currentHp, 120);
    ASSERT_EQ(RunningTables(db).getRunningEnemy().size(), 1u);
    // The missing maximum is read as 0; it is not filled from the 77 hit points that were saved.
    EXPECT_EQ(RunningTables(db).getRunningEnemy().at(0)->hpRun, 0) << "no maximum saved";
    const std::optional<RealData> real = RunningTables(db).getRunningRealData();
    ASSERT_TRUE(real);
    EXPECT_EQ(real->wave, -1);
    // Also absent from the old table; 0 is the value that goes with wave -1.
    EXPECT_EQ(real->playingWave, 0);
    EXPECT_EQ(real->gold, 150);
    // Without saved clocks it continues as it did before they were kept:
    // the wave timer from the battle's start, no countdown, no charge.
    EXPECT_FLOAT_EQ(real->waveTimer, -7);
    EXPECT_FLOAT_EQ(real->countdownLeft, -1);
    EXPECT_FLOAT_EQ(real->skill1Charge, 0);
    EXPECT_FLOAT_EQ(real->skill2Charge, 0);
    // The old building table has no such column either, and its timer starts from 0.
    EXPECT_FLOAT_EQ(RunningTables(db).getRunningResource().at(0)->genTimer, 0);

    // The new layout takes what the old refused: a second building of the type.
    EXPECT_TRUE(RunningTables(db).insertRunningResource(building(60, 8, 1, 0, 0)));
    EXPECT_EQ(RunningTables(db).getRunningResource().size(), 2u);
    // Closed first, so that the direct query below sees the file as the upgrade leaves it.
    db.closeDb();
    // Looks through the schema for names ending in "old": the upgrade must leave no renamed table
    // behind. In LIKE the underscore matches any single character.
    EXPECT_EQ(dbtest::query(path, "select count(*) from sqlite_master where name like '%_old'")[0][0], "0");
}

// The real-data row as saved before the money regeneration was kept: the
// column is added, the row continues at the start of a tick.
TEST_F(RunningTablesTest, ARealDataRowWithoutTheRegenerationGainsItsColumn) {
    // This layout already has playingWave and dramaShown, so it stands between the oldest one and
    // the current one. The row must keep its saved playing wave of 2 while the absent columns are
    // added.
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
    // Changes one field of the record just read and writes it back. A default filled in while
    // reading would satisfy the check above; only a real column can return 1.25.
    RealData next = *real;
    next.moneyRegenElapsed = 1.25f;
    // The old row goes first, so the single record read afterwards can only be the new one.
    db.clearAllRunning();
    ASSERT_TRUE(RunningTables(db).insertRunningRealData(next));
    EXPECT_FLOAT_EQ(RunningTables(db).getRunningRealData()->moneyRegenElapsed, 1.25f);
}

TEST_F(RunningTablesTest, AnEmptyOlderTableIsMadeAnew) {
    // Creates the old tables without rows, so there is nothing to carry over, but the old primary
    // key must still disappear.
    dbtest::rawExec(path, kOldLayout);
    MyDbUtil db(path);
    // Both troops agree in id, waiting time and path, which the old key would refuse at the second
    // insert.
    EXPECT_TRUE(RunningTables(db).insertRunningTroop(troop(0, 1, 0)));
    EXPECT_TRUE(RunningTables(db).insertRunningTroop(troop(1, 1, 0)))
        << "same id, wait and path at another position";
    EXPECT_EQ(RunningTables(db).getRunningTroops().size(), 2u);
}

// [SECTION] Every snapshot field, from the field tables

template <class R>
const stored::Fields<R>& snapshotFields(unsigned rows) {
    // The two lists are filtered once for each record type and live until the program ends, so
    // callers may keep the reference. Pass kChosen or kState: anything other than kChosen is
    // answered with the state list.
    static const stored::Fields<R> chosen = stored::withFlags(stored::fieldsOf<R>(), stored::kChosen);
    static const stored::Fields<R> state = stored::withFlags(stored::fieldsOf<R>(), stored::kState);
    return rows == stored::kChosen ? chosen : state;
}

// A record with a value of its own in every snapshot field of `rows`, the
// range-checked ones kept in range.
template <class R>
fw::RefPtr<R> distinct(unsigned rows) {
    // Made with new and handed to the RefPtr, so the record lives by the returned pointer and does
    // not wait in the autorelease pool.
    fw::RefPtr<R> r = fw::RefPtr<R>::adopt(new R());
    // Fills one field at a time without regard to rules between fields; callers set linked values,
    // such as genCount and count, afterwards.
    fieldtest::fillDistinct(*r, snapshotFields<R>(rows));
    return r;
}

// The value as SQLite gives it back as text.
template <class R>
std::string textOf(const R& record, const stored::Field<R>& f) {
    // The field holds one of several kinds of member pointer; visit picks the actual one, and the
    // branch for its type is chosen at compile time.
    return std::visit(
        [&](auto m) -> std::string {
            using T = std::remove_cvref_t<decltype(record.*m)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return record.*m;
            } else if constexpr (std::is_floating_point_v<T>) {
                char buf[32] = {};
                // %g keeps six significant digits and drops a trailing ".0": 2.5 gives "2.5", but
                // 3.0 gives "3", where SQLite writes "3.0". The comparison therefore needs values
                // with a short fraction in the floating fields.
                std::snprintf(buf, sizeof buf, "%g", static_cast<double>(record.*m));
                return buf;
            } else {
                // Integers and flags share this branch; a true flag becomes "1", as it is stored.
                return std::to_string(static_cast<long long>(record.*m));
            }
        },
        f.member);
}

// The chosen-type rows are read back only for their ids; every column is
// checked in the file.
template <class R>
void expectChosenRow(const std::string& dbPath, const char* table, const R& written) {
    // The same list builds the select and drives the comparison, so column i of the row belongs to
    // field i.
    const stored::Fields<R>& fields = snapshotFields<R>(stored::kChosen);
    // A comma goes before each name but the first, so two fields a and b give "a, b".
    std::string columns;
    for (const stored::Field<R>& f : fields)
        columns += (columns.empty() ? "" : ", ") + std::string(f.columnName());
    const auto rows = dbtest::query(dbPath, "select " + columns + " from " + table);
    // Stops before the row is indexed, since rows[0] does not exist in an empty result.
    ASSERT_EQ(rows.size(), 1u) << table;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(rows[0][i], textOf(written, fields[i])) << table << ": " << fields[i].name;
    }
}

TEST_F(RunningTablesTest, EverySnapshotFieldRoundTrips) {
    using S = MySoliderAttribute;
    using M = MyResourceAttribute;
    using E = EnemyAttribute;
    // One connection object serves the whole test, for the writing and, after closeDb(), for the
    // reading.
    MyDbUtil db(path);
    RunningTables rows(db);
    const fw::RefPtr<MyGeneralAttribute> general = distinct<MyGeneralAttribute>(stored::kChosen);
    const fw::RefPtr<S> type = distinct<S>(stored::kChosen);
    const fw::RefPtr<S> soldier = distinct<S>(stored::kState);
    // The filled values know nothing of the narrow range for levels, where 0 and 7 are refused, so
    // valid ones are set by hand here and for the building.
    soldier->level = 2;
    const fw::RefPtr<M> building = distinct<M>(stored::kState);
    building->level = 3;
    const fw::RefPtr<E> enemy = distinct<E>(stored::kState);
    const fw::RefPtr<TroopNode> troop = distinct<TroopNode>(stored::kState);
    // Keeps the generated number below the count; two independent values could break that rule.
    troop->genCount = troop->count - 1;
    RealData real;
    fieldtest::fillDistinct(real, snapshotFields<RealData>(stored::kState));
    real.diffculty = 2;
    // Follows wave by one, as the range check demands, whatever number the fill gave to wave.
    real.playingWave = real.wave + 1;
    ASSERT_TRUE(rows.insertRunningGeneral(general));
    ASSERT_TRUE(rows.insertRunningSelectSolider(type));
    ASSERT_TRUE(rows.insertRunningPlacedSolider(soldier));
    ASSERT_TRUE(rows.insertRunningResource(building));
    ASSERT_TRUE(rows.insertRunningEnemy(enemy));
    ASSERT_TRUE(rows.insertRunningTroop(troop));
    ASSERT_TRUE(rows.insertRunningRealData(real));
    // Ends the writing before the file is queried directly. The get methods below use the same
    // object, so the test relies on MyDbUtil opening the file again when needed.
    db.closeDb();

    // These two records are compared column by column in the file, the others as records returned
    // by the get methods.
    expectChosenRow(path, "tb_running_general", *general);
    expectChosenRow(path, "tb_running_selectsolider", *type);
    const fw::Vector<S> soldiers = rows.getRunningPlacedSolider();
    ASSERT_EQ(soldiers.size(), 1u);
    // Compares the fields flagged as state and no more; what the row does not keep is outside this
    // check.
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
    // The result is held in a variable, so its presence can be asserted before it is dereferenced.
    const std::optional<RealData> readReal = rows.getRunningRealData();
    ASSERT_TRUE(readReal.has_value());
    fieldtest::expectSameFields(real, *readReal, snapshotFields<RealData>(stored::kState), "real data");
}

// The snapshot tables' columns are the fields their rows keep: a field
// added to one and not the other fails.
TEST_F(RunningTablesTest, SnapshotTablesHoldExactlyTheRowsFields) {
    { MyDbUtil db(path); }
    // Opening the file once has been enough to create the tables, since no row is inserted before
    // they are inspected. The lambda asks SQLite itself for the column names, so the test sees the
    // real schema and not the text that made it.
    auto columns = [&](const std::string& table) {
        std::set<std::string> names;
        // A table that does not exist gives no rows here, hence an empty set, and the comparison
        // fails. A set also ignores the order of the columns, which may differ from the field
        // table.
        for (const auto& row : dbtest::query(path, "select name from pragma_table_info('" + table + "')"))
            names.insert(row[0]);
        return names;
    };
    using fieldtest::columnsOf;
    EXPECT_EQ(columns("tb_running_general"), columnsOf(snapshotFields<MyGeneralAttribute>(stored::kChosen)));
    // One soldier record feeds two tables: the chosen type here keeps the fields flagged kChosen,
    // the placed soldiers below those flagged kState. A wrong flag on a field therefore shows as a
    // difference in one of them.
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
