/*
 * Wraps a layer in a new scene and makes that the running one; a null anywhere on the way leaves
 * the current screen up.
 */
#include "game/app/SceneUtil.h"

#include "platform/app/Director.h"

fw::Scene* SceneUtil::scene(fw::Layer* layer) {
    if (!layer) return nullptr;
    fw::Scene* scene = fw::Scene::create();
    if (!scene) return nullptr;
    scene->addChild(layer, 0);
    return scene;
}

void SceneUtil::replaceSceneWithLayer(fw::Layer* layer) { replaceScene(scene(layer)); }

void SceneUtil::replaceScene(fw::Scene* scene) {
    if (!scene) return;
    fw::Director* director = fw::Director::getInstance();
    // Without a running scene there is nothing to replace.
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
}
