// The scene unlock panel: a row of cards, one per scene that was locked when the panel opened,
// scrolled sideways with page dots beneath. Touching a card selects it; a locked scene is
// bought with pearls once the player's cannon reaches the scene's multiplier; an open scene
// starts its play. The opener adds the panel at depth 100.
#pragma once
#include <vector>

#include "engine/ui/TableView.h"
#include "frontend/BaseMenuLayer.h"

class PointScrollSprite;
class SceneUnlockCell;

class SceneUnlockLayer : public BaseMenuLayer,
                         public engine::TableViewDataSource,
                         public engine::TableViewDelegate {
 public:
  static constexpr float kTableWidth = 540;
  static constexpr float kTableHeight = 245;
  static constexpr float kCellWidth = 180;
  static constexpr int kTagPearlNotice = 108;
  static constexpr const char* kNeedCannonFormat = "请先解锁%d倍炮";

  static SceneUnlockLayer* create();
  bool init() override;
  void onEnter() override;

  // Selects a scene (counted from 0) and scrolls its card into view.
  void setCurrentSelectSceneId(int sceneId);
  int getCurrentSelectSceneId() const { return selectedSceneId; }
  // Reloads the cards at the same scroll offset and re-counts the page dots.
  void refreshTable();

  engine::Size cellSizeForTable(engine::TableView* table) override;
  engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
  unsigned numberOfCellsInTableView(engine::TableView* table) override;
  void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
  void scrollViewDidScroll(engine::ScrollView* view) override;

  // What a touch on the card of `sceneId` does (the rules of buying and entering a scene).
  void sceneTouched(int sceneId);

  std::vector<int> lockSceneIds;  // fixed for the panel's life
  int selectedSceneId = -1;
  engine::TableView* tableView = nullptr;
  PointScrollSprite* pointScroll = nullptr;

 protected:
  SceneUnlockLayer() = default;
  void recountPoints();
  void updatePoint();
};
