// The description list family: list-view delegates that show the
// description lines DataModel makes for one unit or piece of equipment,
// one line per row, on the choice, equipment and shop screens.
//
//   DescriptionLines                        the shared rows and cells
//   DescriptionListViewDelegate             a general (choose general)
//   GeneralDescriptionListViewDelegate      a general (equipment screen)
//   ShopGeneralDescriptionListViewDelegate  a general (shop)
//   SoliderDescriptionListViewDelegate      a soldier type (choose soldiers)
//   ShopSoliderDescriptionListViewDelegate  a soldier type (shop)
//   EquipmentDescriptionListViewDelegate    a piece (equipment screen)
//   ShopDescriptionListViewDelegate         a piece (shop)
//
// A delegate is owned by its screen (`owner`, borrowed) and lives as long
// as it; the screen's list borrows the delegate. Main thread only.
#pragma once

#include <optional>

#include "game/records/AttrMessage.h"
#include "game/records/EquipmentBaseAttribute.h"
#include "game/records/PeopleAttribute.h"
#include "platform/base/Containers.h"
#include "platform/base/RefPtr.h"
#include "platform/ui/ListView.h"

namespace fw {
class Node;
}

class DescriptionLines : public fw::ListViewDelegate {
public:
    explicit DescriptionLines(fw::Node* owner) : owner_(owner) {}

    [[nodiscard]] unsigned numberOfCellsInListView(fw::ListView*) override { return rows_; }
    // A transparent cell as wide as the list and as high as the line's
    // height x scale, with the line's text left-aligned in "Arial" at its
    // font size x scale; null before a unit is set or past the last line.
    fw::Node* cellForRow(fw::ListView* list, unsigned row) override;
    [[nodiscard]] fw::Size sizeForRow(fw::ListView* list, unsigned row) override;

    [[nodiscard]] unsigned getRows() const { return rows_; }
    // The line of `row`, or null.
    [[nodiscard]] const AttrMessage* lineAt(unsigned row) const;
    [[nodiscard]] fw::Node* getOwner() const { return owner_; }

protected:
    // Replaces the lines (none: no rows); `shown` tells whether a unit is set.
    void setLines(std::optional<fw::Vector<AttrMessage>> lines, bool shown);

private:
    // Row height at `factor` of the lines' sizes, in a list `width` wide.
    [[nodiscard]] float rowHeight(const AttrMessage& line, float width, float factor) const;
    // The factor on every line's font size and height that lets all rows
    // fit the list's height (1 when they do; never below the point where
    // the body text would pass fw::kMinFontSize).
    [[nodiscard]] float fitFactor(fw::ListView* list);

    fw::Node* owner_ = nullptr;  // the screen, borrowed
    std::optional<fw::Vector<AttrMessage>> lines_;
    float factor_ = 0;  // fitFactor's answer for the current lines; 0 = not yet
    fw::Size factorView_;
    unsigned rows_ = 0;
    bool shown_ = false;
};

class DescriptionListViewDelegate : public DescriptionLines {
public:
    using DescriptionLines::DescriptionLines;
    // Shows the general (null: no rows).
    void setAttr(MyGeneralAttribute* general);
    [[nodiscard]] MyGeneralAttribute* getAttr() const { return attr_.get(); }

private:
    fw::RefPtr<MyGeneralAttribute> attr_;
};

class GeneralDescriptionListViewDelegate : public DescriptionListViewDelegate {
public:
    using DescriptionListViewDelegate::DescriptionListViewDelegate;
};

class ShopGeneralDescriptionListViewDelegate : public DescriptionListViewDelegate {
public:
    using DescriptionListViewDelegate::DescriptionListViewDelegate;
};

class SoliderDescriptionListViewDelegate : public DescriptionLines {
public:
    using DescriptionLines::DescriptionLines;
    // Shows the soldier type (null: no rows).
    void setAttr(MySoliderAttribute* soldier);
    [[nodiscard]] MySoliderAttribute* getAttr() const { return attr_.get(); }

private:
    fw::RefPtr<MySoliderAttribute> attr_;
};

class ShopSoliderDescriptionListViewDelegate : public SoliderDescriptionListViewDelegate {
public:
    using SoliderDescriptionListViewDelegate::SoliderDescriptionListViewDelegate;
};

class EquipmentDescriptionListViewDelegate : public DescriptionLines {
public:
    using DescriptionLines::DescriptionLines;
    // Shows the piece (null: no rows).
    void setAttr(EquipmentBaseAttribute* piece);
    [[nodiscard]] EquipmentBaseAttribute* getAttr() const { return attr_.get(); }

private:
    fw::RefPtr<EquipmentBaseAttribute> attr_;
};

class ShopDescriptionListViewDelegate : public EquipmentDescriptionListViewDelegate {
public:
    using EquipmentDescriptionListViewDelegate::EquipmentDescriptionListViewDelegate;
};
