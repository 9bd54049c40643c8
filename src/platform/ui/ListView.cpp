/*
 * Turns row sizes into running start positions and keeps nodes only for the rows in view.
 * reloadData builds sizes_ and starts_, sizes the container and restores the scroll position;
 * onScroll then has layoutVisibleCells move cells between visible_ and freeCells_. Positions are
 * distances from row 0 on both axes, and getScrollPosition and offsetForPosition convert them from
 * and to container offsets. When paging, onDragEnded picks a row and scrollToRow remembers it in
 * pendingRow_ until onAnimatedScrollEnded reports it.
 */
#include "platform/ui/ListView.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Touch.h"

namespace fw {

Size ListViewDelegate::sizeForRow(ListView* list, unsigned row) {
    return list ? list->getDefaultCellSize() : Size();
}

// [SECTION] creation

ListView* ListView::create(ListViewDelegate* delegate, const Size& viewSize, ScrollViewDirection direction) {
    auto* list = new ListView();
    if (list->initWithDelegate(delegate, viewSize, direction)) return autoreleased(list);
    delete list;
    return nullptr;
}

bool ListView::initWithDelegate(ListViewDelegate* delegate, const Size& viewSize,
                                ScrollViewDirection direction) {
    if (!initWithViewSize(viewSize, nullptr)) return false;
    setDirection(direction == ScrollViewDirection::Horizontal ? ScrollViewDirection::Horizontal
                                                              : ScrollViewDirection::Vertical);
    // Comes last because it loads the rows at once, and their lengths are measured along the
    // direction set above.
    setDelegate(delegate);
    return true;
}

void ListView::setDelegate(ListViewDelegate* delegate) {
    listDelegate_ = delegate;
    ScrollView::setDelegate(delegate);
    reloadData();
}

// [SECTION] rows

float ListView::rowLength(unsigned row) const {
    return row + 1 < starts_.size() ? starts_[row + 1] - starts_[row] : 0;
}

Rect ListView::rectForRow(unsigned row) const {
    if (row >= sizes_.size()) return Rect();
    const float length = rowLength(row);
    // y grows upwards while rows stack downwards: with lengths 40, 60 and 50, row 1 has its lower
    // edge at 150 - 40 - 60 = 50.
    if (isVertical()) return Rect(0, totalLength() - starts_[row] - length, viewSize_.width, length);
    return Rect(starts_[row], 0, length, viewSize_.height);
}

unsigned ListView::rowAtPosition(float position) const {
    if (sizes_.empty()) return 0;
    // Finds the first start beyond the position and steps back one; the final entry, the total
    // length, is left out. With starts 0, 40, 100 and total 150, position 40 gives row 1, -5 is
    // clamped to row 0 and 170 to row 2.
    auto it = std::upper_bound(starts_.begin(), starts_.end() - 1, position);
    const long row = static_cast<long>(it - starts_.begin()) - 1;
    return static_cast<unsigned>(std::clamp<long>(row, 0, static_cast<long>(sizes_.size()) - 1));
}

int ListView::rowAtPoint(const Point& p) const {
    const float distance = isVertical() ? totalLength() - p.y : p.x;
    // Points outside the rows give -1 here, where rowAtPosition would clamp to the nearest row.
    if (sizes_.empty() || distance < 0 || distance >= totalLength()) return -1;
    return static_cast<int>(rowAtPosition(distance));
}

Node* ListView::cellAtRow(unsigned row) const {
    auto it = visible_.find(row);
    return it == visible_.end() ? nullptr : it->second.get();
}

float ListView::getScrollPosition() const {
    const Point offset = getContentOffset();
    return isVertical() ? offset.y - minContainerOffset().y : -offset.x;
}

unsigned ListView::getCurrentRow() const {
    // Half a point of slack so that a row settled on by float arithmetic counts.
    return rowAtPosition(getScrollPosition() + 0.5f);
}

Point ListView::offsetForPosition(float position) const {
    // Rows shorter than the view give 0, so they stay at the start. With a total of 150 and a view
    // of 100, a row starting at 100 is reached only as far as 50.
    const float furthest = std::max(0.0f, totalLength() - viewLength());
    position = std::clamp(position, 0.0f, furthest);
    if (isVertical()) return Point(0, minContainerOffset().y + position);
    return Point(-position, 0);
}

// [SECTION] loading and cells

void ListView::reloadData() {
    // Read before the rows and the container size are replaced, so the last line can restore the
    // same distance from row 0.
    const float position = getScrollPosition();
    recycleAllCells();
    sizes_.clear();
    // The leading 0 keeps starts_ one entry longer than sizes_, so each row's end is the next
    // entry and an empty list has length 0.
    starts_.assign(1, 0.0f);
    const unsigned count = listDelegate_ ? listDelegate_->numberOfCellsInListView(this) : 0;
    sizes_.reserve(count);
    for (unsigned row = 0; row < count; ++row) {
        const Size size = listDelegate_->sizeForRow(this, row);
        sizes_.push_back(size);
        // A negative extent counts as 0, which keeps starts_ ascending for the binary search in
        // rowAtPosition.
        starts_.push_back(starts_.back() + std::max(0.0f, isVertical() ? size.height : size.width));
    }
    if (container_) {
        container_->setContentSize(isVertical() ? Size(viewSize_.width, totalLength())
                                                : Size(totalLength(), viewSize_.height));
    }
    setContentOffset(offsetForPosition(position));
}

void ListView::recycleAllCells() {
    for (auto& [row, cell] : visible_) {
        if (container_) container_->removeChild(cell.get(), true);
        freeCells_.pushBack(cell.get());
    }
    visible_.clear();
}

Node* ListView::dequeueCell() {
    Node* cell = freeCells_.back();
    if (!cell) return nullptr;
    // Must precede popBack, which may drop the last other reference to the cell.
    cell->retain();
    cell->autorelease();  // the caller gets it alive until the end of the frame
    freeCells_.popBack();
    return cell;
}

// Cells follow the scroll position: rows that left the view give their cell
// back to the free list, rows that came in ask the delegate for one.
void ListView::layoutVisibleCells() {
    // A delegate that scrolls from cellForRow would come back in here; the flag makes that nested
    // call return at once.
    if (laidOut_ || !container_) return;
    laidOut_ = true;
    const float begin = getScrollPosition();
    const float end = begin + viewLength();
    // With starts 0, 40, 100 and a view from 50 to 100, only row 1 is taken, since a row starting
    // exactly at the end is out of view.
    unsigned first = rowAtPosition(begin);
    unsigned last = first;
    while (last < sizes_.size() && starts_[last] < end) ++last;  // rows [first, last)
    if (sizes_.empty()) first = last = 0;

    // Departing rows go first, so their cells are already free when cellForRow calls dequeueCell
    // below.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (it->first >= first && it->first < last) {
            ++it;
            continue;
        }
        container_->removeChild(it->second.get(), true);
        freeCells_.pushBack(it->second.get());
        it = visible_.erase(it);
    }
    for (unsigned row = first; row < last && listDelegate_; ++row) {
        if (visible_.count(row)) continue;
        Node* cell = listDelegate_->cellForRow(this, row);
        // Nothing is recorded for an empty row, so the delegate is asked again at the next layout.
        if (!cell) continue;
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        // A delegate may return a free cell without dequeuing it; left in the list, it could be
        // handed out for a second row.
        freeCells_.eraseObject(cell);
        const Rect slot = rectForRow(row);
        const Point& anchor = cell->isIgnoreAnchorPointForPosition() ? Point() : cell->getAnchorPoint();
        cell->setPosition(slot.origin.x + anchor.x * slot.size.width,
                          slot.origin.y + anchor.y * slot.size.height);
        container_->addChild(cell);
        visible_[row] = cell;
    }
    laidOut_ = false;
}

void ListView::onScroll() {
    layoutVisibleCells();
    ScrollView::onScroll();
}

// [SECTION] clicks and paging

bool ListView::ccTouchBegan(Touch* touch) {
    if (!ScrollView::ccTouchBegan(touch)) return false;
    // Only the first finger fixes the row the drag began on; it also drops the report of a
    // settling it interrupts.
    if (touches_.size() == 1) {
        dragStartRow_ = getCurrentRow();
        pendingRow_ = -1;
    }
    return true;
}

void ListView::ccTouchEnded(Touch* touch) {
    // Click and point are taken before the base handler runs, as it may change the touch state or
    // move the container.
    const bool click = touchIndex(touch) >= 0 && touches_.size() == 1 && !touchMoved_ &&
                       getViewRect().containsPoint(touch->getLocation());
    const Point inContainer = container_ ? container_->convertTouchToNodeSpace(touch) : Point();
    RefPtr<ListView> self(this);  // the delegate may drop the list
    ScrollView::ccTouchEnded(touch);
    if (!click || !listDelegate_) return;
    const int row = rowAtPoint(inContainer);
    if (row >= 0) listDelegate_->didClickRow(this, static_cast<unsigned>(row));
}

void ListView::onDragEnded() {
    if (!paging_ || sizes_.empty()) {
        ScrollView::onDragEnded();
        return;
    }
    const float position = getScrollPosition();
    unsigned row = rowAtPosition(position);
    // Past its middle, a row gives way to the next: for one starting at 40 with length 60,
    // position 71 moves on and 70 does not.
    if (row + 1 < sizes_.size() && position - starts_[row] > rowLength(row) / 2) ++row;
    // Positive: towards later rows.
    const float step = isVertical() ? scrollDistance_.y : -scrollDistance_.x;
    // A flick counts only if rounding came back to the starting row, so one drag does not gain an
    // extra row from it.
    if (std::fabs(step) >= kListPagingFlick && row == dragStartRow_) {
        if (step > 0 && row + 1 < sizes_.size())
            ++row;
        else if (step < 0 && row > 0)
            --row;
    }
    scrollToRow(row, true);
}

void ListView::scrollToRow(unsigned row, bool animated) {
    if (row >= sizes_.size()) return;
    const Point target = offsetForPosition(starts_[row]);
    // If the list is already there, no animation is started and the row is reported at once.
    if (animated && target != getContentOffset()) {
        pendingRow_ = static_cast<int>(row);
        setContentOffset(target, true);
        return;
    }
    pendingRow_ = -1;
    setContentOffset(target, false);
    reportRow(row);
}

void ListView::onAnimatedScrollEnded() {
    if (pendingRow_ < 0) return;
    const unsigned row = static_cast<unsigned>(pendingRow_);
    // Cleared before reporting, so a delegate that calls scrollToRow from didScrollToRow keeps its
    // new pending row.
    pendingRow_ = -1;
    reportRow(row);
}

void ListView::reportRow(unsigned row) {
    if (listDelegate_) listDelegate_->didScrollToRow(this, row);
}

}  // namespace fw
