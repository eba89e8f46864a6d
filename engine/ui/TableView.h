// A table view: a scroll view whose container holds cells asked from a data source, one
// per index, laid end to end along the scroll direction. Only the cells in view exist; a
// cell that scrolls out goes to a free list and dequeueCell() hands it back for reuse.
// Vertical tables fill from the top (index 0 at the top) or from the bottom.
#pragma once
#include <deque>
#include <map>
#include <vector>

#include "engine/ui/ScrollView.h"

namespace engine {

class TableView;

class TableViewCell : public Node {
 public:
  static TableViewCell* create();
  static constexpr unsigned kInvalidIndex = static_cast<unsigned>(-1);
  unsigned getIdx() const { return idx_; }
  void setIdx(unsigned i) { idx_ = i; }
  void reset() { idx_ = kInvalidIndex; }

 protected:
  TableViewCell() = default;
  unsigned idx_ = kInvalidIndex;
};

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual Size cellSizeForTable(TableView* table) { (void)table; return Size(); }
  virtual Size tableCellSizeForIndex(TableView* table, unsigned idx) {
    (void)idx;
    return cellSizeForTable(table);
  }
  virtual TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) = 0;
  virtual unsigned numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
 public:
  virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
  virtual void tableCellHighlight(TableView* table, TableViewCell* cell) { (void)table; (void)cell; }
  virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) { (void)table; (void)cell; }
  virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) { (void)table; (void)cell; }
};

class TableView : public ScrollView {
 public:
  enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };

  static TableView* create(TableViewDataSource* source, const Size& viewSize);
  bool initWithViewSize(const Size& viewSize, TableViewDataSource* source);

  void setDataSource(TableViewDataSource* s) { dataSource_ = s; }
  TableViewDataSource* getDataSource() const { return dataSource_; }
  // The table delegate also hears scrollViewDidScroll.
  void setDelegate(TableViewDelegate* d) {
    tableDelegate_ = d;
    ScrollView::setDelegate(d);
  }
  TableViewDelegate* getDelegate() const { return tableDelegate_; }
  void setVerticalFillOrder(VerticalFillOrder o);
  VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }

  // Asks the data source again for the count and sizes, recycles every cell and shows the
  // start of the table (the top for vertical tables filled from the top).
  void reloadData();
  // A cell to reuse, or null; reset to no index.
  TableViewCell* dequeueCell();
  // The live cell of an index, or null when it is not in view.
  TableViewCell* cellAtIndex(unsigned idx);
  void updateCellAtIndex(unsigned idx);
  unsigned numberOfCells() const { return static_cast<unsigned>(positions_.empty() ? 0 : positions_.size() - 1); }

  // Cell geometry in container space (the cell's bottom-left corner).
  Vec2 offsetFromIndex(unsigned idx) const;
  // The index whose cell holds a container-space point, or -1.
  int indexFromOffset(const Vec2& containerPoint) const;
  // First and last index that the view shows at the current offset; false when none.
  bool visibleRange(unsigned& first, unsigned& last) const;
  size_t freeCellCount() const { return freed_.size(); }

  bool onTouchBegan(Touch* touch) override;
  void onTouchMoved(Touch* touch) override;
  void onTouchEnded(Touch* touch) override;
  void onTouchCancelled(Touch* touch) override;

 protected:
  TableView() = default;
  void onScrolled() override;
  void recomputePositions();
  void recycle(TableViewCell* cell);
  void placeCell(TableViewCell* cell, unsigned idx);
  float alongOf(const Vec2& containerPoint) const;

  TableViewDataSource* dataSource_ = nullptr;
  TableViewDelegate* tableDelegate_ = nullptr;
  VerticalFillOrder fillOrder_ = VerticalFillOrder::BOTTOM_UP;
  std::vector<float> positions_;  // start of each cell along the scroll axis, plus the end
  std::map<unsigned, RefPtr<TableViewCell>> used_;
  std::deque<RefPtr<TableViewCell>> freed_;
  RefPtr<TableViewCell> touchedCell_;
  bool reloading_ = false;
};

}  // namespace engine
