/*
 * Decides whether a unit fits at a map position and keeps the marker sprites in step. Both public
 * checks go through canBuildAt, while addPointImage gives each marker the tag that showPointImage
 * later matches.
 */
#include "game/battle/map/Placement.h"

#include "game/battle/map/MapGrid.h"
#include "game/data/DataModel.h"
#include "game/records/PathNodes.h"
#include "platform/scene/Sprite.h"

namespace {

constexpr const char* kPointFrame = "game-point.png";

}  // namespace

bool Placement::canBuildAt(const fw::Point& position, int kind) {
    const MapGrid grid(*model_);
    PointNode* point = grid.getPointNode(position, kind);
    fw::Sprite* marker = model_->pointerSprite.get();
    // getPointNode does not filter by kind, so the nearest point is tested here; one that is taken
    // or of the other kind gives false.
    if (!point || point->kind != kind) {
        if (marker) marker->setVisible(false);
        return false;
    }
    if (!marker) return true;
    marker->setVisible(true);
    marker->setPosition(grid.PostionFromTile(point->tile));
    return true;
}

bool Placement::canBuildSoliderOnTilePosition(const fw::Point& position) {
    return canBuildAt(position, PointNode::kSoldierFree);
}

bool Placement::canBuildResourceOnTilePosition(const fw::Point& position) {
    return canBuildAt(position, PointNode::kResourceFree);
}

void Placement::addPointImage(PointNode* point, fw::Node* layer, int kind) {
    fw::Sprite* marker = fw::Sprite::createWithSpriteFrameName(kPointFrame);
    // Checked before anything is changed, so pointImages receives no null or unattached marker.
    if (!marker || !point || !layer) return;
    marker->setPosition(MapGrid(*model_).PostionFromTile(point->tile));
    marker->setTag(kind);
    marker->setVisible(false);
    layer->addChild(marker, kZPointImage);
    model_->pointImages.pushBack(marker);
}

void Placement::showPointImage(bool show, int kind) {
    for (fw::Sprite* marker : model_->pointImages)
        if (marker->getTag() == kind) marker->setVisible(show);
}
