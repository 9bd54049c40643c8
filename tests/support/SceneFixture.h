// A running 800 x 480 scene for tests of nodes that take touches, with
// finger and frame helpers. Resets the director before and the director and
// the input dispatchers after each test. Header-only: tests that use it link
// fw themselves.
#pragma once

#include <gtest/gtest.h>

#include "platform/app/Director.h"
#include "platform/base/Ref.h"
#include "platform/input/KeypadDispatcher.h"
#include "platform/input/TouchDispatcher.h"
#include "platform/scene/Scene.h"

namespace swtest {

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        fw::Director::getInstance()->reset();
        scene = fw::Scene::create();
        fw::Director::getInstance()->runWithScene(scene);
        fw::Director::getInstance()->step(0);
        ASSERT_TRUE(scene->isRunning());
    }
    void TearDown() override {
        touches()->cancelAllTouches();
        fw::Director::getInstance()->reset();
        touches()->removeAllDelegates();
        fw::KeypadDispatcher::getInstance()->removeAllDelegates();
        fw::AutoreleasePool::drainCurrent();
    }

    static fw::TouchDispatcher* touches() { return fw::TouchDispatcher::getInstance(); }
    static void down(float x, float y, int id = 0) { touches()->touchDown(id, {x, y}); }
    static void move(float x, float y, int id = 0) { touches()->touchMove(id, {x, y}); }
    static void up(float x, float y, int id = 0) { touches()->touchUp(id, {x, y}); }
    static void tap(float x, float y) {
        down(x, y);
        up(x, y);
    }
    // Frames of 1/60 s.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) fw::Director::getInstance()->step(1.0f / 60.0f);
    }

    fw::Scene* scene = nullptr;  // held by the director
};

}  // namespace swtest
