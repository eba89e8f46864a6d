// A text label that reports taps to its subclass, by the same rule as CommonTouchSprite
// (see TapTarget).
#pragma once
#include <string>

#include "engine/sprite/Texture2D.h"
#include "engine/text/LabelTTF.h"
#include "widgets/TapTarget.h"

class CommonTouchLabelTTF : public TapTarget<engine::LabelTTF> {
 public:
  static CommonTouchLabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);

 protected:
  CommonTouchLabelTTF() = default;
};

// A touchable label whose tap only reads its tag; screens subclass or watch the tag.
class TouchLabelTTF : public CommonTouchLabelTTF {
 public:
  static TouchLabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
  void touchUpInside() override;
  int lastTappedTag() const { return lastTappedTag_; }

 protected:
  TouchLabelTTF() = default;
  int lastTappedTag_ = -1;
};
