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

// The centre of the design screen, in window points.
fw::Point screenCentre(const DataModel* model) {
    return {model->scale.width * 400, model->scale.height * 240};
}

// One zoom step of the map layer, keeping the map point under `focus`
// (window points) there: the map point that must come to the screen's
// centre is the focused one moved by the focus's offset at the new scale.
void zoomBy(DataModel* model, int step, const fw::Point& focus) {
    MainGameLayer* layer = MainGameLayer::current();
    const int next = model->zoomStep + step;
    if (next > kZoomStepMax || next < -kZoomStepMax) return;
    model->zoomStep = next;
    if (!layer) return;
    const fw::Point p = layer->getPosition();
    const float before = layer->getScale();
    const fw::Point under{(focus.x - p.x) / before, (focus.y - p.y) / before};
    const float after = model->zoomScale + static_cast<float>(model->zoomStep) * kZoomStepScale;
    const fw::Point centre = screenCentre(model);
    layer->setScale(after);
    layer->setViewpointCenter(
        fw::Point{under.x - (focus.x - centre.x) / after, under.y - (focus.y - centre.y) / after});
}

}  // namespace

void Util::doZoomIn(fw::Ref*) {
    doZoomAt(1, screenCentre(model));
}

void Util::doZoomOut(fw::Ref*) {
    doZoomAt(-1, screenCentre(model));
}

void Util::doZoomAt(int step, const fw::Point& screen) {
    playNormalButtonEffect();
    zoomBy(model, step, screen);
}
