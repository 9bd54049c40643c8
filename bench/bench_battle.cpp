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
// The map has 9 soldier points; the other 11 soldiers stand on points added
// beside the lanes (a placement point is just a tile to the game).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "GameBenchSupport.h"
#include "game/app/Util.h"
#include "game/battle/hud/GameHUDLayer.h"
#include "game/battle/scene/MainGameLayer.h"
#include "game/battle/scene/MainGameScene.h"
#include "game/battle/units/Actor.h"
#include "game/data/DataModel.h"
#include "game/data/KeyString.h"
#include "game/online/CCHttpClient.h"
#include "game/records/LevelAttribute.h"
#include "game/records/PathNodes.h"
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
constexpr int kSoldiers = 20;
constexpr int kResources = 2;
constexpr int kTough = 1'000'000'000;
constexpr int kEnemyTypes = 7;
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

void makeTough(fw::Node* node) {
    auto* unit = static_cast<Actor*>(node);
    unit->maxHitPoints = kTough;
    unit->hitPoints = static_cast<float>(kTough);
}

// No troop of the level will spawn and no wave dialog will open: the
// bench's own enemies are the whole load.
void silenceWaves(DataModel& model) {
    LevelAttribute* level = model.currentLevelAttr.get();
    if (!level || !level->waveArray) return;
    for (Wave* wave : *level->waveArray) {
        wave->dramaShown = true;
        wave->dialogs.reset();
        if (!wave->troops) continue;
        for (TroopNode* troop : *wave->troops) troop->genCount = troop->count;
    }
}

bool hasPointAt(const DataModel& model, const fw::Point& tile) {
    for (fw::Ref* ref : model.pointNodes) {
        if (static_cast<PointNode*>(ref)->tile == tile) return true;
    }
    return false;
}

// Soldier points beside the lanes, from the general's end on, until the map
// holds `wanted` of them (the first part of every lane stays a walk).
void addSoldierPoints(DataModel& model, int wanted) {
    int free = 0;
    for (fw::Ref* ref : model.pointNodes)
        free += static_cast<PointNode*>(ref)->kind == PointNode::kSoldierFree;
    for (const auto& [route, big] : model.bigPaths) {
        for (const auto& [laneId, lane] : static_cast<BigPathNode*>(big)->lanes) {
            const std::vector<WayPoint*> wayPoints = lane->wayPoints.snapshot();
            for (auto it = wayPoints.rbegin(); it != wayPoints.rend(); ++it) {
                const fw::Point tile = (*it)->getPosition() + fw::Point{0, -2};
                if (free >= wanted || tile.y < 0 || hasPointAt(model, tile)) continue;
                model.pointNodes.pushBack(PointNode::create(tile, PointNode::kSoldierFree));
                ++free;
            }
        }
    }
}

void placeUnits(DataModel& model, Util& util, MainGameLayer* map) {
    model.gold = kTough;
    int soldiers = 0, resources = 0;
    const std::vector<fw::Ref*> points = model.pointNodes.snapshot();
    for (fw::Ref* ref : points) {
        auto* point = static_cast<PointNode*>(ref);
        const fw::Point at = util.PostionFromTile(point->tile);
        if (point->kind == PointNode::kSoldierFree && soldiers < kSoldiers) {
            MySoliderAttribute* type = model.selectSoldiers.at(static_cast<std::size_t>(soldiers % 4));
            util.addMySolider(at, type->id, map);
            ++soldiers;
        } else if (point->kind == PointNode::kResourceFree && resources < kResources) {
            util.addMyResource(at, model.resourceAttr->id, map);
            ++resources;
        }
    }
    for (fw::Node* unit : model.myActors) makeTough(unit);
}

// Sends enemies of the first seven types in turn, from the pool, onto the
// lanes of the map's first route.
class Spawner {
public:
    Spawner() {
        troop_->rate = 1;
        troop_->count = 1 << 30;
    }
    void spawn(DataModel& model, Util& util) {
        troop_->id = 1 + next_++ % kEnemyTypes;
        util.addEnemy(mapNodeOf(model.gameLayer), model.bigPaths.begin()->first, troop_.get());
    }
    // Back to `count` enemies on the field.
    void topUp(DataModel& model, Util& util, std::size_t count) {
        while (model.enemies.size() < count) spawn(model, util);
    }

private:
    fw::RefPtr<TroopNode> troop_ = TroopNode::create();
    int next_ = 0;
};

// Enemies enter in twenty groups, 0.5 s apart, so that they spread along
// the lanes; then the fight settles for 30 s.
void spawnEnemies(DataModel& model, Util& util, Spawner& spawner, int count) {
    const int group = std::max(1, count / 20);
    for (int i = 0; i < count; ++i) {
        spawner.spawn(model, util);
        if (i % group == group - 1) frames(30);
    }
    for (int i = 0; i < 30 * 60; ++i) {
        spawner.topUp(model, util, static_cast<std::size_t>(count));
        frames(1);
    }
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

// One battle at a time, built for a window size and a number of enemies;
// asking for another size ends it and builds that one. error() tells why
// a battle did not start.
class Battle {
public:
    static Battle& get(const BattleSize& size) {
        static std::unique_ptr<Battle> current;
        if (!current || !(current->size_ == size)) {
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
        spawner_.topUp(*DataModel::getModel(), *Util::getUtil(), static_cast<std::size_t>(size_.enemies));
        fw::Director::getInstance()->step(kFrame);
    }

private:
    explicit Battle(const BattleSize& size) : size_(size) {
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
        silenceWaves(model);
        scene_ = MainGameScene::scene();
        if (!scene_ || model.selectSoldiers.size() < 4) {
            error_ = "the battle of level 3 did not start";
            return;
        }
        director->runWithScene(scene_.get());
        frames(1);
        addSoldierPoints(model, kSoldiers);
        placeUnits(model, util, MainGameLayer::current());
        spawnEnemies(model, util, spawner_, size.enemies);
        spawner_.topUp(model, util, static_cast<std::size_t>(size.enemies));
        if (static_cast<int>(model.enemies.size()) != size.enemies)
            error_ = "not all enemies are on the field";
    }

    BattleSize size_;
    ScratchDir dir_;
    Spawner spawner_;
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
    const std::uint64_t before = g_allocations.load();
    for (auto _ : state) battle.step();
    const auto allocations = static_cast<double>(g_allocations.load() - before);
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
