/*
 * Maps indexes to distances along the scroll axis so that scrolling can reuse a few cells for a
 * long list. reloadData must run before anything shows: it fills positions_ from the data source,
 * sizes the container and calls onScrolled. That compares visibleRange with used_, recycles cells
 * that left the view into freed_ and asks the data source for the missing ones, which placeCell
 * positions and records. A touch goes through indexFromOffset to a live cell, held in touchedCell_
 * until the touch ends, becomes a drag or is cancelled.
 */
#include "engine/ui/TableView.h"

#include <algorithm>

#include "engine/input/Touch.h"

namespace engine {

TableViewCell* TableViewCell::create() {
  auto* c = new TableViewCell();
  if (c->init()) {
    c->autorelease();
    return c;
  }
  delete c;
  return nullptr;
}

TableView* TableView::create(TableViewDataSource* source, const Size& viewSize) {
  auto* t = new TableView();
  if (t->initWithViewSize(viewSize, source)) {
    t->autorelease();
    return t;
  }
  delete t;
  return nullptr;
}

bool TableView::initWithViewSize(const Size& viewSize, TableViewDataSource* source) {
  if (!ScrollView::initWithViewSize(viewSize, nullptr)) return false;
  dataSource_ = source;
  setDirection(Direction::VERTICAL);
  return true;
}

void TableView::setVerticalFillOrder(VerticalFillOrder o) {
  if (fillOrder_ == o) return;
  fillOrder_ = o;
  if (!positions_.empty()) reloadData();
}

void TableView::recomputePositions() {
  positions_.clear();
  if (!dataSource_) return;
  unsigned n = dataSource_->numberOfCellsInTableView(this);
  // The extra entry holds the total length: sizes 30, 50 and 20 give 0, 30, 80, 100. numberOfCells
  // counts from this, so a changed data source goes unseen until the next reload.
  positions_.resize(n + 1);
  float at = 0;
  for (unsigned i = 0; i < n; ++i) {
    positions_[i] = at;
    Size s = dataSource_->tableCellSizeForIndex(this, i);
    at += direction_ == Direction::HORIZONTAL ? s.width : s.height;
  }
  positions_[n] = at;
  Size content = direction_ == Direction::HORIZONTAL ? Size(at, viewSize_.height) : Size(viewSize_.width, at);
  if (container_) container_->setContentSize(content);
}

Vec2 TableView::offsetFromIndex(unsigned idx) const {
  if (idx + 1 >= positions_.size()) return Vec2();
  if (direction_ == Direction::HORIZONTAL) return Vec2(positions_[idx], 0);
  if (fillOrder_ == VerticalFillOrder::TOP_DOWN) {
    float h = container_ ? container_->getContentSize().height : positions_.back();
    // Top-down distances run from the container's top while a cell is placed by its bottom-left
    // corner, so the cell's end is used: with sizes 30, 50 and 20, index 1 lands at y 100 - 80 =
    // 20.
    return Vec2(0, h - positions_[idx + 1]);
  }
  return Vec2(0, positions_[idx]);
}

float TableView::alongOf(const Vec2& p) const {
  if (direction_ == Direction::HORIZONTAL) return p.x;
  if (fillOrder_ == VerticalFillOrder::TOP_DOWN) {
    float h = container_ ? container_->getContentSize().height : 0;
    return h - p.y;
  }
  return p.y;
}

int TableView::indexFromOffset(const Vec2& p) const {
  if (positions_.size() < 2) return -1;
  float a = alongOf(p);
  if (a < 0 || a >= positions_.back()) return -1;
  // upper_bound gives a shared edge to the later cell: with positions 0, 30, 80, 100, a distance
  // of 30 finds entry 2 and returns index 1.
  auto it = std::upper_bound(positions_.begin(), positions_.end(), a);
  return static_cast<int>(it - positions_.begin()) - 1;
}

bool TableView::visibleRange(unsigned& first, unsigned& last) const {
  unsigned n = numberOfCells();
  if (n == 0 || !container_) return false;
  Vec2 o = getContentOffset();
  // The view's span in container space, along the scroll axis.
  float a0, a1;
  if (direction_ == Direction::HORIZONTAL) {
    a0 = -o.x;
    a1 = -o.x + viewSize_.width;
  } else {
    float lo = -o.y, hi = -o.y + viewSize_.height;
    if (fillOrder_ == VerticalFillOrder::TOP_DOWN) {
      float h = container_->getContentSize().height;
      // Flips the span into distances from the top. Height 100, view 40 and offset -60 give lo 60
      // and hi 100, so a0 is 0 and a1 is 40.
      a0 = h - hi;
      a1 = h - lo;
    } else {
      a0 = lo;
      a1 = hi;
    }
  }
  if (a1 <= 0 || a0 >= positions_.back()) return false;
  a0 = std::max(a0, 0.f);
  auto f = std::upper_bound(positions_.begin(), positions_.end(), a0);
  // lower_bound leaves out a cell that starts exactly where the view ends: with a1 at 80 in 0, 30,
  // 80, 100 the last index is 1. A view reaching past the content would run over, hence the cap at
  // n - 1.
  auto l = std::lower_bound(positions_.begin(), positions_.end(), a1);
  first = static_cast<unsigned>(f - positions_.begin()) - 1;
  last = std::min(static_cast<unsigned>(l - positions_.begin()) - 1, n - 1);
  return first <= last;
}

void TableView::recycle(TableViewCell* cell) {
  if (tableDelegate_) tableDelegate_->tableCellWillRecycle(this, cell);
  // freed_ takes its reference before the parent drops its own. The delegate is told earlier
  // still, while the cell has its index.
  freed_.push_back(cell);
  cell->removeFromParentAndCleanup(true);
  cell->reset();
}

TableViewCell* TableView::dequeueCell() {
  if (freed_.empty()) return nullptr;
  TableViewCell* c = freed_.front().get();
  // Handed out autoreleased: the caller or the container keeps it from here.
  c->retain();
  c->autorelease();
  freed_.pop_front();
  return c;
}

void TableView::placeCell(TableViewCell* cell, unsigned idx) {
  cell->setAnchorPoint(Vec2(0, 0));
  cell->setPosition(offsetFromIndex(idx));
  cell->setIdx(idx);
  if (cell->getParent() != container_) {
    if (cell->getParent()) cell->removeFromParentAndCleanup(false);
    container_->addChild(cell);
  }
  used_[idx] = cell;
}

void TableView::updateCellAtIndex(unsigned idx) {
  if (!dataSource_ || idx >= numberOfCells()) return;
  auto it = used_.find(idx);
  if (it != used_.end()) {
    // The old cell reaches the free list before the data source is asked, so tableCellAtIndex can
    // dequeue it again at once.
    RefPtr<TableViewCell> old = it->second;
    used_.erase(it);
    recycle(old.get());
  }
  TableViewCell* cell = dataSource_->tableCellAtIndex(this, idx);
  if (cell) placeCell(cell, idx);
}

TableViewCell* TableView::cellAtIndex(unsigned idx) {
  auto it = used_.find(idx);
  return it == used_.end() ? nullptr : it->second.get();
}

void TableView::onScrolled() {
  if (!dataSource_ || reloading_) return;
  unsigned first = 1, last = 0;
  bool any = visibleRange(first, last);
  // Cells that left the view go to the free list first, so the new ones can reuse them.
  for (auto it = used_.begin(); it != used_.end();) {
    if (!any || it->first < first || it->first > last) {
      RefPtr<TableViewCell> c = it->second;
      it = used_.erase(it);
      recycle(c.get());
    } else {
      ++it;
    }
  }
  if (!any) return;
  for (unsigned i = first; i <= last; ++i)
    if (!used_.count(i)) {
      TableViewCell* cell = dataSource_->tableCellAtIndex(this, i);
      // A null cell is not recorded, so its index is asked for again on the next scroll that shows
      // it.
      if (cell) placeCell(cell, i);
    }
}

void TableView::reloadData() {
  // Makes onScrolled return early, so moving the container can't fill cells before positions_ and
  // the start offset agree.
  reloading_ = true;
  for (auto& kv : used_) recycle(kv.second.get());
  used_.clear();
  touchedCell_.reset();
  recomputePositions();
  Vec2 start = direction_ == Direction::HORIZONTAL ? Vec2(0, 0) : Vec2(0, minContainerOffset().y);
  stopMotion();
  if (container_) container_->setPosition(start);
  reloading_ = false;
  onScrolled();
  if (ScrollView::getDelegate()) ScrollView::getDelegate()->scrollViewDidScroll(this);
}

bool TableView::onTouchBegan(Touch* touch) {
  if (!ScrollView::onTouchBegan(touch)) return false;
  touchedCell_.reset();
  if (container_) {
    int idx = indexFromOffset(container_->convertToNodeSpace(touch->getLocation()));
    if (idx >= 0) touchedCell_ = cellAtIndex(static_cast<unsigned>(idx));
  }
  if (touchedCell_ && tableDelegate_) tableDelegate_->tableCellHighlight(this, touchedCell_.get());
  return true;
}

void TableView::onTouchMoved(Touch* touch) {
  ScrollView::onTouchMoved(touch);
  // A drag is a scroll, not a tap on the cell it started on.
  if (touchMoved_ && touchedCell_) {
    if (tableDelegate_) tableDelegate_->tableCellUnhighlight(this, touchedCell_.get());
    touchedCell_.reset();
  }
}

void TableView::onTouchEnded(Touch* touch) {
  RefPtr<TableViewCell> cell = touchedCell_;
  touchedCell_.reset();
  // Read before the base class handles the end of the touch, since that may clear the drag state.
  bool tap = !touchMoved_ && dragging_;
  bool inside = getViewRect().containsPoint(touch->getLocation());
  ScrollView::onTouchEnded(touch);
  if (!cell || !tableDelegate_) return;
  tableDelegate_->tableCellUnhighlight(this, cell.get());
  // A cell recycled during the touch has no parent unless it was reused, and so reports no tap.
  if (tap && inside && cell->getParent() == container_) tableDelegate_->tableCellTouched(this, cell.get());
}

void TableView::onTouchCancelled(Touch* touch) {
  if (touchedCell_ && tableDelegate_) tableDelegate_->tableCellUnhighlight(this, touchedCell_.get());
  touchedCell_.reset();
  ScrollView::onTouchCancelled(touch);
}

}  // namespace engine
