// MapReader: builds the battle's map state from the map's object groups,
// once per battle -- the general's point, the placement points with their
// marker pictures, the routes and their lanes, the varnok and the
// decorations -- and the map's base zoom.
//
// A MapReader is a view over DataModel with no state of its own: make one
// where it is needed. What it builds lives in the model (generalPoint,
// pointNodes, pointImages, bigPaths, mapDecorations, zoomScale) and is
// reset with the battle's values. Util's key-point operations forward
// here. Main thread only.
#pragma once

#include "game/battle/map/MapGrid.h"
#include "game/battle/map/Placement.h"

namespace fw {
class Node;
class TiledMap;
struct TmxObjectGroup;
}  // namespace fw

class DataModel;

class MapReader {
public:
    explicit MapReader(DataModel& model) : model_(&model), grid_(model), placement_(model) {}

    // Sets the base zoom, scales `layer` to it and reads every object group
    // of the map by its name: "lord", "point", "resources", "varnok",
    // "path..." and any other as a decoration.
    void addKeyPoint(fw::TiledMap* map, fw::Node* layer);
    // The smallest scale that fills the window with the map, plus a margin;
    // zoom step 0.
    void setZoomScale();
    void addKeyPointGeneral(const fw::TmxObjectGroup& group);
    void addKeyPointSolider(const fw::TmxObjectGroup& group, fw::Node* layer);
    void addKeyPointResource(const fw::TmxObjectGroup& group, fw::Node* layer);
    void addKeyPointVarnok(const fw::TmxObjectGroup& group, fw::Node* layer);
    // A group named "path<route>_<lane>" appends its waypoints and the
    // general's tile to that lane; other names are skipped (logged).
    void addKeyPointPath(const fw::TmxObjectGroup& group);
    void addKeyPointOther(const fw::TmxObjectGroup& group, fw::Node* layer);

private:
    DataModel* model_;  // never null
    MapGrid grid_;
    Placement placement_;
};
