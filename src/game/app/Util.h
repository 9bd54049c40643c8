// Util: the game's helper singleton for screens and battle: localised
// picture names, music and sound effects, the battle clock (pause, resume,
// speed, zoom), the settings toggles, navigation between screens, the
// battle map's operations (points, paths, conversions), the unit factories
// of the battle, skills, the general's level-ups and the leaderboard scores.
//
// The battle's operations are defined with the battle and forward to its
// services (battle/map/MapReader, MapGrid, Placement,
// battle/units/UnitFactory); battle code may use those directly, and the
// battle's money changes only through battle/units/Gold. This header names
// no battle or screen class.
//
// [SECTION] Index of the implementation files
//   app/Util.cpp                 singleton, localised names
//   app/UtilAudio.cpp            music, effects, toggles
//   battle/scene/UtilClock.cpp   battle clock, zoom steps
//   shell/UtilNavigation.cpp     screen changes, battle preparation
//   battle/map/UtilMap.cpp       key points, paths, conversions, lookups,
//                                placement (to MapReader, MapGrid,
//                                Placement)
//   battle/units/UtilUnits.cpp   waves, enemies, soldiers, money buildings,
//                                general (to UnitFactory)
//   battle/skills/UtilSkill.cpp  firing a skill
//   battle/dialogs/UtilResults.cpp  level-ups, leaderboard scores
//   app/UtilSync.cpp             diamond sync with the service, start counter
//
// Handlers named do... take the pressed node (a sprite or menu item; null
// when the device's back key is the cause) and are used directly as menu
// callbacks. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "platform/base/Containers.h"
#include "platform/base/Geometry.h"
#include "platform/base/Ref.h"

namespace fw {
class Node;
class TiledMap;
struct TmxObjectGroup;
}  // namespace fw

class CCHttpRequest;
class ConsumerRecords;
class CopyData;
class DataModel;
class EnemyAttribute;
class MyGeneralAttribute;
class MyResourceAttribute;
class MySkillAttribute;
class MySoliderAttribute;
class PointNode;
class SmallPathNode;
class TroopNode;
class Wave;

class Util {
public:
    // The singleton (created on first use).
    [[nodiscard]] static Util* getUtil();
    // Deletes the singleton (application shutdown, tests).
    static void destroyUtil();

    // For English (DataModel::language 0, or the platform language while
    // no DataModel exists) `name` with "-en" inserted before its first
    // "."; otherwise `name` unchanged. Never creates the DataModel.
    [[nodiscard]] static std::string getInternationalName(const std::string& name);

    // [SECTION] Music and effects (UtilAudio.cpp)
    // Music plays only while DataModel::musicSwitch is 1, effects only
    // while soundSwitch is 1.
    void playMenuBackgroundMusic();
    void playGameBackgroundMusic();
    void stopBackgroundMusic();
    void preloadEffects();
    void playNormalButtonEffect();
    void playKeyButtonEffect();
    void playNextWaveEffect();
    void playKillSkillEffect();
    void playKillBigSkillEffect();
    void playAttackEffect(const std::string& file);
    // The end of a battle: its victory or defeat.
    void playVictoryEffect();
    void playDefeatEffect();

    // [SECTION] Battle clock (battle/scene/UtilClock.cpp)
    // The scheduler's time scale while the battle is frozen.
    static constexpr float kFrozenTimeScale = 1e-10f;
    void doSlowGame();
    // Restores the chosen speed unless a dialog, the pause toggle or the
    // unit menu holds the clock.
    void doBackGame();
    // The unit menu opened (true: the clock freezes) or closed (false: the
    // clock runs again unless something else holds it). The speed button
    // only chooses the speed while the menu is open.
    void setMenuPaused(bool open);
    void doPauseGame(fw::Ref* node);
    void doResumeGame(fw::Ref* node);
    void doResumePauseGame(fw::Ref* toggle);
    void doChangeSpeed(fw::Ref* sender);
    void doZoomIn(fw::Ref* sender);
    void doZoomOut(fw::Ref* sender);
    // One zoom step (+1 in, -1 out, within the limits) that keeps the map
    // point under `screen` (window points) where it is, as far as the map's
    // edges allow.
    void doZoomAt(int step, const fw::Point& screen);

    // [SECTION] Settings toggles (UtilAudio.cpp)
    void doSetMusic(fw::Ref* toggle);
    void doSetEffect(fw::Ref* toggle);

    // [SECTION] Navigation (shell/UtilNavigation.cpp)
    void doGoMenu(fw::Ref* node);
    void doGoLevel(fw::Ref* node);
    void doGoChooseGeneral(fw::Ref* node);
    void doGoChooseSolider(fw::Ref* node);
    void doGoEquipment(fw::Ref* node);
    void doGoShop(fw::Ref* node);
    void doGoRank(fw::Ref* node);
    void doGoAbout(fw::Ref* node);
    void doGoHelp(fw::Ref* node);
    void doGoLoading(fw::Ref* node);
    void doGoGame(fw::Ref* node);
    void doGoContinueGame(fw::Ref* node);
    void doRestartGame(fw::Ref* node);
    void doGoNextLevel(fw::Ref* node);
    void doGoBack(fw::Ref* node);
    // The loading screen's preparation of a battle, all steps at once:
    // battle values (fresh unless a snapshot is being continued), the level
    // set-up, the level's map sheet, the enemy pool and the battle's sprite
    // sheets.
    void prepareBattle();
    // Reads the battle saved in the database into the model's restore lists
    // and runningData (SaveOrReadRunUtil::readRunning); true when one was
    // saved.
    bool readSavedBattle();

    // [SECTION] Battle map (UtilMap.cpp; contracts in MapReader.h, MapGrid.h,
    // Placement.h)
    void addKeyPoint(fw::TiledMap* map, fw::Node* layer);
    void setZoomScale();
    void addKeyPointGeneral(const fw::TmxObjectGroup& group);
    void addKeyPointSolider(const fw::TmxObjectGroup& group, fw::Node* layer);
    void addKeyPointResource(const fw::TmxObjectGroup& group, fw::Node* layer);
    void addKeyPointVarnok(const fw::TmxObjectGroup& group, fw::Node* layer);
    void addKeyPointPath(const fw::TmxObjectGroup& group);
    void addKeyPointOther(const fw::TmxObjectGroup& group, fw::Node* layer);
    [[nodiscard]] fw::Point tileCoordForPosition(const fw::Point& position) const;
    [[nodiscard]] fw::Point PostionFromTile(const fw::Point& tile) const;
    // The point whose tile centre is nearest to `position` and closer than
    // MapGrid::kPointReach pixels (the earlier on a tie); `kind` must be 1
    // or 2 but does not filter. Null otherwise.
    [[nodiscard]] PointNode* getPointNode(const fw::Point& position, int kind) const;
    bool canBuildSoliderOnTilePosition(const fw::Point& position);
    bool canBuildResourceOnTilePosition(const fw::Point& position);
    void addPointImage(PointNode* point, fw::Node* layer, int kind);
    void showPointImage(bool show, int kind);
    // The lane an enemy of the attribute walks; `restore` takes the stored
    // lane instead of drawing one.
    [[nodiscard]] SmallPathNode* getSmallPathNode(EnemyAttribute* attribute, bool restore);

    // [SECTION] Waves and units (UtilUnits.cpp; contracts in UnitFactory.h)
    [[nodiscard]] Wave* getCurrentWave() const;
    [[nodiscard]] Wave* getNextWave();
    void addEnemy(fw::Node* layer, int path, TroopNode* troop);
    void addOldEnemy(fw::Node* layer, EnemyAttribute* record);
    void addMySolider(const fw::Point& position, int soldierId, fw::Node* layer);
    void addMyResource(const fw::Point& position, int id, fw::Node* layer);
    // The general placed (a MyGeneral), or null.
    fw::Node* addMyGeneral(fw::Node* layer);
    void addOldMySolder(MySoliderAttribute* record, fw::Node* layer);
    void addOldMyResource(MyResourceAttribute* record, fw::Node* layer);

    // [SECTION] Skills (UtilSkill.cpp)
    // Fires the skill at a map point: effect picture, sound, damage to
    // every enemy strictly within its radius.
    void addOneSkill(const fw::Point& position, MySkillAttribute* skill);

    // [SECTION] Results and leaderboards (UtilResults.cpp)
    [[nodiscard]] static int calculateExprience(int level);
    // At most one level-up, with its diamond reward; stores the general.
    void calculateLevel(MyGeneralAttribute* general);
    // The four leaderboard scores, submitted in order.
    void subRankData();

    // [SECTION] Diamond sync and start counter (UtilSync.cpp)
    // One synchronisation with the game-data service: the pending gain batch
    // (when none is pending, every gain row of the ledger becomes it), the
    // pending spending batch likewise, then the balance request; their
    // answers come back in that order. A batch stays pending until an answer
    // with a figure accepts it and is sent again, as it stands, by every
    // later call. Returns the balance request (alive while it is in flight).
    CCHttpRequest* synchronousData();
    // One signed batch of ledger rows; nothing is sent (null) for none or an
    // empty list. The answer goes to addCallBack / consumerCallBack.
    CCHttpRequest* submitAddRecords(const std::optional<fw::Vector<ConsumerRecords>>& records);
    CCHttpRequest* submitConsumerRecords(const std::optional<fw::Vector<ConsumerRecords>>& records);
    // The balance request; the answer goes to getDiamantCallBack.
    CCHttpRequest* getServerDiamant();
    // Answer handlers (sender: the HTTP client, data: its response). An
    // answer of status 200 that holds a figure sets `diamond` to it and
    // stores the global row; a gain or spending answer also deletes the
    // ledger rows of the batch it answers and clears the pending batch when
    // that is still the one answered. Any other answer changes nothing.
    void getDiamantCallBack(fw::Ref* sender, void* data);
    void addCallBack(fw::Ref* sender, void* data);
    void consumerCallBack(fw::Ref* sender, void* data);
    // Adds one to the stored start count (1 on the first start) and returns
    // the new count.
    int getStartTimes();

    // [SECTION] Fields
    DataModel* model = nullptr;
    CopyData* copyData = nullptr;
    bool dialogPaused = false;  // the clock is stopped by an open battle dialog
    bool buttonPaused = false;  // the clock is stopped by the HUD's pause toggle
    bool menuPaused = false;    // the clock is stopped by the open unit menu

private:
    Util();
    void initField();
    static Util* s_util;
};
