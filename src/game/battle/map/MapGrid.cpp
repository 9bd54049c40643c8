/*
 * Converts between map pixels, whose y grows upwards, and tile rows counted from the top, and uses
 * this to find placement points. The lane lookup works on the model's routes instead.
 */
#include "game/battle/map/MapGrid.h"

#include <limits>

#include "game/data/DataModel.h"
#include "game/records/PathNodes.h"
#include "platform/base/Random.h"

fw::Point MapGrid::tileCoordForPosition(const fw::Point& p) const {
    const float tw = model_->tileSize.width;
    const float th = model_->tileSize.height;
    if (tw <= 0 || th <= 0) return fw::Point{};
    const float rows = model_->mapSize.height;
    // With 10 rows of 32-pixel tiles, (70, 300) gives column 2 and row 20 / 32, cut to 0.
    return fw::Point{static_cast<float>(static_cast<int>(p.x / tw)),
                     static_cast<float>(static_cast<int>((rows * th - p.y) / th))};
}

fw::Point MapGrid::PostionFromTile(const fw::Point& t) const {
    const float tw = model_->tileSize.width;
    const float th = model_->tileSize.height;
    const float rows = model_->mapSize.height;
    return fw::Point{static_cast<float>(static_cast<int>(t.x * tw + tw / 2)),
                     static_cast<float>(static_cast<int>(rows * th - t.y * th - th / 2))};
}

PointNode* MapGrid::getPointNode(const fw::Point& position, int kind) const {
    if (kind != PointNode::kSoldierFree && kind != PointNode::kResourceFree) return nullptr;
    PointNode* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (fw::Ref* ref : model_->pointNodes) {
        auto* point = static_cast<PointNode*>(ref);
        const float distance = PostionFromTile(point->tile).distance(position);
        // Both comparisons are strict: a point exactly kPointReach away is out, and an equal
        // distance keeps the earlier point.
        if (distance < kPointReach && distance < bestDistance) {
            best = point;
            bestDistance = distance;
        }
    }
    return best;
}

SmallPathNode* MapGrid::getSmallPathNode(EnemyAttribute* attribute, bool restore) const {
    if (!attribute) return nullptr;
    auto* big = static_cast<BigPathNode*>(model_->bigPaths.get(attribute->bigWayId));
    if (!big || big->lanes.empty()) return nullptr;
    // Lanes are looked up by id, so the ids must run from 1 without gaps: a draw of 7 with three
    // lanes gives 7 % 3 + 1 = 2.
    int lane = fw::Random::next() % static_cast<int>(big->lanes.size()) + 1;
    if (restore)
        lane = attribute->smallWayId;
    else
        attribute->smallWayId = lane;
    return big->lanes.get(lane);
}
