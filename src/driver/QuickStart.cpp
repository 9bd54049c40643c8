#include "driver/QuickStart.h"

#include <algorithm>

#include "driver/Driver.h"
#include "game/app/Util.h"
#include "game/battle/snapshot/SaveOrReadRunUtil.h"
#include "game/data/DataModel.h"
#include "game/data/GameTerms.h"
#include "game/data/InternationalName.h"
#include "game/data/KeyString.h"
#include "game/persistence/MyDbUtil.h"
#include "platform/base/Log.h"
#include "platform/scene/SpriteFrameCache.h"

namespace driver {

namespace {

constexpr const char* kTag = "QUICKSTART";

// The sheets the welcome screen leaves loaded (its story sheet it releases
// again when it leaves).
constexpr const char* kSheets[] = {
    "image/common.plist",   "image/choosepage.plist", "image/equipmentpage.plist", "image/player.plist",
    "image/menu.plist",     "image/level.plist",      "image/setup.plist",         "image/loading.plist",
    "image/gamepage.plist", "image/enemy.plist",      "image/shop.plist",          "image/rank.plist",
};

// What the welcome screen loads before the first battle, once.
DataModel* loadGameData() {
    const bool first = !DataModel::hasModel();
    if (first) KeyString::init(platformLanguageCode() == 1 ? "cn" : "en");
    DataModel* model = DataModel::getModel();
    for (const char* sheet : kSheets) {
        if (!fw::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet)) {
            FW_LOGW(kTag, "sprite sheet %s did not load", sheet);
        }
    }
    if (first) Util::getUtil()->preloadEffects();
    return model;
}

template <class T>
T* firstOpen(const fw::Vector<T>& list, const std::vector<T*>& taken = {}) {
    for (T* item : list) {
        if (item->lock != kLockLocked && std::find(taken.begin(), taken.end(), item) == taken.end())
            return item;
    }
    return nullptr;
}

// The general and four soldier types of the choice; "" or why not.
std::string resolveChoice(DataModel& model, const BattleChoice& choice, MyGeneralAttribute*& general,
                          std::vector<MySoliderAttribute*>& soldiers) {
    if (choice.ids.empty()) {
        general = firstOpen(model.generals);
        if (!general) return "no open general to fight with";
        for (int i = 0; i < kBattleSoldiers; ++i) {
            MySoliderAttribute* soldier = firstOpen(model.soldiers, soldiers);
            if (!soldier) return "fewer than four open soldier types";
            soldiers.push_back(soldier);
        }
        return {};
    }
    general = model.getMyGeneralAttribute(choice.ids[0]);
    if (!general) return "unknown general id " + std::to_string(choice.ids[0]);
    for (size_t i = 1; i < choice.ids.size(); ++i) {
        MySoliderAttribute* soldier = model.getMySoliderAttribute(choice.ids[i]);
        if (!soldier) return "unknown soldier type id " + std::to_string(choice.ids[i]);
        soldiers.push_back(soldier);
    }
    return {};
}

// The state the level select and the choice screens leave behind.
void applyChoice(DataModel& model, const BattleChoice& choice, MyGeneralAttribute* general,
                 const std::vector<MySoliderAttribute*>& soldiers) {
    model.currentLevel = choice.level;
    model.difficulty = choice.difficulty;
    model.selectGeneral = general;
    // A general left over from a saved battle keeps its hit points there;
    // a new battle starts it at full strength (as the next-level path does).
    general->currentHp = 0;
    model.selectSoldiers.clear();
    for (MySoliderAttribute* soldier : soldiers) model.selectSoldiers.pushBack(soldier);
    model.runningData = nullptr;
    model.runEnemies.clear();
    model.runSoldiers.clear();
    model.runResources.clear();
    model.runNotOutEnemies.reset();
    MyDbUtil::getMyDbUtil()->clearAllRunning();
}

}  // namespace

int startBattle(const BattleChoice& choice, std::string& error) {
    error = checkBattleChoice(choice);
    if (!error.empty()) return kExitBadScript;
    DataModel* model = loadGameData();
    MyGeneralAttribute* general = nullptr;
    std::vector<MySoliderAttribute*> soldiers;
    error = resolveChoice(*model, choice, general, soldiers);
    if (!error.empty()) return kExitBadScript;
    applyChoice(*model, choice, general, soldiers);
    // The loading screen's preparation, then its last step.
    model->sceneType = kSceneLoading;
    Util* util = Util::getUtil();
    util->prepareBattle();
    util->doGoGame(nullptr);
    if (model->sceneType != kSceneBattle) {
        error = "level " + std::to_string(choice.level) + " did not start (run with --log debug for why)";
        return kExitFailure;
    }
    return kExitOk;
}

int continueBattle(std::string& error) {
    DataModel* model = loadGameData();
    // The main menu's continue button: the saved battle is read (it brings
    // its own level, difficulty, general and soldiers), then the loading
    // screen's preparation and its last step run at once.
    model->sceneType = kSceneMenu;
    if (!model->runningData) SaveOrReadRunUtil::getUtil()->readRunning();
    if (!model->runningData) {
        const std::string& refusal = SaveOrReadRunUtil::getUtil()->refusal();
        error = refusal.empty() ? "no saved battle to continue" : "the saved battle cannot be continued: " + refusal;
        return kExitBadScript;
    }
    model->sceneType = kSceneLoading;
    Util* util = Util::getUtil();
    util->prepareBattle();
    util->doGoGame(nullptr);
    if (model->sceneType == kSceneBattle) return kExitOk;
    error = "the saved battle of level " + std::to_string(model->currentLevel) +
            " did not start (run with --log debug for why)";
    return kExitFailure;
}

}  // namespace driver
