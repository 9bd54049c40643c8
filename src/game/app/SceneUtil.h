// SceneUtil: every screen change of the game. A screen is one layer in a
// new scene that replaces the running one at once; nothing is stacked.
#pragma once

#include "platform/scene/Layer.h"
#include "platform/scene/Scene.h"

class SceneUtil {
public:
    // A new scene with `layer` as its only child (z 0); null for a null layer.
    [[nodiscard]] static fw::Scene* scene(fw::Layer* layer);
    // Wraps `layer` and makes it the running scene (or the first one). Does
    // nothing for a null layer.
    static void replaceSceneWithLayer(fw::Layer* layer);
    // Makes `scene` the running scene (or the first one); nothing for null.
    static void replaceScene(fw::Scene* scene);
};
