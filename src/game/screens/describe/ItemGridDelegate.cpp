// ItemGridDelegate: rows and the selection marker of the goods lists.
#include "game/screens/describe/ItemGridDelegate.h"

#include "game/data/DataModel.h"
#include "game/kit/LayoutKit.h"
#include "game/screens/shop/ListCellParameter.h"

namespace {

// Scaled by minScale in both directions: at a minScale of 0.5 the marker waits at (-500, -500).
constexpr float kParked = -1000;

}  // namespace

ItemGridDelegate::ItemGridDelegate(float cellHeight) : cellHeight_(cellHeight) {
    DataModel* model = DataModel::getModel();
    marker_ = kit::frameSprite("common-equipmentboxpress.png");
    if (marker_) {
        marker_->setScale(model->minScale);
        marker_->setPosition(kParked * model->minScale, kParked * model->minScale);
    }
}

// The design height is multiplied by the vertical scale: 80 at a scale of 1.5 gives 120. Without a
// list the width is 0.
fw::Size ItemGridDelegate::sizeForRow(fw::ListView* list, unsigned) {
    return fw::Size{list ? list->getViewSize().width : 0, cellHeight_ * DataModel::getModel()->scale.height};
}

fw::Node* ItemGridDelegate::makeCell(const fw::ListView* list) const {
    return kit::makeListCell(list, cellHeight_);
}

// The item's user object carries its ListCellParameter, whose cell is where the marker goes. A
// sender that is no menu item, or has no such parameter, returns before the marker moves.
ListCellParameter* ItemGridDelegate::markItem(fw::Ref* sender) {
    auto* item = dynamic_cast<fw::MenuItem*>(sender);
    auto* parameter = item ? dynamic_cast<ListCellParameter*>(item->getUserObject()) : nullptr;
    if (!parameter) return nullptr;
    kit::moveMarkerTo(marker_.get(), parameter->cell, item);
    return parameter;
}
