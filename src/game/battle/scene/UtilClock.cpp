// Util: the battle clock (pause, resume, speed) and the map's zoom steps.
#include "game/app/Util.h"
#include "game/battle/scene/MainGameLayer.h"
#include "game/data/DataModel.h"
#include "game/data/GameTerms.h"
#include "game/kit/MyMenu.h"
#include "platform/app/Director.h"
#include "platform/sched/Scheduler.h"

namespace {

constexpr int kZoomStepMax = 3;
constexpr float kZoomStepScale = 0.1f;

fw::Scheduler* scheduler() {
    return fw::Director::getInstance()->getScheduler();
}

// Whether an open dialog, the pause toggle or the unit menu holds the clock.
bool clockHeld(const Util& util) {
    return util.dialogPaused || util.buttonPaused || util.menuPaused;
}

}  // namespace

// [SECTION] Battle clock

void Util::doSlowGame() {
    if (model->sceneType == kSceneBattle) scheduler()->setTimeScale(kFrozenTimeScale);
}

void Util::doBackGame() {
    if (!clockHeld(*this)) scheduler()->setTimeScale(static_cast<float>(model->gameSpeed));
}

void Util::setMenuPaused(bool open) {
    menuPaused = open;
    if (open) {
        doSlowGame();
    } else {
        doBackGame();
    }
}

void Util::doPauseGame(fw::Ref*) {
    model->gameState = 2;
    if (model->hudLayer) model->hudLayer->destroyDialog();
    dialogPaused = true;
    doSlowGame();
}

void Util::doResumeGame(fw::Ref*) {
    playNormalButtonEffect();
    if (model->sceneType == kSceneBattle) {
        model->gameState = 1;
        if (BattleHudLayer* hud = model->hudLayer) {
            hud->destroyDialog();
            hud->closeUnitMenu();
        }
    }
    // Resuming closes the unit menu, so its hold goes too (also when no HUD
    // is left to close it).
    menuPaused = false;
    dialogPaused = false;
    doBackGame();
}

void Util::doResumePauseGame(fw::Ref* toggle) {
    playNormalButtonEffect();
    const int value = selectedToggleValue(toggle);
    if (value == 0) {
        buttonPaused = true;
        doPauseGame(toggle);
    } else if (value == 1) {
        buttonPaused = false;
        doResumeGame(toggle);
    }
}

void Util::doChangeSpeed(fw::Ref*) {
    playNormalButtonEffect();
    if (model->gameSpeed == 1 || model->gameSpeed == 2)
        model->gameSpeed += 1;
    else if (model->gameSpeed == 3)
        model->gameSpeed = 1;
    doBackGame();
}

namespace {

// One zoom step of the map layer, keeping the map point under the centre
// of the design screen in the centre.
void zoomBy(DataModel* model, int step) {
    MainGameLayer* layer = MainGameLayer::current();
    const int next = model->zoomStep + step;
    if (next > kZoomStepMax || next < -kZoomStepMax) return;
    fw::Point centre;
    if (layer) {
        const fw::Point p = layer->getPosition();
        const float s = layer->getScale();
        centre = fw::Point{(model->scale.width * 400 - p.x) / s, (model->scale.height * 240 - p.y) / s};
    }
    model->zoomStep = next;
    if (!layer) return;
    layer->setScale(model->zoomScale + static_cast<float>(model->zoomStep) * kZoomStepScale);
    layer->setViewpointCenter(centre);
}

}  // namespace

void Util::doZoomIn(fw::Ref*) {
    playNormalButtonEffect();
    zoomBy(model, 1);
}

void Util::doZoomOut(fw::Ref*) {
    playNormalButtonEffect();
    zoomBy(model, -1);
}
