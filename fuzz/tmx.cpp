// Fuzzes the TMX map reader and reads back everything it built.
#include <cstddef>
#include <cstdint>

#include "platform/base/Ref.h"
#include "platform/io/FileUtils.h"
#include "platform/tmx/TmxMapInfo.h"

// libFuzzer calls this once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // External tilesets resolve against the assets root: keep it empty.
    fw::FileUtils::getInstance().setAssetsRoot("/nonexistent-fuzz-assets");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Declared before the map is made, so it is destroyed after the last use of that raw pointer.
    fw::AutoreleasePool pool;
    fw::TmxMapInfo* map = fw::TmxMapInfo::createWithXml(reinterpret_cast<const char*>(data), size, "", "fuzz.tmx");
    if (!map) return 0;
    std::size_t n = 0;
    for (const auto& layer : map->getLayers()) {
        // There must be one gid for each cell. Both sides are widened before multiplying, so the
        // product is not computed in int.
        if (layer.gids.size() != std::size_t(layer.width) * std::size_t(layer.height)) __builtin_trap();
        for (int y = 0; y < layer.height; ++y) {
            for (int x = 0; x < layer.width; ++x) {
                std::uint32_t gid = layer.gidAt(x, y);
                if (const fw::TmxTileset* set = map->tilesetForGid(gid)) n += std::size_t(set->rectForGid(gid).size.width);
                n += map->propertiesForGid(gid) != nullptr;
            }
        }
    }
    for (const auto& group : map->getObjectGroups()) {
        // Masking with 1 adds 0 or 1, so a negative y cannot turn into a huge size.
        for (const auto& object : group.objects) n += object.get("x")->size() + std::size_t(object.getInt("y") & 1);
    }
    // The result depends on n, which keeps the reads above from being optimised away.
    return n == 0xFFFFFFFF ? 1 : 0;
}
