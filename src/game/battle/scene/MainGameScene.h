// MainGameScene: builds the battle scene -- the map layer (z-order 1) and
// the HUD (z-order 1000) -- for the level, difficulty, general and soldiers
// set in DataModel, restoring a continued battle when a snapshot was read.
#pragma once

#include "platform/scene/Scene.h"

class MainGameScene {
public:
    // A new battle scene, or null when the level's map cannot be used
    // (logged; the caller stays where it is).
    [[nodiscard]] static fw::Scene* scene();
};
