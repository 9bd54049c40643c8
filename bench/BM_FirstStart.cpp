// An empty data folder to a ready DataModel: the string table, the new
// database, every settings table seeded from the attributes file, the
// upgrade to data version 3, the close (scrambling the file) and the
// display texts. Goal: at most 100 ms.
#include <benchmark/benchmark.h>

#include "ModelBenchSupport.h"

namespace {

void BM_FirstStart(benchmark::State& state) {
    const modelbench::Folders folders = modelbench::makeFolders();
    const std::string db = folders.data + "/game.db";
    for (auto _ : state) {
        state.PauseTiming();
        modelbench::stopGame();
        std::filesystem::remove(db);
        state.ResumeTiming();
        benchmark::DoNotOptimize(modelbench::startGame());
    }
    if (modelbench::startGame()->diamond != 100 || modelbench::startGame()->generals.empty()) {
        state.SkipWithError("the first start did not seed the database");
    }
    modelbench::stopGame();
    state.SetLabel(folders.generated ? "generated assets" : "fixture assets");
    modelbench::removeFolders(folders);
}

}  // namespace

BENCHMARK(BM_FirstStart)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
