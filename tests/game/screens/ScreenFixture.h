// The campaign screens on the generated assets: the battle fixture's fresh
// data folder, virtual clock, descrambled pictures and loaded game data,
// plus showing a screen as the running scene and letting its portraits
// finish their flights.
#pragma once

#include <string>

#include "game/app/SceneUtil.h"
#include "platform/app/Director.h"
#include "platform/base/Settings.h"
#include "platform/scene/Scene.h"
#include "support/BattleFixture.h"

namespace swtest {

class ScreenFixture : public BattleFixture {
protected:
    // The shop synchronises diamonds when it opens: the service is port 1
    // of the loopback, where nothing listens, so no answer ever changes the
    // balance under a test.
    void SetUp() override {
        BattleFixture::SetUp();
        fw::Settings::instance().set("net.main_host", "http://127.0.0.1:1");
    }
    void TearDown() override {
        BattleFixture::TearDown();
        fw::Settings::instance().unset("net.main_host");
    }

    // Makes a new `Screen` the running scene and runs its first frame.
    template <class Screen>
    Screen* show() {
        SceneUtil::replaceSceneWithLayer(Screen::create());
        step(0);
        return running<Screen>();
    }
    // Long enough for every 0.2 s flight to end.
    static void settle() { frames(20); }
    // A stand-in for a button of the given tag (the handlers read only it).
    static fw::Node* button(int tag) {
        fw::Node* node = fw::Node::create();
        node->setTag(tag);
        return node;
    }
};

}  // namespace swtest
