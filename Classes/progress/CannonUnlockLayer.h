// The cannon unlock panel: a row of cards, one per locked rung of the multiplier ladder in
// rung order, scrolled sideways with page dots beneath. Only the lowest locked rung can be
// bought, with pearls, once the player's level reaches the rung's. The opener adds the panel
// at depth 100; in play it opens from the locked cannon's unlock button.
#pragma once
#include <functional>
#include <vector>

#include "progress/Transactions.h"
#include "progress/UnlockPanel.h"

class CannonUnlockLayer : public UnlockPanel {
 public:
  CannonUnlockLayer() = default;
  static constexpr unsigned kNoneLocked = transactions::kNoneLocked;
  static constexpr int kTagBoughtNotice = 109;
  static constexpr const char* kBoughtText = "成功解锁%d倍炮";
  static constexpr float kBoughtSeconds = 2.0f;  // on screen, fades included

  static CannonUnlockLayer* create();
  bool init() override;
  // Back closes the panel like its close button, so the opener hears it.
  void keyBackClicked() override;

  // Rebuilds the list of locked rungs, recomputes the lowest locked multiplier, reloads.
  void refreshTable();
  // The smallest multiplier among locked rungs (kNoneLocked when none is).
  void calculateMinLockCannon();
  unsigned getMinLockCannon() const { return minLockCannon; }

  engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
  unsigned numberOfCellsInTableView(engine::TableView* table) override;
  void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

  // What a touch on the card of ladder rung `rung` does (the rules of buying a rung).
  void cannonTouched(int rung);
  // The short notice of a bought rung, under the row while its card opens and leaves.
  void showBoughtNotice(int multiplier);
  // Heard after each rung bought, before its card opens (the play's cannon shows it).
  void setBoughtCallback(std::function<void()> fn) { bought_ = std::move(fn); }

  std::vector<int> lockRungs;
  unsigned minLockCannon = kNoneLocked;

 protected:
  void rebuildList();

 private:
  std::function<void()> bought_;
};
