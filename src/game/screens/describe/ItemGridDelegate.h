// ItemGridDelegate: what the two goods lists (the equipment screen's and
// the shop's) share -- rows of one height, three items to a row, and the
// marker of the selected item, which moves into the item's cell. Main
// thread only.
#pragma once

#include "game/data/GameTerms.h"
#include "platform/base/RefPtr.h"
#include "platform/scene/Sprite.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MenuItem.h"

class ListCellParameter;

class ItemGridDelegate : public fw::ListViewDelegate {
public:
    static constexpr int kColumns = 3;
    // Node tags of the items: getTagByTypeAndId(kListKind, part, id) of the
    // screen, part 1 the picture, 2 the menu.
    static constexpr int kListKind = 1;
    static constexpr int kPicturePart = 1;
    static constexpr int kMenuPart = 2;

    // Rows `cellHeight` design points high; the marker
    // ("common-equipmentboxpress.png" at minScale) parked off screen.
    explicit ItemGridDelegate(float cellHeight);

    [[nodiscard]] fw::Size sizeForRow(fw::ListView* list, unsigned row) override;
    [[nodiscard]] fw::Sprite* getMarker() const { return marker_.get(); }

protected:
    // The item's parameter with the marker moved onto the item; null (the
    // marker left alone) for an item without one.
    ListCellParameter* markItem(fw::Ref* sender);
    // A new transparent cell of the row height.
    [[nodiscard]] fw::Node* makeCell(const fw::ListView* list) const;

private:
    float cellHeight_ = 0;
    fw::RefPtr<fw::Sprite> marker_;
};
