// mapshots: writes map<N>.png for every battle map (1..15) with its
// placement points and lanes, for reviewing the maps.
//
//   mapshots [--assets DIR] [--out DIR] [--fit WxH] [--level N] [--bare] [--log debug]
//
// DIR defaults: build/assets and build/assets-preview/maps. --fit is the box
// each map is scaled down into (default 800x480, the screen); --bare leaves
// the markers out (the map as the player sees it). Exit status 1
// when any map cannot be drawn or written.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "MapShot.h"
#include "game/security/DataSecurity.h"
#include "platform/base/Log.h"
#include "platform/io/FileUtils.h"
#include "platform/scene/TextureCache.h"

namespace {

constexpr int kMaps = 15;

struct Options {
    std::string assets = "build/assets";
    std::string out = "build/assets-preview/maps";
    fw::Size fit{800, 480};
    int only = 0;  // 0 = every map
    bool debugLog = false;
    bool markers = true;
};

bool parseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--assets" && hasValue) {
            o.assets = argv[++i];
        } else if (a == "--out" && hasValue) {
            o.out = argv[++i];
        } else if (a == "--fit" && hasValue) {
            int w = 0, h = 0;
            if (std::sscanf(argv[++i], "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) return false;
            o.fit = fw::Size{float(w), float(h)};
        } else if (a == "--level" && hasValue) {
            o.only = std::atoi(argv[++i]);
            if (o.only < 1 || o.only > kMaps) return false;
        } else if (a == "--bare") {
            o.markers = false;
        } else if (a == "--log" && hasValue) {
            o.debugLog = std::strcmp(argv[++i], "debug") == 0;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseArgs(argc, argv, options)) {
        std::fprintf(stderr, "usage: mapshots [--assets DIR] [--out DIR] [--fit WxH] [--level N] [--bare] [--log debug]\n");
        return 2;
    }
    if (options.debugLog) fw::Log::setLevel(fw::LogLevel::Debug);
    fw::FileUtils::getInstance().setAssetsRoot(std::filesystem::absolute(options.assets).string());
    DataSecurity::registerSettings();
    fw::TextureCache::getInstance()->setDescrambler(DataSecurity::imageDescrambler());
    fw::TextureCache::getInstance()->setDescrambling(true);
    std::error_code ec;
    std::filesystem::create_directories(options.out, ec);

    int failures = 0;
    for (int level = 1; level <= kMaps; ++level) {
        if (options.only != 0 && level != options.only) continue;
        fw::RgbaImage picture;
        MapShotSummary s;
        const std::string path = options.out + "/map" + std::to_string(level) + ".png";
        if (!drawMapShot(level, options.fit, options.markers, picture, s) || !fw::writePng(path, picture)) {
            std::fprintf(stderr, "map%d: cannot be drawn or written (run with --log debug)\n", level);
            ++failures;
            continue;
        }
        std::printf("%s  %dx%d map, %dx%d picture, %d places, %d decorations, %s\n", path.c_str(), s.mapWidth,
                    s.mapHeight, picture.width, picture.height, s.places, s.decorations, s.routes.c_str());
    }
    fw::TextureCache::getInstance()->removeAllTextures();
    return failures == 0 ? 0 : 1;
}
