// The HUD's dialogs: the common hosting (guard, pause, centre, z-order 2),
// the pause menu, the wave dialogs, the result dialog, the revive offer and
// the revive itself, and closing the unit menu.
#include "game/app/Util.h"
#include "game/battle/dialogs/BackLifeDialogLayer.h"
#include "game/battle/dialogs/DramaLayer.h"
#include "game/battle/dialogs/LevelEndLayer.h"
#include "game/battle/dialogs/SetupLayer.h"
#include "game/battle/hud/GameHUDLayer.h"
#include "game/battle/scene/MainGameLayer.h"
#include "game/battle/units/Enemy.h"
#include "game/battle/units/MyUnits.h"
#include "game/data/DataModel.h"
#include "game/online/CCMyComm.h"
#include "platform/base/Log.h"

namespace {

constexpr int kZDialog = 2;
constexpr int kStateRunning = 1;
// What a revive costs and gives.
constexpr const char* kReviveReason = "fuhuo";
constexpr int kReviveGold = 300;
// A replayed troop's first enemy comes this long (plus its spawn rate) later.
constexpr double kReplayDelay = -10.0;

void removeDialog(fw::Layer*& slot) {
    if (slot) slot->removeFromParent();
    slot = nullptr;
}

// Whether the ad configuration offers the revive without the diamonds.
bool reviveOfferedByAds() {
    const ConfigureData* configure = CCMyComm::getConfigure();
    return configure && ConfigureData::isOn(configure->qian_switch);
}

}  // namespace

// [SECTION] Closing

bool GameHUDLayer::closeUnitMenu() {
    if (!unitMenu) return false;
    fw::Layer* menu = unitMenu;
    unitMenu = nullptr;  // first, so that resuming finds no menu left to close
    menu->removeFromParent();
    util->setMenuPaused(false);
    return true;
}

void GameHUDLayer::resumeFromDialog() {
    if (!closeUnitMenu()) return;
    util->doResumeGame(nullptr);
    util->doBackGame();
}

void GameHUDLayer::destroyDialog() {
    removeDialog(setupDialog);
    removeDialog(levelEndDialog);
    removeDialog(dramaDialog);
    removeDialog(backLifeDialog);
}

// [SECTION] Hosting

bool GameHUDLayer::hostDialog(fw::Layer* dialog) {
    if (model->isDialogShowing || !dialog) return false;
    model->isDialogShowing = true;
    // Results applied to this end of battle stay applied while it shows
    // its later dialogs; only a battle that runs again clears the mark.
    const bool applied = model->gameState == LevelEndLayer::kStateResultsApplied;
    fw::RefPtr<fw::Layer> keep(dialog);  // pausing removes the open dialogs, not this one
    util->doPauseGame(this);
    if (applied) model->gameState = LevelEndLayer::kStateResultsApplied;
    const fw::Size& size = dialog->getContentSize();
    dialog->setPosition((model->winSize.width - size.width * model->scale.width) / 2,
                        (model->winSize.height - size.height * model->scale.height) / 2);
    addChild(dialog, kZDialog);
    if (dynamic_cast<SetupLayer*>(dialog)) {
        setupDialog = dialog;
    } else if (dynamic_cast<LevelEndLayer*>(dialog)) {
        levelEndDialog = dialog;
    } else if (dynamic_cast<DramaLayer*>(dialog)) {
        dramaDialog = dialog;
    } else if (dynamic_cast<BackLifeDialogLayer*>(dialog)) {
        backLifeDialog = dialog;
    }
    model->isDialogShowing = false;
    return true;
}

void GameHUDLayer::genSetupDialog(fw::Ref*) {
    if (model->isDialogShowing || model->isLevelOver) return;
    hostDialog(SetupLayer::create());
}

void GameHUDLayer::genLevelEndDialog(fw::Ref*) {
    if (model->isDialogShowing) return;
    if (hostDialog(LevelEndLayer::create())) model->isLevelEndShown = true;
}

void GameHUDLayer::genDramaDialog(fw::Ref*) {
    if (model->isDialogShowing) return;
    if (hostDialog(DramaLayer::create())) model->isHudTouching = true;
}

bool GameHUDLayer::reviveOffered() {
    return DataModel::getModel()->diamond >= BackLifeDialogLayer::kPrice || reviveOfferedByAds();
}

void GameHUDLayer::genBackLifeDialog(fw::Ref*) {
    if (!reviveOffered()) return;
    if (model->isDialogShowing) return;
    if (hostDialog(BackLifeDialogLayer::create())) model->isHudTouching = true;
}

// [SECTION] Revive

void GameHUDLayer::backLife(fw::Ref* sender) {
    if (!model->consumption(BackLifeDialogLayer::kPrice, kReviveReason)) {
        FW_LOGW("Revive", "%d diamonds do not pay a revive", model->diamond);
        return;
    }
    fw::RefPtr<GameHUDLayer> keep(this);
    model->isLevelOver = false;
    model->isLevelEndShown = false;  // a new defeat shows its own result
    model->isHudTouching = false;
    util->doResumeGame(sender);

    if (model->selectGeneral) model->selectGeneral->currentHp = 0;
    if (model->gameLayer) util->addMyGeneral(model->gameLayer->mapNode());
    for (fw::Node* node : model->enemies) {
        auto* enemy = dynamic_cast<Enemy*>(node);
        if (!enemy) continue;
        enemy->rewardOnRemoval = false;
        enemy->state = Actor::kStateDead;
    }
    if (model->currentWave && model->currentWave->troops) {
        for (TroopNode* troop : *model->currentWave->troops) {
            troop->genCount = 0;
            troop->lastAdd = kReplayDelay;
        }
    }
    if (LevelAttribute* level = model->currentLevelAttr.get()) {
        // The wave label counts one less while the wave is replayed; readers
        // of the index clamp it (it is -1 after a revive in the first wave).
        level->currentWaveIndex -= 1;
        level->levelState = 0;
    }
    updateWaveCount();
    model->gameState = kStateRunning;
    updateResources(kReviveGold);
}
