// What the scene and cannon unlock panels share: the titled menu panel, the sideways table of
// 180 by 245 cards (540 by 245, below the title), the page dots 17 under it, and the pearl
// notice on the panel.
#pragma once
#include "engine/ui/TableView.h"
#include "widgets/BaseMenuLayer.h"

class PointScrollSprite;

class UnlockPanel : public BaseMenuLayer,
                    public engine::TableViewDataSource,
                    public engine::TableViewDelegate {
 public:
  static constexpr float kTableWidth = 540;
  static constexpr float kTableHeight = 245;
  static constexpr float kCellWidth = 180;
  static constexpr int kTagPearlNotice = 108;

  engine::Size cellSizeForTable(engine::TableView* table) override;
  void scrollViewDidScroll(engine::ScrollView* view) override;

  engine::TableView* tableView = nullptr;
  PointScrollSprite* pointScroll = nullptr;

 protected:
  UnlockPanel() = default;
  // The panel with its title picture; the subclass then fills its list and calls buildRow.
  bool initWithTitle(const char* titleFrame);
  void buildRow();
  // One dot per whole view of cards (at least one), then the current one.
  void recountPoints();
  // The dot of the offset's share of the row.
  void updatePoint();
  void openPearlNotice();
};
