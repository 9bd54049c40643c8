// Placement: where the player may put a unit -- the can-build checks under
// a dragged unit (which also move the placement marker) and the marker
// pictures on the free placement points.
//
// Like MapGrid, a Placement is a view over DataModel (pointNodes,
// pointImages, pointerSprite) with no state of its own: make one where it
// is needed. Util's placement operations forward here. Main thread only.
#pragma once

#include "platform/base/Geometry.h"

namespace fw {
class Node;
}  // namespace fw

class DataModel;
class PointNode;

class Placement {
public:
    // Z-order of the point markers and of the map's road pictures.
    static constexpr int kZPointImage = 1;

    explicit Placement(DataModel& model) : model_(&model) {}

    // Whether a free point of that kind is within reach of `position` (map
    // pixels). The placement marker, when there is one, moves onto that
    // point and shows; it hides when there is none.
    bool canBuildSoliderOnTilePosition(const fw::Point& position);
    bool canBuildResourceOnTilePosition(const fw::Point& position);
    // A hidden marker picture for the point, tagged `kind`, on `layer`;
    // nothing without a point, a layer or the picture.
    void addPointImage(PointNode* point, fw::Node* layer, int kind);
    // Shows or hides every marker of that kind.
    void showPointImage(bool show, int kind);

private:
    bool canBuildAt(const fw::Point& position, int kind);

    DataModel* model_;  // never null
};
