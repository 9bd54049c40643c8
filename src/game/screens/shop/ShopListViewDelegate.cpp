// ShopListViewDelegate: the shop's goods list of one equipment category.
#include "game/screens/shop/ShopListViewDelegate.h"

#include "game/data/DataModel.h"
#include "game/screens/describe/ScreenKit.h"
#include "game/screens/shop/ListCellParameter.h"
#include "game/screens/shop/ShopLayer.h"
#include "platform/base/Log.h"

namespace {

constexpr const char* kTag = "Shop";
constexpr float kCellHeight = 101;
constexpr float kOriginX = 17;
constexpr float kStepX = 101;
constexpr int kColumns = 3;
constexpr int kLocked = 2;
constexpr int kListKind = 1;
constexpr int kPicturePart = 1;
constexpr int kMenuPart = 2;

}  // namespace

ShopListViewDelegate::ShopListViewDelegate(ShopLayer* shop) : shop_(shop) {
    DataModel* model = DataModel::getModel();
    marker_ = screenkit::frameSprite("common-equipmentboxpress.png");
    if (marker_) {
        marker_->setScale(model->minScale);
        marker_->setPosition(-1000 * model->minScale, -1000 * model->minScale);
    }
}

unsigned ShopListViewDelegate::getNumberofRows() const {
    return screenkit::rowsOfThree(screenkit::pieceCount(type_));
}

fw::Size ShopListViewDelegate::sizeForRow(fw::ListView* list, unsigned) {
    return fw::Size{list ? list->getViewSize().width : 0, kCellHeight * DataModel::getModel()->scale.height};
}

fw::Node* ShopListViewDelegate::cellForRow(fw::ListView* list, unsigned row) {
    DataModel* model = DataModel::getModel();
    fw::Node* cell = screenkit::makeListCell(list, kCellHeight);
    for (int column = 0; column < kColumns; ++column) {
        EquipmentBaseAttribute* piece = screenkit::pieceAt(type_, static_cast<std::size_t>(row) * kColumns + column);
        if (!piece) continue;
        fw::Sprite* picture = screenkit::frameSprite(piece->key);
        if (!picture) {
            FW_LOGD(kTag, "piece %d of category %d has no picture '%s'; not shown", piece->id, type_,
                    piece->key.c_str());
            continue;
        }
        picture->setScale(model->minScale);
        ListCellParameter* parameter = ListCellParameter::create(column, cell);
        parameter->equipment = piece;
        screenkit::ListItemSpec spec;
        spec.column = column;
        spec.locked = piece->lock == kLocked;
        spec.originX = kOriginX;
        spec.stepX = kStepX;
        spec.pictureTag = ShopLayer::getTagByTypeAndId(kListKind, kPicturePart, piece->id);
        spec.menuTag = ShopLayer::getTagByTypeAndId(kListKind, kMenuPart, piece->id);
        fw::MenuItemSprite* item = screenkit::addListItem(
            cell, picture, spec, parameter, fw::menuCallback(this, &ShopListViewDelegate::doShowEquipment));
        if (row == 0 && column == 0 && item) doShowEquipment(item);
    }
    return cell;
}

void ShopListViewDelegate::doShowEquipment(fw::Ref* sender) {
    auto* item = dynamic_cast<fw::MenuItem*>(sender);
    auto* parameter = item ? dynamic_cast<ListCellParameter*>(item->getUserObject()) : nullptr;
    if (!parameter || !parameter->equipment) return;
    screenkit::moveMarkerTo(marker_.get(), parameter->cell, item);
    shop_->showEquipUpdateButton(parameter->equipment.get());
    shop_->describeEquipment(parameter->equipment.get());
}
