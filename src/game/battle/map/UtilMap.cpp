// Util's map operations: the battle's MapReader, MapGrid and Placement do
// the work.
#include "game/app/Util.h"
#include "game/battle/map/MapGrid.h"
#include "game/battle/map/MapReader.h"
#include "game/battle/map/Placement.h"
#include "game/data/DataModel.h"

// [SECTION] Key points

void Util::addKeyPoint(fw::TiledMap* map, fw::Node* layer) {
    // The reader lives for this statement alone; its results stay in the model.
    MapReader(*model).addKeyPoint(map, layer);
}

void Util::setZoomScale() {
    // Also returns zoomStep to 0.
    MapReader(*model).setZoomScale();
}

void Util::addKeyPointGeneral(const fw::TmxObjectGroup& group) {
    // Call it before the path groups, whose lanes end at this point.
    MapReader(*model).addKeyPointGeneral(group);
}

void Util::addKeyPointSolider(const fw::TmxObjectGroup& group, fw::Node* layer) {
    // Appends points and markers, so reading a group twice doubles them.
    MapReader(*model).addKeyPointSolider(group, layer);
}

void Util::addKeyPointResource(const fw::TmxObjectGroup& group, fw::Node* layer) {
    MapReader(*model).addKeyPointResource(group, layer);
}

void Util::addKeyPointVarnok(const fw::TmxObjectGroup& group, fw::Node* layer) {
    MapReader(*model).addKeyPointVarnok(group, layer);
}

void Util::addKeyPointPath(const fw::TmxObjectGroup& group) {
    // Appends as well: a repeated group lengthens its lane.
    MapReader(*model).addKeyPointPath(group);
}

void Util::addKeyPointOther(const fw::TmxObjectGroup& group, fw::Node* layer) {
    MapReader(*model).addKeyPointOther(group, layer);
}

// [SECTION] Grid

fw::Point Util::tileCoordForPosition(const fw::Point& position) const {
    // Expects map pixels; a window position must first go through convertToNodeSpace, as in tapAt.
    return MapGrid(*model).tileCoordForPosition(position);
}

fw::Point Util::PostionFromTile(const fw::Point& tile) const {
    // Gives the tile's centre, not the pixel it came from: with 10 rows of 32-pixel tiles, (70,
    // 300) becomes tile (2, 0) and then (80, 304).
    return MapGrid(*model).PostionFromTile(tile);
}

PointNode* Util::getPointNode(const fw::Point& position, int kind) const {
    // The point returned may be taken, so callers check its kind.
    return MapGrid(*model).getPointNode(position, kind);
}

SmallPathNode* Util::getSmallPathNode(EnemyAttribute* attribute, bool restore) {
    // Without restore this overwrites smallWayId; a later call with restore then returns the same
    // lane.
    return MapGrid(*model).getSmallPathNode(attribute, restore);
}

// [SECTION] Placement

bool Util::canBuildSoliderOnTilePosition(const fw::Point& position) {
    // More than a query: it also moves or hides the placement marker.
    return Placement(*model).canBuildSoliderOnTilePosition(position);
}

bool Util::canBuildResourceOnTilePosition(const fw::Point& position) {
    return Placement(*model).canBuildResourceOnTilePosition(position);
}

void Util::addPointImage(PointNode* point, fw::Node* layer, int kind) {
    Placement(*model).addPointImage(point, layer, kind);
}

void Util::showPointImage(bool show, int kind) {
    // Markers of the other kind keep their visibility.
    Placement(*model).showPointImage(show, kind);
}
