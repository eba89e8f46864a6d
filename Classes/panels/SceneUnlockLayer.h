// The scene unlock panel: a row of cards, one per scene that was locked when the panel opened,
// scrolled sideways with page dots beneath. Touching a card selects it; a locked scene is
// bought with pearls once the player's cannon reaches the scene's multiplier; an open scene
// starts its play. The opener adds the panel at depth 100.
#pragma once
#include <vector>

#include "panels/UnlockPanel.h"

class SceneUnlockLayer : public UnlockPanel {
 public:
  SceneUnlockLayer() = default;
  static constexpr const char* kNeedCannonFormat = "请先解锁%d倍炮";

  static SceneUnlockLayer* create();
  bool init() override;
  void onEnter() override;

  // Selects a scene (counted from 0) and scrolls its card into view.
  void setCurrentSelectSceneId(int sceneId);
  int getCurrentSelectSceneId() const { return selectedSceneId; }
  // Reloads the cards at the same scroll offset and re-counts the page dots.
  void refreshTable();

  engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
  unsigned numberOfCellsInTableView(engine::TableView* table) override;
  void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

  // What a touch on the card of `sceneId` does (the rules of buying and entering a scene).
  void sceneTouched(int sceneId);

  std::vector<int> lockSceneIds;  // fixed for the panel's life
  int selectedSceneId = -1;

};
