/*
 * Keeps cells only for the part of a list that is in view. reload() asks for the count and sizes
 * and stores running totals of the heights in starts_; layoutVisibleCells() searches these on each
 * offset change, recycles cells that left the view and requests the missing ones. Distances in
 * starts_ run from the list's start in both fill orders and are converted to container coordinates
 * where needed. Nothing is laid out before the first reload, and layingOut_ blocks nested layouts
 * while callbacks run. A pressed cell stays in touchedCell_ until a drag, its recycling or the
 * release.
 */
#include "engine/ui/TableView.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace engine {

TableViewCell* TableViewCell::create() { return createAutoreleased<TableViewCell>(); }

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize) {
    auto* table = new TableView();
    if (!table->initWithViewSize(viewSize, nullptr)) {
        delete table;
        return nullptr;
    }
    table->setDataSource(dataSource);
    table->autorelease();
    return table;
}

bool TableView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!ScrollView::initWithViewSize(viewSize, container)) return false;
    setDirection(Direction::Vertical);
    setContainerSize({viewSize.width, 0});
    return true;
}

// The data source and delegate may already be gone: the destructor calls neither.
TableView::~TableView() = default;

void TableView::setDelegate(TableViewDelegate* delegate) {
    tableDelegate_ = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (order == fillOrder_) return;
    // Measured before the order changes, because the order decides which edge counts as the start.
    const float scrolled = scrolledFromStart();
    fillOrder_ = order;
    if (loaded_) reload(scrolled);
}

// If the offset runs from -200 to 0, an offset of -150 is 50 from the start top-down and 150
// bottom-up.
float TableView::scrolledFromStart() const {
    if (!loaded_) return 0;
    return fillOrder_ == VerticalFillOrder::TopDown ? getContentOffset().y - minContainerOffset().y
                                                     : maxContainerOffset().y - getContentOffset().y;
}

// ---------------------------------------------------------------- geometry

Vec2 TableView::offsetFromIndex(std::size_t index) const {
    if (index >= cellCount_) return {};
    if (fillOrder_ == VerticalFillOrder::BottomUp) return {0, starts_[index]};
    // Top-down, a cell's lower edge is where it ends. Heights 40, 60 and 50 give starts 0, 40,
    // 100, 150, so cell 1 lies at y = 150 - 100 = 50; bottom-up it lies at 40.
    return {0, starts_.back() - starts_[index + 1]};
}

float TableView::distanceFromStart(const Vec2& containerPoint) const {
    if (fillOrder_ == VerticalFillOrder::BottomUp) return containerPoint.y;
    return (starts_.empty() ? 0.0f : starts_.back()) - containerPoint.y;
}

std::size_t TableView::indexFromOffset(const Vec2& containerPoint) const {
    if (cellCount_ == 0) return TableViewCell::kInvalidIndex;
    const float d = distanceFromStart(containerPoint);
    if (d < 0 || d >= starts_.back()) return TableViewCell::kInvalidIndex;
    // The last cell that starts at or before d.
    auto it = std::upper_bound(starts_.begin(), starts_.end() - 1, d);
    // The first start is 0 and d is not negative, so the subtraction cannot wrap. With starts 0,
    // 40, 100, a distance of 40 belongs to cell 1. A cell of zero height is never found.
    std::size_t index = static_cast<std::size_t>(it - starts_.begin()) - 1;
    if (containerPoint.x < 0 || containerPoint.x > widths_[index]) return TableViewCell::kInvalidIndex;
    return index;
}

// ---------------------------------------------------------------- cells

TableViewCell* TableView::cellAtIndex(std::size_t index) const {
    auto it = shown_.find(index);
    return it == shown_.end() ? nullptr : it->second;
}

std::vector<TableViewCell*> TableView::getShownCells() const {
    std::vector<TableViewCell*> cells;
    cells.reserve(shown_.size());
    for (const auto& [index, cell] : shown_) cells.push_back(cell);
    return cells;
}

TableViewCell* TableView::dequeueCell() {
    if (recycled_.empty()) return nullptr;
    TableViewCell* cell = recycled_.front().get();
    // Retained before the pop, which drops the queue's own reference and could otherwise free the
    // cell.
    cell->retain();
    cell->autorelease();  // alive until the data source hands it back or the frame ends
    recycled_.pop_front();
    return cell;
}

// The local reference keeps the cell alive once the container lets go of it. The delegate hears of
// it after it has left shown_ but before reset(), so it can still read the index. A pressed cell
// is unhighlighted first.
void TableView::recycle(std::size_t index) {
    auto it = shown_.find(index);
    if (it == shown_.end()) return;
    RefPtr<TableViewCell> cell(it->second);
    shown_.erase(it);
    if (cell == touchedCell_) dropTouchedCell();
    if (tableDelegate_) tableDelegate_->cellWillRecycle(this, cell.get());
    if (cell->getParent() == getContainer()) cell->removeFromParentAndCleanup(true);
    cell->reset();
    recycled_.push_back(cell);
}

void TableView::showCell(std::size_t index) {
    TableViewCell* cell = dataSource_ ? dataSource_->cellAt(this, index) : nullptr;
    if (!cell) {
        logOnce("TableView.nullCell", LogLevel::Warn, "TableView: the data source gave no cell");
        // The index stays out of shown_, so the next layout asks for it again.
        return;
    }
    // The recycled queue may hold the last reference, and the erase below would then free the
    // cell.
    RefPtr<TableViewCell> keep(cell);
    // A cell handed out again without dequeueCell() leaves the recycled ones.
    auto spare = std::find(recycled_.begin(), recycled_.end(), keep);
    if (spare != recycled_.end()) recycled_.erase(spare);
    if (cell->getParent() && cell->getParent() != getContainer()) {
        logWarn("TableView: cell %zu already belongs to another node", index);
        return;
    }
    for (auto it = shown_.begin(); it != shown_.end(); ++it) {
        if (it->second == cell) {  // the same object for two indices: it moves here
            shown_.erase(it);
            break;
        }
    }
    cell->setIdx(index);
    cell->setAnchorPoint({0, 0});
    cell->setPosition(offsetFromIndex(index));
    if (!cell->getParent()) getContainer()->addChild(cell);
    shown_[index] = cell;
}

void TableView::layoutVisibleCells() {
    if (layingOut_ || !loaded_) return;
    layingOut_ = true;
    // The delegate and data source are called from here and could release the table.
    RefPtr<TableView> keep(this);
    std::size_t first = 1, last = 0;  // empty
    if (cellCount_ > 0) {
        // The part of the container inside the view, as distances from the list's start.
        const float low = -getContentOffset().y;
        const float high = low + getViewSize().height;
        float from = distanceFromStart({0, high});
        float to = distanceFromStart({0, low});
        // Top-down, the upper edge of the view is nearer the start; bottom-up it is the lower
        // edge, so the two need swapping.
        if (from > to) std::swap(from, to);
        // Cells whose [start, end) meets [from, to).
        first = static_cast<std::size_t>(std::upper_bound(starts_.begin() + 1, starts_.end(), from) - (starts_.begin() + 1));
        // Cells that only touch an edge of the view are left out. With heights 40, 60, 50 and a
        // range of 0 to 60, first is 0 and the search stops at index 2, so cells 0 and 1 are
        // shown; a range ending at 40 shows cell 0 alone.
        const auto endIt = std::lower_bound(starts_.begin(), starts_.end() - 1, to);
        last = static_cast<std::size_t>(endIt - starts_.begin());  // one past
        // The range ends at or before the list's start. Setting first above last marks it empty
        // without taking 1 from an unsigned zero.
        if (last == 0) first = 1;
        else last -= 1;
    }
    // Collected first, because recycle() erases from shown_ and would break the loop over it.
    std::vector<std::size_t> gone;
    for (const auto& [index, cell] : shown_) {
        if (first > last || index < first || index > last) gone.push_back(index);
    }
    // Done before new cells are made, so that dequeueCell() can hand these out in the same pass.
    for (std::size_t index : gone) recycle(index);
    if (first <= last && last < cellCount_) {
        for (std::size_t index = first; index <= last; ++index) {
            if (!shown_.count(index)) showCell(index);
        }
    }
    layingOut_ = false;
}

void TableView::reloadData() {
    if (layingOut_) {
        logWarn("TableView: reloadData while cells are being made is ignored");
        return;
    }
    reload(scrolledFromStart());
}

// The new container size must be set before the offset is worked out, since both limits depend on
// it. If the lower limit goes from -200 to -300, a top-down list scrolled by 50 moves from -150 to
// -250 and shows the same place.
void TableView::reload(float scrolled) {
    RefPtr<TableView> keep(this);
    loaded_ = true;
    std::vector<std::size_t> all;
    for (const auto& [index, cell] : shown_) all.push_back(index);
    for (std::size_t index : all) recycle(index);

    cellCount_ = dataSource_ ? dataSource_->numberOfCells(this) : 0;
    starts_.assign(1, 0.0f);
    widths_.clear();
    float widest = getViewSize().width;
    for (std::size_t i = 0; i < cellCount_; ++i) {
        const Size size = dataSource_->cellSizeAt(this, i);
        // A negative height counts as zero, which keeps starts_ sorted for the binary searches.
        starts_.push_back(starts_.back() + std::max(0.0f, size.height));
        widths_.push_back(size.width);
        widest = std::max(widest, size.width);
    }
    setContainerSize({widest, starts_.back()});
    // A running slide or spring-back would otherwise go on moving the container from the old
    // place.
    stopScrolling();
    Vec2 offset = getContentOffset();
    offset.y = fillOrder_ == VerticalFillOrder::TopDown ? minContainerOffset().y + scrolled
                                                        : maxContainerOffset().y - scrolled;
    placeContainer(clampOffset(offset));
    // Called directly because placeContainer() does not report the move.
    layoutVisibleCells();
}

// Sizes are not asked for again, so a cell whose height changed needs reloadData(). The flag makes
// scrolling or reloadData() from inside the data source's cellAt() leave the cells alone.
void TableView::updateCellAtIndex(std::size_t index) {
    if (index >= cellCount_ || !shown_.count(index)) return;
    recycle(index);
    layingOut_ = true;
    showCell(index);
    layingOut_ = false;
}

// ---------------------------------------------------------------- touches

void TableView::onTouchDown(const Vec2& worldPoint) {
    dropTouchedCell();
    const std::size_t index = indexFromOffset(getContainer()->convertToNodeSpace(worldPoint));
    TableViewCell* cell = cellAtIndex(index);
    // A point outside the cells gives kInvalidIndex, which finds no shown cell.
    if (!cell) return;
    touchedCell_ = cell;
    if (tableDelegate_) tableDelegate_->cellHighlighted(this, cell);
}

// With the pressed cell dropped, the later release finds none and reports no tap.
void TableView::onDragStarted() { dropTouchedCell(); }

void TableView::onTouchReleased(const Vec2& worldPoint, bool tapped) {
    RefPtr<TableViewCell> cell = touchedCell_;
    if (!cell) return;
    dropTouchedCell();
    if (!tapped || !tableDelegate_ || !isPointInView(worldPoint)) return;
    const std::size_t index = indexFromOffset(getContainer()->convertToNodeSpace(worldPoint));
    // The unhighlight callback may have changed the table, so the tap counts only if this same
    // cell is still shown under the finger.
    if (index != cell->getIdx() || cellAtIndex(index) != cell.get()) return;
    tableDelegate_->cellTouched(this, cell.get());
}

void TableView::dropTouchedCell() {
    // Emptied before the delegate is called, so a callback that recycles the cell does not
    // unhighlight it twice.
    RefPtr<TableViewCell> cell = std::move(touchedCell_);
    touchedCell_.reset();
    if (cell && tableDelegate_) tableDelegate_->cellUnhighlighted(this, cell.get());
}

}  // namespace engine
