#include "driver/DesktopActions.h"

#include "driver/SceneQuery.h"
#include "game/app/Util.h"
#include "game/battle/hud/GameHUDLayer.h"
#include "game/battle/scene/MainGameLayer.h"
#include "game/data/DataModel.h"
#include "platform/app/Director.h"
#include "platform/scene/Scene.h"

namespace driver {

namespace {

// The battle's HUD when a battle is on stage and free for the panel's
// buttons, else null.
GameHUDLayer* freeBattleHud() {
    fw::Scene* scene = fw::Director::getInstance()->getRunningScene();
    if (!scene || !DataModel::hasModel()) return nullptr;
    bool map = false;
    GameHUDLayer* hud = nullptr;
    for (fw::Node* child : scene->getChildren()) {
        if (!child->isRunning()) continue;
        if (dynamic_cast<MainGameLayer*>(child)) map = true;
        if (auto* h = dynamic_cast<GameHUDLayer*>(child)) hud = h;
    }
    const DataModel* model = DataModel::getModel();
    if (!map || !hud || model->isDialogShowing || model->isLevelOver) return nullptr;
    // A hosted dialog (pause menu, wave story, result, revive offer) takes
    // every touch while it is open.
    for (const fw::Node* dialog : {hud->setupDialog, hud->levelEndDialog, hud->dramaDialog, hud->backLifeDialog}) {
        if (dialog && dialog->getParent() == hud) return nullptr;
    }
    return hud;
}

// A press of the panel's item, as a tap on it does, when it takes one.
void press(fw::MenuItem* item) {
    if (item && item->isEnabled() && isTouchableMenuItem(item)) item->activate();
}

}  // namespace

void runDesktopAction(const fw::InputEvent& action) {
    GameHUDLayer* hud = freeBattleHud();
    if (!hud) return;
    using K = fw::InputEvent::Kind;
    switch (action.kind) {
        case K::ZoomIn: Util::getUtil()->doZoomAt(1, action.point); break;
        case K::ZoomOut: Util::getUtil()->doZoomAt(-1, action.point); break;
        case K::Pause: press(hud->pauseToggle); break;
        case K::Speed: press(hud->speedToggle); break;
        default: break;
    }
}

void installDesktopActions() { fw::setDesktopActionHandler(runDesktopAction); }

}  // namespace driver
