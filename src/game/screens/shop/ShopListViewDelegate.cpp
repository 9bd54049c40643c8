// ShopListViewDelegate: the shop's goods list of one equipment category.
#include "game/screens/shop/ShopListViewDelegate.h"

#include "game/data/DataModel.h"
#include "game/data/GameTerms.h"
#include "game/kit/LayoutKit.h"
#include "game/screens/shop/ListCellParameter.h"
#include "platform/base/Log.h"

namespace {

// Fills the goods list row by row with up to three pieces of the chosen category and reports the
// selected piece to the shop. Building the first row selects its first piece through the same path
// as a tap, so the shop's price and description follow each reload. The owner must set the type
// before it reloads the list.
constexpr const char* kTag = "Shop";
constexpr float kCellHeight = 101;
constexpr float kOriginX = 17;
// Columns start at 17, 118 and 219.
constexpr float kStepX = 101;

}  // namespace

ShopListViewDelegate::ShopListViewDelegate(Owner* shop) : ItemGridDelegate(kCellHeight), shop_(shop) {}

unsigned ShopListViewDelegate::getNumberofRows() const {
    return kit::rowsOfThree(kit::pieceCount(type_));
}

fw::Node* ShopListViewDelegate::cellForRow(fw::ListView* list, unsigned row) {
    DataModel* model = DataModel::getModel();
    fw::Node* cell = makeCell(list);
    for (int column = 0; column < kColumns; ++column) {
        // Row 2, column 1 is piece 2 * 3 + 1 = 7. Past the end there is no piece, so the last row
        // may stay partly empty.
        EquipmentBaseAttribute* piece =
            kit::pieceAt(type_, static_cast<std::size_t>(row) * kColumns + column);
        if (!piece) continue;
        fw::Sprite* picture = kit::frameSprite(piece->key);
        if (!picture) {
            FW_LOGD(kTag, "piece %d of category %d has no picture '%s'; not shown", piece->id, type_,
                    piece->key.c_str());
            continue;
        }
        picture->setScale(model->minScale);
        ListCellParameter* parameter = ListCellParameter::create(column, cell);
        parameter->equipment = piece;
        kit::ListItemPlace place;
        place.column = column;
        place.locked = piece->lock == kLockLocked;
        place.originX = kOriginX;
        place.stepX = kStepX;
        place.pictureTag = shop_->goodsTag(kPicturePart, piece->id);
        place.menuTag = shop_->goodsTag(kMenuPart, piece->id);
        fw::MenuItemSprite* item = kit::addListItem(
            cell, picture, place, parameter, fw::menuCallback(this, &ShopListViewDelegate::doShowEquipment));
        // Does nothing when the first piece has no picture, since the loop skipped it.
        if (row == 0 && column == 0 && item) doShowEquipment(item);
    }
    return cell;
}

void ShopListViewDelegate::doShowEquipment(fw::Ref* sender) {
    // The parameter attached in cellForRow comes back here and names the piece.
    ListCellParameter* parameter = markItem(sender);
    if (!parameter || !parameter->equipment) return;
    shop_->showEquipUpdateButton(parameter->equipment.get());
    shop_->describeEquipment(parameter->equipment.get());
}
