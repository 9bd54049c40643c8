// BattleMapLayer and BattleHudLayer: what the layers below the battle (the
// model, Util, navigation) and the battle's own units and dialogs may ask of
// the battle scene's two layers, without knowing the layer classes. The map
// layer and the HUD implement them; DataModel's `gameLayer` and `hudLayer`
// point at them while a battle scene exists (borrowed, cleared by the
// layers). Code inside the battle that needs more of a layer asks the layer
// class for its current instance. Main thread only.
#pragma once

#include "platform/base/Geometry.h"

namespace fw {
class Node;
class Ref;
}  // namespace fw

// The battle's map layer: the node units, markers and effects are added to,
// and its camera.
class BattleMapLayer {
public:
    // The layer as a scene node (never null).
    [[nodiscard]] virtual fw::Node* mapNode() = 0;
    // Scrolls so that the map point is at the screen centre, clamped to the map.
    virtual void setViewpointCenter(const fw::Point& point) = 0;

protected:
    ~BattleMapLayer() = default;
};

// The map layer's node, or null without a map layer.
[[nodiscard]] inline fw::Node* mapNodeOf(BattleMapLayer* map) {
    return map ? map->mapNode() : nullptr;
}

// The HUD over the battle map: its dialogs, the unit menu and its labels.
class BattleHudLayer {
public:
    // Removes every open HUD dialog (pause menu, level end, drama, revive).
    virtual void destroyDialog() = 0;
    // Takes an open unit menu off the map and forgets it; whether one was open.
    virtual bool closeUnitMenu() = 0;
    // Closes an open unit menu and resumes the game; nothing otherwise.
    virtual void resumeFromDialog() = 0;
    // Redraws the wave counter.
    virtual void updateWaveCount() = 0;
    // Raise the level-end and the wave's drama dialog (sender unused).
    virtual void genLevelEndDialog(fw::Ref* sender) = 0;
    virtual void genDramaDialog(fw::Ref* sender) = 0;

protected:
    ~BattleHudLayer() = default;
};
