// Screen changes and the preparation of a battle. Every screen is a new
// scene of one layer that replaces the running one; going back is decided
// by the current screen type and the tag of the button that opened it.
#include <cstdio>

#include "game/app/SceneUtil.h"
#include "game/app/Util.h"
#include "game/battle/hud/GameHUDLayer.h"
#include "game/battle/scene/MainGameScene.h"
#include "game/battle/snapshot/SaveOrReadRunUtil.h"
#include "game/data/DataModel.h"
#include "game/data/GameTerms.h"
#include "game/persistence/MyDbUtil.h"
#include "game/screens/choose/ChooseGeneralLayer.h"
#include "game/screens/choose/ChooseSoliderLayer.h"
#include "game/screens/equipment/EquipmentLayer.h"
#include "game/screens/help/AboutLayer.h"
#include "game/screens/help/HelpLayer.h"
#include "game/screens/level/LevelLayer.h"
#include "game/screens/loading/LoadingLayer.h"
#include "game/screens/menu/MenuLayer.h"
#include "game/screens/rank/RankLayer.h"
#include "game/screens/shop/ShopLayer.h"
#include "platform/app/Application.h"
#include "platform/app/Director.h"
#include "platform/base/Log.h"
#include "platform/scene/SpriteFrameCache.h"

namespace {

constexpr int kLastLevel = 15;
constexpr std::size_t kSoldiersNeeded = 4;
// A message box's words in the player's language.
struct Words {
    const char* en;
    const char* cn;
};
constexpr Words kTipTitle{"Note", "提示"};
constexpr Words kNoGeneralText{"Choose your general first.", "请先选择主将"};
constexpr Words kSoldierCountText{"Choose four soldier types.", "请确认你选择的士兵数目是四个"};
constexpr Words kBrokenMapText{"The level's map cannot be loaded.", "这一关的地图无法载入。"};

void tell(const DataModel* model, const Words& text) {
    const bool chinese = model->language == 1;
    fw::Application::messageBox(chinese ? text.cn : text.en, chinese ? kTipTitle.cn : kTipTitle.en);
}
// The battle's sprite sheets, after the level's map sheet.
constexpr const char* kBattleSheets[] = {"image/common.plist", "image/gamepage.plist", "image/setup.plist",
                                         "image/enemy.plist", "image/player.plist"};

// The tag of the pressed button (the screen it sits on) becomes fromTag;
// false without a button (the device's back key).
bool takeOpener(DataModel* model, fw::Ref* node) {
    auto* pressed = dynamic_cast<fw::Node*>(node);
    if (!pressed) return false;
    model->fromTag = pressed->getTag();
    return true;
}

}  // namespace

// [SECTION] Screens

void Util::doGoMenu(fw::Ref*) {
    playNormalButtonEffect();
    if (model->sceneType == kSceneBattle && model->hudLayer) model->hudLayer->destroyDialog();
    SceneUtil::replaceSceneWithLayer(MenuLayer::create());
}

void Util::doGoLevel(fw::Ref*) {
    playNormalButtonEffect();
    if (model->dbUtil) model->dbUtil->clearAllRunning();
    model->runningData = nullptr;
    model->selectGeneral = nullptr;
    model->selectSoldiers.clear();
    SceneUtil::replaceSceneWithLayer(LevelLayer::create());
}

void Util::doGoChooseGeneral(fw::Ref*) {
    playNormalButtonEffect();
    SceneUtil::replaceSceneWithLayer(ChooseGeneralLayer::create());
}

void Util::doGoChooseSolider(fw::Ref*) {
    if (!model->selectGeneral) return;
    playNormalButtonEffect();
    SceneUtil::replaceSceneWithLayer(ChooseSoliderLayer::create());
}

void Util::doGoEquipment(fw::Ref* node) {
    playNormalButtonEffect();
    if (!takeOpener(model, node)) return;
    if (model->fromTag != kSceneShop) model->equipFromTag = model->fromTag;
    SceneUtil::replaceSceneWithLayer(EquipmentLayer::create());
}

void Util::doGoShop(fw::Ref* node) {
    playNormalButtonEffect();
    if (!takeOpener(model, node)) return;
    SceneUtil::replaceSceneWithLayer(ShopLayer::create());
}

void Util::doGoRank(fw::Ref*) {
    playNormalButtonEffect();
    SceneUtil::replaceSceneWithLayer(RankLayer::create());
}

void Util::doGoAbout(fw::Ref*) {
    playNormalButtonEffect();
    SceneUtil::replaceSceneWithLayer(AboutLayer::create());
}

void Util::doGoHelp(fw::Ref*) {
    playNormalButtonEffect();
    SceneUtil::replaceSceneWithLayer(HelpLayer::create());
}

// [SECTION] Battle

void Util::doGoLoading(fw::Ref* node) {
    if (!model->selectGeneral) {
        doGoChooseGeneral(node);
        return;
    }
    if (model->selectSoldiers.size() < kSoldiersNeeded) return;
    playNormalButtonEffect();
    SceneUtil::replaceSceneWithLayer(LoadingLayer::create());
}

void Util::prepareBattle() {
    model->calcuAttriData(model->runningData == nullptr);
    model->initCurrentLevel();
    char mapSheet[32];
    std::snprintf(mapSheet, sizeof mapSheet, "image/map%d.plist", model->currentLevel);
    fw::SpriteFrameCache* frames = fw::SpriteFrameCache::getInstance();
    if (!frames->addSpriteFramesWithFile(mapSheet))
        FW_LOGW("Battle", "map sheet '%s' did not load", mapSheet);
    model->initEnemyPool();
    for (const char* sheet : kBattleSheets) {
        if (!frames->addSpriteFramesWithFile(sheet)) FW_LOGW("Battle", "sheet '%s' did not load", sheet);
    }
}

void Util::doGoGame(fw::Ref* node) {
    if (!model->selectGeneral) {
        tell(model, kNoGeneralText);
        doGoChooseGeneral(node);
        return;
    }
    if (model->selectSoldiers.size() < kSoldiersNeeded) {
        tell(model, kSoldierCountText);
        doGoChooseSolider(node);
        return;
    }
    dialogPaused = false;
    buttonPaused = false;
    menuPaused = false;
    playKeyButtonEffect();
    const int screenBefore = model->sceneType;
    fw::Scene* battle = MainGameScene::scene();
    if (battle) {
        SceneUtil::replaceScene(battle);
        return;
    }
    FW_LOGW("Battle", "level %d cannot be played: its map is unusable", model->currentLevel);
    tell(model, kBrokenMapText);
    model->sceneType = screenBefore;
    // Stay on the screen that asked for the battle, if there is one to stay on.
    if (!fw::Director::getInstance()->getRunningScene() || screenBefore == kSceneBattle) doGoMenu(node);
}

void Util::doGoContinueGame(fw::Ref* node) {
    if (!model->runningData) SaveOrReadRunUtil::getUtil()->readRunning();
    doGoLoading(node);
}

bool Util::readSavedBattle() {
    SaveOrReadRunUtil::getUtil()->readRunning();
    return model->runningData != nullptr;
}

void Util::doRestartGame(fw::Ref* node) {
    playNormalButtonEffect();
    doResumeGame(node);
    doGoLoading(node);
}

void Util::doGoNextLevel(fw::Ref* node) {
    playNormalButtonEffect();
    if (model->hudLayer) model->hudLayer->destroyDialog();
    doResumeGame(node);
    if (model->selectGeneral) model->selectGeneral->currentHp = 0;
    const int passed = model->globleData ? model->globleData->passedHurdle : model->passedHurdle;
    if (model->currentLevel < kLastLevel && model->currentLevel < passed + 1) model->currentLevel += 1;
    doGoLoading(node);
}

// [SECTION] Back navigation

void Util::doGoBack(fw::Ref* node) {
    playNormalButtonEffect();
    switch (model->sceneType) {
        case kSceneMenu:
        case kSceneBattle:
            return;
        case kSceneChooseGeneral:
            doGoLevel(node);
            return;
        case kSceneChooseSoldier:
            doGoChooseGeneral(node);
            return;
        case kSceneEquipment: {
            // Opened from the shop: back to where the equipment screen was first opened from.
            const int from = model->fromTag == kSceneShop ? model->equipFromTag : model->fromTag;
            if (from == kSceneChooseGeneral)
                doGoChooseGeneral(node);
            else if (from == kSceneChooseSoldier)
                doGoChooseSolider(node);
            else if (from == kSceneLevel)
                doGoLevel(node);
            return;
        }
        case kSceneShop: {
            const int from = model->fromTag;
            if (from == kSceneMenu)
                doGoMenu(node);
            else if (from == kSceneEquipment)
                doGoEquipment(node);
            else if (from == kSceneChooseGeneral)
                doGoChooseGeneral(node);
            else if (from == kSceneChooseSoldier)
                doGoChooseSolider(node);
            return;
        }
        case kSceneHelp:
            // The help screen runs until the switch at the next frame and
            // lets go of its sheet, frames and texture, as it leaves
            // (HelpLayer::onExit); taking the frames away here already
            // would leave its pager drawing pages without their pictures in
            // that last frame, and the texture cached.
            doGoMenu(node);
            return;
        default:  // level select, leaderboards, about, loading and unknown screens
            doGoMenu(node);
            return;
    }
}
