// One card of the cannon unlock panel (180 by 245): the cannon of a ladder rung, its
// multiplier, the player level it needs and its price in pearls ("???" from the fourth card
// on), a lock, and a pulsing frame on the one rung that can be bought next.
#pragma once
#include "engine/ui/TableView.h"

namespace engine {
class LabelAtlas;
class LabelTTF;
class Sprite;
}  // namespace engine

class CannonUnlockCell : public engine::TableViewCell {
 public:
  CannonUnlockCell() = default;
  static constexpr int kFirstHiddenPriceIndex = 3;

  static CannonUnlockCell* create();
  bool init() override;

  // Shows rung `rung`; `lowestLocked` is the smallest locked multiplier, `index` the card's
  // place in the row.
  void setCannonId(int rung, unsigned lowestLocked, int index);
  void startUnlockAnimation();

  int getRung() const { return rung; }
  bool isAnimating() const { return animating_; }

  int rung = -1;
  int beishu = 0;
  int needLevel = 0;
  int price = 0;
  engine::Sprite* highlight = nullptr;
  engine::Sprite* background = nullptr;
  engine::Sprite* cannon = nullptr;
  engine::LabelAtlas* beishuLabel = nullptr;
  engine::Sprite* beishuCaption = nullptr;
  engine::LabelAtlas* levelLabel = nullptr;
  engine::LabelAtlas* priceLabel = nullptr;
  engine::LabelTTF* hiddenPrice = nullptr;
  engine::Sprite* lock = nullptr;
  engine::Sprite* unlockAnimation = nullptr;

 protected:
  bool animating_ = false;
};
