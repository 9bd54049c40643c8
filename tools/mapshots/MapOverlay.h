// MapOverlay: review markers drawn over a battle map, in the map's own space
// (map pixels, origin lower-left), so it is added to the map node and scales
// with it.
//
// What it shows, read from the map's object groups the way the battle reads
// them (a gameplay object stands on the tile of its (x, y) with the row
// lowered by one; markers sit on that tile's centre):
//   "lord"       red ring, one and a half tiles wide
//   "point"      blue ring (soldier places)
//   "resources"  yellow ring (gold-mine places)
//   "path<R>_<L>" one polyline per lane through its waypoints and on to the
//                lord, coloured by route (lane 1 full colour, further lanes
//                lighter, each lane nudged a few pixels so shared roads show
//                every lane), a filled square at the spawn and a label
//                "R.L" on a dark plate a little way along it.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Color.h"
#include "platform/base/Geometry.h"
#include "platform/scene/Node.h"
#include "platform/scene/TiledMap.h"

class MapOverlay : public fw::Node {
public:
    // The markers of `map`'s object groups (the map is only read, not kept).
    // Null for a null map. Autoreleased.
    [[nodiscard]] static MapOverlay* createForMap(const fw::TiledMap* map);

    void draw(fw::RenderContext& context) override;
    [[nodiscard]] const char* kind() const override { return "MapOverlay"; }

    [[nodiscard]] int placeCount() const { return static_cast<int>(places_.size()); }
    [[nodiscard]] int laneCount() const { return static_cast<int>(lanes_.size()); }
    // "route 1: 2 lanes, route 2: 1 lane" for the tool's summary line.
    [[nodiscard]] std::string routeSummary() const;

private:
    struct Place {
        fw::Point centre;
        float half = 0;  // half the ring's side
        fw::Color4B color;
    };
    struct Lane {
        int route = 0;
        int lane = 0;
        std::vector<fw::Point> points;  // spawn first, lord last
        fw::Color4B color;
    };

    MapOverlay() = default;
    bool initWithMap(const fw::TiledMap* map);
    void addLaneLabel(const Lane& lane);

    std::vector<Place> places_;
    std::vector<Lane> lanes_;
    std::vector<fw::Rect> labelBacks_;  // dark plates under the lane labels
    float tile_ = 32;
    fw::Size mapSize_;  // map pixels
};
