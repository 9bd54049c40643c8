// Util: the battle map's key points, path network, conversions between map
// pixels and tiles, the point lookup under a finger and the lane choice.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include "game/app/Util.h"
#include "game/battle/map/PathNodes.h"
#include "game/data/DataModel.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/TiledMap.h"

namespace {

constexpr const char* kTag = "Map";
constexpr const char* kPointFrame = "game-point.png";
constexpr const char* kVarnokImage = "map/varnok.png";
constexpr float kZoomMargin = 0.3f;
constexpr int kZPointImage = 1;

// The tile of an object for the lord, point and route groups: the object's
// (x, y) tile with the row lowered by one, so an object drawn on a tile
// yields that tile.
fw::Point objectTile(const Util* util, const fw::TmxObject& object) {
    // An object's y on a tile border counts as the row below it: with 10 rows of 48 pixels, y = 96
    // gives (480 - 96) / 48 = 8, and lowering that gives row 7, which spans 96 to 144.
    fw::Point tile = util->tileCoordForPosition(
        fw::Point{static_cast<float>(object.getInt("x")), static_cast<float>(object.getInt("y"))});
    tile.y -= 1;
    return tile;
}

void rememberDecoration(DataModel* model, const std::string& name) {
    for (const std::string& known : model->mapDecorations)
        if (known == name) return;
    model->mapDecorations.push_back(name);
}

}  // namespace

// [SECTION] Groups

void Util::addKeyPoint(fw::TiledMap* map, fw::Node* layer) {
    if (!map || !layer) return;
    // The caller has to fill the model's mapSize and tileSize first; the scale and the tile
    // conversions below read them.
    setZoomScale();
    layer->setScale(model->zoomScale);
    // Groups are handled in map order, and "lord" has to come before the routes, because
    // addKeyPointPath ends each lane on the generalPoint set there. Names starting with "path" are
    // routes; an unmatched name is taken as a decoration.
    for (const fw::TmxObjectGroup& group : map->getObjectGroups()) {
        const std::string& name = group.name;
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

// Takes the larger of the two ratios so that the map covers the window both ways. An 800 x 480
// window over a 960 x 640 map gives max(0.75, 0.833) + 0.3 = 1.133.
void Util::setZoomScale() {
    const float mapHeight = model->mapSize.height * model->tileSize.height;
    const float mapWidth = model->mapSize.width * model->tileSize.width;
    float fill = 1.0f;
    if (mapHeight > 0 && mapWidth > 0)
        fill = std::max(model->winSize.height / mapHeight, model->winSize.width / mapWidth);
    model->zoomScale = fill + kZoomMargin;
    model->zoomStep = 0;
}

void Util::addKeyPointGeneral(const fw::TmxObjectGroup& group) {
    for (const fw::TmxObject& object : group.objects) model->generalPoint = objectTile(this, object);
}

void Util::addKeyPointSolider(const fw::TmxObjectGroup& group, fw::Node* layer) {
    for (const fw::TmxObject& object : group.objects) {
        PointNode* point = PointNode::create(objectTile(this, object), PointNode::kSoldierFree);
        model->pointNodes.pushBack(point);
        addPointImage(point, layer, PointNode::kSoldierFree);
    }
}

void Util::addKeyPointResource(const fw::TmxObjectGroup& group, fw::Node* layer) {
    for (const fw::TmxObject& object : group.objects) {
        PointNode* point = PointNode::create(objectTile(this, object), PointNode::kResourceFree);
        model->pointNodes.pushBack(point);
        addPointImage(point, layer, PointNode::kResourceFree);
    }
}

void Util::addKeyPointVarnok(const fw::TmxObjectGroup& group, fw::Node* layer) {
    rememberDecoration(model, kVarnokImage);
    for (const fw::TmxObject& object : group.objects) {
        fw::Sprite* sprite = fw::Sprite::create(kVarnokImage);
        if (!sprite) continue;
        const float x = static_cast<float>(object.getInt("x"));
        const float y = static_cast<float>(object.getInt("y"));
        sprite->setPosition(fw::Point{x + 24, y + 24});
        sprite->setScale(model->minScale);
        // The tile row serves as z-order, so a picture lower on the map covers one higher up;
        // units start at 10000 and stay above both.
        layer->addChild(sprite, static_cast<int>(tileCoordForPosition(fw::Point{x, y}).y));
    }
}

void Util::addKeyPointPath(const fw::TmxObjectGroup& group) {
    const std::string& name = group.name;
    // Route and lane are single digits at index 4 and 6, and the character between them is
    // ignored: "path1_2" is lane 2 of route 1, while "path12_3" is skipped because index 6 holds
    // '_'.
    if (name.size() < 7 || !std::isdigit(static_cast<unsigned char>(name[4])) ||
        !std::isdigit(static_cast<unsigned char>(name[6]))) {
        FW_LOGW(kTag, "route group '%s' does not name a route and lane digit; skipped", name.c_str());
        return;
    }
    const int route = name[4] - '0';
    const int lane = name[6] - '0';
    auto* big = static_cast<BigPathNode*>(model->bigPaths.get(route));
    if (!big) {
        big = BigPathNode::create();
        model->bigPaths.set(route, big);
    }
    SmallPathNode* small = big->lanes.get(lane);
    if (!small) {
        small = SmallPathNode::create();
        big->lanes.set(lane, small);
    }
    for (const fw::TmxObject& object : group.objects) small->wayPoints.pushBack(WayPoint::create(objectTile(this, object)));
    // The general's tile closes the lane, so even a group without objects yields one waypoint.
    small->wayPoints.pushBack(WayPoint::create(model->generalPoint));
}

void Util::addKeyPointOther(const fw::TmxObjectGroup& group, fw::Node* layer) {
    char roadName[16] = {};
    std::snprintf(roadName, sizeof roadName, "lu%d", model->currentLevel);
    // For level 3 the group "lu3" is the road: it uses the sprite frame "lu3.png" and a fixed low
    // z-order, while other groups load a file under map/ and sort by tile row.
    const bool road = group.name == roadName;
    for (const fw::TmxObject& object : group.objects) {
        float sx = object.getFloat("xscale", 1.0f);
        float sy = object.getFloat("yscale", 1.0f);
        const float x = static_cast<float>(object.getInt("x"));
        const float y = static_cast<float>(object.getInt("y"));
        fw::Sprite* sprite = nullptr;
        int z = kZPointImage;
        if (road) {
            sprite = fw::Sprite::createWithSpriteFrameName(group.name + ".png");
        } else {
            const std::string file = "map/" + group.name + ".png";
            sprite = fw::Sprite::create(file);
            rememberDecoration(model, file);
            z = static_cast<int>(tileCoordForPosition(fw::Point{x, y}).y);
        }
        if (!sprite) {
            FW_LOGD(kTag, "decoration '%s' has no picture", group.name.c_str());
            continue;
        }
        const fw::Size size = sprite->getContentSize();
        sprite->setPosition(fw::Point{x + size.width / 2, y + size.height / 2});
        // A zero in either factor would make the picture vanish, so both fall back to 1.
        if (sx == 0 || sy == 0) sx = sy = 1.0f;
        sprite->setScaleX(sx);
        sprite->setScaleY(sy);
        layer->addChild(sprite, z);
    }
}

// [SECTION] Conversions and lookups

fw::Point Util::tileCoordForPosition(const fw::Point& p) const {
    // Rows count from the top while y grows upwards, hence the flip. With 48-pixel tiles and 10
    // rows, (100, 100) gives column 2 and row 380 / 48 = 7. The result is not clamped: a point
    // beyond the right edge yields a column outside the map.
    const float tw = model->tileSize.width;
    const float th = model->tileSize.height;
    if (tw <= 0 || th <= 0) return fw::Point{};
    const float rows = model->mapSize.height;
    return fw::Point{static_cast<float>(static_cast<int>(p.x / tw)),
                     static_cast<float>(static_cast<int>((rows * th - p.y) / th))};
}

fw::Point Util::PostionFromTile(const fw::Point& t) const {
    // Gives the tile's centre, cut to whole pixels: with 48-pixel tiles and 10 rows, tile (2, 7)
    // gives (120, 120). Converting a point to its tile and back therefore snaps it to that centre.
    const float tw = model->tileSize.width;
    const float th = model->tileSize.height;
    const float rows = model->mapSize.height;
    return fw::Point{static_cast<float>(static_cast<int>(t.x * tw + tw / 2)),
                     static_cast<float>(static_cast<int>(rows * th - t.y * th - th / 2))};
}

PointNode* Util::getPointNode(const fw::Point& position, int kind) const {
    // The kind is only checked for being a free one; it does not filter the result. The nearest
    // point within kPointReach comes back whatever its kind, taken ones included, so callers have
    // to look at its kind themselves.
    if (kind != PointNode::kSoldierFree && kind != PointNode::kResourceFree) return nullptr;
    PointNode* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (fw::Ref* ref : model->pointNodes) {
        auto* point = static_cast<PointNode*>(ref);
        const float distance = PostionFromTile(point->tile).distance(position);
        if (distance < kPointReach && distance < bestDistance) {
            best = point;
            bestDistance = distance;
        }
    }
    return best;
}

namespace {

bool canBuildAt(Util* util, DataModel* model, const fw::Point& position, int kind) {
    PointNode* point = util->getPointNode(position, kind);
    fw::Sprite* marker = model->pointerSprite.get();
    // Only the nearest point counts: if it is taken or of the other sort, the answer is no, even
    // with a fitting point slightly further off.
    if (!point || point->kind != kind) {
        if (marker) marker->setVisible(false);
        return false;
    }
    if (!marker) return true;
    marker->setVisible(true);
    marker->setPosition(util->PostionFromTile(point->tile));
    return true;
}

}  // namespace

bool Util::canBuildSoliderOnTilePosition(const fw::Point& position) {
    return canBuildAt(this, model, position, PointNode::kSoldierFree);
}

bool Util::canBuildResourceOnTilePosition(const fw::Point& position) {
    return canBuildAt(this, model, position, PointNode::kResourceFree);
}

void Util::addPointImage(PointNode* point, fw::Node* layer, int kind) {
    fw::Sprite* marker = fw::Sprite::createWithSpriteFrameName(kPointFrame);
    if (!marker || !point || !layer) return;
    marker->setPosition(PostionFromTile(point->tile));
    // showPointImage selects by this tag, not by the point's kind, so a change of that kind alone
    // leaves the marker in its group.
    marker->setTag(kind);
    marker->setVisible(false);
    layer->addChild(marker, kZPointImage);
    model->pointImages.pushBack(marker);
}

void Util::showPointImage(bool show, int kind) {
    for (fw::Sprite* marker : model->pointImages)
        if (marker->getTag() == kind) marker->setVisible(show);
}

SmallPathNode* Util::getSmallPathNode(EnemyAttribute* attribute, bool restore) {
    if (!attribute) return nullptr;
    auto* big = static_cast<BigPathNode*>(model->bigPaths.get(attribute->bigWayId));
    if (!big || big->lanes.empty()) return nullptr;
    // Draws a lane from 1 to the lane count, so the lanes of a route have to be numbered from 1
    // without gaps. With three lanes a draw of 7 gives 7 % 3 + 1 = 2.
    int lane = fw::Random::next() % static_cast<int>(big->lanes.size()) + 1;
    // With restore the lane stored earlier in smallWayId is used again; otherwise the drawn lane
    // is stored there for such a later call.
    if (restore)
        lane = attribute->smallWayId;
    else
        attribute->smallWayId = lane;
    return big->lanes.get(lane);
}
