/*
 * Runs a table view over a data source that counts cells made and reused and records touch
 * callbacks with the row they concern. The table asks the source for cells as rows come into view
 * and recycles those that leave, so the counts and the cell pointers show whether recycling works.
 * The content offset is negative while there is more list below: for ten rows in a 200-high view
 * it runs from -800 at the top to 0 at the bottom. Drags and taps go through the dispatcher, and
 * ticks let slides and springs run.
 */
#include "engine/ui/TableView.h"

#include "engine/ui/Widget.h"
#include "tests/engine/ui/UiTestSupport.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Cells of 300 × 100; each new cell may get a touchable widget (100 × 50 at its left).
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    std::size_t count = 10;
    int made = 0, reused = 0, scrolled = 0;
    bool withWidgets = false;
    std::vector<std::string> events;

    std::size_t numberOfCells(TableView*) override { return count; }
    Size cellSize(TableView*) override { return {300, 100}; }
    TableViewCell* cellAt(TableView* table, std::size_t) override {
        // Recycled cells are preferred and a new one is made when none is waiting. The row index
        // is ignored, because these cells show nothing that depends on it.
        TableViewCell* cell = table->dequeueCell();
        if (cell) {
            ++reused;
        } else {
            ++made;
            cell = TableViewCell::create();
            // Looked at when a cell is made, so a test has to set the flag before its first
            // reload. Recycled cells keep their widget and listeners and must not get them a
            // second time.
            if (withWidgets) {
                Widget* w = Widget::create();
                w->setTouchEnabled(true);
                w->setContentSize({100, 50});
                // Centred at (50, 50), the widget takes x 0 to 100 and y 25 to 75 of its cell.
                w->setPosition(50, 50);
                w->setTag(7);
                // Captures the cell and not its row, since a recycled cell stands for another row
                // later; note() reads the index when the event happens.
                w->addClickEventListener([this, cell](Ref*) { note("click", cell); });
                w->addTouchEventListener([this, cell](Ref*, TouchEventType type) {
                    // The other phases are left out, so the lists hold just clicks and
                    // cancellations from widgets.
                    if (type == TouchEventType::Canceled) note("canceled", cell);
                });
                cell->addChild(w);
            }
        }
        return cell;
    }
    void cellTouched(TableView*, TableViewCell* cell) override { note("touched", cell); }
    void cellHighlighted(TableView*, TableViewCell* cell) override { note("highlight", cell); }
    void cellUnhighlighted(TableView*, TableViewCell* cell) override { note("unhighlight", cell); }
    void scrollViewDidScroll(ScrollView*) override { ++scrolled; }

private:
    void note(const std::string& what, TableViewCell* cell) { events.push_back(what + " " + std::to_string(cell->getIdx())); }
};

// A 300 × 200 view whose bottom-left corner is at (100, 100): two cells fit.
class TableViewTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        table = TableView::create(&rows, {300, 200});
        table->setDelegate(&rows);
        table->setPosition(100, 100);
        scene->addChild(table);
    }
    // Detaches the source and delegate while the table is still there, before the base class takes
    // the scene down.
    void TearDown() override {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
        UiFixture::TearDown();
    }
    std::vector<std::size_t> shown() const {
        std::vector<std::size_t> out;
        for (TableViewCell* cell : table->getShownCells()) out.push_back(cell->getIdx());
        return out;
    }
    // A set of pointers, for comparing which objects are in use whatever row each one stands for.
    std::set<TableViewCell*> shownObjects() const {
        // Kept in a local so that begin() and end() come from the same container even if the
        // getter returns a copy.
        auto cells = table->getShownCells();
        return {cells.begin(), cells.end()};
    }

    Rows rows;
    TableView* table = nullptr;
};

TEST_F(TableViewTest, FillsFromTheTopAndMakesOnlyTheVisibleCells) {
    table->reloadData();
    EXPECT_EQ(shown(), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(rows.made, 2);
    EXPECT_EQ(table->getContainerSize(), Size(300, 1000));
    // Cell 0 covers the top half of the view, cell 1 the bottom half.
    EXPECT_EQ(table->cellAtIndex(0)->convertToWorldSpace({0, 0}), Vec2(100, 200));
    EXPECT_EQ(table->cellAtIndex(1)->convertToWorldSpace({0, 0}), Vec2(100, 100));

    // Takes effect without another reload, as the next checks show.
    table->setVerticalFillOrder(VerticalFillOrder::BottomUp);
    EXPECT_EQ(table->cellAtIndex(0)->convertToWorldSpace({0, 0}), Vec2(100, 100));
    EXPECT_EQ(shown(), (std::vector<std::size_t>{0, 1}));
}

TEST_F(TableViewTest, DraggingScrollsAndRecycledCellsComeBack) {
    table->reloadData();
    TableViewCell* first = table->cellAtIndex(0);
    drag({250, 150}, {250, 300}, 3);  // the content goes up by 150
    // The list starts at 200 - 1000 = -800 and moves up by 150. The view then shows heights 650 to
    // 850 of the content, which touches row 1 (800 to 900), row 2 and row 3 (600 to 700).
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -650));
    EXPECT_EQ(shown(), (std::vector<std::size_t>{1, 2, 3}));
    // The drag goes in steps of 50. At -750 rows 0, 1 and 2 are in view, which needs a third cell;
    // at -700 row 0 is gone, and at -650 its cell serves row 3.
    EXPECT_EQ(rows.made, 3);
    EXPECT_EQ(rows.reused, 1);
    EXPECT_EQ(table->cellAtIndex(3), first);  // cell 0 left the view and came back as cell 3
    EXPECT_GT(rows.scrolled, 0);

    // The release keeps it sliding up, slower and slower, never past the end of the list.
    ticks(200);
    EXPECT_FALSE(table->isScrolling());
    EXPECT_GT(table->getContentOffset().y, -650);
    EXPECT_LE(table->getContentOffset().y, 0);
    EXPECT_LE(rows.made, 4);
}

TEST_F(TableViewTest, ReloadDataReusesTheCellsAndKeepsThePlace) {
    table->reloadData();
    table->setContentOffset({0, -650});
    // At this offset three rows are partly or wholly in view, so three cells are in use.
    const auto before = shownObjects();
    const int scrolledBefore = rows.scrolled;
    const int madeBefore = rows.made;

    table->reloadData();  // same rows
    EXPECT_EQ(shownObjects(), before);
    EXPECT_EQ(rows.made, madeBefore);
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -650));

    rows.count = 3;  // 150 scrolled does not fit a 300-high list: it ends at its bottom
    table->reloadData();
    // Three rows are 300 high, so the top is at 200 - 300 = -100. Staying 150 below it would give
    // 50, beyond the limit of 0, and the offset stops there.
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(shown(), (std::vector<std::size_t>{1, 2}));

    rows.count = 0;
    table->reloadData();
    EXPECT_TRUE(shown().empty());
    // All three cells are waiting for reuse; emptying the list destroys none of them.
    EXPECT_EQ(table->getRecycledCellCount(), before.size());

    rows.count = 10;
    table->reloadData();
    EXPECT_EQ(shown(), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(rows.made, madeBefore);  // every cell since came from the recycled ones
    EXPECT_EQ(rows.scrolled, scrolledBefore);  // reloads never count as scrolling
}

TEST_F(TableViewTest, TapsHighlightAndTouchCells) {
    table->reloadData();
    struct Case {
        const char* name;
        std::function<void(uitest::UiFixture&)> touches;
        std::vector<std::string> events;
    };
    // The view covers x 100 to 400 and y 100 to 300, with rows 0 and 1 meeting at y 200. Moving by
    // (5, 4) still counts as a tap, while 20 is a drag. The move from 205 to 199 is just as small
    // but ends on row 1, so no cell is touched.
    const std::vector<Case> cases = {
        {"tap", [](auto& t) { t.tap({150, 150}); }, {"highlight 1", "unhighlight 1", "touched 1"}},
        {"small move", [](auto& t) { t.down({150, 250}); t.move({155, 254}); t.up({155, 254}); },
         {"highlight 0", "unhighlight 0", "touched 0"}},
        {"drag", [](auto& t) { t.drag({150, 250}, {150, 270}, 2); }, {"highlight 0", "unhighlight 0"}},
        {"cancel", [](auto& t) { t.down({150, 250}); t.cancel({150, 250}); }, {"highlight 0", "unhighlight 0"}},
        {"released on another cell", [](auto& t) { t.down({150, 205}); t.move({150, 199}); t.up({150, 199}); },
         {"highlight 0", "unhighlight 0"}},
        {"outside the view", [](auto& t) { t.tap({450, 150}); }, {}},
    };
    for (const Case& c : cases) {
        rows.events.clear();
        // The drag case leaves the list scrolled; going back to the top puts the same rows under
        // the coordinates again.
        table->setContentOffset(table->minContainerOffset());
        ticks(1);
        c.touches(*this);
        EXPECT_EQ(rows.events, c.events) << c.name;
    }
}

TEST_F(TableViewTest, WidgetsInCellsClickUnlessTheTableDrags) {
    rows.withWidgets = true;
    table->reloadData();
    // The widget of cell 1 covers (100..200, 125..175) in the world.
    tap({150, 150});
    // The widget takes the tap for itself: the cell gets no highlight and no touch.
    EXPECT_EQ(rows.events, (std::vector<std::string>{"click 1"}));

    rows.events.clear();
    drag({150, 150}, {150, 250}, 4);
    // Once the table starts to drag, it takes the touch away from the widget, which is told so and
    // does not click on release.
    EXPECT_EQ(rows.events, (std::vector<std::string>{"canceled 1"}));
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -700));

    // Cell 3's widget (world y 75..125) hangs out of the view; the part outside takes no touches.
    table->setContentOffset({0, -650});
    rows.events.clear();
    // Row 3 starts at content height 600, so its cell begins at world y 600 - 650 + 100 = 50 and
    // its widget at 75. The view begins at 100, which puts y 90 on the widget but outside the
    // view, and y 110 inside both.
    tap({150, 90});
    EXPECT_TRUE(rows.events.empty());
    tap({150, 110});
    EXPECT_EQ(rows.events, (std::vector<std::string>{"click 3"}));
}

TEST_F(TableViewTest, ContentDraggedPastAnEdgeSpringsBack) {
    table->reloadData();
    drag({250, 250}, {250, 150}, 2);  // pulls the top of the list down: past the edge, half as far
    const float top = table->minContainerOffset().y;
    // The bounds are loose on purpose: the content must have gone past the edge, but by less than
    // the 100 the finger moved.
    EXPECT_GT(table->getContentOffset().y, top - 100);
    EXPECT_LT(table->getContentOffset().y, top);
    ticks(7);  // 0.15 s and a frame
    EXPECT_EQ(table->getContentOffset().y, top);
    EXPECT_FALSE(table->isScrolling());

    table->setBounceable(false);
    drag({250, 250}, {250, 150}, 2);
    // Checked with no ticks after the release: without bouncing, the content never left the edge,
    // so there is nothing to spring back.
    EXPECT_EQ(table->getContentOffset().y, top);
}

}  // namespace
