// assetgen: builds the game's asset tree from assets-src/, or checks one.
//
//   assetgen --src DIR --out DIR [--preview DIR] [--icons DIR] [--fonts DIR]...
//   assetgen --check --out DIR
//
// The asset key is the game's own setting (security.asset_key, built-in
// default = the shipped key; STONEWARDEN_SECURITY_ASSET_KEY overrides it),
// so the generated tree always matches what the game descrambles with.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "AssetBuilder.h"
#include "Checker.h"
#include "game/security/DataSecurity.h"
#include "platform/base/Settings.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: assetgen --src DIR --out DIR [--preview DIR] [--icons DIR] [--fonts DIR]...\n"
                 "       assetgen --check --out DIR\n");
}

assetgen::Scrambler gameScrambler() {
    return [](std::uint8_t* data, std::size_t n) { DataSecurity::getDataSecurity()->fileDecryBuf(data, n); };
}

}  // namespace

int main(int argc, char** argv) {
    assetgen::BuildOptions options;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string font;
        bool ok = true;
        if (a == "--check") check = true;
        else if (a == "--src") ok = value(options.sourceDir);
        else if (a == "--out") ok = value(options.outputDir);
        else if (a == "--preview") ok = value(options.previewDir);
        else if (a == "--icons") ok = value(options.iconDir);
        else if (a == "--fonts") ok = value(font), options.fontDirs.push_back(font);
        else ok = false;
        if (!ok) {
            usage();
            return 2;
        }
    }
    if (options.outputDir.empty() || (!check && options.sourceDir.empty())) {
        usage();
        return 2;
    }
    DataSecurity::registerSettings();
    fw::Settings::instance().loadEnvironment();
    if (check) {
        assetgen::Checker checker(options.outputDir, gameScrambler());
        bool ok = checker.run();
        std::printf("assetgen --check: %s (%zu problems)\n", ok ? "ok" : "FAILED", checker.problems().size());
        return ok ? 0 : 1;
    }
    if (options.fontDirs.empty()) options.fontDirs = {"/usr/share/fonts", "/usr/local/share/fonts"};
    assetgen::AssetBuilder builder(options, gameScrambler());
    if (!builder.build()) {
        std::fprintf(stderr, "assetgen: build failed\n");
        return 1;
    }
    return 0;
}
