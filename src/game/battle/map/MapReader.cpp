/*
 * Turns the map's object groups into placement points, routes, the general's point and sprites on
 * the battle layer. addKeyPoint sets the zoom, then hands each group, in the map's own order, to
 * the reader its name selects. Object pixels become tiles through MapGrid, so the model's mapSize
 * and tileSize must be set beforehand. The "lord" group has to come before the path groups,
 * because a lane ends with the general's point as it stands when that lane is read.
 */
#include "game/battle/map/MapReader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "game/battle/map/MapGrid.h"
#include "game/battle/map/Placement.h"
#include "game/data/DataModel.h"
#include "game/records/PathNodes.h"
#include "platform/base/Log.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/TiledMap.h"

namespace {

constexpr const char* kTag = "Map";
constexpr const char* kVarnokImage = "map/varnok.png";
constexpr float kZoomMargin = 0.3f;

// The tile of an object for the lord, point and route groups: the object's
// (x, y) tile with the row lowered by one, so an object drawn on a tile
// yields that tile.
fw::Point objectTile(const MapGrid& grid, const fw::TmxObject& object) {
    fw::Point tile = grid.tileCoordForPosition(
        fw::Point{static_cast<float>(object.getInt("x")), static_cast<float>(object.getInt("y"))});
    // With 10 rows of 32-pixel tiles, y = 64 converts to row 8, which spans 32 to 64 and so ends
    // at that edge. One row less gives row 7, spanning 64 to 96, where the object stands.
    tile.y -= 1;
    return tile;
}

void rememberDecoration(DataModel* model, const std::string& name) {
    for (const std::string& known : model->mapDecorations)
        if (known == name) return;
    model->mapDecorations.push_back(name);
}

}  // namespace

void MapReader::addKeyPoint(fw::TiledMap* map, fw::Node* layer) {
    if (!map || !layer) return;
    // Has to run before the layer is scaled, since it computes the zoomScale used there.
    setZoomScale();
    layer->setScale(model_->zoomScale);
    for (const fw::TmxObjectGroup& group : map->getObjectGroups()) {
        const std::string& name = group.name;
        // Exact names are tried first, then the "path" prefix; a group that matches none of them
        // is a decoration whose name is also its picture's name.
        if (name == "lord")
            addKeyPointGeneral(group);
        else if (name == "point")
            addKeyPointSolider(group, layer);
        else if (name == "resources")
            addKeyPointResource(group, layer);
        else if (name == "varnok")
            addKeyPointVarnok(group, layer);
        else if (name.compare(0, 4, "path") == 0)
            addKeyPointPath(group);
        else
            addKeyPointOther(group, layer);
    }
}

void MapReader::setZoomScale() {
    const float mapHeight = model_->mapSize.height * model_->tileSize.height;
    const float mapWidth = model_->mapSize.width * model_->tileSize.width;
    float fill = 1.0f;
    // The larger ratio covers the window both ways: 960x640 over a 1280x960 map gives max(0.67,
    // 0.75) = 0.75, and the margin makes it 1.05. An unknown map size keeps 1.
    if (mapHeight > 0 && mapWidth > 0)
        fill = std::max(model_->winSize.height / mapHeight, model_->winSize.width / mapWidth);
    model_->zoomScale = fill + kZoomMargin;
    model_->zoomStep = 0;
}

void MapReader::addKeyPointGeneral(const fw::TmxObjectGroup& group) {
    // With several objects the last one wins; an empty group leaves the point as it was.
    for (const fw::TmxObject& object : group.objects) model_->generalPoint = objectTile(grid_, object);
}

void MapReader::addKeyPointSolider(const fw::TmxObjectGroup& group, fw::Node* layer) {
    for (const fw::TmxObject& object : group.objects) {
        PointNode* point = PointNode::create(objectTile(grid_, object), PointNode::kSoldierFree);
        // The point is listed even if its marker picture cannot be made, so building there does
        // not depend on the picture.
        model_->pointNodes.pushBack(point);
        placement_.addPointImage(point, layer, PointNode::kSoldierFree);
    }
}

void MapReader::addKeyPointResource(const fw::TmxObjectGroup& group, fw::Node* layer) {
    for (const fw::TmxObject& object : group.objects) {
        // The kind stored here is what canBuildAt later compares, and the same kind tags the
        // marker.
        PointNode* point = PointNode::create(objectTile(grid_, object), PointNode::kResourceFree);
        model_->pointNodes.pushBack(point);
        placement_.addPointImage(point, layer, PointNode::kResourceFree);
    }
}

void MapReader::addKeyPointVarnok(const fw::TmxObjectGroup& group, fw::Node* layer) {
    rememberDecoration(model_, kVarnokImage);
    for (const fw::TmxObject& object : group.objects) {
        fw::Sprite* sprite = fw::Sprite::create(kVarnokImage);
        if (!sprite) continue;
        const float x = static_cast<float>(object.getInt("x"));
        const float y = static_cast<float>(object.getInt("y"));
        sprite->setPosition(fw::Point{x + 24, y + 24});
        sprite->setScale(model_->minScale);
        // The tile row is the z-order, so pictures lower on the map cover those further up.
        layer->addChild(sprite, static_cast<int>(grid_.tileCoordForPosition(fw::Point{x, y}).y));
    }
}

void MapReader::addKeyPointPath(const fw::TmxObjectGroup& group) {
    const std::string& name = group.name;
    // "path1_2" is route 1, lane 2. Both are single digits at fixed places, so "path12_3" is
    // refused: its seventh character is '_'. The cast is needed because isdigit is undefined for
    // negative char values.
    if (name.size() < 7 || !std::isdigit(static_cast<unsigned char>(name[4])) ||
        !std::isdigit(static_cast<unsigned char>(name[6]))) {
        FW_LOGW(kTag, "route group '%s' does not name a route and lane digit; skipped", name.c_str());
        return;
    }
    const int route = name[4] - '0';
    const int lane = name[6] - '0';
    auto* big = static_cast<BigPathNode*>(model_->bigPaths.get(route));
    if (!big) {
        big = BigPathNode::create();
        model_->bigPaths.set(route, big);
    }
    // An existing lane is reused, so a second group with the same route and lane adds to its
    // waypoints.
    SmallPathNode* small = big->lanes.get(lane);
    if (!small) {
        small = SmallPathNode::create();
        big->lanes.set(lane, small);
    }
    for (const fw::TmxObject& object : group.objects)
        small->wayPoints.pushBack(WayPoint::create(objectTile(grid_, object)));
    small->wayPoints.pushBack(WayPoint::create(model_->generalPoint));
}

void MapReader::addKeyPointOther(const fw::TmxObjectGroup& group, fw::Node* layer) {
    char roadName[16] = {};
    // On level 3 the road group is "lu3"; the road of another level would be handled as a plain
    // decoration.
    std::snprintf(roadName, sizeof roadName, "lu%d", model_->currentLevel);
    const bool road = group.name == roadName;
    for (const fw::TmxObject& object : group.objects) {
        float sx = object.getFloat("xscale", 1.0f);
        float sy = object.getFloat("yscale", 1.0f);
        const float x = static_cast<float>(object.getInt("x"));
        const float y = static_cast<float>(object.getInt("y"));
        fw::Sprite* sprite = nullptr;
        int z = Placement::kZPointImage;
        if (road) {
            // The road covers the whole map and stays as it is: kept with the
            // ground under it when the renderer can.
            sprite = fw::Sprite::createWithSpriteFrameName(group.name + ".png");
            if (sprite) sprite->setKeptPicture(true);
        } else {
            const std::string file = "map/" + group.name + ".png";
            sprite = fw::Sprite::create(file);
            rememberDecoration(model_, file);
            z = static_cast<int>(grid_.tileCoordForPosition(fw::Point{x, y}).y);
        }
        if (!sprite) {
            FW_LOGD(kTag, "decoration '%s' has no picture", group.name.c_str());
            continue;
        }
        const fw::Size size = sprite->getContentSize();
        // The object's (x, y) is the picture's corner, so half the unscaled size is added: a 40x20
        // picture at (100, 50) is placed at (120, 60).
        sprite->setPosition(fw::Point{x + size.width / 2, y + size.height / 2});
        // A zero in either factor resets both, so (0, 2) becomes (1, 1) and the picture does not
        // vanish.
        if (sx == 0 || sy == 0) sx = sy = 1.0f;
        sprite->setScaleX(sx);
        sprite->setScaleY(sy);
        layer->addChild(sprite, z);
    }
}
