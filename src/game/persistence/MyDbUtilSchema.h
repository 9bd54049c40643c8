// The game database's create statements, verbatim: they are the file
// format. Internal to MyDbUtil (and its tests).
#pragma once

#include <array>

namespace game_db_schema {

// The settings tables, created in this order. Kept one statement a line,
// as they are stored in the file.
// clang-format off
inline constexpr std::array<const char*, 16> kSettingTables = {
    "create table if not exists tb_setting_general ( id integer primary key, key text, name text, description text, attackType integer, coinMin integer, coinMax integer, skillId integer, unlockValue integer, nowLevel integer, attackSpeed float, attackRange integer, attackDamage integer, hp integer, moveSpeed float, crit float, attackSpeedRun float, attackRangeRun integer, attackDamageRun integer, hpRun integer, moveSpeedRun float, critRun float, walkImage text, attackImage text, attackEffectImage text, lock integer, coinLv2 integer, coinLv3 integer, rateLv2 float, rateLv3 float, runTime float, attrackTime float, attrackEffectTime float, photo text, bigPhoto text, level integer, leaderShip integer, experience integer, currentHp integer, leaderShipRun integer, expansioninteger1 integer, expansioninteger2 integer, expansionfloat1 float, expansionfloat2 float, expansiontext1 text, expansiontext2 text)",
    "create table if not exists tb_setting_solider ( id integer primary key, key text, name text, description text, attackType integer, coinMin integer, coinMax integer, skillId integer, unlockValue integer, nowLevel integer, attackSpeed float, attackRange integer, attackDamage integer, hp integer, moveSpeed float, crit float, attackSpeedRun float, attackRangeRun integer, attackDamageRun integer, hpRun integer, moveSpeedRun float, critRun float, walkImage text, attackImage text, attackEffectImage text, lock integer, coinLv2 integer, coinLv3 integer, rateLv2 float, rateLv3 float, runTime float, attrackTime float, attrackEffectTime float, photo text, currentHp integer, x float, y float, level integer, hpIncrease float, hpLastTime float, proLastTime float, expansioninteger1 integer, expansioninteger2 integer, expansionfloat1 float, expansionfloat2 float, expansiontext1 text, expansiontext2 text)",
    "create table if not exists tb_setting_enemy ( id integer primary key, key text, name text, description text, attackType integer, coinMin integer, coinMax integer, skillId integer, unlockValue integer, nowLevel integer, attackSpeed float, attackRange integer, attackDamage integer, hp integer, moveSpeed float, crit float, attackSpeedRun float, attackRangeRun integer, attackDamageRun integer, hpRun integer, moveSpeedRun float, critRun float, walkImage text, attackImage text, attackEffectImage text, lock integer, coinLv2 integer, coinLv3 integer, rateLv2 float, rateLv3 float, runTime float, attrackTime float, attrackEffectTime float, photo text, uniquely integer, currentHp integer, x float, y float, node integer, bigWayId integer, smallWayId integer, expansioninteger1 integer, expansioninteger2 integer, expansionfloat1 float, expansionfloat2 float, expansiontext1 text, expansiontext2 text)",
    "create table if not exists tb_setting_resource ( id integer primary key, key text, name text, description text, attackType integer, coinMin integer, coinMax integer, skillId integer, unlockValue integer, nowLevel integer, attackSpeed float, attackRange integer, attackDamage integer, hp integer, moveSpeed float, crit float, attackSpeedRun float, attackRangeRun integer, attackDamageRun integer, hpRun integer, moveSpeedRun float, critRun float, walkImage text, attackImage text, attackEffectImage text, lock integer, coinLv2 integer, coinLv3 integer, rateLv2 float, rateLv3 float, runTime float, attrackTime float, attrackEffectTime float, currentHp integer, x integer, y integer, level integer, hpIncrease float, hpLastTime float, proLastTime float, expansioninteger1 integer, expansioninteger2 integer, expansionfloat1 float, expansionfloat2 float, expansiontext1 text, expansiontext2 text)",
    "create table if not exists tb_setting_equip ( id integer, type integer, name text, description text, key text, unlockValue integer, lock integer, damage float, attrackRange float, leaderShip float, addAttrackSpeed float, lives integer, skillCoolTimePercent integer, switchGold integer, addExperience integer, range integer, addCrystalGet integer, primary key (id, type))",
    "create table if not exists tb_setting_skill ( id integer primary key, key text, name text, description text,enName text, enDes text, value float, attrackRange integer, attrackType integer, shapeType integer, continueTime float, coolingTime float, animationName text, expansioninteger1 integer, expansioninteger2 integer, expansionfloat1 float, expansionfloat2 float, expansiontext1 text, expansiontext2 text)",
    "create table if not exists tb_setting_mensskill (skillTypeId integer, peopleId integer, skillId integer,  primary key (skillTypeId, peopleId, skillId))",
    "create table if not exists tb_setting_generalsequip (generalid integer, equiptypeid integer, equipid integer, primary key ( generalid, equiptypeid))",
    "create table if not exists tb_settting_equipsaddition ( equiptypeid integer, equiptid integer, soliderId integer, attributId integer, value float, primary key (equiptypeid, equiptid, soliderId, attributId))",
    "create table if not exists tb_setting_endlevelinfo ( id integer primary key, level integer, star integer, crown integer, time float)",
    "create table if not exists tb_setting_other ( repairRate float, sellRate float, proTime float, proRate float, proPrice float)",
    "create table if not exists tb_setting_globle ( music integer, sound integer, diamond text, passedHurdle integer)",
    "create table if not exists tb_add_records ( id integer primary key AUTOINCREMENT NOT NULL, coin integer, content text, createTime text, timestamp text)",
    "create table if not exists tb_consumer_records ( id integer primary key AUTOINCREMENT NOT NULL, coin integer, content text, createTime text, timestamp text)",
    "create table if not exists tb_game_count ( startTimes integer, expansion1 integer, expansion2 integer, expansion3 float, expansion4 float, expansion5 text, expansion6 text)",
    "create table if not exists tb_sql_version (version int primary key)",
};

// The battle snapshot tables. Every unit and every troop of the wave has a
// row of its own: money buildings are not keyed by their type, troops are
// keyed by their position in the wave, enemies carry their own maximum hit
// points, and the real-data row names the wave being played (after a
// revive it is one past `wave`) and whether its dialogs were shown.
inline constexpr std::array<const char*, 7> kSnapshotTables = {
    "create table if not exists tb_running_general ( id integer primary key, key text, hp integer, moveSpeed float, name text, description text, attackSpeed float, attackRange integer, attackDamage integer, attackType integer, coinMin integer, coinMax integer, skillId integer, unlockValue integer, walkImage text, attackImage text, attackEffectImage text, lock integer, coinLv2 integer, coinLv3 integer, rateLv2 float, rateLv3 float, nowLevel integer, runTime float, attrackTime float, attrackEffectTime float, photo text, bigPhoto text, level integer, leaderShip integer, currentHp integer, crit float, critRun float)",
    "create table if not exists tb_running_selectsolider ( id integer primary key, key text, hp integer, moveSpeed float, name text, description text, attackSpeed float, attackRange integer, attackDamage integer, attackType integer, coinMin integer, coinMax integer, skillId integer, unlockValue integer, walkImage text, attackImage text, attackEffectImage text, lock integer, coinLv2 integer, coinLv3 integer, rateLv2 float, rateLv3 float, nowLevel integer, runTime float, attrackTime float, attrackEffectTime float, photo text, crit float, critRun float)",
    "create table if not exists tb_running_placedsolider ( id, currentHp integer, x float, y float, level integer, hpIncrease float, hpLastTime float, proLastTime float, crit float, critRun float)",
    "create table if not exists tb_running_screenenemy ( id integer, uniquely integer primary key, currentHp integer, x float, y float, node integer, bigWayId integer, smallWayId integer, crit float, critRun float, maxHp integer)",
    "create table if not exists tb_running_notoutenemy ( position integer primary key, id integer, initCount integer, spawnRate float, waitTime float, bigPath integer, genCount integer, lastAdd float)",
    "create table if not exists tb_running_resource ( id integer, currentHp integer, x integer, y integer, level integer, hpIncrease float, hpLastTime float, proLastTime float, crit float, critRun float)",
    "create table if not exists tb_running_realdata ( hurdle integer, wave integer, gold integer, diffculty integer, time float, lastEnemy integer, addDiamond float, addExperience float, killSoldierNum integer, playingWave integer, dramaShown integer)",
};
// clang-format on

// Every table name the game owns (the only names put into SQL text).
inline constexpr std::array<const char*, 23> kTableNames = {
    "tb_setting_general",       "tb_setting_solider",       "tb_setting_enemy",
    "tb_setting_resource",      "tb_setting_equip",         "tb_setting_skill",
    "tb_setting_mensskill",     "tb_setting_generalsequip", "tb_settting_equipsaddition",
    "tb_setting_endlevelinfo",  "tb_setting_other",         "tb_setting_globle",
    "tb_add_records",           "tb_consumer_records",      "tb_game_count",
    "tb_sql_version",           "tb_running_general",       "tb_running_selectsolider",
    "tb_running_placedsolider", "tb_running_screenenemy",   "tb_running_notoutenemy",
    "tb_running_resource",      "tb_running_realdata",
};

// The snapshot tables' names, in creation order.
inline constexpr std::array<const char*, 7> kSnapshotTableNames = {
    "tb_running_general",     "tb_running_selectsolider", "tb_running_placedsolider",
    "tb_running_screenenemy", "tb_running_notoutenemy",   "tb_running_resource",
    "tb_running_realdata",
};

// Older layouts of the snapshot tables, brought to the current one when the
// database is opened (their rows carried over). `current` answers one row,
// non-zero when the stored table already has the current layout; `copyOld`
// moves the rows of "<table>_old" into the new table.
struct SnapshotUpgrade {
    // Has to be spelled exactly as in kSnapshotTables, because upgradeRunningTables searches those
    // create statements for this name with a space on each side. It also forms the temporary name:
    // tb_running_resource is renamed to tb_running_resource_old while its rows are moved. If no
    // create statement matches, the upgrade of that table is rolled back and the stored table
    // stays as it was.
    const char* table;
    const char* current;
    // Runs after the new table is created and before the old one is dropped. Columns are named on
    // both sides, so their order in the old table does not matter. Values the old layout lacked
    // are made up here: old troops with rowids 2, 3 and 7 have 0, 1 and 2 rows before them and get
    // those positions. The two-argument max works per row, not over the table: wave -1 gives
    // playing wave 0 and wave 3 gives 3. A new column in the create statement needs a value here
    // too, or carried-over rows hold null.
    const char* copyOld;
};

// clang-format off
inline constexpr std::array<SnapshotUpgrade, 4> kSnapshotUpgrades = {{
    {"tb_running_screenenemy",
     "select count(*) from pragma_table_info('tb_running_screenenemy') where name = 'maxHp'",
     // The maximum was not kept: 0 lets the reader take the type's.
     "insert into tb_running_screenenemy (id, uniquely, currentHp, x, y, node, bigWayId, smallWayId, crit, critRun, maxHp) select id, uniquely, currentHp, x, y, node, bigWayId, smallWayId, crit, critRun, 0 from tb_running_screenenemy_old"},
    {"tb_running_notoutenemy",
     "select count(*) from pragma_table_info('tb_running_notoutenemy') where name = 'position'",
     // Troops were saved in wave order: their order is their position.
     "insert into tb_running_notoutenemy (position, id, initCount, spawnRate, waitTime, bigPath, genCount, lastAdd) select (select count(*) from tb_running_notoutenemy_old o where o.rowid < t.rowid), id, initCount, spawnRate, waitTime, bigPath, genCount, lastAdd from tb_running_notoutenemy_old t"},
    {"tb_running_resource",
     "select count(*) = 0 from pragma_table_info('tb_running_resource') where pk > 0",
     "insert into tb_running_resource (id, currentHp, x, y, level, hpIncrease, hpLastTime, proLastTime, crit, critRun) select id, currentHp, x, y, level, hpIncrease, hpLastTime, proLastTime, crit, critRun from tb_running_resource_old"},
    {"tb_running_realdata",
     "select count(*) from pragma_table_info('tb_running_realdata') where name = 'playingWave'",
     // A battle saved mid-wave had shown that wave's dialogs.
     "insert into tb_running_realdata (hurdle, wave, gold, diffculty, time, lastEnemy, addDiamond, addExperience, killSoldierNum, playingWave, dramaShown) select hurdle, wave, gold, diffculty, time, lastEnemy, addDiamond, addExperience, killSoldierNum, max(wave, 0), 1 from tb_running_realdata_old"},
}};
// clang-format on

// Columns added to a snapshot table after its create statement was fixed:
// added when missing, on a new file as on an old one, after the layout
// upgrades above. Each default continues an older snapshot as it was
// continued before the column existed.
struct SnapshotColumn {
    const char* table;
    const char* column;
    const char* declaration;  // type and default, as in "alter table ... add column"
};

// The continued battle's clocks: the wave timer (an older snapshot started
// it as a battle does, at -7 s), the countdown between waves (-1: not
// started), the skills' charge and the money buildings' payment timers
// (both started empty), and of the battle's time the seconds an earlier end
// (a defeat before a revive) already added to the level's time (an older
// snapshot counted none), the time since the last money regeneration tick,
// and whether the next wave was called and has not started yet (an older
// snapshot had no early call).
inline constexpr std::array<SnapshotColumn, 8> kSnapshotClockColumns = {{
    {"tb_running_realdata", "waveTimer", "float default -7"},
    {"tb_running_realdata", "countdownLeft", "float default -1"},
    {"tb_running_realdata", "skill1Charge", "float default 0"},
    {"tb_running_realdata", "skill2Charge", "float default 0"},
    {"tb_running_resource", "genTimer", "float default 0"},
    {"tb_running_realdata", "timeCounted", "float default 0"},
    // An older battle continues at the start of a money regeneration tick.
    {"tb_running_realdata", "moneyRegenElapsed", "float default 0"},
    {"tb_running_realdata", "waveCalled", "integer default 0"},
}};

}  // namespace game_db_schema
