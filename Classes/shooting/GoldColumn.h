// One column of stacked coins with the catch's payout on top.
#pragma once
#include "engine/render/Sprite.h"

namespace engine {
class Animation;
}
class AnimationShelf;
class ColorBackgroundLabel;

class GoldColumn : public engine::Sprite {
 public:
  static constexpr int kMaxCoins = 62;
  static constexpr float kCoinStep = 3.0f;
  // The top coin's turn comes from `shelf` (shared by the columns of one strip) when given.
  static GoldColumn* createWithPrice(int value, int multiplier, AnimationShelf* shelf = nullptr);
  static int coinCount(int value);
  bool initWithPrice(int value, int multiplier, AnimationShelf* shelf = nullptr);
  void onEnter() override;
  void onExit() override;
  void startOverturnAnim();
  void addGoldItem();
  void stopOverturnAnim();

  int value = 0, multiplier = 0;
  int coins = 1, stacked = 0;
  float width = 0;
  engine::Sprite* topCoin = nullptr;
  ColorBackgroundLabel* payoutLabel = nullptr;
  long long payout() const;  // value x the gold multiplier now x the shot's multiplier

 private:
  engine::RefPtr<engine::Animation> overturn_;
};
