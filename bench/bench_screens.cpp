// BM_SceneSwitch: replacing the running scene with the shop (which loads six
// sprite sheets) and drawing its first frame offscreen at 800x480 through
// the software renderer, on the generated assets. Argument 0: the sheets
// are cached from an earlier visit; 1: a first visit, every sprite frame
// and texture dropped before each switch (outside the timing). Goal: at
// most 30 ms.
#include <benchmark/benchmark.h>

#if __has_include(<SDL.h>)

#include <unistd.h>

#include <filesystem>
#include <string>

#include "GameBenchSupport.h"
#include "game/app/SceneUtil.h"
#include "game/app/Util.h"
#include "game/data/DataModel.h"
#include "game/data/KeyString.h"
#include "game/persistence/MyDbUtil.h"
#include "game/screens/shop/ShopLayer.h"
#include "game/security/DataSecurity.h"
#include "platform/app/Director.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/base/Clock.h"
#include "platform/base/Settings.h"
#include "platform/io/FileUtils.h"
#include "platform/scene/Layer.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/scene/TextureCache.h"

namespace {

namespace fs = std::filesystem;

// A fresh data folder and the game data loaded on the generated assets.
struct Game {
    fs::path data = fs::temp_directory_path() / ("sw_bench_screens_" + std::to_string(::getpid()));
    bool ready = false;

    Game() {
        const std::string assets = std::string(SW_BINARY_DIR) + "/assets";
        if (!fs::exists(assets + "/image/shop.plist")) return;
        fs::create_directories(data);
        fw::Director::getInstance()->reset();
        fw::Director::getInstance()->setWinSize(fw::Size{800, 480});
        fw::FileUtils::getInstance().reset();
        fw::FileUtils::getInstance().setAssetsRoot(assets);
        fw::FileUtils::getInstance().setWritablePath(data.string());
        fw::Clock::useVirtual(1'700'000'000'000);
        // The shop's diamond synchronisation goes to a port nothing listens on.
        fw::Settings::instance().set("net.main_host", "http://127.0.0.1:1");
        fw::TextureCache::getInstance()->setDescrambler(DataSecurity::imageDescrambler());
        fw::TextureCache::getInstance()->setDescrambling(true);
        KeyString::init("en");
        (void)DataModel::getModel();
        (void)Util::getUtil();
        SceneUtil::replaceSceneWithLayer(fw::Layer::create());
        fw::Director::getInstance()->step(0);
        ready = true;
    }
    ~Game() {
        gamebench::endGame();
        fw::FileUtils::getInstance().reset();
        fw::Clock::useReal();
        fw::Settings::instance().unset("net.main_host");
        std::error_code ec;
        fs::remove_all(data, ec);
    }
};

void BM_SceneSwitch(benchmark::State& state) {
    const bool firstVisit = state.range(0) == 1;
    Game game;
    auto renderer = fw::SdlRenderer::createOffscreen(800, 480);
    if (!game.ready || !renderer) {
        state.SkipWithError("no generated assets or no software renderer");
        return;
    }
    fw::Director* director = fw::Director::getInstance();
    const int uploadsBefore = renderer->uploadCount();
    for (auto _ : state) {
        if (firstVisit) {
            state.PauseTiming();
            director->replaceScene(SceneUtil::scene(fw::Layer::create()));
            director->step(0);
            fw::AutoreleasePool::drainCurrent();
            fw::SpriteFrameCache::getInstance()->removeSpriteFrames();
            fw::TextureCache::getInstance()->removeAllTextures();
            state.ResumeTiming();
        }
        SceneUtil::replaceSceneWithLayer(ShopLayer::create());
        director->step(0);
        renderer->beginFrame();
        director->getRunningScene()->visit(*renderer);
        renderer->flush();
    }
    // A switch that drew nothing would be fast for the wrong reason.
    if (renderer->uploadCount() == uploadsBefore) state.SkipWithError("the shop drew no picture");
    renderer.reset();
}
BENCHMARK(BM_SceneSwitch)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

#endif  // SDL

BENCHMARK_MAIN();
