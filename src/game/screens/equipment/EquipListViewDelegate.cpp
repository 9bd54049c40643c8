// EquipListViewDelegate: the equipment screen's item list.
#include "game/screens/equipment/EquipListViewDelegate.h"

#include "game/data/DataModel.h"
#include "game/data/GameTerms.h"
#include "game/kit/LayoutKit.h"
#include "game/screens/shop/ListCellParameter.h"
#include "platform/base/Log.h"

namespace {

constexpr const char* kTag = "Equipment";
constexpr float kCellHeight = 80;
// Three 76-point frames fit the list's 280 points.
constexpr float kOriginX = 14;
// Columns start at 14, 102 and 190; the last frame ends at 190 + 76 = 266, which leaves the same
// 14 points free on the right as on the left.
constexpr float kStepX = 88;

}  // namespace

EquipListViewDelegate::EquipListViewDelegate(Owner* screen)
    : ItemGridDelegate(kCellHeight), screen_(screen) {}

std::size_t EquipListViewDelegate::entryCount() const {
    if (type_ == kGenerals) return DataModel::getModel()->generals.size();
    return kit::pieceCount(type_);
}

unsigned EquipListViewDelegate::getNumberofRows() const {
    return kit::rowsOfThree(entryCount());
}

fw::Node* EquipListViewDelegate::cellForRow(fw::ListView* list, unsigned row) {
    fw::Node* cell = makeCell(list);
    for (int column = 0; column < kColumns; ++column) {
        fw::MenuItemSprite* item = addEntry(cell, column, static_cast<std::size_t>(row) * kColumns + column);
        // The first entry goes through the same handler as a tap, so marker, action button and
        // description follow a rebuilt list. When the entry gave no item, no handler runs.
        if (row == 0 && column == 0 && item) {
            if (type_ == kGenerals) {
                doShowGeneral(item);
            } else {
                doShowEquipment(item);
            }
        }
    }
    return cell;
}

fw::MenuItemSprite* EquipListViewDelegate::addEntry(fw::Node* cell, int column, std::size_t index) {
    DataModel* model = DataModel::getModel();
    // Travels with the item to markItem. Just one of its general and equipment fields is filled
    // below, which is why each handler tests its own.
    ListCellParameter* parameter = ListCellParameter::create(column, cell);
    kit::ListItemPlace place;
    place.column = column;
    place.originX = kOriginX;
    place.stepX = kStepX;
    fw::Sprite* picture = nullptr;
    fw::MenuCallback callback;
    int id = 0;
    if (type_ == kGenerals) {
        MyGeneralAttribute* general = model->generals.at(index);
        // A last row that is not full asks for entries past the end: with 7 entries, row 2 asks
        // for 7 and 8. The null check leaves those places empty.
        if (!general) return nullptr;
        parameter->general = general;
        id = general->id;
        place.locked = general->lock == kLockLocked;
        picture = kit::frameSprite(general->photo);
        callback = fw::menuCallback(this, &EquipListViewDelegate::doShowGeneral);
    } else {
        EquipmentBaseAttribute* piece = kit::pieceAt(type_, index);
        if (!piece) return nullptr;
        parameter->equipment = piece;
        id = piece->id;
        place.locked = piece->lock == kLockLocked;
        picture = kit::frameSprite(piece->key);
        callback = fw::menuCallback(this, &EquipListViewDelegate::doShowEquipment);
    }
    if (!picture) {
        FW_LOGD(kTag, "entry %d of list %d has no picture; not shown", id, type_);
        return nullptr;
    }
    place.pictureTag = screen_->itemTag(kPicturePart, id);
    place.menuTag = screen_->itemTag(kMenuPart, id);
    fw::MenuItemSprite* item = kit::addListItem(cell, picture, place, parameter, std::move(callback));
    if (item && type_ == kGenerals) {
        // A general's portrait takes the frame's width, inside its border.
        const float width = picture->getContentSize().width;
        // At a minScale of 1, a 152-point portrait in a 76-point item gets half of kPortraitFill.
        // The width test keeps an empty picture from causing a division by zero.
        if (width > 0)
            picture->setScale(model->minScale * kit::kPortraitFill * item->getContentSize().width / width);
    } else if (item) {
        picture->setScale(model->minScale);
    }
    return item;
}

// Runs for a tap and, from cellForRow, for the first entry of row 0. The screen picks the button
// by the piece's lock state.
void EquipListViewDelegate::doShowEquipment(fw::Ref* sender) {
    ListCellParameter* parameter = markItem(sender);
    if (!parameter || !parameter->equipment) return;
    screen_->showEquipButton(parameter->equipment.get());
    screen_->describePiece(parameter->equipment.get());
}

void EquipListViewDelegate::doShowGeneral(fw::Ref* sender) {
    ListCellParameter* parameter = markItem(sender);
    if (!parameter || !parameter->general) return;
    MyGeneralAttribute* general = parameter->general.get();
    screen_->showEquipGeneralButton(general);
    // A locked general is described and offered for unlocking but not dressed, so the current
    // general stays as it was.
    if (general->lock != kLockLocked) screen_->setCurrentGeneral(general);
    screen_->describeGeneral(general);
}
