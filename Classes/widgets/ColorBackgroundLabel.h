// A payout number on a coloured strip; consecutive labels alternate red and green so stacked
// columns stay readable.
#pragma once
#include "engine/render/Sprite.h"

namespace engine {
class LabelAtlas;
}

class ColorBackgroundLabel : public engine::Sprite {
 public:
  static ColorBackgroundLabel* createWithLabel(int number);
  engine::LabelAtlas* getLabel() const { return label_; }
  bool isRed() const { return red_; }

  static constexpr const char* kRedMap = "column_label_red_label.png";
  static constexpr const char* kGreenMap = "column_label_greed_label.png";
  // Which colour the next label takes: flipped by every label, false at start (so red first).
  static bool toggle;

 protected:
  ColorBackgroundLabel() = default;
  engine::LabelAtlas* label_ = nullptr;
  bool red_ = false;
};
