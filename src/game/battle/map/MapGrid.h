// MapGrid: the battle map's grid -- the conversions between map pixels and
// tiles, the placement point under a finger and the lane an enemy walks.
//
// A MapGrid is a view over DataModel's map fields (mapSize, tileSize,
// pointNodes, bigPaths) and holds no state of its own: make one where it
// is needed (`MapGrid(*model)`). What it reads is built by MapReader and
// reset with the battle's values. Util's conversions and lookups forward
// here. Main thread only.
#pragma once

#include "platform/base/Geometry.h"

class DataModel;
class EnemyAttribute;
class PointNode;
class SmallPathNode;

class MapGrid {
public:
    // Minimum distance (map pixels, exclusive) of a finger to a point.
    static constexpr float kPointReach = 80.0f;

    explicit MapGrid(DataModel& model) : model_(&model) {}

    // Map pixels to tile (column from the left, row from the top); (0, 0)
    // while the tile size is unknown.
    [[nodiscard]] fw::Point tileCoordForPosition(const fw::Point& position) const;
    // Tile to the map pixel of its centre.
    [[nodiscard]] fw::Point PostionFromTile(const fw::Point& tile) const;
    // The point whose tile centre is nearest to `position` and closer than
    // kPointReach (the earlier on a tie); `kind` must be 1 or 2 but does not
    // filter. Null otherwise.
    [[nodiscard]] PointNode* getPointNode(const fw::Point& position, int kind) const;
    // The lane an enemy of the attribute walks on its route (bigWayId):
    // drawn at random and stored in smallWayId, or with `restore` the
    // stored one. Null for no attribute or a route the map lacks.
    [[nodiscard]] SmallPathNode* getSmallPathNode(EnemyAttribute* attribute, bool restore) const;

private:
    DataModel* model_;  // never null
};
