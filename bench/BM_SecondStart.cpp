// A start on an existing version-3 database: the string table, every table
// read, the close and the display texts; nothing is written. Goal: at most
// 30 ms.
#include <benchmark/benchmark.h>

#include "ModelBenchSupport.h"

namespace {

void BM_SecondStart(benchmark::State& state) {
    const modelbench::Folders folders = modelbench::makeFolders();
    (void)modelbench::startGame();
    for (auto _ : state) {
        state.PauseTiming();
        modelbench::stopGame();
        state.ResumeTiming();
        benchmark::DoNotOptimize(modelbench::startGame());
    }
    if (modelbench::startGame()->generals.empty()) state.SkipWithError("nothing was read");
    modelbench::stopGame();
    state.SetLabel(folders.generated ? "generated assets" : "fixture assets");
    modelbench::removeFolders(folders);
}

}  // namespace

BENCHMARK(BM_SecondStart)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
