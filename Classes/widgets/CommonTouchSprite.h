// A sprite that reports taps to its subclass (see TapTarget).
#pragma once
#include <string>

#include "engine/render/Sprite.h"
#include "widgets/TapTarget.h"

class CommonTouchSprite : public TapTarget<engine::Sprite> {
 public:
  static CommonTouchSprite* create(const std::string& frameName);  // null when the frame is unknown
};
