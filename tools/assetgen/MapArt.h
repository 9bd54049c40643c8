// The battlefield pictures: the shared tile set "map/tiles.png" (ten
// 32 x 32 tiles: grass, flowered grass, road, water, rock, sand, soldier
// pad, building pad, the general's plaza, tall grass) and the road overlay
// of each level (frame "lu<level>.png" of "image/map<level>.plist"): the
// lanes of every route drawn as dashed lines with arrows towards the
// general, the route's number at its entry and the pads ringed.
#pragma once

#include "Canvas.h"
#include "GameData.h"
#include "TextPainter.h"

namespace assetgen {

class MapArt {
public:
    static constexpr int kTile = 32;
    static constexpr int kTileCount = 10;

    [[nodiscard]] static Canvas tileset();
    // The overlay for one map, as large as the map.
    [[nodiscard]] static Canvas roadOverlay(const TmxSummary& map, TextPainter& text);
    // A reviewer's picture of a whole map: tiles, overlay, decorations and
    // every point (scaled down by 2).
    [[nodiscard]] static Canvas preview(const TmxSummary& map, const std::vector<std::uint32_t>& gids, const Canvas& tiles,
                                        const Canvas& overlay);
};

// The gids of the first CSV tile layer of a TMX text (row-major from the
// top row).
[[nodiscard]] std::vector<std::uint32_t> readCsvLayer(const std::string& tmxText);

}  // namespace assetgen
