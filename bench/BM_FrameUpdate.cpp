// One frame of a busy battle: N sprites, each running a move, a looping
// frame animation and a per-frame timer; one Director::step per iteration
// (no drawing). Goal: median at most 1 ms for N = 10,000 on one core.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/actions/Actions.h"
#include "platform/app/Director.h"
#include "platform/base/RefPtr.h"
#include "platform/scene/Animation.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/SpriteFrame.h"
#include "platform/scene/Texture2D.h"

namespace {

class Walker : public fw::Sprite {
public:
    static Walker* create(fw::SpriteFrame* frame) {
        auto* w = new Walker();
        w->initWithSpriteFrame(frame);
        return fw::autoreleased(w);
    }
    void tick(float dt) { walked += dt; }
    float walked = 0;
};

void BM_FrameUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    fw::Director* director = fw::Director::getInstance();
    director->reset();

    fw::Texture2D* texture = fw::Texture2D::createWithRGBA(64, 16, std::vector<std::uint8_t>(64 * 16 * 4, 255));
    fw::Vector<fw::SpriteFrame> frames;
    for (int i = 0; i < 4; ++i) frames.pushBack(fw::SpriteFrame::createWithTexture(texture, fw::Rect(16.0f * i, 0, 16, 16)));
    // Held here: the director's steps below drain the autorelease pool.
    fw::RefPtr<fw::Animation> walk = fw::Animation::createWithSpriteFrames(frames, 0.1f);

    fw::Scene* scene = fw::Scene::create();
    director->runWithScene(scene);
    director->step(0);
    for (int i = 0; i < count; ++i) {
        Walker* w = Walker::create(frames[0]);
        w->setPosition(static_cast<float>(i % 800), static_cast<float>(i % 480));
        scene->addChild(w, i % 7);
        w->runAction(fw::MoveBy::create(3600, fw::Point{800, 480}));
        w->runAction(fw::RepeatForever::create(fw::Animate::create(walk)));
        w->schedule(&Walker::tick);
    }
    director->step(1.0f / 60);

    for (auto _ : state) {
        director->step(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * count);
    director->reset();
}

}  // namespace

BENCHMARK(BM_FrameUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
