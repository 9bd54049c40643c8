// The battle snapshot of a full fight, on the generated assets: the largest
// map (level 3), 200 enemies on its lanes, 20 soldiers, 2 money buildings
// and the general.
//
//   BM_SaveRestoreSnapshot  SaveOrReadRunUtil::saveRunning (tables emptied,
//                           every row written in one transaction, the file
//                           scrambled at close through the atomic write-back)
//                           then readRunning (descrambled, read into the
//                           restore lists, scrambled again); goal <= 20 ms
//
// The battle needs the HUD and the battle dialogs to link; without them in
// the tree the program only says so.
#include <benchmark/benchmark.h>

#if __has_include("game/battle/dialogs/SetupLayer.h") && __has_include("game/battle/skills/MyAnimation.h")
#include <unistd.h>

#include <filesystem>
#include <string>

#include "game/app/Util.h"
#include "game/battle/scene/MainGameLayer.h"
#include "game/battle/scene/MainGameScene.h"
#include "game/battle/snapshot/SaveOrReadRunUtil.h"
#include "game/battle/units/Actor.h"
#include "game/data/DataModel.h"
#include "game/data/KeyString.h"
#include "game/records/PathNodes.h"
#include "game/security/DataSecurity.h"
#include "platform/app/Director.h"
#include "platform/base/Clock.h"
#include "platform/base/Random.h"
#include "platform/io/FileUtils.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TextureCache.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLevel = 3;
constexpr int kEnemies = 200;
constexpr int kSoldiers = 20;
constexpr int kResources = 2;

// A battle on the field, built once; `error` says why it is not.
struct SnapshotBattle {
    // The process id in the name keeps two runs at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("sw_bench_snapshot_" + std::to_string(getpid()));
    fw::RefPtr<fw::Scene> scene;
    std::string error;

    // An early return leaves error set, the folder not created and the singletons untouched; the
    // benchmark tests error before it uses anything else here.
    SnapshotBattle() {
        const std::string assets = std::string(SW_BINARY_DIR) + "/assets";
        if (!fs::exists(assets + "/config/attributes.xml")) {
            error = "generated assets not found under " + assets;
            return;
        }
        fs::create_directories(dir);
        fw::Director::getInstance()->reset();
        fw::Director::getInstance()->setWinSize(fw::Size{800, 480});
        fw::FileUtils::getInstance().setAssetsRoot(assets);
        // Set before DataModel::getModel() below, so that game.db lands in the scratch folder,
        // where the benchmark later reads its size.
        fw::FileUtils::getInstance().setWritablePath(dir.string() + "/");
        // A virtual clock and a fixed random seed keep the battle the same from run to run.
        fw::Clock::useVirtual(1'700'000'000'000);
        fw::Random::seed(11);
        fw::TextureCache::getInstance()->setDescrambler(DataSecurity::imageDescrambler());
        fw::TextureCache::getInstance()->setDescrambling(true);
        KeyString::init("en");
        build(*DataModel::getModel(), *Util::getUtil());
    }
    // Taking an error_code keeps remove_all from throwing out of the destructor, and a folder that
    // was never created is no error to it.
    ~SnapshotBattle() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    void build(DataModel& model, Util& util) {
        model.currentLevel = kLevel;
        model.difficulty = 3;
        // The first general whose lock is not 2 is taken, unless one is already selected.
        for (MyGeneralAttribute* g : model.generals)
            if (!model.selectGeneral && g->lock != 2) model.selectGeneral = g;
        // Fills the selection up to four kinds; the placing loop below indexes it with 0 to 3, so
        // it relies on four being there.
        for (MySoliderAttribute* s : model.soldiers)
            if (s->lock != 2 && model.selectSoldiers.size() < 4) model.selectSoldiers.pushBack(s);
        util.prepareBattle();
        scene = MainGameScene::scene();
        if (!scene) {
            error = "the battle of level 3 did not start";
            return;
        }
        fw::Director::getInstance()->runWithScene(scene.get());
        // A step of zero seconds lets the director take up the scene without any battle time
        // passing.
        fw::Director::getInstance()->step(0);
        // Soldiers on every soldier point, then on points along the top row.
        for (int col = 0; countKind(model, PointNode::kSoldierFree) < kSoldiers; ++col)
            model.pointNodes.pushBack(
                PointNode::create(fw::Point(static_cast<float>(col), 0), PointNode::kSoldierFree));
        model.gold = 1'000'000;
        int soldiers = 0, resources = 0;
        // Walks a snapshot of the list, so the loop holds even if placing a unit changes
        // pointNodes.
        for (fw::Ref* ref : model.pointNodes.snapshot()) {
            auto* point = static_cast<PointNode*>(ref);
            const fw::Point at = util.PostionFromTile(point->tile);
            if (point->kind == PointNode::kSoldierFree && soldiers < kSoldiers) {
                // The soldiers take the four selected kinds in turn: numbers 0, 4, 8, 12 and 16
                // get the first kind, so 20 soldiers make five of each.
                util.addMySolider(at, model.selectSoldiers.at(static_cast<std::size_t>(soldiers++ % 4))->id,
                                  mapNodeOf(model.gameLayer));
            } else if (point->kind == PointNode::kResourceFree && resources < kResources) {
                util.addMyResource(at, model.resourceAttr->id, mapNodeOf(model.gameLayer));
                ++resources;
            }
        }
        fw::RefPtr<TroopNode> troop = TroopNode::create();
        troop->rate = 1;
        troop->count = kEnemies;
        for (int i = 0; i < kEnemies; ++i) {
            // Ids run from 1 to 7 in turn. As 200 is 28 times 7 plus 4, ids 1 to 4 come 29 times
            // and ids 5 to 7 come 28 times.
            troop->id = 1 + i % 7;
            // Every enemy gets the key of the first entry of bigPaths, so the level must have at
            // least one.
            util.addEnemy(mapNodeOf(model.gameLayer), model.bigPaths.begin()->first, troop.get());
        }
        // The added 1 is the general, so myActors must hold 20 + 2 + 1 = 23. The loops above don't
        // report a unit that could not be placed; this check does.
        if (static_cast<int>(model.enemies.size()) != kEnemies ||
            static_cast<int>(model.myActors.size()) != kSoldiers + kResources + 1)
            error = "not every unit is on the field";
    }

    // Recounted before each point the loop in build adds. Each added point is of the counted kind,
    // so that loop ends: with 12 free points on the map it would add 8, at columns 0 to 7.
    static int countKind(const DataModel& model, int kind) {
        int n = 0;
        for (fw::Ref* ref : model.pointNodes) n += static_cast<PointNode*>(ref)->kind == kind;
        return n;
    }
};

void BM_SaveRestoreSnapshot(benchmark::State& state) {
    // Static, so the battle is built on the first call, outside the timed loop, and shared by
    // later calls and repetitions. No director step runs between iterations, so each one saves the
    // same field.
    static SnapshotBattle battle;
    if (!battle.error.empty()) {
        state.SkipWithError(battle.error.c_str());
        return;
    }
    DataModel* model = DataModel::getModel();
    SaveOrReadRunUtil* snapshot = SaveOrReadRunUtil::getUtil();
    for (auto _ : state) {
        // The read is tried only after a successful save, and the measured time covers both.
        // SkipWithError does not leave the loop by itself, hence the break.
        if (!snapshot->saveRunning() || !snapshot->readRunning()) {
            state.SkipWithError("the snapshot was not written or not read back");
            break;
        }
    }
    // Counted from the lists that readRunning fills, not from the live units, so the report shows
    // what came back from the file.
    state.counters["enemies"] = static_cast<double>(model->runEnemies.size());
    state.counters["soldiers"] = static_cast<double>(model->runSoldiers.size());
    state.counters["file_KiB"] = static_cast<double>(fs::file_size(battle.dir / "game.db")) / 1024.0;
}
BENCHMARK(BM_SaveRestoreSnapshot)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

#else
// Registered under the same name as the real benchmark, so a run still lists it, with the reason
// it was skipped.
void BM_SaveRestoreSnapshot(benchmark::State& state) {
    state.SkipWithError("the battle HUD and dialogs are not in this tree");
}
BENCHMARK(BM_SaveRestoreSnapshot);
#endif

BENCHMARK_MAIN();
