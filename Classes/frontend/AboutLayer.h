// The about panel: one paragraph about the game and who made it.
#pragma once
#include "widgets/BaseMenuLayer.h"

class AboutLayer : public BaseMenuLayer {
 public:
  static const char* const kAboutText;
  static constexpr float kTextWidth = 500;
  static constexpr float kTextHeight = 200;

  static AboutLayer* create();
  bool init() override;

  engine::LabelTTF* aboutLabel = nullptr;

 protected:
  AboutLayer() = default;
  template <class T, class... A>
  friend T* engine::createAndInit(A&&... args);
};
