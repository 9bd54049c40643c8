// DataModel: the one object that holds the game's state for the whole run
// of the process -- every record loaded from the game database (or seeded
// from the attributes file), the diamond balance and the player's settings,
// the 15 level slots, and, while a battle runs, the battle's lists, money,
// wave and timers. Screens and battle code reach it through getModel() and
// read and write its fields directly.
//
// [SECTION] Index of the implementation files
//   DataModel.cpp         construction, start-up loading, readers, savers,
//                         lookups, battle preparation, resource recycling
//   DataModelDerived.cpp  effective ("Run") values, worn equipment, bonus
//                         rows, image names, textures and first frames
//   DataModelTexts.cpp    display texts and the description line builders
//   DataModelLedger.cpp   the diamond ledger and the global row
//
// Ownership: lists and record fields hold shared references (fw::Vector,
// fw::RefPtr). `gameLayer` and `hudLayer` are borrowed from the battle
// scene, which sets and clears them (data/BattleLayers.h). Every write of
// `gold` goes through setGold, which tells the gold listeners. `dbUtil` is
// the database singleton, borrowed. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/data/AttrXmlParse.h"
#include "game/data/BattleLayers.h"
#include "game/data/GameTerms.h"
#include "game/records/Records.h"
#include "platform/base/Containers.h"
#include "platform/base/Geometry.h"
#include "platform/base/RefPtr.h"

namespace fw {
class Node;
class Sprite;
}  // namespace fw

class MyDbUtil;

class DataModel {
public:
    // [SECTION] Singleton
    // The singleton; the first call constructs it, sets `dbUtil` to
    // MyDbUtil::getMyDbUtil() and runs init().
    [[nodiscard]] static DataModel* getModel();
    // Whether the singleton exists (never creates it).
    [[nodiscard]] static bool hasModel();
    // Deletes the singleton (application shutdown, tests). Touches neither
    // the database nor the caches; the next getModel() starts afresh.
    static void destroyModel();

    DataModel(const DataModel&) = delete;
    DataModel& operator=(const DataModel&) = delete;
    ~DataModel();

    // The level-slot layout: per level 1..15 the icon's x, y on the
    // level-select map, then the second x, y pair.
    static constexpr int kLevelCount = 15;
    static constexpr int levelPositionArray[kLevelCount][4] = {
        {137, 31, 30, 430},  {30, 210, 210, 430},  {195, 334, 390, 430}, {248, 142, 570, 430},
        {430, 253, 30, 310}, {476, 40, 210, 310},  {574, 171, 390, 310}, {678, 329, 570, 310},
        {739, 40, 30, 190},  {869, 179, 210, 190}, {991, 49, 0, 0},      {1107, 173, 0, 0},
        {973, 327, 0, 0},    {1254, 296, 0, 0},    {1275, 37, 0, 0},
    };
    static constexpr const char* kAttributesFile = "config/attributes.xml";
    static constexpr const char* kInitDiamondReason = "init add diamond ";
    // The first start's gift of diamonds: paid once, when the database is
    // seeded for the first time (not when a damaged one is seeded again).
    static constexpr int kFirstStartGift = 100;

    // [SECTION] Start-up loading
    // Global row, level results, the 15 level slots, initAttrs() (settings
    // tables read or seeded, upgrade to data version 3, database closed,
    // display texts). Runs once, from getModel().
    void init();
    // Reads every settings table (seeding the empty ones from the
    // attributes file), upgrades stored data of another version to version
    // 3, closes the database and replaces the display texts.
    void initAttrs();
    // Drops and re-reads the equipment, soldier, general, skill, mens-skill
    // and bonus-row lists, the enemy types, the money building and the
    // price records.
    void readAllBaseData();
    // Each reader takes the stored rows of its table, or, when the table
    // has none, the attributes file's records and saves each of them. A
    // reader replaces its list rather than appending to it, so running
    // readAllBaseData() again (as the upgrade does) never doubles records.
    void readAllEnemy();
    void readAllEquipment();
    void readAllSkill();
    void readAllSoldier();
    void readAllResource();
    void readAllGeneral();
    // Appends the general's skills (from `mensSkills`, loaded from the
    // database when not loaded) to its skillArray.
    void readGeneralSkill(MyGeneralAttribute* general);
    // Sets the general's worn helmet, cloth, arm and accessory from the
    // stored general-equipment rows.
    void readGeneralEquip(MyGeneralAttribute* general);
    // Appends the item's rows of `equipsAdditions` (loaded from the
    // database when not loaded) to its additions.
    void readEquipmentAdditon(EquipmentBaseAttribute* item);

    // [SECTION] Saving (insert rows; the database stays open)
    // The general, one mens-skill row per skill and one general-equipment
    // row per worn item.
    void saveGeneral(MyGeneralAttribute* general);
    void saveSoldier(MySoliderAttribute* soldier);
    void saveResource(MyResourceAttribute* resource);
    void saveEnemy(EnemyAttribute* enemy);
    void saveSkill(MySkillAttribute* skill);
    // The item and each of its bonus rows (whose owner fields are set to the
    // item's type and id first).
    void saveEquipment(EquipmentBaseAttribute* item);

    // [SECTION] Lookups (linear searches; null when absent; borrowed)
    [[nodiscard]] LevelData* getLevelData(int level) const;
    // That level's result; when missing, a zero result (id = level = the
    // number) is created, stored and appended.
    [[nodiscard]] LevelResultData* getLevelResuleData(int level);
    [[nodiscard]] MySoliderAttribute* getMySoliderAttribute(int id) const;
    [[nodiscard]] MyGeneralAttribute* getMyGeneralAttribute(int id) const;
    [[nodiscard]] MySoliderAttribute* getSelectMySoliderAttribute(int id) const;
    [[nodiscard]] EnemyAttribute* getEnemyAttribute(int id) const;
    [[nodiscard]] MySkillAttribute* getSkillAttributeData(int id) const;
    // In helmets (1), cloths (2), arms (3) or accessories (4).
    [[nodiscard]] EquipmentBaseAttribute* getEquipmentData(int id, int type) const;

    // [SECTION] Battle preparation and end
    // Loads `currentLevelAttr` from the current level's file; false (the
    // previous value kept) when it cannot be parsed.
    [[nodiscard]] bool parseCurrentLevel();
    // Resets the battle fields, parses the level and sets the money, wave
    // and troop state for a new battle or the one in `runningData`.
    void initCurrentLevel();
    // Groups the wave's troops, in order, by enemy type id into
    // `remainTroops` (emptied first). A null wave leaves it empty.
    void initRemainTroopDict(Wave* wave);
    // Fills an empty enemy pool: for enemy type ids 1..7, 35, 20, 20, 20,
    // 5, 20, 5 idle enemies at (-100, -100) (ids without a type skipped). A
    // pool that holds enemies is left alone. (Defined with the battle's
    // units, which the data layer does not know.)
    void initEnemyPool();
    // The first pooled enemy of the type that is finished (state 100) and
    // idle (inPool 1), reset to state 0 without target or removal mark; a
    // new one added to the pool when there is none. Null for a type id
    // without an enemy type.
    [[nodiscard]] fw::Node* getOneEnemyFromPool(int typeId);
    // Unloads the battle's textures and map sheets and empties
    // `mapDecorations`.
    void recycleGameResource();

    // [SECTION] Derived attributes
    void copyGeneralAtt(MyGeneralAttribute* g);
    void copySoliderAtt(MySoliderAttribute* s);
    void copyResourseAtt(MyResourceAttribute* r);
    void copyEnemyAtt(EnemyAttribute* e);
    void copySkillAtt(MySkillAttribute* k);
    // Adds the worn items' damage, range, attack speed and leadership.
    void addGeneralEquipAtt(MyGeneralAttribute* g);
    // copyGeneralAtt then addGeneralEquipAtt.
    void calcuGeneral(MyGeneralAttribute* g);
    // Applies the bonus rows of every worn item (arm, accessory, cloth,
    // helmet): those on soldiers and skills when `other` is false, those on
    // money, experience and diamonds when it is true.
    void addEquipAttAddition(MyGeneralAttribute* g, bool other);
    void addOtherEquipAtt(MyGeneralAttribute* g) { addEquipAttAddition(g, true); }
    // Applies one bonus row (attributId 1..8; others have no effect).
    void addEquipsAddition(EquipsAddition* row, bool other);
    // Battle preparation: effective values and textures of every record the
    // battle uses; the general's soldier and skill bonuses for a new battle
    // (`fresh`) and a resumed one alike.
    void calcuAttriData(bool fresh);
    // `load` false: build the record's image names; true: load its
    // textures and first frames through the texture cache.
    void initGeneralAttrInner(MyGeneralAttribute* g, bool load);
    void initSoliderAttrInner(MySoliderAttribute* s, bool load);
    void initResourceAttrInner(MyResourceAttribute* r, bool load);
    void initEnemyAttrInner(EnemyAttribute* e, bool load);
    void initSkillAttrInner(MySkillAttribute* k, bool load);

    // [SECTION] Display texts and descriptions
    // name / description = base64 of the string table's "<key>-name" /
    // "<key>-des" (for equipment the key without its last 4 characters).
    template <class P>
    void updatePeopleAttr(const fw::Vector<P>& list) {
        for (P* person : list) updatePeopleText(person);
    }
    template <class K>
    void updateEquipAttr(const std::optional<fw::Vector<K>>& list) {
        if (!list) return;
        for (K* item : *list) updateEquipText(item);
    }
    void updatePeopleText(PeopleAttribute* person);
    void updateEquipText(EquipmentBaseAttribute* item);
    // Description lines of the choose, equipment and shop screens; none
    // for a null record (or when no line is left).
    [[nodiscard]] std::optional<fw::Vector<AttrMessage>> makeSoliderMessage(MySoliderAttribute* s);
    // Runs calcuGeneral(g) first.
    [[nodiscard]] std::optional<fw::Vector<AttrMessage>> makeGeneryMessage(MyGeneralAttribute* g);
    // `type` is the item's type as the screens pass it; the lines do not
    // depend on it.
    [[nodiscard]] std::optional<fw::Vector<AttrMessage>> makeEquipmentMessage(EquipmentBaseAttribute* item,
                                                                              int type);
    // A header line, then one line per bonus row; none when no bonus line
    // is left.
    [[nodiscard]] std::optional<fw::Vector<AttrMessage>> makeAddtionMessage(
        const std::optional<fw::Vector<EquipsAddition>>& additions);

    // [SECTION] Diamond ledger
    // Adds to the balance, records a gain row and stores the global row.
    // False, a warn line (tag "LEDGER") and nothing changed for an amount
    // of 0 or less or one that would carry the balance past INT_MAX.
    bool addSomeDiamond(int amount, const std::string& reason);
    // Spends from the balance: false and nothing changed when the balance
    // is below `amount` or the amount is 0 or less (that one with a warn
    // line); else the balance drops, a spending row is recorded and the
    // global row stored.
    [[nodiscard]] bool consumption(int amount, const std::string& reason);
    // Copies diamond, musicSwitch, soundSwitch and passedHurdle into
    // `globleData` and stores the global row (which closes the database).
    void updateGlob();

    // [SECTION] Fields, in declaration order
    bool isDialogShowing = false;                  // a battle dialog is being opened or shown
    bool isLevelOver = false;                      // the level has ended; the level-end dialog is due
    bool isLevelEndShown = false;                  // the level-end dialog was raised for this end
    bool isHudTouching = false;                    // a touch began on a HUD control
    int language = 0;                              // 0 English, 1 Chinese
    BattleMapLayer* gameLayer = nullptr;           // borrowed from the battle scene
    BattleHudLayer* hudLayer = nullptr;            // borrowed from the battle scene
    fw::Vector<fw::Node> myActors;                 // player units on the map
    fw::Vector<fw::Node> enemies;                  // enemies on the map
    fw::Vector<fw::Node> deadActors;               // units waiting to be removed
    fw::RefPtr<fw::Sprite> pointerSprite;          // placement marker while dragging
    fw::Vector<EnemyAttribute> runEnemies;         // read back from the snapshot
    fw::Vector<MySoliderAttribute> runSoldiers;    // placed soldiers read back
    fw::Vector<MyResourceAttribute> runResources;  // placed money buildings read back
    std::optional<fw::Vector<TroopNode>> runNotOutEnemies;       // spawn progress of the saved wave
    std::vector<std::string> mapDecorations;                     // textures of decorative map objects
    fw::Vector<fw::Node> enemyPool;                              // idle enemies for reuse
    std::optional<fw::Vector<ConsumerRecords>> addRecords;       // gains waiting for upload
    std::optional<fw::Vector<ConsumerRecords>> consumerRecords;  // spendings waiting for upload
    float addDiamond = 0;     // equipment bonus to diamonds earned in this battle
    float addExperience = 0;  // equipment bonus to experience earned in this battle
    int killSoldierNum = 0;   // player units lost in this battle
    std::optional<fw::Vector<EquipmentClothAttribute>> cloths;
    std::optional<fw::Vector<EquipmentArmAttribute>> arms;
    std::optional<fw::Vector<EquipmentHelmetAttribute>> helmets;
    std::optional<fw::Vector<EquipmentAccessoryAttribute>> accessories;
    fw::Vector<MySoliderAttribute> soldiers;
    fw::Vector<MySoliderAttribute> selectSoldiers;  // chosen for the battle
    fw::Vector<MyGeneralAttribute> generals;
    std::optional<fw::Vector<MySkillAttribute>> skills;
    std::optional<fw::Vector<MensSkill>> mensSkills;
    std::optional<fw::Vector<EquipsAddition>> equipsAdditions;
    fw::RefPtr<MyGeneralAttribute> selectGeneral;  // chosen for the battle
    fw::RefPtr<MyResourceAttribute> resourceAttr;  // the money building
    fw::RefPtr<ProtectionAttribute> protectionAttr;
    fw::RefPtr<RepairAttribute> repairAttr;
    fw::RefPtr<SellAttribute> sellAttr;
    std::optional<GlobleData> globleData;  // copy of the stored global row
    fw::Vector<EnemyAttribute> enemyAttrs;
    fw::Size scale;                // window / (800, 480), per axis
    float minScale = 0;            // the smaller axis of scale
    fw::Size winSize;              // window size in points
    fw::Size mapSize;              // battle map size in tiles
    fw::Size tileSize;             // battle tile size in points
    fw::Vector<LevelData> levels;  // the 15 level slots
    fw::RefPtr<LevelAttribute> currentLevelAttr;
    int currentLevel = 0;  // 1..15
    int difficulty = 2;    // 1 easy, 2 middle, 3 hard
    fw::RefPtr<Wave> currentWave;
    std::map<int, fw::Vector<TroopNode>> remainTroops;  // enemy type id -> the wave's troops
    int gold = 0;                                       // battle money (written through setGold)
    int diamond = 0;                                    // diamond balance
    int passedHurdle = 0;                               // highest level passed
    fw::Point generalPoint;                             // tile of the general's placement point
    fw::Vector<fw::Ref> pointNodes;                     // placement points of the map (PointNode)
    fw::Vector<fw::Sprite> pointImages;
    fw::IntMap<fw::Ref> bigPaths;              // path id -> main path (BigPathNode)
    fw::Point hudOffset;                       // lift of a unit dragged from the HUD
    int zoomStep = 0;                          // -3..3
    float zoomScale = 0;                       // base scale of the map
    int gameSpeed = 1;                         // 1, 2 or 3
    float troopIconWidth = 0;                  // 0 = not measured
    int soundSwitch = 1;                       // 1 = sound effects on
    int gameState = 0;                         // battle: 1 running, 2 paused
    MyDbUtil* dbUtil = nullptr;                // the database singleton, borrowed
    int fromTag = kSceneMenu;                  // control that opened the equipment or shop screen
    int sceneType = kSceneMenu;                // current screen (SceneType)
    int equipFromTag = kSceneMenu;             // entry tag kept for the equipment screen
    fw::RefPtr<LevelRunningData> runningData;  // snapshot header while resuming
    std::optional<fw::Vector<LevelResultData>> levelResults;
    float battleTime = 0;                // seconds of battle so far
    float battleTimeCounted = 0;         // of battleTime, seconds already added to the level's time
    float moneyRegenElapsed = 0;         // battle seconds since the last money regeneration tick
    fw::RefPtr<AttrXmlParse> attrParse;  // the attributes file, parsed on first need

    static int musicSwitch;  // 1 = background music on

    // [SECTION] Battle money
    // Sets `gold` and then calls every gold listener with it, in the order
    // they were added. A listener must not add or remove listeners.
    void setGold(int value);
    // setGold(gold + delta), the sum saturated at the int range (a battle
    // never overflows its money, whatever it started from).
    void addGold(long long delta);
    // Adds a listener of gold changes; the returned handle (never 0) removes
    // it. A listener that reaches a layer must be removed before the layer
    // goes away.
    [[nodiscard]] int addGoldListener(std::function<void(int gold)> listener);
    // Removes the listener of that handle; nothing for 0 or an unknown one.
    void removeGoldListener(int handle);

    // The parsed attributes file (parsed on the first call); null when it
    // cannot be read, which is tried once per model and told to the player
    // in a message box (nothing is then seeded from it).
    [[nodiscard]] AttrXmlParse* getAttrParse();

private:
    DataModel();
    void loadGlobleRow();
    // The highest level with a stored victory (stars or the crown), 0 when none.
    [[nodiscard]] int passedByResults();
    void sanitizeLevelResults();
    void buildLevelSlots();
    void upgradeStoredData(int storedVersion);
    void addSoldierBonus(EquipsAddition* row, int attributId, float value);
    void recordLedgerRow(bool gain, int amount, const std::string& reason);
    void appendDescriptionRow(fw::Vector<AttrMessage>& lines, const std::string& text, bool nameRow);

    bool attrParseFailed_ = false;  // the attributes file could not be read
    std::vector<std::pair<int, std::function<void(int)>>> goldListeners_;  // handle, listener
    int lastGoldListener_ = 0;                                             // the last handle given

    static DataModel* s_model;
};
