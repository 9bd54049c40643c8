/*
 * Builds placement points and waypoints, handing them out autoreleased.
 */
#include "game/records/PathNodes.h"

PointNode* PointNode::create(const fw::Point& tile, int kind) {
    auto* point = new PointNode();
    point->tile = tile;
    point->kind = kind;
    return fw::autoreleased(point);
}

WayPoint* WayPoint::create(const fw::Point& tile) {
    auto* waypoint = new WayPoint();
    // On failure the node is not yet in the autorelease pool, so it is deleted directly and the
    // caller gets null.
    if (!waypoint->init()) {
        delete waypoint;
        return nullptr;
    }
    waypoint->setPosition(tile);
    return fw::autoreleased(waypoint);
}
