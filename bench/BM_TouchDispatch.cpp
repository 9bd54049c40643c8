// One touch (began + ended) through N targeted delegates and a 100-item menu.
//
// The N delegates sit above the menu (priorities below -128) and decline the
// touch, so every one of them is asked; the touch then lands on the item the
// menu checks last (the bottom-most of 100 items laid out in a grid), which
// the menu selects on began and activates on ended. Goal for N = 1000: at
// most 50 microseconds per touch.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/app/Director.h"
#include "platform/input/TouchDispatcher.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuItem.h"

namespace {

class Declines : public fw::TargetedTouchDelegate {
public:
    bool ccTouchBegan(fw::Touch* touch) override {
        seen += touch->getId() >= 0;
        return false;
    }
    long seen = 0;
};

struct Clicks {
    void onClick(fw::Ref*) { ++count; }
    long count = 0;
};

void BM_TouchDispatch(benchmark::State& state) {
    fw::Director* director = fw::Director::getInstance();
    director->reset();
    fw::Scene* scene = fw::Scene::create();
    director->runWithScene(scene);
    director->step(0);

    Clicks clicks;
    fw::Menu* menu = fw::Menu::create();
    for (int i = 0; i < 100; ++i) {
        fw::Node* image = fw::Node::create();
        image->setContentSize(fw::Size(30, 20));
        auto* item = fw::MenuItemSprite::create(image, nullptr, nullptr, &clicks, &Clicks::onClick);
        item->setPosition(static_cast<float>(i % 10) * 35 - 175, static_cast<float>(i / 10) * 25 - 125);
        menu->addChild(item);
    }
    scene->addChild(menu);

    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<Declines> delegates(n);
    fw::TouchDispatcher* dispatcher = fw::TouchDispatcher::getInstance();
    for (std::size_t i = 0; i < n; ++i) {
        dispatcher->addTargetedDelegate(&delegates[i], -1000 + static_cast<int>(i % 800), false);
    }
    // Item 0 (the first added, checked last) is centred at (225, 115).
    const fw::Point onFirstItem(225, 115);
    for (auto _ : state) {
        dispatcher->touchDown(1, onFirstItem);
        dispatcher->touchUp(1, onFirstItem);
    }
    if (clicks.count != static_cast<long>(state.iterations()))
        state.SkipWithError("the menu item was not activated");
    state.counters["delegates"] = static_cast<double>(n);

    for (auto& d : delegates) dispatcher->removeDelegate(&d);
    director->reset();
    fw::AutoreleasePool::drainCurrent();
}

}  // namespace

BENCHMARK(BM_TouchDispatch)->Arg(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
