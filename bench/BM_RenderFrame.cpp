// One offscreen 800x480 frame through the software renderer: a 40 x 24 tile
// map (20-pixel tiles), 300 alpha-blended 48 x 48 sprites (one in ten turned)
// and 30 text labels. Goal: median at most 8 ms on one core.
#include <benchmark/benchmark.h>

#if __has_include(<SDL.h>)

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/app/Director.h"
#include "platform/backend/headless/PngWriter.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/base/Random.h"
#include "platform/scene/Label.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture2D.h"
#include "platform/scene/TextureCache.h"
#include "platform/scene/TiledMap.h"
#include "platform/tmx/TmxMapInfo.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder for the tileset picture, removed afterwards.
struct ScratchDir {
    // The process id keeps two simultaneous runs from writing to, or deleting, each other's
    // folder.
    fs::path path = fs::temp_directory_path() / ("sw_bench_render_" + std::to_string(getpid()));
    ScratchDir() { fs::create_directories(path); }
    ~ScratchDir() {
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing; an exception leaving
        // a destructor would end the program.
        fs::remove_all(path, ec);
    }
};

// The map covers the frame exactly: 40 x 20 = 800 and 24 x 20 = 480. The XML in mapXml repeats
// these sizes as text, with 160 for 8 x 20, and must be kept in step.
constexpr int kCols = 40, kRows = 24, kTile = 20, kSheetTiles = 8;

// An 8 x 8 tileset of 20-pixel tiles, each its own opaque colour.
fw::RgbaImage tileset() {
    const int side = kSheetTiles * kTile;
    fw::RgbaImage img{side, side, std::vector<std::uint8_t>(size_t(side * side * 4))};
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            std::uint8_t* p = &img.pixels[size_t((y * side + x) * 4)];
            // Tiles are counted row by row. Pixel (45, 25) is in column 2 of row 1, so its tile is
            // 1 x 8 + 2 = 10.
            const int tile = (y / kTile) * kSheetTiles + x / kTile;
            // The top values still fit a byte: red reaches 40 + 63 x 3 = 229 and green 90 + 19 x 4
            // = 166. Red tells the tiles apart, while green runs as a ramp across each one.
            p[0] = std::uint8_t(40 + tile * 3), p[1] = std::uint8_t(90 + (x % kTile) * 4),
            p[2] = std::uint8_t(60), p[3] = 255;
        }
    }
    return img;
}

std::string mapXml() {
    std::string csv;
    for (int i = 0; i < kCols * kRows; ++i) {
        if (i) csv += ",";
        // Since 7 and 64 share no factor, any 64 cells in a row use each tile once. Cell 10 gets 1
        // + 70 % 64 = 7, and the result stays within 1 to 64.
        csv += std::to_string(1 + (i * 7) % (kSheetTiles * kSheetTiles));
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.0\" orientation=\"orthogonal\" width=\"40\" height=\"24\" tilewidth=\"20\" "
           "tileheight=\"20\">\n"
           " <tileset firstgid=\"1\" name=\"ground\" tilewidth=\"20\" tileheight=\"20\">\n"
           "  <image source=\"tiles.png\" width=\"160\" height=\"160\"/>\n"
           " </tileset>\n"
           " <layer name=\"ground\" width=\"40\" height=\"24\">\n"
           "  <data encoding=\"csv\">" +
           csv +
           "</data>\n"
           " </layer>\n"
           "</map>\n";
}

// A 48 x 48 disc with a soft edge (real alpha blending on every sprite).
fw::Texture2D* disc(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> px(48 * 48 * 4);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            // Pixel indices run from 0 to 47, so the centre of the disc lies at 23.5.
            const float d = std::hypot(x - 23.5f, y - 23.5f);
            // Alpha is full up to a distance of 23 and falls to zero at 24. Pixel (47, 23) is
            // about 23.505 away, which gives 0.495 and an alpha byte of 126. The colour bytes are
            // not scaled by alpha.
            const float a = std::clamp(24.0f - d, 0.0f, 1.0f);
            std::uint8_t* p = &px[size_t((y * 48 + x) * 4)];
            p[0] = r, p[1] = g, p[2] = b, p[3] = std::uint8_t(a * 255);
        }
    }
    return fw::Texture2D::createWithRGBA(48, 48, std::move(px));
}

// Returns null when the map cannot be built. The map names its picture only as tiles.png and gets
// the folder separately, so the caller writes that picture into the folder first.
fw::Scene* buildScene(const ScratchDir& dir) {
    const std::string xml = mapXml();
    fw::TmxMapInfo* info =
        fw::TmxMapInfo::createWithXml(xml.data(), xml.size(), dir.path.string() + "/", "bench.tmx");
    fw::TiledMap* map = info ? fw::TiledMap::createWithMapInfo(info) : nullptr;
    if (!map) return nullptr;
    fw::Scene* scene = fw::Scene::create();
    scene->addChild(map, -1);
    // A fixed seed gives the same layout in each repetition, so the timings can be compared. The
    // extra draw for every tenth sprite's angle is part of the sequence: changing it moves all
    // later sprites.
    fw::Random::seed(7);
    fw::Texture2D* textures[] = {disc(230, 60, 40), disc(40, 120, 230), disc(240, 220, 60),
                                 disc(200, 200, 200)};
    for (int i = 0; i < 300; ++i) {
        fw::Sprite* s = fw::Sprite::createWithTexture(textures[i % 4]);
        s->setPosition(float(fw::Random::range(24, 776)), float(fw::Random::range(24, 456)));
        if (i % 10 == 0) s->setRotation(float(fw::Random::range(1, 359)));
        // Sprites sharing a z value are three apart in i, so the texture changes from each to the
        // next: layer 0 takes textures 0, 3, 2, 1 in turn.
        scene->addChild(s, i % 3);
    }
    for (int i = 0; i < 30; ++i) {
        fw::LabelTTF* label =
            fw::LabelTTF::create("Wave " + std::to_string(i + 1) + " / 30", "Arial", 14 + float(i % 4) * 2);
        // Six labels to a row: label 29 goes to x = 60 + 5 x 130 = 710 and y = 40 + 4 x 90 = 400.
        label->setPosition(float(60 + (i % 6) * 130), float(40 + (i / 6) * 90));
        scene->addChild(label, 5);
    }
    return scene;
}

void BM_RenderFrame(benchmark::State& state) {
    fw::Director::getInstance()->reset();
    ScratchDir dir;
    if (!fw::writePng((dir.path / "tiles.png").string(), tileset())) {
        state.SkipWithError("cannot write the tileset");
        return;
    }
    fw::RefPtr<fw::Scene> scene = buildScene(dir);
    auto renderer = fw::SdlRenderer::createOffscreen(800, 480);
    if (!scene || !renderer) {
        state.SkipWithError("cannot build the scene or the renderer");
        return;
    }
    // The first frame uploads textures and rasterizes the labels.
    renderer->beginFrame();
    scene->visit(*renderer);
    renderer->flush();
    for (auto _ : state) {
        renderer->beginFrame();
        scene->visit(*renderer);
        renderer->flush();
    }
    // The repetitions run this function again in one process and with the same folder path, so the
    // scene, the renderer, the pooled objects and the cached textures are all let go before it
    // returns.
    scene = nullptr;
    renderer.reset();
    fw::AutoreleasePool::drainCurrent();
    fw::TextureCache::getInstance()->reset();
}
// Only the aggregates of the five repetitions are printed, among them the median that the goal
// refers to.
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

#endif  // SDL

// Kept outside the SDL condition so that the program still links, with no benchmark registered,
// when SDL is absent.
BENCHMARK_MAIN();
