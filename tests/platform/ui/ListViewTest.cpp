/*
 * Checks a list view that asks a delegate for row counts, sizes and cells, and makes cells only
 * for rows in view. Rows plays the delegate and logs which rows were requested, clicked and
 * scrolled to; the tests scroll, reload, tap and flick, then compare those logs with the content
 * offset. y grows upwards, so in a vertical list row 0 has the highest y, and the offset that
 * shows the top is view height minus content height, such as 100 - 180 = -80.
 */
#include <vector>

#include "UiFixture.h"
#include "platform/ui/ListView.h"

namespace {

using fw::ListView;
using fw::Node;
using fw::Point;
using fw::Rect;
using fw::ScrollViewDirection;
using fw::Size;

// Rows of the given lengths along the scroll axis; records every call.
class Rows : public fw::ListViewDelegate {
public:
    explicit Rows(std::vector<float> lengths, bool vertical = true)
        : lengths_(std::move(lengths)), vertical_(vertical) {}
    unsigned numberOfCellsInListView(ListView*) override { return static_cast<unsigned>(lengths_.size()); }
    Size sizeForRow(ListView*, unsigned row) override {
        // The length runs along the scroll axis; the other side matches the view sizes used below,
        // 200 wide or 50 high.
        return vertical_ ? Size(200, lengths_[row]) : Size(lengths_[row], 50);
    }
    Node* cellForRow(ListView* list, unsigned row) override {
        // Logged before the dequeue, so made holds every request, while reused counts those served
        // by a recycled cell.
        made.push_back(row);
        Node* cell = list->dequeueCell();
        if (cell)
            ++reused;
        else
            cell = Node::create();
        // Set for new and recycled cells alike, since a recycled one served another row before.
        cell->setTag(static_cast<int>(row));
        return cell;
    }
    void didClickRow(ListView*, unsigned row) override { clicked.push_back(row); }
    void didScrollToRow(ListView*, unsigned row) override { scrolledTo.push_back(row); }

    // Public so that a test can change the rows and then call reloadData.
    std::vector<float> lengths_;
    bool vertical_;
    std::vector<unsigned> made, clicked, scrolledTo;
    int reused = 0;
};

using Rows_ = std::vector<unsigned>;

class ListViewTest : public uitest::UiFixture {};

TEST_F(ListViewTest, VerticalRowsTakeTheirOwnSizesFromTheTop) {
    Rows rows({40, 60, 30, 50});
    ListView* list = ListView::create(&rows, Size(200, 100));
    scene->addChild(list);
    EXPECT_EQ(list->getContainer()->getContentSize(), Size(200, 180));
    // Rows hang from the top of the 180 points: row 0 starts at 180 - 40 = 140, row 1 at 140 - 60
    // = 80.
    EXPECT_EQ(list->rectForRow(0), Rect(0, 140, 200, 40));
    EXPECT_EQ(list->rectForRow(1), Rect(0, 80, 200, 60));
    EXPECT_EQ(list->rectForRow(3), Rect(0, 0, 200, 50));
    // Row 0's top meets the view's top; only rows 0 and 1 are in view.
    EXPECT_EQ(list->getContentOffset(), Point(0, -80));
    EXPECT_EQ(rows.made, (Rows_{0, 1}));
    ASSERT_NE(list->cellAtRow(1), nullptr);
    EXPECT_EQ(list->cellAtRow(1)->getPosition(), Point(0, 80));
    EXPECT_EQ(list->rowAtPoint(Point(10, 150)), 0);
    // Row 2 covers y 50..80, so 79 is inside it; 181 below is past the content's top edge.
    EXPECT_EQ(list->rowAtPoint(Point(10, 79)), 2);
    EXPECT_EQ(list->rowAtPoint(Point(10, 181)), -1);
}

TEST_F(ListViewTest, ScrollingRecyclesCellsAndReportsTheRow) {
    Rows rows({40, 60, 30, 50});
    ListView* list = ListView::create(&rows, Size(200, 100));
    scene->addChild(list);
    rows.made.clear();
    // Row 2's top is at y 80 and would need offset 100 - 80 = 20 to meet the view's top, but
    // offsets end at 0.
    list->scrollToRow(2, false);
    // As far as the range allows: the view shows 80..180, the end of row 1
    // and rows 2 and 3; row 0's cell went back for re-use.
    EXPECT_EQ(list->getContentOffset(), Point(0, 0));
    EXPECT_EQ(rows.scrolledTo, Rows_{2});
    EXPECT_EQ(rows.made, (Rows_{2, 3}));
    // Only row 0's cell was free: one of the two new rows takes it and the other needs a new node.
    EXPECT_EQ(rows.reused, 1);
    EXPECT_EQ(list->cellAtRow(0), nullptr);
    EXPECT_NE(list->cellAtRow(1), nullptr);
    // The view's top edge is now at content y 100, inside row 1 (80..140), so the current row
    // differs from the requested row 2.
    EXPECT_EQ(list->getCurrentRow(), 1u);

    list->scrollToRow(0, true);
    EXPECT_EQ(rows.scrolledTo, Rows_{2});  // not there yet
    frames(20);
    EXPECT_EQ(rows.scrolledTo, (Rows_{2, 0}));
    EXPECT_EQ(list->getContentOffset(), Point(0, -80));
}

TEST_F(ListViewTest, ReloadAsksAgainAndKeepsThePosition) {
    Rows rows({50, 50, 50, 50});
    ListView* list = ListView::create(&rows, Size(200, 100));
    scene->addChild(list);
    list->scrollToRow(1, false);
    // Four rows gave 200 points and offset -50 for row 1. Two rows give 100 points, the view's own
    // height, so 0 is the only offset left.
    rows.lengths_ = {50, 50};
    rows.made.clear();
    list->reloadData();
    EXPECT_EQ(list->numberOfRows(), 2u);
    EXPECT_EQ(rows.made, (Rows_{0, 1}));  // the position is clamped to what is left
    EXPECT_EQ(list->getContentOffset(), Point(0, 0));
}

TEST_F(ListViewTest, TapClicksTheRowUnderItButADragDoesNot) {
    Rows rows({40, 60, 30, 50});
    ListView* list = ListView::create(&rows, Size(200, 100));
    list->setPosition(100, 100);  // view covers (100..300, 100..200)
    scene->addChild(list);
    tap(150, 150);  // 50 from the view's top: row 1
    tap(150, 195);  // row 0
    tap(350, 150);  // outside the view
    // Press and release both lie over the view, so only the 40 points of movement keep this from
    // being a click.
    down(150, 120);
    move(150, 160);
    up(150, 160);
    EXPECT_EQ(rows.clicked, (Rows_{1, 0}));
}

// Horizontal pages of 100 points in a 100-point view, starting on page 1:
// finger moves (dx per step, from x = 90 leftwards or x = 10 rightwards) and
// the page the list settles on.
struct PageCase {
    const char* name;
    std::vector<float> steps;
    unsigned page;
};

class ListViewPaging : public ListViewTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(ListViewPaging, SettlesOnAWholePageAndReportsIt) {
    const PageCase& c = GetParam();
    Rows rows({100, 100, 100, 100}, false);
    ListView* list = ListView::create(&rows, Size(100, 50), ScrollViewDirection::Horizontal);
    list->setPagingEnabled(true);
    scene->addChild(list);
    list->scrollToRow(1, false);
    rows.scrolledTo.clear();

    // Starting near one edge leaves room for the drag: seven steps of -8 go from 90 to 34, seven
    // of 8 from 10 to 66.
    float x = c.steps.front() < 0 ? 90 : 10;
    down(x, 25);
    // x is updated inside the call, so the release below happens where the last move ended.
    for (float dx : c.steps) move(x += dx, 25);
    up(x, 25);
    frames(30);
    // One report per gesture, sent even when the list settles back on the page it started from.
    EXPECT_EQ(rows.scrolledTo, Rows_{c.page});
    EXPECT_EQ(list->getContentOffset(), Point(-100.0f * static_cast<float>(c.page), 0));
    EXPECT_EQ(list->getCurrentRow(), c.page);
}

// Seven steps of 8 pull 56 of a page's 100 points and five pull 40, so slow drags fall on either
// side of the half. One step of 30 is short of half but turns the page as a flick.
INSTANTIATE_TEST_SUITE_P(Cases, ListViewPaging,
                         ::testing::Values(PageCase{"SlowPastHalfGoesOn", {-8, -8, -8, -8, -8, -8, -8}, 2},
                                           PageCase{"SlowShortOfHalfStays", {-8, -8, -8, -8, -8}, 1},
                                           PageCase{"ShortFlickGoesOn", {-30}, 2},
                                           PageCase{"ShortFlickBack", {30}, 0},
                                           PageCase{"SlowBackPastHalf", {8, 8, 8, 8, 8, 8, 8}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListViewTest, PagingStopsAtTheLastPage) {
    Rows rows({100, 100}, false);
    ListView* list = ListView::create(&rows, Size(100, 50), ScrollViewDirection::Horizontal);
    list->setPagingEnabled(true);
    scene->addChild(list);
    list->scrollToRow(1, false);
    rows.scrolledTo.clear();
    // The same 30-point flick as ShortFlickGoesOn, but page 1 is the last of two, so the list
    // returns to it and reports it again.
    down(90, 25);
    move(60, 25);
    up(60, 25);
    frames(30);
    EXPECT_EQ(rows.scrolledTo, Rows_{1});
    EXPECT_EQ(list->getContentOffset(), Point(-100, 0));
}

}  // namespace
