/*
 * Builds the game's in-memory data at the first getModel call and prepares each battle from it.
 * Start-up runs in one database transaction: the global row and level results come first, then the
 * tables, where one missing from the database is filled from the attributes file and stored for
 * later starts. Skills and equipment are loaded before the generals, because generals hold links
 * to both. A data version other than the current one then has the general, soldier and equipment
 * tables rewritten and everything read again. For a battle, initCurrentLevel parses the level and
 * either starts it fresh or continues it from runningData.
 */
#include "game/data/DataModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <utility>

#include "game/data/GameTerms.h"
#include "game/data/InternationalName.h"
#include "game/data/LevelXmlParse.h"
#include "game/persistence/MyDbUtil.h"
#include "platform/app/Application.h"
#include "platform/app/Director.h"
#include "platform/base/Log.h"
#include "platform/scene/Node.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/scene/TextureCache.h"

// [SECTION] Index
//   Singleton and construction
//   Start-up loading
//   Data version upgrade
//   Per-table readers
//   Links: skills, worn equipment, bonus rows
//   Saving
//   Lookups
//   Battle preparation and end

namespace {
constexpr const char* kTag = "MODEL";
constexpr float kHudLift = 100;
// Replaces the file's run time when the money building is first stored; readAllResource also
// copies it to attrackEffectTime.
constexpr float kSeededResourceRunTime = 0.25f;

// The new list holds the same records as the old one, so a change made through either list shows
// in both. It serves to gather lists of derived items in one list of their base type.
template <class T, class U>
fw::Vector<T> copyOf(const fw::Vector<U>& list) {
    fw::Vector<T> out;
    for (U* item : list) out.pushBack(item);
    return out;
}

// Linear search; with duplicate ids the first one in list order wins, and null means no match.
template <class T>
T* findById(const fw::Vector<T>& list, int id) {
    for (T* item : list) {
        if (item->id == id) return item;
    }
    return nullptr;
}
}  // namespace

// [SECTION] Singleton and construction

DataModel* DataModel::s_model = nullptr;
int DataModel::musicSwitch = 1;

// s_model is set before init runs, so code reached from init that asks for the model gets this
// instance instead of starting a second one. dbUtil must be set before init too, which begins by
// opening a transaction.
DataModel* DataModel::getModel() {
    if (!s_model) {
        s_model = new DataModel();
        s_model->dbUtil = MyDbUtil::getMyDbUtil();
        s_model->init();
    }
    return s_model;
}

bool DataModel::hasModel() {
    return s_model != nullptr;
}

// The next getModel call builds a new model and loads everything from the database again.
void DataModel::destroyModel() {
    delete s_model;
    s_model = nullptr;
}

// Sets what can be known without the database. The director must already have its window size,
// since the scales and the HUD offset derive from it; loadGlobleRow later replaces soundSwitch
// with the stored value.
DataModel::DataModel() {
    winSize = fw::Director::getInstance()->getWinSize();
    scale = fw::Size(winSize.width / kDesignWidth, winSize.height / kDesignHeight);
    minScale = std::min(scale.width, scale.height);
    hudOffset = fw::Point(0, kHudLift * scale.height);
    language = platformLanguageCode();
    difficulty = 2;
    gameSpeed = 1;
    soundSwitch = 1;
    sceneType = fromTag = equipFromTag = kSceneMenu;
}

DataModel::~DataModel() = default;

// [SECTION] Battle money

void DataModel::setGold(int value) {
    gold = value;
    // Listeners get the member and not the parameter, so if one of them sets the gold itself,
    // those after it see the newest amount.
    for (std::size_t i = 0; i < goldListeners_.size(); ++i) goldListeners_[i].second(gold);
}

// The result saturates at the int limits instead of wrapping: 2,000,000,000 plus 500,000,000 gives
// 2,147,483,647. There is no floor at zero, so 100 plus -300 gives -200.
void DataModel::addGold(long long delta) {
    constexpr long long kLow = std::numeric_limits<int>::min(), kHigh = std::numeric_limits<int>::max();
    // The delta bounded first, so that the sum itself cannot overflow.
    const long long sum = static_cast<long long>(gold) + std::clamp(delta, 2 * kLow, 2 * kHigh);
    setGold(static_cast<int>(std::clamp(sum, kLow, kHigh)));
}

// Returns the handle that removeGoldListener needs, or 0 for an empty function, which would throw
// when called. The listener is not called on registration, so the caller has to read the current
// gold itself.
int DataModel::addGoldListener(std::function<void(int gold)> listener) {
    if (!listener) return 0;
    lastGoldListener_ += 1;
    goldListeners_.emplace_back(lastGoldListener_, std::move(listener));
    return lastGoldListener_;
}

void DataModel::removeGoldListener(int handle) {
    std::erase_if(goldListeners_, [handle](const auto& entry) { return entry.first == handle; });
}

// Parses the file at the first call that needs it and remembers the outcome either way. After a
// failure further calls return null without a new attempt or a second message box, so callers have
// to handle null.
AttrXmlParse* DataModel::getAttrParse() {
    if (!attrParse && !attrParseFailed_) {
        attrParse = AttrXmlParse::parserWithFile(kAttributesFile);
        if (!attrParse) {
            // Seeding from nothing would store empty or all-zero tables that
            // no later start replaces; the tables wait for a start that can
            // read the file, and the player is told why units are missing.
            attrParseFailed_ = true;
            FW_LOGW(kTag, "attributes file '%s' cannot be read; nothing is seeded from it", kAttributesFile);
            fw::Application::messageBox(
                "The game data (config/attributes.xml) cannot be read. Units, items and prices that are not "
                "saved yet are missing; they are set up at the next start that can read it.",
                "Game data missing");
        }
    }
    return attrParse.get();
}

// [SECTION] Start-up loading

void DataModel::init() {
    // One transaction around the whole start: a first start pays one journal
    // sync for its seeding, and a start cut short leaves the database as it
    // was instead of half-seeded tables that would never be seeded again.
    dbUtil->beginTransaction();
    loadGlobleRow();
    std::optional<fw::Vector<LevelResultData>> stored = dbUtil->getEndLevelInfo();
    levelResults = stored ? std::move(*stored) : fw::Vector<LevelResultData>();
    // Has to run before buildLevelSlots, whose lookups create and store a blank result for each
    // level they do not find in this list.
    sanitizeLevelResults();
    buildLevelSlots();
    // Commits the transaction opened above and closes the database, so the steps that write rows
    // come before it.
    initAttrs();
}

// Stored level results come from a file the player can reach: a row for a
// level outside 1..15 is dropped, stars, crowns and times out of range are
// clamped, each with a log line.
void DataModel::sanitizeLevelResults() {
    if (!levelResults) return;
    fw::Vector<LevelResultData> kept;
    for (LevelResultData* result : *levelResults) {
        if (result->level < 1 || result->level > kLevelCount) {
            FW_LOGW(kTag, "stored result for level %d is outside 1..%d; ignored", result->level, kLevelCount);
            continue;
        }
        const int star = std::clamp(result->star, 0, 3);
        const int crown = std::clamp(result->crown, 0, 1);
        // Infinite, NaN and negative times all become 0. A plain clamp would let NaN through,
        // because comparisons with NaN are false.
        const float time = std::isfinite(result->time) && result->time > 0 ? result->time : 0.0f;
        if (star != result->star || crown != result->crown || time != result->time) {
            FW_LOGW(kTag, "stored result for level %d out of range (star %d, crown %d); clamped",
                    result->level, result->star, result->crown);
            // Corrects the record in memory; the stored row is not rewritten here.
            result->star = star;
            result->crown = crown;
            result->time = time;
        }
        kept.pushBack(result);
    }
    *levelResults = std::move(kept);
}

void DataModel::loadGlobleRow() {
    std::optional<GlobleData> row = dbUtil->getGloble();
    if (!row && dbUtil->seededBefore()) {
        // The row is gone from a database seeded before (damaged, salvaged
        // without it): the first-start gift was paid then and is not paid
        // again. The balance comes back with the next ledger sync; the
        // levels passed are those whose results survived.
        row = GlobleData{1, 1, 0, passedByResults()};
        dbUtil->reseedGloble(*row);
        FW_LOGW(kTag, "the global row of a database seeded before is set up again without the first-start gift");
    } else if (!row) {
        row = GlobleData{1, 1, kFirstStartGift, 0};
        dbUtil->insertGloble(*row);
        globleData = row;
        // The assignments after the branches set diamond from the row again, so the gift counts
        // once in memory: the balance ends at kFirstStartGift, whatever this call did to it.
        addSomeDiamond(kFirstStartGift, kInitDiamondReason);
    }
    globleData = row;
    diamond = row->diamond;
    // The member is limited to the existing levels, while globleData keeps the number as stored.
    passedHurdle = std::clamp(row->passedHurdle, 0, kLevelCount);
    if (passedHurdle != row->passedHurdle)
        FW_LOGW(kTag, "stored highest level passed %d is outside 0..%d; clamped", row->passedHurdle,
                kLevelCount);
    musicSwitch = row->music;
    soundSwitch = row->sound;
}

// Queries the database itself because loadGlobleRow runs before init has filled levelResults, and
// for the same reason checks the level range itself. The highest level with a star or a crown
// counts, gaps or not: results for levels 1 and 5 give 5, and a blank row for level 6 changes
// nothing.
int DataModel::passedByResults() {
    int passed = 0;
    if (std::optional<fw::Vector<LevelResultData>> stored = dbUtil->getEndLevelInfo()) {
        for (const LevelResultData* r : *stored) {
            if (r->level >= 1 && r->level <= kLevelCount && (r->star > 0 || r->crown > 0))
                passed = std::max(passed, r->level);
        }
    }
    return passed;
}

void DataModel::buildLevelSlots() {
    levels.clear();
    for (int n = 1; n <= kLevelCount; ++n) {
        LevelData* slot = LevelData::create();
        char name[32] = {};
        std::snprintf(name, sizeof name, "config/level%d.xml", n);
        slot->fileName = name;
        slot->level = n;
        // Level numbers start at 1 and table rows at 0. The first two numbers of a row place the
        // icon, the last two the extra position.
        const int* row = levelPositionArray[n - 1];
        slot->iconPosition = {row[0], row[1]};
        slot->extraPosition = {row[2], row[3]};
        // Shares the record with levelResults, so a change to the result shows in the slot as
        // well. A level without a result gets a blank one stored here.
        slot->result = getLevelResuleData(n);
        levels.pushBack(slot);
    }
}

void DataModel::initAttrs() {
    readAllBaseData();
    const int version = dbUtil->getSqlVersion();
    // Any difference triggers the upgrade, a higher stored number included.
    if (version != MyDbUtil::kCurrentVersion) upgradeStoredData(version);
    dbUtil->commitTransaction();
    dbUtil->closeDb();
    // These passes wait until reading and upgrading are over, because the upgrade replaces the
    // lists and they must work on the final records.
    updatePeopleAttr(soldiers);
    updatePeopleAttr(generals);
    updateEquipAttr(cloths);
    updateEquipAttr(arms);
    updateEquipAttr(helmets);
    updateEquipAttr(accessories);
}

// Can run twice in one start, the second time at the end of an upgrade, so it first empties what
// an earlier run left. Resetting mensSkills and equipsAdditions to none matters most: the link
// readers query the database again just when they find none.
void DataModel::readAllBaseData() {
    cloths.reset();
    arms.reset();
    helmets.reset();
    accessories.reset();
    soldiers.clear();
    selectSoldiers.clear();
    generals.clear();
    skills.reset();
    mensSkills.reset();
    equipsAdditions.reset();

    // The order matters: generals look up their skills and worn items in the lists loaded before
    // them, and would end up without them if read earlier.
    readAllEnemy();
    readAllEquipment();
    readAllSkill();
    readAllSoldier();
    readAllResource();
    readAllGeneral();

    if (std::optional<OtherData> other = dbUtil->getOther()) {
        repairAttr = RepairAttribute::create();
        repairAttr->coin = other->repairRate;
        sellAttr = SellAttribute::create();
        sellAttr->rate = other->sellRate;
        protectionAttr = ProtectionAttribute::create();
        // The price is a float in the row and an int in the record, so a fraction is cut off: 12.5
        // becomes 12.
        protectionAttr->coin = static_cast<int>(other->proPrice);
        protectionAttr->time = other->proTime;
        protectionAttr->rate = other->proRate;
        return;
    }
    AttrXmlParse* file = getAttrParse();
    repairAttr = file ? file->getRepair() : nullptr;
    sellAttr = file ? file->getSell() : nullptr;
    protectionAttr = file ? file->getProtection() : nullptr;
    // Nothing is stored without the file, which leaves the row to be seeded by a later start.
    if (!file) return;
    // An element the file lacks is stored as zeros. The member stays null for now, but once the
    // row is read back it becomes a record holding zeros.
    OtherData row;
    row.repairRate = repairAttr ? repairAttr->coin : 0;
    row.sellRate = sellAttr ? sellAttr->rate : 0;
    row.proTime = protectionAttr ? protectionAttr->time : 0;
    row.proRate = protectionAttr ? protectionAttr->rate : 0;
    row.proPrice = protectionAttr ? static_cast<float>(protectionAttr->coin) : 0;
    dbUtil->insertOther(row);
}

// [SECTION] Data version upgrade

void DataModel::upgradeStoredData(int storedVersion) {
    AttrXmlParse* file = getAttrParse();
    if (!file) {
        // Rewriting the tables without the factory data would drop every
        // soldier type and item; the upgrade waits for a start that has it.
        FW_LOGD(kTag, "data version %d not upgraded: '%s' cannot be read", storedVersion, kAttributesFile);
        return;
    }
    dbUtil->clearAllRunning();
    // Needed while the generals are linked again below, where a skill id the file does not have is
    // left out. The skill table itself is not rewritten, and the final readAllBaseData loads it
    // again.
    skills = file->getSkills();

    // Generals as stored; soldiers and equipment from the file with the
    // stored price of the same record carried over.
    std::optional<fw::Vector<MyGeneralAttribute>> storedGenerals = dbUtil->getGeneral();
    // Prices are collected before the deletes below remove their rows. If soldier 3 costs 500 in
    // the file but is stored with 0, it is saved again with 0; a soldier new in the file keeps the
    // file's price.
    std::map<int, int> soldierPrices;
    if (std::optional<fw::Vector<MySoliderAttribute>> stored = dbUtil->getSolider()) {
        for (const MySoliderAttribute* s : *stored) soldierPrices[s->id] = s->unlockValue;
    }
    // Items are matched by type and id: ids repeat across the four kinds,
    // and matching by id alone would hand a weapon the price of the helmet
    // that happens to share its id.
    std::map<std::pair<int, int>, int> itemPrices;  // (type, id) -> unlockValue
    if (std::optional<fw::Vector<EquipmentBaseAttribute>> stored = dbUtil->getEquip()) {
        for (const EquipmentBaseAttribute* e : *stored) itemPrices[{e->type, e->id}] = e->unlockValue;
    }
    // The list is a copy but its records are the parser's own, so the prices set below also change
    // what the parser returns later.
    fw::Vector<MySoliderAttribute> newSoldiers = file->getSoldiers();
    fw::Vector<EquipmentBaseAttribute> newItems = copyOf<EquipmentBaseAttribute>(file->getAccessories());
    for (EquipmentBaseAttribute* e : file->getArms()) newItems.pushBack(e);
    for (EquipmentBaseAttribute* e : file->getCloths()) newItems.pushBack(e);
    for (EquipmentBaseAttribute* e : file->getHelmets()) newItems.pushBack(e);
    for (MySoliderAttribute* s : newSoldiers) {
        if (auto it = soldierPrices.find(s->id); it != soldierPrices.end()) s->unlockValue = it->second;
    }
    for (EquipmentBaseAttribute* e : newItems) {
        if (auto it = itemPrices.find({e->type, e->id}); it != itemPrices.end()) e->unlockValue = it->second;
    }

    // From here on the old rows exist only in storedGenerals and the price maps, so anything else
    // worth keeping has to be read above this point.
    dbUtil->deleteGeneral();
    dbUtil->deleteMensSkill();
    dbUtil->deleteSolider();
    dbUtil->deleteEquip();
    dbUtil->deleteEquipsAddition();

    // The links read earlier in this start must go first; otherwise readGeneralSkill would use
    // them and saveGeneral would write the old links back into the emptied table.
    mensSkills.reset();
    if (file->getMensSkills()) mensSkills = *file->getMensSkills();
    if (storedGenerals) {
        for (MyGeneralAttribute* g : *storedGenerals) {
            readGeneralSkill(g);
            saveGeneral(g);
        }
    }
    for (MySoliderAttribute* s : newSoldiers) saveSoldier(s);
    for (EquipmentBaseAttribute* e : newItems) saveEquipment(e);
    // Version 0 stands for a database without a version row, which needs an insert; an update
    // would find nothing to change.
    if (storedVersion == 0) {
        dbUtil->insertSqlVersion(MyDbUtil::kCurrentVersion);
    } else {
        dbUtil->updateSqlVersion(MyDbUtil::kCurrentVersion);
    }
    // Replaces the mix of earlier lists and file records with what is now stored, linked and
    // initialised like on a normal start.
    readAllBaseData();
}

// [SECTION] Per-table readers

void DataModel::readAllEnemy() {
    // No value from the database is the signal to seed, here and in the readers below. Without the
    // file the list is empty and nothing is saved, so the signal is still there at the next start.
    if (std::optional<fw::Vector<EnemyAttribute>> stored = dbUtil->getEnemy()) {
        enemyAttrs = std::move(*stored);
    } else {
        AttrXmlParse* file = getAttrParse();
        enemyAttrs = file ? file->getEnemies() : fw::Vector<EnemyAttribute>();
        for (EnemyAttribute* e : enemyAttrs) saveEnemy(e);
    }
    // Comes after the save, so the table receives the records as read, and stored and freshly
    // seeded enemies go through the same step.
    for (EnemyAttribute* e : enemyAttrs) initEnemyAttrInner(e, false);
}

void DataModel::readAllEquipment() {
    // The four lists exist from here on even if nothing can be read, so later code finds an empty
    // list instead of none.
    cloths.emplace();
    arms.emplace();
    helmets.emplace();
    accessories.emplace();
    if (std::optional<fw::Vector<EquipmentBaseAttribute>> stored = dbUtil->getEquip()) {
        for (EquipmentBaseAttribute* item : *stored) {
            // Bonus rows are separate in the database and must be attached here. Items from the
            // file already carry theirs, so the seeding path below has no such step.
            readEquipmentAdditon(item);
            if (auto* h = dynamic_cast<EquipmentHelmetAttribute*>(item)) {
                helmets->pushBack(h);
            } else if (auto* c = dynamic_cast<EquipmentClothAttribute*>(item)) {
                cloths->pushBack(c);
            } else if (auto* a = dynamic_cast<EquipmentArmAttribute*>(item)) {
                arms->pushBack(a);
            } else if (auto* j = dynamic_cast<EquipmentAccessoryAttribute*>(item)) {
                accessories->pushBack(j);
            } else {
                FW_LOGD(kTag, "stored item %d has type %d, not 1..4; left out", item->id, item->type);
            }
        }
        return;
    }
    AttrXmlParse* file = getAttrParse();
    if (!file) return;
    *helmets = file->getHelmets();
    *accessories = file->getAccessories();
    *arms = file->getArms();
    *cloths = file->getCloths();
    for (EquipmentBaseAttribute* e : *helmets) saveEquipment(e);
    for (EquipmentBaseAttribute* e : *accessories) saveEquipment(e);
    for (EquipmentBaseAttribute* e : *arms) saveEquipment(e);
    for (EquipmentBaseAttribute* e : *cloths) saveEquipment(e);
}

void DataModel::readAllSkill() {
    if (std::optional<fw::Vector<MySkillAttribute>> stored = dbUtil->getSkill()) {
        skills = std::move(*stored);
    } else {
        AttrXmlParse* file = getAttrParse();
        // An empty list instead of none, because the loops below dereference skills
        // unconditionally.
        skills = file ? file->getSkills() : fw::Vector<MySkillAttribute>();
        for (MySkillAttribute* k : *skills) saveSkill(k);
    }
    for (MySkillAttribute* k : *skills) initSkillAttrInner(k, false);
}

void DataModel::readAllSoldier() {
    if (std::optional<fw::Vector<MySoliderAttribute>> stored = dbUtil->getSolider()) {
        soldiers = std::move(*stored);
    } else {
        AttrXmlParse* file = getAttrParse();
        soldiers = file ? file->getSoldiers() : fw::Vector<MySoliderAttribute>();
        for (MySoliderAttribute* s : soldiers) saveSoldier(s);
    }
    for (MySoliderAttribute* s : soldiers) initSoliderAttrInner(s, false);
}

void DataModel::readAllResource() {
    if (std::optional<fw::Vector<MyResourceAttribute>> stored = dbUtil->getResource()) {
        // One record is expected, so any further rows are ignored. Taking the front relies on the
        // reader giving no value, rather than an empty list, when there are no rows.
        resourceAttr = stored->front();
    } else {
        AttrXmlParse* file = getAttrParse();
        resourceAttr = file ? file->getResource() : nullptr;
        if (resourceAttr) {
            // Set before saving, so that later starts read the same run time from the table.
            resourceAttr->runTime = kSeededResourceRunTime;
            saveResource(resourceAttr);
        }
    }
    if (!resourceAttr) return;
    // Done on both paths and before the initialising step, so a stored and a seeded building start
    // with equal times.
    resourceAttr->attrackEffectTime = resourceAttr->runTime;
    initResourceAttrInner(resourceAttr, false);
}

void DataModel::readAllGeneral() {
    if (std::optional<fw::Vector<MyGeneralAttribute>> stored = dbUtil->getGeneral()) {
        generals = std::move(*stored);
    } else {
        AttrXmlParse* file = getAttrParse();
        // On a seeding start the links come from the file, in place of any set earlier.
        // saveGeneral then writes a general's links together with its row.
        mensSkills.reset();
        if (file && file->getMensSkills()) mensSkills = *file->getMensSkills();
        generals = file ? file->getGenerals() : fw::Vector<MyGeneralAttribute>();
        for (MyGeneralAttribute* g : generals) {
            readGeneralSkill(g);
            saveGeneral(g);
        }
    }
    for (MyGeneralAttribute* g : generals) {
        // A general seeded just now has read its skills already.
        if (!g->skillArray) readGeneralSkill(g);
        readGeneralEquip(g);
        initGeneralAttrInner(g, false);
    }
}

// [SECTION] Links: skills, worn equipment, bonus rows

void DataModel::readGeneralSkill(MyGeneralAttribute* general) {
    // Appends to the general's list, so a second call for the same general would double its
    // skills; readAllGeneral checks skillArray for that reason.
    if (!general) return;
    if (!mensSkills) mensSkills = dbUtil->getMensSkill();
    // Created even when no row matches, so an empty list means that the links were read and none
    // exist.
    if (!general->skillArray) general->skillArray.emplace();
    if (!mensSkills) return;
    for (const MensSkill* row : *mensSkills) {
        // Type 1 marks the rows that belong to generals; saveGeneral writes the same number.
        if (row->skillTypeId != 1 || row->peopleId != general->id) continue;
        if (MySkillAttribute* skill = getSkillAttributeData(row->skillId))
            general->skillArray->pushBack(skill);
    }
}

void DataModel::readGeneralEquip(MyGeneralAttribute* general) {
    if (!general) return;
    std::optional<fw::Vector<GeneralsEquip>> rows = dbUtil->getGeneralsEquip();
    if (!rows) return;
    // Ordered so that the type number minus 1 is the index: a row with equiptypeid 3 fills the
    // third slot, arm. The range check below keeps the index within these four.
    fw::RefPtr<EquipmentBaseAttribute> MyGeneralAttribute::*slots[] = {
        &MyGeneralAttribute::helmet, &MyGeneralAttribute::cloth, &MyGeneralAttribute::arm,
        &MyGeneralAttribute::accessory};
    for (const GeneralsEquip* row : *rows) {
        if (row->generalid != general->id || row->equiptypeid < 1 || row->equiptypeid > 4) continue;
        // An item that no longer exists leaves the slot null, and with two rows for one slot the
        // later one wins.
        general->*slots[row->equiptypeid - 1] = getEquipmentData(row->equipid, row->equiptypeid);
    }
}

// Loads the rows once and reuses them for later items. Type and id must both match. An item
// without bonus rows keeps additions at none, and a second call for the same item would attach its
// rows twice.
void DataModel::readEquipmentAdditon(EquipmentBaseAttribute* item) {
    if (!item) return;
    if (!equipsAdditions) equipsAdditions = dbUtil->getEquipsAddition();
    if (!equipsAdditions) return;
    for (EquipsAddition* row : *equipsAdditions) {
        if (row->equiptypeid != item->type || row->equiptid != item->id) continue;
        if (!item->additions) item->additions.emplace();
        item->additions->pushBack(row);
    }
}

// [SECTION] Saving

void DataModel::saveGeneral(MyGeneralAttribute* general) {
    if (!general) return;
    dbUtil->insertGeneral(general);
    if (general->skillArray) {
        for (const MySkillAttribute* skill : *general->skillArray)
            dbUtil->insertMensSkill(1, general->id, skill->id);
    }
    // Raw pointers let one loop handle all four slots; empty slots write no row.
    for (const EquipmentBaseAttribute* item :
         {general->accessory.get(), general->arm.get(), general->cloth.get(), general->helmet.get()}) {
        if (item) dbUtil->insertGeneralsEquip(general, item);
    }
}

void DataModel::saveSoldier(MySoliderAttribute* soldier) {
    dbUtil->insertSolider(soldier);
}

void DataModel::saveResource(MyResourceAttribute* resource) {
    dbUtil->insertResource(resource);
}

void DataModel::saveEnemy(EnemyAttribute* enemy) {
    dbUtil->insertEnemy(enemy);
}

void DataModel::saveSkill(MySkillAttribute* skill) {
    dbUtil->insertSkill(skill);
}

void DataModel::saveEquipment(EquipmentBaseAttribute* item) {
    if (!item) return;
    dbUtil->insertEquip(item);
    if (!item->additions) return;
    for (EquipsAddition* row : *item->additions) {
        // A row read from the file belongs to its item by its place in the document. These two
        // fields are what readEquipmentAdditon matches on, so without them the bonus would not be
        // found at the next start.
        row->equiptypeid = item->type;
        row->equiptid = item->id;
        dbUtil->insertEquipsAddition(row);
    }
}

// [SECTION] Lookups

LevelData* DataModel::getLevelData(int level) const {
    for (LevelData* slot : levels) {
        if (slot->level == level) return slot;
    }
    return nullptr;
}

// Never returns null, but a miss has a side effect: a blank result is stored in the database and
// added to levelResults, so the next lookup for that level finds it. Callers should pass real
// level numbers, since the range is not checked here.
LevelResultData* DataModel::getLevelResuleData(int level) {
    if (!levelResults) levelResults.emplace();
    for (LevelResultData* result : *levelResults) {
        if (result->level == level) return result;
    }
    LevelResultData* result = LevelResultData::create();
    result->id = level;
    result->level = level;
    dbUtil->insertEndLevelInfo(result);
    levelResults->pushBack(result);
    return result;
}

MySoliderAttribute* DataModel::getMySoliderAttribute(int id) const {
    return findById(soldiers, id);
}

MyGeneralAttribute* DataModel::getMyGeneralAttribute(int id) const {
    return findById(generals, id);
}

MySoliderAttribute* DataModel::getSelectMySoliderAttribute(int id) const {
    return findById(selectSoldiers, id);
}

EnemyAttribute* DataModel::getEnemyAttribute(int id) const {
    return findById(enemyAttrs, id);
}

MySkillAttribute* DataModel::getSkillAttributeData(int id) const {
    return skills ? findById(*skills, id) : nullptr;
}

// The type picks the list to search. An unknown type, a list not loaded yet and an unknown id all
// give null.
EquipmentBaseAttribute* DataModel::getEquipmentData(int id, int type) const {
    switch (type) {
        case EquipmentHelmetAttribute::kType:
            return helmets ? findById(*helmets, id) : nullptr;
        case EquipmentClothAttribute::kType:
            return cloths ? findById(*cloths, id) : nullptr;
        case EquipmentArmAttribute::kType:
            return arms ? findById(*arms, id) : nullptr;
        case EquipmentAccessoryAttribute::kType:
            return accessories ? findById(*accessories, id) : nullptr;
        default:
            return nullptr;
    }
}

// [SECTION] Battle preparation and end

bool DataModel::parseCurrentLevel() {
    char file[32] = {};
    std::snprintf(file, sizeof file, "config/level%d.xml", currentLevel);
    LevelXmlParse* parser = LevelXmlParse::parserWithFile(file);
    // On failure currentLevelAttr is left untouched, so it may still describe an earlier level;
    // the return value tells the two cases apart.
    if (!parser || !parser->getLevelAttribute()) {
        FW_LOGD(kTag, "level %d: '%s' cannot be parsed; the previous level data stay", currentLevel, file);
        return false;
    }
    currentLevelAttr = parser->getLevelAttribute();
    return true;
}

namespace {
// Each saved troop's progress goes back to the troop at its position in the
// wave; a row whose position or enemy type does not fit the wave is left
// out (that troop starts from nothing).
void restoreTroopProgress(Wave* wave, const std::optional<fw::Vector<TroopNode>>& saved, int levelNumber) {
    if (!wave->troops || !saved) return;
    for (const TroopNode* row : *saved) {
        const bool fits =
            row->position >= 0 && static_cast<std::size_t>(row->position) < wave->troops->size();
        TroopNode* troop = fits ? wave->troops->at(static_cast<std::size_t>(row->position)) : nullptr;
        // The position alone is not enough, because the level file may list other troops than when
        // the battle was saved; type and path have to agree as well.
        if (!troop || troop->id != row->id || troop->path != row->path) {
            FW_LOGW(kTag, "level %d: saved troop %d (type %d, path %d) is not in the wave; it starts afresh",
                    levelNumber, row->position, row->id, row->path);
            continue;
        }
        // Limits the number already sent out to the troop's size: a saved 14 for a troop of 10
        // becomes 10.
        troop->genCount = std::clamp(row->genCount, 0, troop->count);
        troop->lastAdd = row->lastAdd;
        troop->waitTime = row->waitTime;
        troop->spawnRate = row->spawnRate;
    }
}
}  // namespace

void DataModel::initCurrentLevel() {
    isHudTouching = false;
    // Both layer pointers are cleared here, so a layer that registers itself has to do so after
    // this call.
    gameLayer = nullptr;
    hudLayer = nullptr;
    myActors.clear();
    enemies.clear();
    pointNodes.clear();
    pointImages.clear();
    deadActors.clear();
    bigPaths.clear();
    zoomStep = 0;
    gameSpeed = 1;
    battleTime = 0;
    battleTimeCounted = 0;
    moneyRegenElapsed = 0;
    gameState = 0;
    // The snapshot decides the level, and must do so before parsing, which builds the file name
    // from currentLevel.
    if (runningData) currentLevel = runningData->hurdle;
    (void)parseCurrentLevel();
    LevelAttribute* level = currentLevelAttr.get();
    // Leaves early with the battle state above cleared, while gold, currentWave and remainTroops
    // keep their previous values.
    if (!level || !level->waveArray || level->waveArray->empty()) return;

    level->levelState = 0;
    // If parsing failed, these are the waves of an earlier battle with its progress still in them.
    // The reset also gives troops without a saved row a start from zero.
    for (Wave* wave : *level->waveArray) {
        if (!wave->troops) continue;
        for (TroopNode* troop : *wave->troops) {
            troop->genCount = 0;
            troop->lastAdd = 0;
        }
    }
    if (runningData) {
        // The saved wave index may be one below the wave being played (a
        // revive lowers it, to -1 in the first wave); both are kept inside
        // the level's waves, whatever the snapshot says.
        const int last = static_cast<int>(level->waveArray->size()) - 1;
        const int wave = std::clamp(runningData->wave, -1, last);
        // The wave being played is the saved index or the one after it. With waves 0..4, index -1
        // allows 0, index 2 allows 2 or 3, and index 4 allows 4; a snapshot of 9 and 9 continues
        // as 4 and 4. The lower bound cannot pass the upper one, because an empty wave list has
        // already returned.
        const int playing = std::clamp(runningData->playingWave, std::max(wave, 0), std::min(wave + 1, last));
        if (wave != runningData->wave || playing != runningData->playingWave) {
            FW_LOGW(kTag,
                    "level %d has waves 0..%d; snapshot wave %d (playing %d) continues as %d (playing %d)",
                    currentLevel, last, runningData->wave, runningData->playingWave, wave, playing);
        }
        setGold(runningData->gold);
        level->currentWaveIndex = wave;
        difficulty = runningData->diffculty;
        battleTime = runningData->time;
        // The counted part cannot exceed the whole: with a battle time of 90, a saved 120 becomes
        // 90.
        battleTimeCounted = std::clamp(runningData->timeCounted, 0.0f, battleTime);
        moneyRegenElapsed = runningData->moneyRegenElapsed;
        addDiamond = runningData->addDiamond;
        addExperience = runningData->addExperience;
        killSoldierNum = runningData->killSoldierNum;
        // Uses playing and not currentWaveIndex, which may be -1 and so cannot serve as an index.
        currentWave = level->waveArray->at(static_cast<std::size_t>(playing));
        currentWave->dramaShown = runningData->dramaShown;
        restoreTroopProgress(currentWave, runNotOutEnemies, currentLevel);
    } else {
        // Losses count per battle (a continued battle brings its own).
        killSoldierNum = 0;
        setGold(level->initMoney);
        level->currentWaveIndex = 0;
        currentWave = level->waveArray->front();
    }
    // Follows both branches because it groups the troops of the wave they have just chosen.
    initRemainTroopDict(currentWave);
}

void DataModel::initRemainTroopDict(Wave* wave) {
    remainTroops.clear();
    if (!wave || !wave->troops) return;
    // Groups by enemy type and keeps wave order within a group: troops of types 3, 5, 3 give two
    // entries under 3 and one under 5. The entries are the wave's own troop records, so progress
    // made through one shows in the other.
    for (TroopNode* troop : *wave->troops) remainTroops[troop->id].pushBack(troop);
}

void DataModel::recycleGameResource() {
    fw::TextureCache* textures = fw::TextureCache::getInstance();
    fw::SpriteFrameCache* frames = fw::SpriteFrameCache::getInstance();
    for (const char* name : {"animation/effect-restore.png", "animation/effect-shieldbottom.png",
                             "animation/effect-shieldtop.png"}) {
        textures->removeTextureForKey(name);
    }
    // Goes through all levels, so nobody has to record which maps were loaded. Frames and textures
    // sit in separate caches, and both have to be emptied for each map.
    for (int n = 1; n <= kLevelCount; ++n) {
        char name[32] = {};
        std::snprintf(name, sizeof name, "image/map%d.plist", n);
        frames->removeSpriteFramesFromFile(name);
        std::snprintf(name, sizeof name, "image/map%d.pvr.ccz", n);
        textures->removeTextureForKey(name);
    }
    for (const std::string& name : mapDecorations) textures->removeTextureForKey(name);
    // The names have served their purpose; clearing them lets the next battle collect its own.
    mapDecorations.clear();
}
