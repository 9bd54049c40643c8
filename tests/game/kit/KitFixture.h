// A running 800 x 480 scene and finger helpers for the dialog tests.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/app/Director.h"
#include "platform/input/TouchDispatcher.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture2D.h"

namespace kittest {

class KitFixture : public ::testing::Test {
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
        fw::AutoreleasePool::drainCurrent();
    }
    static fw::TouchDispatcher* touches() { return fw::TouchDispatcher::getInstance(); }
    static void down(float x, float y) { touches()->touchDown(0, {x, y}); }
    static void move(float x, float y) { touches()->touchMove(0, {x, y}); }
    static void up(float x, float y) { touches()->touchUp(0, {x, y}); }
    static void tap(float x, float y) {
        down(x, y);
        up(x, y);
    }
    static fw::Sprite* solid(int w, int h) {
        auto* tex = fw::Texture2D::createWithRGBA(w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 4), 255));
        return fw::Sprite::createWithTexture(tex);
    }
    fw::Scene* scene = nullptr;  // held by the director
};

}  // namespace kittest
