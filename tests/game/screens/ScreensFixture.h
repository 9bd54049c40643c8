// The campaign screens on the generated assets: the battle fixture's
// environment (fresh data folder, virtual clock, seeded random source,
// descrambled images, the game data) plus helpers to show a screen, find
// the running one, press buttons and restart the app on the same data.
#pragma once

#include <string>

#include "game/app/SceneUtil.h"
#include "game/online/CCHttpClient.h"
#include "platform/app/Director.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "platform/ui/MenuItem.h"
#include "support/BattleFixture.h"

namespace screentest {

class ScreensTest : public swtest::BattleFixture {
protected:
    // Makes `layer` the running screen (after one frame); the layer.
    template <class L>
    L* show(L* layer) {
        SceneUtil::replaceSceneWithLayer(layer);
        frames(1);
        return layer;
    }
    [[nodiscard]] static std::string runningKind() {
        fw::Scene* scene = fw::Director::getInstance()->getRunningScene();
        if (!scene || scene->getChildren().empty()) return "";
        return scene->getChildren().front()->kind();
    }
    // Fingers, in window points.
    static void down(float x, float y) { fw::TouchDispatcher::getInstance()->touchDown(0, {x, y}); }
    static void move(float x, float y) { fw::TouchDispatcher::getInstance()->touchMove(0, {x, y}); }
    static void up(float x, float y) { fw::TouchDispatcher::getInstance()->touchUp(0, {x, y}); }
    // Presses a menu item as a finger would (select, release).
    static void press(fw::MenuItem* item) {
        ASSERT_NE(item, nullptr);
        item->selected();
        item->unselected();
        item->activate();
    }
    // The frame name a sprite shows ("" when none).
    [[nodiscard]] static std::string frameOf(fw::Node* node) {
        auto* sprite = dynamic_cast<fw::Sprite*>(node);
        if (!sprite || !sprite->displayFrame()) return "";
        return fw::SpriteFrameCache::getInstance()->nameOfSpriteFrame(sprite->displayFrame());
    }
    // Ends this run of the app and starts the next on the same data folder:
    // every singleton and the director go, the stored data stays.
    void restartApp() {
        fw::Director::getInstance()->reset();
        fw::TouchDispatcher::getInstance()->removeAllDelegates();
        fw::KeypadDispatcher::getInstance()->removeAllDelegates();
        fw::AutoreleasePool::drainCurrent();
        destroySingletons();
        fw::SpriteFrameCache::getInstance()->removeSpriteFrames();
        fw::TextureCache::getInstance()->removeAllTextures();
        fw::Director::getInstance()->setWinSize(fw::Size{800, 480});
        model = nullptr;
        util = nullptr;
    }
    // restartApp, then the game data loaded again.
    void restartWithData() {
        restartApp();
        KeyString::init("en");
        model = DataModel::getModel();
        util = Util::getUtil();
    }
};

}  // namespace screentest
