/*
 * Builds a placeholder screen in two steps: create() allocates the layer and deletes it again when
 * initWithScreen() fails, otherwise it hands the layer back autoreleased.
 */
#include "game/app/PendingScreenLayer.h"

#include "game/data/DataModel.h"
#include "platform/app/Director.h"

PendingScreenLayer* PendingScreenLayer::create(const std::string& name, int sceneType) {
    auto* layer = new PendingScreenLayer();
    if (!layer->initWithScreen(name, sceneType)) {
        delete layer;
        return nullptr;
    }
    return fw::autoreleased(layer);
}

bool PendingScreenLayer::initWithScreen(const std::string& name, int sceneType) {
    if (!MyBaseLayer::init()) return false;
    screenName_ = name;
    screenType_ = sceneType;
    // model is filled by MyBaseLayer::init(), so this has to come after it.
    model->sceneType = sceneType;
    const fw::Size win = fw::Director::getInstance()->getWinSize();
    if (fw::LabelTTF* label = fw::LabelTTF::create(name, "Arial", 28)) {
        label->setPosition(win.width / 2, win.height / 2);
        addChild(label);
    }
    return true;
}
