// The strip of gold columns beside the cannon: one column per paying catch, marching right.
#pragma once
#include <vector>

#include "engine/render/Sprite.h"
#include "play/AnimationShelf.h"

class GoldColumn;

class PushGoldSprite : public engine::Sprite {
 public:
  static constexpr float kStep = 20.0f;
  static constexpr float kLeftLimit = 120.0f;  // screen x; columns stop entering left of it
  static PushGoldSprite* create();
  bool init() override;
  void onEnter() override;
  void onExit() override;
  void addGold(int value, int multiplier);
  void moveGoldColumn();

  std::vector<GoldColumn*> columns;  // children, in the order they came
  engine::Vec2 origin;

 private:
  AnimationShelf animations_;  // the columns' coin turn
};
