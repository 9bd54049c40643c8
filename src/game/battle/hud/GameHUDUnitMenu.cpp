// The unit menu the map layer opens on a tap on a placed unit.
#include "game/battle/dialogs/SoliderResourceDialogLayer.h"
#include "game/battle/hud/GameHUDLayer.h"

fw::Layer* GameHUDLayer::createUnitMenu(const fw::Point& tileCentre, Actor* unit) {
    SoliderResourceDialogLayer* menu = SoliderResourceDialogLayer::create();
    if (!menu || !menu->initWithPostion(tileCentre, unit)) return nullptr;
    return menu;
}
