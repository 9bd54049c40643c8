/*
 * Copies a battle in progress from the live model into the snapshot tables, and later rebuilds
 * from those rows the records a continued battle starts with. Saving clears the old rows and
 * writes the new ones in one transaction; a battle already decided leaves the tables empty.
 * Reading checks the stored values first, then loads the header into model->runningData, and that
 * pointer steers the rest: while it is set, the general, the chosen types, the units, the enemies
 * and the waiting troops follow in that order, and a refusal sets it back to null. The helpers
 * rely on the model and dbUtil pointers that bind() fetches, so saving and reading start with that
 * call.
 */
#include "game/battle/snapshot/SaveOrReadRunUtil.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "game/battle/hud/GameHUDLayer.h"
#include "game/battle/scene/MainGameLayer.h"
#include "game/battle/snapshot/RunningTables.h"
#include "game/battle/units/Enemy.h"
#include "game/battle/units/MyUnits.h"
#include "game/data/DataModel.h"
#include "game/data/LevelXmlParse.h"
#include "game/persistence/MyDbUtil.h"
#include "game/records/CopyData.h"
#include "platform/app/Application.h"
#include "platform/base/Log.h"

// [SECTION] Index
//   Singleton
//   Saving
//   Reading
//   Settings rows

namespace {
constexpr const char* kTag = "SNAPSHOT";
constexpr const char* kTipTitle = "提示";
constexpr const char* kGoneTypeText =
    "The saved battle cannot be continued: a general or soldier type it was played with is no longer in the "
    "game. Start the level anew.";

// Hit points as the snapshot keeps them: whole points, and at least one for
// a unit that is still on the field (a unit saved with none would die, and
// pay, the moment it is rebuilt).
int savedHitPoints(const Actor* unit) {
    // The cast drops the fraction: 57.9 is kept as 57, and 0.4 would become 0, which max() lifts
    // to 1. The range check asks for at least 1 from placed units and enemies, so one stored 0
    // there would have the whole snapshot refused on reading.
    return std::max(1, static_cast<int>(unit->hitPoints));
}

// A null node or one that is no Actor fails the cast and counts as off the field. A true result
// also promises a non-null attribute, which the saving loops rely on when they cast and copy it
// without a further test.
bool onField(const fw::Node* node) {
    const Actor* unit = dynamic_cast<const Actor*>(node);
    return unit && unit->attribute && unit->state != Actor::kStateDead;
}

constexpr int kBattleScreen = 5;

// The battle screen runs a battle nobody has ended yet: neither won nor
// lost, no result due, and not finished with the field clear (what the
// pause menu's menu button would not save).
bool battleUnderWay(const DataModel& model) {
    LevelAttribute* level = model.currentLevelAttr.get();
    if (model.sceneType != kBattleScreen || !model.gameLayer || !level) return false;
    if (model.isLevelOver || level->levelState != 0) return false;
    // A finished level still counts as under way while one enemy stands. Dead enemies may remain
    // in the list, so its size alone would not tell; onField() sorts them out.
    return !level->isFinish() || std::any_of(model.enemies.begin(), model.enemies.end(), onField);
}

// Index of `wave` in the level's waves, or -1.
int indexOf(const LevelAttribute* level, const Wave* wave) {
    // Waves are matched by address, not by content, so two waves with equal troops are still told
    // apart. A null level, wave array or wave gives -1, the same as a wave that is not in the
    // list.
    if (!level || !level->waveArray || !wave) return -1;
    for (std::size_t i = 0; i < level->waveArray->size(); ++i) {
        if (level->waveArray->at(i) == wave) return static_cast<int>(i);
    }
    return -1;
}
}  // namespace

// [SECTION] Singleton

SaveOrReadRunUtil* SaveOrReadRunUtil::s_util = nullptr;

// The object is created on the first call, with model and dbUtil still to be fetched by bind().
SaveOrReadRunUtil* SaveOrReadRunUtil::getUtil() {
    if (!s_util) s_util = new SaveOrReadRunUtil();
    return s_util;
}

// Pointers obtained from getUtil() before this call dangle afterwards. Resetting s_util lets the
// next getUtil() build a new object, and a second call in a row deletes null, which does nothing.
void SaveOrReadRunUtil::destroyUtil() {
    delete s_util;
    s_util = nullptr;
}

// Fetched anew at each entry rather than once, so that the pointers match the current model. The
// private helpers use both untested and must not run before this.
void SaveOrReadRunUtil::bind() {
    model = DataModel::getModel();
    dbUtil = model->dbUtil;
}

// [SECTION] Saving

bool SaveOrReadRunUtil::saveRunning() {
    bind();
    LevelAttribute* level = model->currentLevelAttr.get();
    const bool fieldClear = std::none_of(model->enemies.begin(), model->enemies.end(), onField);
    // A battle won or lost has nothing to continue: a lost one would come
    // back with a new general.
    const bool over = !level || level->levelState != 0 || (level->isFinish() && fieldClear);
    // The clearing runs inside the transaction, so that the whole snapshot
    // costs one descrambling and one scrambling of the file.
    const bool began = dbUtil->beginTransaction();
    // Runs for a decided battle too, so that an earlier snapshot of it cannot be continued. In
    // that case `written` stays false and the function returns false although the clearing itself
    // is committed.
    dbUtil->clearAllRunning();
    bool written = false;
    if (!over) {
        saveUnits();
        for (MySoliderAttribute* type : model->selectSoldiers)
            RunningTables(*dbUtil).insertRunningSelectSolider(type);
        saveTroops();
        // The header row's result stands for the snapshot: without that row readRunning() finds no
        // battle to continue, whatever the other tables hold.
        written = saveRealData();
        saveEnemies();
    }
    // When the transaction could not be started no commit is tried, and the save counts as failed.
    // The connection is closed on either path.
    const bool committed = began && dbUtil->commitTransaction();
    dbUtil->closeDb();
    if (over) {
        FW_LOGD(kTag, "the battle is over; nothing saved");
    } else if (!written || !committed) {
        FW_LOGW(kTag, "the battle of level %d could not be saved (%s)", model->currentLevel,
                dbUtil->getLastError().c_str());
    }
    return written && committed;
}

// False means either that there was nothing to save or that saving failed. The test for a model
// comes first, so getModel() is not reached without one, and an existing snapshot is left alone
// when no battle is under way, whereas saveRunning() called directly would clear it.
bool SaveOrReadRunUtil::keepRunningBattle() {
    if (!DataModel::hasModel() || !battleUnderWay(*DataModel::getModel())) return false;
    return saveRunning();
}

// Takes a copy of each unit's attribute record and lays the live values over it, so the battle's
// own records are not altered by saving. The branches are tried in order: the general by its type,
// then money buildings and soldiers, both of which need a point because their place is stored as
// its tile. A unit that fits none of them is left out.
void SaveOrReadRunUtil::saveUnits() {
    CopyData* copy = CopyData::getCopyData();
    for (fw::Node* node : model->myActors) {
        if (!onField(node)) continue;
        Actor* unit = static_cast<Actor*>(node);
        if (unit->type == Actor::kTypeGeneral) {
            MyGeneralAttribute* row = copy->copyOneGeneral(static_cast<MyGeneralAttribute*>(unit->attribute));
            row->currentHp = savedHitPoints(unit);
            RunningTables(*dbUtil).insertRunningGeneral(row);
        } else if (auto* building = dynamic_cast<MyResource*>(unit); building && building->point) {
            MyResourceAttribute* row =
                copy->copyOneResource(static_cast<MyResourceAttribute*>(unit->attribute));
            row->currentHp = savedHitPoints(unit);
            row->x = static_cast<int>(building->point->tile.x);
            row->y = static_cast<int>(building->point->tile.y);
            // Level, bonus and timers come from the unit, not from the copied record, since they
            // belong to this one building. The soldier branch does the same, without a genTimer.
            row->level = unit->level;
            row->hpIncrease = unit->hpIncrease;
            row->hpLastTime = unit->hpLastTime;
            row->proLastTime = unit->proLastTime;
            row->genTimer = unit->genTimer;
            RunningTables(*dbUtil).insertRunningResource(row);
        } else if (auto* soldier = dynamic_cast<MySolider*>(unit); soldier && soldier->point) {
            MySoliderAttribute* row = copy->copyOneSoldier(static_cast<MySoliderAttribute*>(unit->attribute));
            row->currentHp = savedHitPoints(unit);
            row->x = soldier->point->tile.x;
            row->y = soldier->point->tile.y;
            row->level = unit->level;
            row->hpIncrease = unit->hpIncrease;
            row->hpLastTime = unit->hpLastTime;
            row->proLastTime = unit->proLastTime;
            RunningTables(*dbUtil).insertRunningPlacedSolider(row);
        }
    }
}

// Without a current wave no troop rows are written, and reading then leaves runNotOutEnemies
// unset.
void SaveOrReadRunUtil::saveTroops() {
    Wave* wave = model->currentWave.get();
    if (!wave || !wave->troops) return;
    for (std::size_t i = 0; i < wave->troops->size(); ++i) {
        TroopNode* troop = wave->troops->at(i);
        // The index is written into the live troop itself, not into a copy. getRunningTroops()
        // sorts by this column, so the troops come back in the order they have in the wave.
        troop->position = static_cast<int>(i);
        RunningTables(*dbUtil).insertRunningTroop(troop);
    }
}

// Needs a current level, which is used here untested; saveRunning() calls it only after finding
// one.
bool SaveOrReadRunUtil::saveRealData() {
    const LevelAttribute* level = model->currentLevelAttr.get();
    RealData row;
    row.hurdle = model->currentLevel;
    row.wave = level->currentWaveIndex;
    row.gold = model->gold;
    row.diffculty = model->difficulty;
    row.time = model->battleTime;
    row.timeCounted = model->battleTimeCounted;
    row.lastEnemy = 1;
    row.addDiamond = model->addDiamond;
    row.addExperience = model->addExperience;
    row.killSoldierNum = model->killSoldierNum;
    // With no current wave indexOf() gives -1, which is stored as 0. Before the first wave, at
    // wave -1, 0 is also the one value the range check accepts: from max(-1, 0) = 0 to -1 + 1 = 0.
    // At wave 3 it accepts 3 or 4.
    row.playingWave = std::max(indexOf(level, model->currentWave.get()), 0);
    row.dramaShown = model->currentWave && model->currentWave->dramaShown;
    saveClocks(row);
    row.moneyRegenElapsed = model->moneyRegenElapsed;
    return RunningTables(*dbUtil).insertRunningRealData(row);
}

// The clocks a continued battle runs on from where they stood: the wave
// timer, the countdown between waves and the skills' charge.
void SaveOrReadRunUtil::saveClocks(RealData& row) const {
    // The cast gives null for a missing layer as well as for one of another kind. The wave timer
    // then falls back to the first wave's delay, and the charges below fall back to 0 when there
    // is no HUD, so the row always gets a value for them.
    const auto* map = dynamic_cast<const MainGameLayer*>(model->gameLayer);
    row.waveTimer = map ? map->waveTimer : MainGameLayer::kFirstWaveDelay;
    row.countdownLeft = GameHUDLayer::countdownLeft(model->currentWave.get());
    const GameHUDLayer* hud = GameHUDLayer::current();
    row.skill1Charge = hud ? hud->skillCharge(1) : 0;
    row.skill2Charge = hud ? hud->skillCharge(2) : 0;
    row.waveCalled = model->currentLevelAttr && model->currentLevelAttr->skipCountdown;
}

// Dead enemies and nodes that are no Enemy are passed over, but still use up a number.
void SaveOrReadRunUtil::saveEnemies() {
    CopyData* copy = CopyData::getCopyData();
    int position = 0;
    for (fw::Node* node : model->enemies) {
        // Counted before the filter, so the numbers may have gaps but stay unique and ascending:
        // with the second of three enemies dead, the rows get 1 and 3. getRunningEnemy() sorts by
        // them, which restores the list's order.
        ++position;
        auto* enemy = dynamic_cast<Enemy*>(node);
        if (!enemy || !onField(enemy)) continue;
        EnemyAttribute* row = copy->copyOneEnemy(static_cast<EnemyAttribute*>(enemy->attribute));
        // The maximum is this enemy's own and may differ from its type's, so it travels in hpRun;
        // readEnemies() takes it back from there.
        row->hpRun = enemy->maxHitPoints;
        row->uniquely = position;
        row->currentHp = savedHitPoints(enemy);
        row->x = enemy->getPositionX();
        row->y = enemy->getPositionY();
        row->node = enemy->wayPointIndex;
        row->bigWayId = enemy->bigWayId;
        row->smallWayId = enemy->smallWayId;
        RunningTables(*dbUtil).insertRunningEnemy(row);
    }
}

// [SECTION] Reading

namespace {

// The waves the level's file holds, or none when it cannot be read (the
// battle's own preparation then keeps the waves inside the level).
std::optional<int> wavesOfLevel(int level) {
    char file[32] = {};
    // The longest int has 11 characters with its sign, which makes 27 for the whole name plus the
    // terminator, so 32 bytes hold any level.
    std::snprintf(file, sizeof file, "config/level%d.xml", level);
    LevelXmlParse* parser = LevelXmlParse::parserWithFile(file);
    const LevelAttribute* attr = parser ? parser->getLevelAttribute() : nullptr;
    if (!attr || !attr->waveArray) return std::nullopt;
    return static_cast<int>(attr->waveArray->size());
}

}  // namespace

// An empty result means the snapshot may be read, or that there is no header at all. The range
// rules run first, so the level number used for the file name below is already known to lie in
// 1..15.
std::vector<std::string> SaveOrReadRunUtil::snapshotFaults() {
    std::vector<std::string> faults = RunningTables(*dbUtil).outOfRange();
    if (!faults.empty()) return faults;
    const std::optional<RealData> row = RunningTables(*dbUtil).getRunningRealData();
    if (!row) return faults;
    // Waves count from 0, so a level of 10 waves ends at 9. A row with wave 9 and playingWave 10
    // passes the range rules, which allow wave + 1, and is caught here as "wave 10 of a level of
    // 10 waves". A file that cannot be read adds no fault.
    if (const std::optional<int> waves = wavesOfLevel(row->hurdle);
        waves && std::max(row->wave, row->playingWave) >= *waves) {
        faults.push_back("wave " + std::to_string(std::max(row->wave, row->playingWave)) + " of a level of " +
                         std::to_string(*waves) + " waves");
    }
    return faults;
}

// Reports the faults to the log, to refusal_ and to the player, and clears the snapshot so that it
// is not offered again. The header must be read before that clearing, as its level decides where
// the player starts afresh.
void SaveOrReadRunUtil::refuseSnapshot(const std::vector<std::string>& faults) {
    std::string list;
    for (const std::string& f : faults) list += (list.empty() ? "" : ", ") + f;
    const std::optional<RealData> row = RunningTables(*dbUtil).getRunningRealData();
    // The level may itself be the value out of range, so it is tested before use. If it fails,
    // currentLevel keeps its value and the message asks the player to choose a level.
    const bool knownLevel = row && row->hurdle >= 1 && row->hurdle <= DataModel::kLevelCount;
    if (knownLevel) model->currentLevel = row->hurdle;
    FW_LOGW(kTag, "the saved battle is refused, its values are out of range: %s", list.c_str());
    refusal_ = "it holds values no battle can reach (" + list + ")";
    dbUtil->clearAllRunning();
    const bool chinese = model->language == 1;
    const std::string level = std::to_string(model->currentLevel);
    const std::string text =
        chinese ? "保存的战斗无法继续：其中有战斗不可能出现的数值（" + list + "）。" +
                      (knownLevel ? "第 " + level + " 关将重新开始。" : "请重新选择关卡。")
                : "The saved battle cannot be continued: it holds values no battle can reach (" + list + "). " +
                      (knownLevel ? "Level " + level + " starts afresh." : "Choose a level to play.");
    fw::Application::messageBox(text.c_str(), chinese ? "战斗无法继续" : "Battle not continued");
}

// True when a battle was restored into the model. Every way out passes the commit and the close at
// the end, so a branch added here must not return early.
bool SaveOrReadRunUtil::readRunning() {
    bind();
    // One open for all the reads: one descrambling, one scrambling.
    dbUtil->beginTransaction();
    refusal_.clear();
    // A snapshot with any value the rules cannot produce is refused as a
    // whole: nothing of it is restored, the level starts afresh.
    const std::vector<std::string> faults = snapshotFaults();
    if (!faults.empty()) {
        refuseSnapshot(faults);
        model->runningData = nullptr;
    } else {
        // Without a header there is no battle to continue, and the
        // player's choice of general and soldiers stays as it is.
        readRealData();
    }
    // Dropped before anything is restored, so troops left from an earlier read cannot join this
    // battle.
    model->runNotOutEnemies.reset();
    if (model->runningData) {
        // The battle was played with this general and these four types: one
        // that is gone cannot be stood in for, so the battle cannot go on.
        fw::RefPtr<MyGeneralAttribute> chosenGeneral(model->selectGeneral);
        const fw::Vector<MySoliderAttribute> chosenSoldiers = model->selectSoldiers;
        // readGeneral() writes the saved hit points into the model's own general, which may be the
        // very one chosen before. The number is therefore kept beside the pointer, which alone
        // would not bring it back.
        const int generalHp = chosenGeneral ? chosenGeneral->currentHp : 0;
        readGeneral();
        readSoldierTypes();
        if (!refusal_.empty()) {
            FW_LOGW(kTag, "the saved battle of level %d cannot be continued: %s", model->runningData->hurdle,
                    refusal_.c_str());
            model->runningData = nullptr;
            // The order matters when the saved and the chosen general are the same record. Chosen
            // with 500 and saved with 320, it holds 320 after readGeneral(), gets 0 here, and has
            // its 500 back once generalHp is written.
            if (model->selectGeneral) model->selectGeneral->currentHp = 0;
            model->selectGeneral = chosenGeneral.get();
            if (chosenGeneral) chosenGeneral->currentHp = generalHp;
            model->selectSoldiers = chosenSoldiers;
            // readRealData() has already put the saved battle's counts into the model, so they are
            // taken out again. The snapshot's rows stay in the tables here, unlike in
            // refuseSnapshot().
            model->addDiamond = model->addExperience = model->killSoldierNum = 0;
            fw::Application::messageBox(kGoneTypeText, kTipTitle);
        }
    }
    if (model->runningData) {
        // Must follow readSoldierTypes(), because placed soldiers are looked up among the selected
        // types.
        readUnits();
        readEnemies();
        fw::Vector<TroopNode> troops = RunningTables(*dbUtil).getRunningTroops();
        if (!troops.empty()) model->runNotOutEnemies = std::move(troops);
    } else {
        model->runResources.clear();
        model->runSoldiers.clear();
        model->runEnemies.clear();
    }
    // Reading commits as well, because refuseSnapshot() may have cleared the tables within this
    // transaction.
    dbUtil->commitTransaction();
    dbUtil->closeDb();
    return model->runningData != nullptr;
}

// The row supplies only an id and hit points; the general itself is the model's record for that
// id. With no row the player's present choice stands.
void SaveOrReadRunUtil::readGeneral() {
    fw::RefPtr<MyGeneralAttribute> row = RunningTables(*dbUtil).getRunningGeneral();
    if (!row) return;
    MyGeneralAttribute* general = model->getMyGeneralAttribute(row->id);
    if (!general) {
        refusal_ = "its general " + std::to_string(row->id) + " no longer exists";
        return;
    }
    general->currentHp = row->currentHp;
    model->selectGeneral = general;
}

// Replaces the selection with the saved one, so the caller must hold the old list if it may need
// it back. The loop goes on past a missing type, but refusal_ keeps the first reason, which may be
// the general's.
void SaveOrReadRunUtil::readSoldierTypes() {
    model->selectSoldiers.clear();
    for (const MySoliderAttribute* row : RunningTables(*dbUtil).getRunningSelectSolider()) {
        if (MySoliderAttribute* type = model->getMySoliderAttribute(row->id)) {
            model->selectSoldiers.pushBack(type);
        } else if (refusal_.empty()) {
            refusal_ = "its soldier type " + std::to_string(row->id) + " no longer exists";
        }
    }
}

// Each unit starts as a copy of its type and then takes over the saved row's values; the two init
// calls, false before true, come after that. A unit whose type is not found is logged and skipped
// while the rest are restored, unlike a missing general or chosen type, which ends the whole
// attempt.
void SaveOrReadRunUtil::readUnits() {
    CopyData* copy = CopyData::getCopyData();
    model->runResources.clear();
    for (const MyResourceAttribute* row : RunningTables(*dbUtil).getRunningResource()) {
        if (!model->resourceAttr || model->resourceAttr->id != row->id) {
            FW_LOGW(kTag, "saved money building of type %d has no type; not restored", row->id);
            continue;
        }
        MyResourceAttribute* unit = copy->copyOneResource(model->resourceAttr);
        copy->copyRunBackResource(row, unit);
        model->initResourceAttrInner(unit, false);
        model->initResourceAttrInner(unit, true);
        model->runResources.pushBack(unit);
    }
    model->runSoldiers.clear();
    for (const MySoliderAttribute* row : RunningTables(*dbUtil).getRunningPlacedSolider()) {
        // Searches the selected types, not all of them: a soldier whose type exists in the game
        // but was not chosen for this battle is skipped.
        MySoliderAttribute* type = model->getSelectMySoliderAttribute(row->id);
        if (!type) {
            FW_LOGW(kTag, "saved soldier of type %d is not of a selected type; not restored", row->id);
            continue;
        }
        MySoliderAttribute* unit = copy->copyOneSoldier(type);
        copy->copyRunBackSoldier(row, unit);
        model->initSoliderAttrInner(unit, false);
        model->initSoliderAttrInner(unit, true);
        model->runSoldiers.pushBack(unit);
    }
}

void SaveOrReadRunUtil::readEnemies() {
    CopyData* copy = CopyData::getCopyData();
    model->runEnemies.clear();
    for (const EnemyAttribute* row : RunningTables(*dbUtil).getRunningEnemy()) {
        EnemyAttribute* type = model->getEnemyAttribute(row->id);
        if (!type) {
            FW_LOGW(kTag, "saved enemy of type %d no longer exists; not restored", row->id);
            continue;
        }
        // The maximum set below never falls under the saved hit points. A row with maximum 300 and
        // 120 points left gives 300; one with maximum 0 and 120 points, of a type with 100, gives
        // max(100, 120) = 120.
        EnemyAttribute* unit = copy->copyOneEnemy(type);
        copy->copyRunBackEnemey(row, unit);
        // The enemy's own maximum (difficulty and troop factor included), in
        // the base and effective places, so that the battle preparation's
        // copy of base to effective keeps it. A row without one (an older
        // snapshot) or with less than its hit points takes the type's.
        unit->hp = unit->hpRun =
            row->hpRun >= row->currentHp ? row->hpRun : std::max(type->hp, row->currentHp);
        model->initEnemyAttrInner(unit, false);
        model->initEnemyAttrInner(unit, true);
        model->runEnemies.pushBack(unit);
    }
}

// Sets runningData to null first, so that a missing row reads as no battle to continue. The three
// reward and kill counts go both into the header and straight into the model; gold, waves and
// clocks go into the header alone.
void SaveOrReadRunUtil::readRealData() {
    model->runningData = nullptr;
    const std::optional<RealData> row = RunningTables(*dbUtil).getRunningRealData();
    if (!row) return;
    LevelRunningData* header = LevelRunningData::create();
    header->hurdle = row->hurdle;
    header->wave = row->wave;
    header->gold = row->gold;
    header->diffculty = row->diffculty;
    header->time = row->time;
    header->playingWave = row->playingWave;
    header->dramaShown = row->dramaShown;
    header->waveTimer = row->waveTimer;
    header->countdownLeft = row->countdownLeft;
    header->skill1Charge = row->skill1Charge;
    header->skill2Charge = row->skill2Charge;
    header->timeCounted = row->timeCounted;
    header->waveCalled = row->waveCalled;
    header->addDiamond = row->addDiamond;
    header->addExperience = row->addExperience;
    header->killSoldierNum = row->killSoldierNum;
    header->moneyRegenElapsed = row->moneyRegenElapsed;
    model->runningData = header;
    model->addDiamond = row->addDiamond;
    model->addExperience = row->addExperience;
    model->killSoldierNum = row->killSoldierNum;
}

// [SECTION] Settings rows

bool SaveOrReadRunUtil::saveSettingGeneral(MyGeneralAttribute* general) {
    // A settings call may be the first one made on this object, so each of the three binds for
    // itself before using dbUtil. They open no transaction here and hand back MyDbUtil's result
    // unchanged.
    bind();
    return dbUtil->updateGeneral(general);
}

bool SaveOrReadRunUtil::saveSettingSolider(MySoliderAttribute* soldier) {
    bind();
    return dbUtil->updateSolider(soldier);
}

bool SaveOrReadRunUtil::saveSettingEquip(EquipmentBaseAttribute* item) {
    bind();
    return dbUtil->updateEquip(item);
}
