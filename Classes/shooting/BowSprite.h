// The cannon: turns about a pivot 29 points above the bottom of its picture.
#pragma once
#include "engine/render/Sprite.h"

class BowSprite : public engine::Sprite {
 public:
  static constexpr float kPivotHeight = 29.0f;
  static BowSprite* create(const std::string& frameName);
  // Keeps the pivot where it was when a new picture has another height.
  void setCannonFrame(const std::string& frameName);
  void placePivot();
};
