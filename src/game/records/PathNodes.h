// The battle map's placement points and path network: plain reference-counted
// records, built once per battle from the map's object groups
// (Util::addKeyPoint) and kept in DataModel (`pointNodes`, `bigPaths`).
//
// Positions: a placement point and a waypoint hold a tile coordinate
// (column from the left, row from the top); Util::PostionFromTile turns it
// into map pixels.
#pragma once

#include "platform/base/Containers.h"
#include "platform/base/Geometry.h"
#include "platform/base/Ref.h"
#include "platform/scene/Node.h"

// One placement point of the map.
class PointNode : public fw::Ref {
public:
    // Point kinds: free soldier point, free money-building point, and the
    // same two occupied.
    static constexpr int kSoldierFree = 1;
    static constexpr int kResourceFree = 2;
    static constexpr int kSoldierTaken = 11;
    static constexpr int kResourceTaken = 12;

    [[nodiscard]] static PointNode* create(const fw::Point& tile, int kind);

    fw::Point tile;  // tile coordinate of the point
    int kind = 0;    // one of the kinds above
    // The unit standing on it (a battle Actor), or null; borrowed, the unit
    // clears it when it leaves.
    fw::Node* unit = nullptr;
};

// A waypoint of a lane: a plain node whose position holds a tile coordinate.
class WayPoint : public fw::Node {
public:
    [[nodiscard]] static WayPoint* create(const fw::Point& tile);
};

// One lane of a route: its waypoints in walking order (the last is the
// general's tile).
class SmallPathNode : public fw::Ref {
public:
    [[nodiscard]] static SmallPathNode* create() { return fw::autoreleased(new SmallPathNode()); }
    fw::Vector<WayPoint> wayPoints;
};

// One route of the map: lane number (1..n) to lane.
class BigPathNode : public fw::Ref {
public:
    [[nodiscard]] static BigPathNode* create() { return fw::autoreleased(new BigPathNode()); }
    fw::IntMap<SmallPathNode> lanes;
};
