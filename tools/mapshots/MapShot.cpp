/*
 * Builds a throwaway scene for one level, renders it offscreen and copies the pixels out. The
 * level's sprite sheet goes into the shared frame cache first, then the map is loaded, its
 * non-gameplay object groups become sprites on it, and the marker overlay goes on top. The map
 * node is then scaled as a whole, so sprites and markers shrink with the tiles. The summary is
 * filled along the way and the pixels are read back last.
 */
#include "MapShot.h"

#include <algorithm>
#include <cmath>

#include "MapOverlay.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/base/Log.h"
#include "platform/base/RefPtr.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/scene/Texture2D.h"
#include "platform/scene/TiledMap.h"

namespace {

constexpr int kOverlayZ = 1;
// Far above any tile row used as a z-order, so the markers cover every decoration.
constexpr int kMarkersZ = 1 << 20;
constexpr float kVarnokHalf = 24;

// The last test matches a prefix: "path1_2" is gameplay, and so is any other name starting with
// "path".
bool isGameplayGroup(const std::string& name) {
    return name == "lord" || name == "point" || name == "resources" || name.rfind("path", 0) == 0;
}

// The tile row of an object's (x, y), without the gameplay row correction:
// decorations use it as their z-order, so lower ones cover higher ones.
int tileRow(const fw::TmxObject& o, const fw::TiledMap& map) {
    // Rows count down from the top while y counts up from the bottom. On a map 480 pixels high
    // with 32-pixel tiles, y = 100 gives 380 / 32 = 11.875, cut to row 11.
    const fw::Size t = map.getTileSize();
    return int((map.getMapSize().height * t.height - o.y) / t.height);
}

float scaleOrOne(const fw::TmxObject& o, const char* key) { return o.getFloat(key, 1.0f); }

// The sprites of one non-gameplay group, added to the map; the number added.
int addGroupSprites(fw::TiledMap& map, const fw::TmxObjectGroup& group, int level) {
    const std::string overlay = "lu" + std::to_string(level);
    int added = 0;
    for (const fw::TmxObject& o : group.objects) {
        fw::Sprite* sprite = nullptr;
        int z = tileRow(o, map);
        fw::Point at{o.x + o.width / 2, o.y + o.height / 2};
        if (group.name == "varnok") {
            sprite = fw::Sprite::create("map/varnok.png");
            // Centred by a fixed offset from the object's corner; its width and height are ignored
            // here.
            at = {o.x + kVarnokHalf, o.y + kVarnokHalf};
        } else if (group.name == overlay) {
            sprite = fw::Sprite::createWithSpriteFrameName(overlay + ".png");
            z = kOverlayZ;
        } else {
            sprite = fw::Sprite::create("map/" + group.name + ".png");
            const float sx = scaleOrOne(o, "xscale"), sy = scaleOrOne(o, "yscale");
            // A zero in either factor leaves both unapplied, so the sprite keeps its default
            // scale.
            if (sprite && sx != 0 && sy != 0) {
                sprite->setScaleX(sx);
                sprite->setScaleY(sy);
            }
        }
        if (!sprite) {
            FW_LOGD("MAPSHOT", "map%d: no picture for group '%s'", level, group.name.c_str());
            continue;
        }
        sprite->setPosition(at);
        map.addChild(sprite, z);
        ++added;
    }
    return added;
}

}  // namespace

bool drawMapShot(int level, const fw::Size& fit, bool markers, fw::RgbaImage& out, MapShotSummary& summary) {
    const std::string file = "map/map" + std::to_string(level) + ".tmx";
    const std::string sheet = "image/map" + std::to_string(level) + ".plist";
    // Must come before the groups are turned into sprites, because the road overlay is looked up
    // by frame name.
    if (!fw::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet)) {
        FW_LOGD("MAPSHOT", "map%d: sheet %s does not load", level, sheet.c_str());
        return false;
    }
    fw::RefPtr<fw::Node> root(fw::Node::create());
    fw::TiledMap* map = fw::TiledMap::create(file);
    if (!map) {
        FW_LOGD("MAPSHOT", "map%d: %s does not load", level, file.c_str());
        return false;
    }
    root->addChild(map);
    for (const fw::TmxObjectGroup& g : map->getObjectGroups()) {
        if (!isGameplayGroup(g.name)) summary.decorations += addGroupSprites(*map, g, level);
    }
    MapOverlay* overlay = MapOverlay::createForMap(map);
    // Hidden rather than omitted, so the place, lane and route counts below are filled in even
    // without markers.
    overlay->setVisible(markers);
    map->addChild(overlay, kMarkersZ);

    const fw::Size px = map->getContentSize();
    // The tighter side decides: a 1600x720 map in an 800x480 box gives min(1, 0.5, 0.667) = 0.5,
    // an 800x360 picture.
    const float scale = std::min({1.0f, fit.width / px.width, fit.height / px.height});
    // With anchor and position at the origin, the scaled map fills the picture exactly from its
    // lower-left corner.
    map->setAnchorPoint(fw::Point{0, 0});
    map->setPosition(fw::Point{0, 0});
    map->setScale(scale);
    summary.mapWidth = int(px.width);
    summary.mapHeight = int(px.height);
    summary.places = overlay->placeCount();
    summary.lanes = overlay->laneCount();
    summary.routes = overlay->routeSummary();

    auto renderer = fw::SdlRenderer::createOffscreen(int(std::lround(px.width * scale)),
                                                     int(std::lround(px.height * scale)));
    if (!renderer) return false;
    renderer->beginFrame(fw::Color4B{20, 20, 20, 255});
    root->visit(*renderer);
    const bool ok = renderer->readPixels(out);
    fw::Texture2D::releaseAllBackendHandles();  // before the renderer that owns them goes
    fw::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(sheet);
    return ok;
}
