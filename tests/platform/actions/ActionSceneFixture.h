// A running scene with one node on it; frames are stepped by the director.
#pragma once

#include <gtest/gtest.h>

#include "platform/app/Director.h"
#include "platform/scene/Scene.h"

namespace fwtest {

class ActionScene : public ::testing::Test {
protected:
    void SetUp() override {
        director()->reset();
        scene = fw::Scene::create();
        director()->runWithScene(scene);
        director()->step(0);
        node = fw::Node::create();
        scene->addChild(node);
    }
    void TearDown() override { director()->reset(); }
    static fw::Director* director() { return fw::Director::getInstance(); }
    static void steps(int n, float dt) {
        for (int i = 0; i < n; ++i) director()->step(dt);
    }

    fw::Scene* scene = nullptr;
    fw::Node* node = nullptr;
};

}  // namespace fwtest
