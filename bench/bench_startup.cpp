// The start of the game to its main menu, headless: the application's
// start, the welcome screen's loading steps one per 0.1 s tick (the game
// database, the music, 13 sprite sheets, the strings, the game data, the
// sound effects), and the main menu as the running scene.
//   BM_ColdStartToMenu  a first start on an empty data folder (the story is
//                       skipped as soon as it shows); goal at most 300 ms.
//   BM_WarmStartToMenu  a later start on the database the first one left;
//                       goal at most 150 ms.
// Both start with empty texture and frame caches, as a new process does.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "ModelBenchSupport.h"
#include "game/app/Util.h"
#include "game/screens/menu/MenuLayer.h"
#include "game/screens/welcome/WelcomeLayer.h"
#include "game/shell/AppDelegate.h"
#include "platform/app/Director.h"
#include "platform/base/Clock.h"
#include "platform/input/KeypadDispatcher.h"
#include "platform/input/TouchDispatcher.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/scene/TextureCache.h"

namespace {

constexpr int kMaxFrames = 60 * 10;

fw::Node* runningLayer() {
    fw::Scene* scene = fw::Director::getInstance()->getRunningScene();
    return scene && !scene->getChildren().empty() ? scene->getChildren().front() : nullptr;
}

// One start: the delegate's launch, then frames until the menu runs.
// False when it never got there.
bool startToMenu() {
    fw::Director* director = fw::Director::getInstance();
    director->reset();
    director->setWinSize(fw::Size{800, 480});
    AppDelegate app;
    if (!app.launch()) return false;
    bool reached = false;
    for (int i = 0; i < kMaxFrames && !reached; ++i) {
        director->step(1.0f / 60.0f);
        fw::Node* layer = runningLayer();
        if (auto* welcome = dynamic_cast<WelcomeLayer*>(layer); welcome && welcome->isStoryShown())
            welcome->onSkipClick(nullptr);
        reached = dynamic_cast<MenuLayer*>(layer) != nullptr;
    }
    director->reset();
    fw::TouchDispatcher::getInstance()->removeAllDelegates();
    fw::KeypadDispatcher::getInstance()->removeAllDelegates();
    fw::AutoreleasePool::drainCurrent();
    return reached;
}

// What a new process starts without (the app's own shutdown deletes the
// game's singletons).
void forgetCaches() {
    fw::SpriteFrameCache::getInstance()->removeSpriteFrames();
    fw::TextureCache::getInstance()->removeAllTextures();
}

void runStarts(benchmark::State& state, bool cold) {
    const modelbench::Folders folders = modelbench::makeFolders();
    if (!folders.generated) {
        state.SkipWithError("the generated assets are needed (build the assets target)");
        return;
    }
    fw::Clock::useVirtual(1'700'000'000'000);
    bool ok = startToMenu();
    for (auto _ : state) {
        state.PauseTiming();
        forgetCaches();
        if (cold) std::filesystem::remove_all(folders.data);
        std::filesystem::create_directories(folders.data);
        state.ResumeTiming();
        ok = startToMenu() && ok;
    }
    if (!ok) state.SkipWithError("a start did not reach the main menu");
    forgetCaches();
    fw::Clock::useReal();
    modelbench::removeFolders(folders);
}

void BM_ColdStartToMenu(benchmark::State& state) {
    runStarts(state, true);
}
void BM_WarmStartToMenu(benchmark::State& state) {
    runStarts(state, false);
}

}  // namespace

BENCHMARK(BM_ColdStartToMenu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarmStartToMenu)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
