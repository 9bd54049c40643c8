/*
 * Sets up a root node whose size is read from the director once, in init(), and not followed
 * afterwards.
 */
#include "platform/scene/Scene.h"

#include "platform/app/Director.h"

namespace fw {

Scene* Scene::create() { return createWithInit<Scene>(); }

bool Scene::init() {
    if (!Node::init()) return false;
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point{0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace fw
