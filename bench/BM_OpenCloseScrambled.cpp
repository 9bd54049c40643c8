// Opening and closing a scrambled game.db of the given size in KiB: the
// descrambling on open and the scrambling on close each rewrite the whole
// file (temporary file, sync, rename). Goal for 256 KiB: at most 5 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "game/persistence/MyDbUtil.h"
#include "platform/base/Ref.h"

namespace {

void BM_OpenCloseScrambled(benchmark::State& state) {
    char pattern[] = "/tmp/sw-bench-open-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string path = dir + "/game.db";
    const std::uintmax_t target = static_cast<std::uintmax_t>(state.range(0)) * 1024;
    {
        MyDbUtil db(path);
        db.beginTransaction();
        const std::string filler(200, 'x');
        for (int i = 1; std::filesystem::file_size(path) < target && i < 100000; ++i) {
            ConsumerRecords* row = ConsumerRecords::create();
            row->coin = i;
            row->content = filler;
            db.insertAddRecords(row);
            if (i % 100 == 0) fw::AutoreleasePool::drainCurrent();
            if (i % 100 == 0) {
                db.commitTransaction();
                db.beginTransaction();
            }
        }
        db.commitTransaction();
        db.closeDb();
    }
    MyDbUtil db(path);
    for (auto _ : state) {
        if (db.openDB() != 0) {
            state.SkipWithError("open failed");
            break;
        }
        db.closeDb();
    }
    state.counters["file_KiB"] = static_cast<double>(std::filesystem::file_size(path)) / 1024.0;
    std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_OpenCloseScrambled)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
