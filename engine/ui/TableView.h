// TableView: a vertical list of cells inside a ScrollView. A data source says how many cells
// there are, how big each is and makes the cell for an index; only the cells inside the view
// exist, and cells that scroll out are recycled for the data source to take back with
// dequeueCell(). A delegate hears cell taps (with highlight / unhighlight around them) and scrolls.
// Cells are filled from the top (index 0 at the top) or from the bottom.
#pragma once

#include "engine/ui/ScrollView.h"

#include <cstddef>
#include <deque>
#include <map>
#include <vector>

namespace engine {

class TableView;

// One row of a table view; the data source fills it with children.
class TableViewCell : public Node {
public:
    static constexpr std::size_t kInvalidIndex = static_cast<std::size_t>(-1);

    static TableViewCell* create();
    std::size_t getIdx() const { return idx_; }
    void setIdx(std::size_t idx) { idx_ = idx; }
    // A recycled cell forgets its index.
    virtual void reset() { idx_ = kInvalidIndex; }

private:
    std::size_t idx_ = kInvalidIndex;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual std::size_t numberOfCells(TableView* table) = 0;
    // The size of the cell at `index`; all cells have cellSize() unless overridden.
    virtual Size cellSizeAt(TableView* table, std::size_t /*index*/) { return cellSize(table); }
    virtual Size cellSize(TableView*) { return {}; }
    // The cell to show at `index`: a recycled one from table->dequeueCell(), or a new one.
    virtual TableViewCell* cellAt(TableView* table, std::size_t index) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // A touch went down and up on the cell without scrolling the table.
    virtual void cellTouched(TableView* table, TableViewCell* cell) = 0;
    // The cell is pressed (a touch is down on it) / no longer pressed.
    virtual void cellHighlighted(TableView*, TableViewCell*) {}
    virtual void cellUnhighlighted(TableView*, TableViewCell*) {}
    // The cell leaves the view and goes to the recycled cells.
    virtual void cellWillRecycle(TableView*, TableViewCell*) {}
    void scrollViewDidScroll(ScrollView*) override {}
};

enum class VerticalFillOrder { TopDown, BottomUp };

class TableView : public ScrollView {
public:
    // The data source and delegate are not owned; their owner clears them before it goes away.
    // The table is empty until reloadData().
    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize);
    bool initWithViewSize(const Size& viewSize, Node* container) override;
    ~TableView() override;

    void setDataSource(TableViewDataSource* source) { dataSource_ = source; }
    TableViewDataSource* getDataSource() const { return dataSource_; }
    // Sets the scroll delegate too.
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getDelegate() const { return tableDelegate_; }
    // Top-down (index 0 at the top) by default.
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }

    // Asks the data source again for the count, the sizes and the visible cells (the shown
    // cells are recycled first, so they come back through dequeueCell). The place in the list
    // (the distance from its start) is kept as far as the new content allows; the scroll
    // delegate is not called.
    void reloadData();
    // Asks the data source again for one visible cell.
    void updateCellAtIndex(std::size_t index);
    // A recycled cell (autoreleased, no parent), or null when there is none.
    TableViewCell* dequeueCell();

    // The cell shown at `index`, or null.
    TableViewCell* cellAtIndex(std::size_t index) const;
    // The cells that exist now, by index.
    std::vector<TableViewCell*> getShownCells() const;
    std::size_t getCellCount() const { return cellCount_; }
    std::size_t getRecycledCellCount() const { return recycled_.size(); }
    // The origin (bottom-left) of the cell at `index` in the container.
    Vec2 offsetFromIndex(std::size_t index) const;
    // The index of the cell under a container point, or kInvalidIndex.
    std::size_t indexFromOffset(const Vec2& containerPoint) const;

protected:
    void onTouchDown(const Vec2& worldPoint) override;
    void onDragStarted() override;
    void onTouchReleased(const Vec2& worldPoint, bool tapped) override;
    void onOffsetChanged() override { layoutVisibleCells(); }

private:
    void reload(float scrolledFromStart);
    // How far the list is scrolled from its start (the place a reload keeps).
    float scrolledFromStart() const;
    void layoutVisibleCells();
    void recycle(std::size_t index);
    void showCell(std::size_t index);
    void dropTouchedCell();
    // From the start of the list (its top when filled top-down).
    float distanceFromStart(const Vec2& containerPoint) const;

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* tableDelegate_ = nullptr;
    VerticalFillOrder fillOrder_ = VerticalFillOrder::TopDown;
    std::size_t cellCount_ = 0;
    std::vector<float> starts_;  // cellCount_ + 1 entries: where each cell starts, then the total
    std::vector<float> widths_;
    std::map<std::size_t, TableViewCell*> shown_;  // children of the container
    std::deque<RefPtr<TableViewCell>> recycled_;
    RefPtr<TableViewCell> touchedCell_;
    bool layingOut_ = false;
    bool loaded_ = false;
};

}  // namespace engine
