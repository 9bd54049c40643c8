// One review picture of a battle map: the map as the battle shows it (tile
// layer, the level's road overlay "lu<N>.png" from its sheet, the banners
// "map/varnok.png" and the decorations "map/<group>.png", placed and
// z-ordered as the battle places them) with a MapOverlay on top, scaled to
// fit a box, drawn by the SDL software renderer.
//
// Needs FileUtils pointed at the asset tree and the texture cache's
// descrambling set up by the caller.
#pragma once

#include <string>

#include "platform/backend/headless/PngWriter.h"
#include "platform/base/Geometry.h"

struct MapShotSummary {
    int mapWidth = 0;   // map pixels
    int mapHeight = 0;
    int places = 0;     // lord, soldier and gold-mine places
    int lanes = 0;
    int decorations = 0;
    std::string routes;  // "route 1: 2 lanes, ..."
};

// Draws map<level> scaled to fit `fit` (never enlarged; the scale is rounded
// down to whole-pixel tiles) into `out`. False
// with a debug line naming what failed (map, sheet, overlay frame,
// renderer); a decoration picture that does not load is skipped and logged.
// `markers` false leaves the MapOverlay out (the map as the player sees it).
[[nodiscard]] bool drawMapShot(int level, const fw::Size& fit, bool markers, fw::RgbaImage& out,
                               MapShotSummary& summary);
