// The battle under load, on the generated assets: the largest map (level 3,
// 39 x 24 tiles), 200 enemies walking its lanes and fighting, 20 soldiers,
// 2 money buildings and the general. The player's units are made too tough
// to die; enemies die as usual, and every frame the bench sends as many new
// ones from the pool as have left, so 200 are always on the field (the
// steady state of a long fight: the newcomers walk, the others queue at the
// defenders and fight; counters enemies_walking, enemies_fighting). The
// level's own waves are switched off.
//
//   BM_BattleStep/200  one 1/60 s Director step; goal: median <= 0.1 ms on
//                      one core, no allocation per frame (counter
//                      allocs_per_frame, counted by the replaced operator new;
//                      pool_growth_per_frame counts the enemies the pool
//                      still had to make meanwhile)
//   BM_BattleRender    drawing that battle with its HUD offscreen at 800 x 480
//                      through the SDL software renderer; goal <= 8 ms
//
// The load itself is driver::BattleLoad's (the web build's bench mode
// makes the same one).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "driver/BattleLoad.h"
#include "game/app/Util.h"
#include "game/battle/hud/GameHUDLayer.h"
#include "game/battle/scene/MainGameLayer.h"
#include "game/battle/scene/MainGameScene.h"
#include "game/battle/units/Actor.h"
#include "game/data/DataModel.h"
#include "game/data/KeyString.h"
#include "game/records/LevelAttribute.h"
#include "game/records/PathNodes.h"
#include "game/security/DataSecurity.h"
#include "platform/app/Director.h"
#include "platform/base/Clock.h"
#include "platform/base/Random.h"
#include "platform/io/FileUtils.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/scene/TextureCache.h"
#if __has_include(<SDL.h>)
#include "platform/backend/sdl/SdlRenderer.h"
#define SW_BENCH_RENDER 1
#endif

// [SECTION] Allocation counting

// GCC sees the replaced delete's free() inlined against the library's
// new; with every form replaced here they do match.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {
std::atomic<std::uint64_t> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

namespace fs = std::filesystem;

constexpr int kLevel = 3;
constexpr int kEnemies = driver::BattleLoad::kEnemies;
constexpr float kFrame = 1.0f / 60.0f;

// [SECTION] The battle

struct ScratchDir {
    fs::path path = fs::temp_directory_path() / ("sw_bench_battle_" + std::to_string(getpid()));
    ScratchDir() { fs::create_directories(path); }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

void frames(int n) {
    for (int i = 0; i < n; ++i) fw::Director::getInstance()->step(kFrame);
}

// The whole battle, built once for both benchmarks; null with the reason.
class Battle {
public:
    static Battle& instance() {
        static Battle battle;
        return battle;
    }
    const std::string& error() const { return error_; }
    fw::Scene* scene() const { return scene_.get(); }
    // One frame of the steady state: the field topped up, one step.
    void step() {
        load_.topUp();
        fw::Director::getInstance()->step(kFrame);
    }

private:
    Battle() {
        const std::string assets = std::string(SW_BINARY_DIR) + "/assets";
        if (!fs::exists(assets + "/config/attributes.xml")) {
            error_ = "generated assets not found under " + assets;
            return;
        }
        fw::Director* director = fw::Director::getInstance();
        director->reset();
        director->setWinSize(fw::Size{800, 480});
        fw::FileUtils::getInstance().setAssetsRoot(assets);
        fw::FileUtils::getInstance().setWritablePath(dir_.path.string() + "/");
        fw::Clock::useVirtual(1'700'000'000'000);
        fw::Random::seed(7);
        fw::TextureCache::getInstance()->setDescrambler(DataSecurity::imageDescrambler());
        fw::TextureCache::getInstance()->setDescrambling(true);
        KeyString::init("en");
        DataModel& model = *DataModel::getModel();
        Util& util = *Util::getUtil();
        model.currentLevel = kLevel;
        model.difficulty = 1;
        for (MyGeneralAttribute* g : model.generals) {
            if (!model.selectGeneral && g->lock != 2) model.selectGeneral = g;
        }
        for (MySoliderAttribute* s : model.soldiers) {
            if (s->lock != 2 && model.selectSoldiers.size() < 4) model.selectSoldiers.pushBack(s);
        }
        util.prepareBattle();
        driver::BattleLoad::silenceWaves();
        scene_ = MainGameScene::scene();
        if (!scene_ || model.selectSoldiers.size() < 4) {
            error_ = "the battle of level 3 did not start";
            return;
        }
        director->runWithScene(scene_.get());
        frames(1);
        driver::BattleLoad::placeUnits();
        load_.fill(frames);
        if (static_cast<int>(model.enemies.size()) != kEnemies) error_ = "not all enemies are on the field";
    }

    ScratchDir dir_;
    driver::BattleLoad load_;
    fw::RefPtr<fw::Scene> scene_;
    std::string error_;
};

void BM_BattleStep(benchmark::State& state) {
    Battle& battle = Battle::instance();
    if (!battle.error().empty()) {
        state.SkipWithError(battle.error().c_str());
        return;
    }
    for (int i = 0; i < 60; ++i) battle.step();  // whatever grows on the first frames has grown
    DataModel* model = DataModel::getModel();
    const std::size_t pooled = model->enemyPool.size();
    const std::uint64_t before = g_allocations.load();
    for (auto _ : state) battle.step();
    const auto allocations = static_cast<double>(g_allocations.load() - before);
    const auto stepped = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = allocations / stepped;
    // New enemies the pool had to make (none idle of the type sent), each
    // with its animations and bars: the field's mix drifts towards the
    // types that live longest until the pool holds enough of each.
    state.counters["pool_growth_per_frame"] = static_cast<double>(model->enemyPool.size() - pooled) / stepped;
    state.counters["enemies"] = static_cast<double>(model->enemies.size());
    state.counters["myActors"] = static_cast<double>(model->myActors.size());
    int fighting = 0;
    for (fw::Node* node : model->enemies)
        fighting += static_cast<Actor*>(node)->state == Actor::kStateFighting;
    state.counters["enemies_fighting"] = fighting;
    state.counters["enemies_walking"] = static_cast<double>(model->enemies.size()) - fighting;
}
BENCHMARK(BM_BattleStep)
    ->Arg(kEnemies)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

#ifdef SW_BENCH_RENDER
void BM_BattleRender(benchmark::State& state) {
    Battle& battle = Battle::instance();
    if (!battle.error().empty()) {
        state.SkipWithError(battle.error().c_str());
        return;
    }
    auto renderer = fw::SdlRenderer::createOffscreen(800, 480);
    if (!renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    // The first frame decodes and uploads the pictures.
    renderer->beginFrame();
    battle.scene()->visit(*renderer);
    renderer->flush();
    for (auto _ : state) {
        renderer->beginFrame();
        battle.scene()->visit(*renderer);
        renderer->flush();
    }
}
BENCHMARK(BM_BattleRender)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
#endif

}  // namespace

BENCHMARK_MAIN();
