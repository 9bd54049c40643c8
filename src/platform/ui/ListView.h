// fw::ListView: a one-directional ScrollView of rows (cells) that a delegate
// describes.
//
// The delegate (borrowed; it must outlive the list or be cleared) says how
// many rows there are, how big each is (sizeForRow, per row), and makes the
// node of a row when it comes into view (cellForRow). Cells of rows that
// leave the view are removed from the container and kept for re-use: a
// delegate may take one back with dequeueCell() instead of making a new node.
//
// Layout. Vertical lists put row 0 at the top and stack rows downwards;
// horizontal lists put row 0 at the left. A cell is placed with its anchor
// point at the same relative point of its row's rectangle (a node anchored
// at (0, 0) sits at the row's lower-left corner, a sprite anchored at its
// centre sits centred in the row). The container is as long as all rows
// together and as wide (high) as the view.
//
// Touches. A touch that begins and ends in the view without dragging is a
// click: didClickRow for the row under it. In paging mode a drag ends by
// settling (animated) with a whole row at the view's top (left): the nearest
// row, or the next / previous one when the last drag step was a flick of at
// least kListPagingFlick points away from the row the drag began on; once
// settled, didScrollToRow reports that row. scrollToRow() also reports when
// settled. Time advances with the director (Director::step).
#pragma once

#include <map>
#include <vector>

#include "platform/base/Containers.h"
#include "platform/ui/ScrollView.h"

namespace fw {

class ListView;

inline constexpr float kListPagingFlick = 10.0f;

class ListViewDelegate : public ScrollViewDelegate {
public:
    [[nodiscard]] virtual unsigned numberOfCellsInListView(ListView* list) = 0;
    // The node showing `row` (a new one or list->dequeueCell() refilled);
    // null leaves the row empty.
    virtual Node* cellForRow(ListView* list, unsigned row) = 0;
    // The size of `row`; only the extent along the scroll axis matters for
    // the layout. Default: the list's default cell size.
    [[nodiscard]] virtual Size sizeForRow(ListView* list, unsigned row);
    virtual void didClickRow(ListView* list, unsigned row) {}
    virtual void didScrollToRow(ListView* list, unsigned row) {}
};

class ListView : public ScrollView {
public:
    // `direction` Horizontal or Vertical (anything else counts as Vertical).
    // Rows are loaded at once (reloadData).
    static ListView* create(ListViewDelegate* delegate, const Size& viewSize,
                            ScrollViewDirection direction = ScrollViewDirection::Vertical);
    bool initWithDelegate(ListViewDelegate* delegate, const Size& viewSize, ScrollViewDirection direction);

    void setDelegate(ListViewDelegate* delegate);
    [[nodiscard]] ListViewDelegate* getListDelegate() const { return listDelegate_; }
    // Used when the delegate does not give sizes (default 100 x 40).
    void setDefaultCellSize(const Size& size) { defaultCellSize_ = size; }
    [[nodiscard]] const Size& getDefaultCellSize() const { return defaultCellSize_; }
    void setPagingEnabled(bool on) { paging_ = on; }
    [[nodiscard]] bool isPagingEnabled() const { return paging_; }

    // Asks the delegate again for the rows and their sizes; every cell is
    // made anew (through cellForRow) as it shows. The scroll position (the
    // distance from row 0) is kept as far as the new rows allow.
    void reloadData();
    // A cell no longer shown, for the delegate to refill; null when none.
    [[nodiscard]] Node* dequeueCell();

    [[nodiscard]] unsigned numberOfRows() const { return static_cast<unsigned>(sizes_.size()); }
    // The cell now showing `row`, or null.
    [[nodiscard]] Node* cellAtRow(unsigned row) const;
    // The row's rectangle in the container's space.
    [[nodiscard]] Rect rectForRow(unsigned row) const;
    // The row at a point of the container's space, or -1.
    [[nodiscard]] int rowAtPoint(const Point& inContainer) const;
    // The row at (or first below / right of) the view's top (left) edge.
    [[nodiscard]] unsigned getCurrentRow() const;
    // Distance scrolled from the start of row 0 along the axis.
    [[nodiscard]] float getScrollPosition() const;

    // Scrolls so that `row` starts at the view's top (left), as far as the
    // range allows; didScrollToRow(row) follows once there.
    void scrollToRow(unsigned row, bool animated);

    bool ccTouchBegan(Touch* touch) override;
    void ccTouchEnded(Touch* touch) override;

    [[nodiscard]] const char* kind() const override { return "ListView"; }

protected:
    void onScroll() override;
    void onDragEnded() override;
    void onAnimatedScrollEnded() override;

private:
    [[nodiscard]] bool isVertical() const { return direction_ != ScrollViewDirection::Horizontal; }
    [[nodiscard]] float rowLength(unsigned row) const;
    [[nodiscard]] float totalLength() const { return starts_.empty() ? 0 : starts_.back(); }
    [[nodiscard]] float viewLength() const { return isVertical() ? viewSize_.height : viewSize_.width; }
    [[nodiscard]] Point offsetForPosition(float position) const;
    [[nodiscard]] unsigned rowAtPosition(float position) const;
    void layoutVisibleCells();
    void recycleAllCells();
    void reportRow(unsigned row);

    ListViewDelegate* listDelegate_ = nullptr;  // borrowed
    Size defaultCellSize_{100, 40};
    std::vector<Size> sizes_;                   // per row
    std::vector<float> starts_;                 // row i starts at starts_[i]; back() = total length
    std::map<unsigned, RefPtr<Node>> visible_;  // row -> cell in the container
    Vector<Node> freeCells_;
    bool paging_ = false;
    bool laidOut_ = false;  // inside layoutVisibleCells
    int pendingRow_ = -1;   // row to report when the settling ends
    unsigned dragStartRow_ = 0;
};

}  // namespace fw
