// The clock sweep over a running skill button: a radial timer with a fixed line and a hand.
#pragma once
#include "engine/ui/ProgressTimer.h"

class ButtonProgressTimer : public engine::ProgressTimer {
 public:
  static ButtonProgressTimer* create(engine::Sprite* sprite);
  bool initWithButtonSprite(engine::Sprite* sprite);
  void setPercentage(float p) override;
  engine::Sprite* hand = nullptr;
};
