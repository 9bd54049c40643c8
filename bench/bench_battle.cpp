// The battle under load, on the generated assets: the largest map (level 3,
// 39 x 24 tiles), N enemies walking its lanes and fighting, 20 soldiers,
// 2 money buildings and the general. The player's units are made too tough
// to die; enemies die as usual, and every frame the bench sends as many new
// ones from the pool as have left, so N are always on the field (the
// steady state of a long fight: the newcomers walk, the others queue at the
// defenders and fight; counters enemies_walking, enemies_fighting). The
// level's own waves are switched off. Each size is a battle of its own,
// built the same way.
//
//   BM_BattleStep/N    one 1/60 s Director step with N = 200, 1000, 5000
//                      enemies; goals: 200 <= 0.1 ms, 1000 <= 0.2 ms on one
//                      core, and the cost per enemy (counter us_per_enemy)
//                      at 5000 at most 1.5 times that at 200; no allocation
//                      per frame once the pool has settled (counter
//                      allocs_per_frame, counted by the replaced operator
//                      new; pool_growth_per_frame counts the enemies the pool
//                      still had to make meanwhile); peak_rss_mb is the
//                      process's peak resident set so far
//   BM_BattleSettled/N  the same battle without new enemies (the pool gives
//                      out nothing and cannot grow): after 240 s, 600 frames;
//                      goal 0 allocations over them (counter allocs)
//   BM_BattleRender/W/H  drawing the 200-enemy battle with its HUD offscreen
//                      through the SDL software renderer on a W x H device
//                      window (800 x 480, 1600 x 960, 2400 x 1080); goals
//                      <= 4, 8 and 12 ms; kept_copies_per_frame and
//                      kept_redraws_per_frame tell how the map's ground and
//                      road came from the renderer's kept picture;
//                      scaled_copies_per_frame, scaled_made_per_frame and
//                      scaled_mb how many pictures were copied from ones
//                      prepared at the window's scale, how many were still
//                      being made, and what they hold; pixels_unlike_plain
//                      counts the pixels of the last frame that differ from
//                      the same frame drawn the plain way by more than
//                      rounding (0 expected)
//
// The load is driver::BattleLoad's, the one the web page's bench mode runs.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "GameBenchSupport.h"
#include "support/CountingAllocator.h"  // counts every operator new of this program
#include "driver/BattleLoad.h"
#include "game/app/Util.h"
#include "game/battle/hud/GameHUDLayer.h"
#include "game/battle/scene/MainGameScene.h"
#include "game/battle/units/Actor.h"
#include "game/data/DataModel.h"
#include "game/data/KeyString.h"
#include "game/online/CCHttpClient.h"
#include "game/security/DataSecurity.h"
#include "platform/app/Director.h"
#include "platform/base/Clock.h"
#include "platform/base/Random.h"
#include "platform/input/KeypadDispatcher.h"
#include "platform/input/TouchDispatcher.h"
#include "platform/io/FileUtils.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/scene/TextureCache.h"
#if __has_include(<SDL.h>)
#include "platform/backend/sdl/SdlRenderer.h"
#define SW_BENCH_RENDER 1
#endif

namespace {

namespace fs = std::filesystem;

constexpr int kLevel = 3;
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

// Nothing of one battle is left for the next: its requests, its input
// delegates, the game.
void destroyGame() {
    CCHttpClient::destroyInstance();
    fw::TouchDispatcher::getInstance()->removeAllDelegates();
    fw::KeypadDispatcher::getInstance()->removeAllDelegates();
    gamebench::endGame();
}

struct BattleSize {
    fw::Size window{800, 480};
    int enemies = 200;
    bool operator==(const BattleSize&) const = default;
};

// One battle at a time, built for a window size and a number of enemies
// (driver::BattleLoad, the load the web page's bench mode runs); asking for
// another size, or for a battle after one was left to thin out, ends it and
// builds that one. error() tells why a battle did not start.
class Battle {
public:
    static Battle& get(const BattleSize& size) {
        static std::unique_ptr<Battle> current;
        if (!current || !(current->size_ == size) || current->thinned_) {
            if (current) {
                current.reset();
                destroyGame();
            }
            current.reset(new Battle(size));
        }
        return *current;
    }
    const std::string& error() const { return error_; }
    fw::Scene* scene() const { return scene_.get(); }
    const BattleSize& size() const { return size_; }
    // One frame of the steady state: the field topped up, one step.
    void step() {
        load_.topUp();
        fw::Director::getInstance()->step(kFrame);
    }
    // One frame without new enemies: the field thins out as they die, and
    // the battle is built anew when it is asked for again.
    void stepAlone() {
        thinned_ = true;
        fw::Director::getInstance()->step(kFrame);
    }

private:
    explicit Battle(const BattleSize& size) : size_(size), load_(size.enemies) {
        const std::string assets = std::string(SW_BINARY_DIR) + "/assets";
        if (!fs::exists(assets + "/config/attributes.xml")) {
            error_ = "generated assets not found under " + assets;
            return;
        }
        fw::Director* director = fw::Director::getInstance();
        director->reset();
        director->setWinSize(size.window);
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
        if (static_cast<int>(model.enemies.size()) != size.enemies)
            error_ = "not all enemies are on the field";
    }

    BattleSize size_;
    ScratchDir dir_;
    driver::BattleLoad load_;
    bool thinned_ = false;
    fw::RefPtr<fw::Scene> scene_;
    std::string error_;
};

double peakRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_BattleStep(benchmark::State& state) {
    const int enemies = static_cast<int>(state.range(0));
    Battle& battle = Battle::get(BattleSize{fw::Size{800, 480}, enemies});
    if (!battle.error().empty()) {
        state.SkipWithError(battle.error().c_str());
        return;
    }
    for (int i = 0; i < 60; ++i) battle.step();  // whatever grows on the first frames has grown
    DataModel* model = DataModel::getModel();
    const std::size_t pooled = model->enemyPool.size();
    const std::uint64_t before = swtest::allocations();
    for (auto _ : state) battle.step();
    const auto allocations = static_cast<double>(swtest::allocations() - before);
    const auto stepped = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = allocations / stepped;
    // New enemies the pool had to make (none idle of the type sent), each
    // with its animations and bars: the field's mix drifts towards the
    // types that live longest until the pool holds enough of each.
    state.counters["pool_growth_per_frame"] = static_cast<double>(model->enemyPool.size() - pooled) / stepped;
    // The time of a frame shared among the enemies (microseconds).
    state.counters["us_per_enemy"] =
        benchmark::Counter(static_cast<double>(enemies) * 1e-6,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["enemies"] = static_cast<double>(model->enemies.size());
    state.counters["myActors"] = static_cast<double>(model->myActors.size());
    state.counters["pooled"] = static_cast<double>(model->enemyPool.size());
    int fighting = 0;
    for (fw::Node* node : model->enemies)
        fighting += static_cast<Actor*>(node)->state == Actor::kStateFighting;
    state.counters["enemies_fighting"] = fighting;
    state.counters["enemies_walking"] = static_cast<double>(model->enemies.size()) - fighting;
    state.counters["peak_rss_mb"] = peakRssMegabytes();
}
BENCHMARK(BM_BattleStep)
    ->Arg(200)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The battle of BM_BattleStep/N left without new enemies: the pool gives
// out nothing, so it cannot grow, and whatever a frame allocates is the
// frame's own (the fights, the shots, the deaths and their pictures, the
// HUD). One window of frames after 240 s of this, by when what fills up
// once is full (the recording audio engine's ring of calls, the troop
// strip's countdown to the next wave, the floating pictures of the deaths);
// the field thins out as the enemies die (enemies_left, at the end).
void BM_BattleSettled(benchmark::State& state) {
    const int enemies = static_cast<int>(state.range(0));
    Battle& battle = Battle::get(BattleSize{fw::Size{800, 480}, enemies});
    if (!battle.error().empty()) {
        state.SkipWithError(battle.error().c_str());
        return;
    }
    for (int i = 0; i < 240 * 60; ++i) battle.stepAlone();
    DataModel* model = DataModel::getModel();
    const std::size_t pooled = model->enemyPool.size();
    const std::uint64_t before = swtest::allocations();
    for (auto _ : state) battle.stepAlone();
    const auto allocations = static_cast<double>(swtest::allocations() - before);  // before the counters' own
    const auto stepped = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = allocations / stepped;
    state.counters["allocs"] = allocations;
    state.counters["pool_growth"] = static_cast<double>(model->enemyPool.size() - pooled);
    state.counters["enemies_left"] = static_cast<double>(model->enemies.size());
}
// The biggest first: it goes on with BM_BattleStep/5000's battle.
BENCHMARK(BM_BattleSettled)
    ->Arg(5000)
    ->Arg(1000)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600)
    ->Repetitions(1);

#ifdef SW_BENCH_RENDER
void BM_BattleRender(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    Battle& battle =
        Battle::get(BattleSize{fw::Size{static_cast<float>(width), static_cast<float>(height)}, 200});
    if (!battle.error().empty()) {
        state.SkipWithError(battle.error().c_str());
        return;
    }
    auto renderer = fw::SdlRenderer::createOffscreen(width, height);
    if (!renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    // The first frame decodes and uploads the pictures.
    renderer->beginFrame();
    battle.scene()->visit(*renderer);
    renderer->flush();
    const int redraws = renderer->keptRedraws(), copies = renderer->keptCopies();
    const long scaledDraws = renderer->scaledCopyDraws(), scaledMade = renderer->scaledCopiesMade();
    for (auto _ : state) {
        renderer->beginFrame();
        battle.scene()->visit(*renderer);
        renderer->flush();
    }
    // The map's ground and road come from the renderer's kept picture.
    const auto drawn = static_cast<double>(state.iterations());
    state.counters["kept_copies_per_frame"] = (renderer->keptCopies() - copies) / drawn;
    state.counters["kept_redraws_per_frame"] = (renderer->keptRedraws() - redraws) / drawn;
    // Scaled or mirrored pictures copied from the ones prepared at their
    // drawn size, pictures still being made, and what they all hold.
    state.counters["scaled_copies_per_frame"] = static_cast<double>(renderer->scaledCopyDraws() - scaledDraws) / drawn;
    state.counters["scaled_made_per_frame"] = static_cast<double>(renderer->scaledCopiesMade() - scaledMade) / drawn;
    state.counters["scaled_mb"] = static_cast<double>(renderer->scaledCopyBytes()) / (1024.0 * 1024.0);
    // The same frame drawn the plain way (the ground tile by tile, every
    // picture scaled as it is drawn): the pixels whose colour differs by
    // more than 2 in a channel, the most SDL's scaling and plain blending
    // loops round apart (none expected).
    fw::RgbaImage fast, plain;
    if (renderer->readPixels(fast)) {
        renderer->setScaledCopies(false);
        renderer->setKeeping(false);
        renderer->beginFrame();
        battle.scene()->visit(*renderer);
        if (renderer->readPixels(plain) && fast.pixels.size() == plain.pixels.size()) {
            int differing = 0;
            for (std::size_t i = 0; i < fast.pixels.size(); i += 4) {
                bool differs = false;
                for (std::size_t c = 0; c < 3; ++c)
                    differs = differs || std::abs(int(fast.pixels[i + c]) - int(plain.pixels[i + c])) > 2;
                differing += differs;
            }
            state.counters["pixels_unlike_plain"] = differing;
        }
    }
}
BENCHMARK(BM_BattleRender)
    ->Args({800, 480})
    ->Args({1600, 960})
    ->Args({2400, 1080})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
#endif

}  // namespace

BENCHMARK_MAIN();
