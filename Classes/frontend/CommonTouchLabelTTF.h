// A text label that is its own touch handler and tells its subclass about taps, by the same
// rule as CommonTouchSprite: a touch that begins inside and ends (or is cancelled) inside.
#pragma once
#include <string>

#include "engine/input/Touch.h"
#include "engine/sprite/Texture2D.h"
#include "engine/text/LabelTTF.h"

class CommonTouchLabelTTF : public engine::LabelTTF, public engine::TouchDelegate {
 public:
  static CommonTouchLabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);

  void onEnter() override;
  void onExit() override;

  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchMoved(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  void onTouchCancelled(engine::Touch* touch) override;

  virtual void touchDown() {}
  virtual void touchUpInside() {}
  virtual void touchMove() {}

  bool isTouchInside() const { return touchBeganInside_; }

 protected:
  CommonTouchLabelTTF() = default;
  virtual int touchPriority() const { return 0; }
  virtual bool swallowsTouches() const { return true; }
  bool containsTouch(const engine::Touch* touch) const;

  bool touchBeganInside_ = false;
  bool touchRegistered_ = false;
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
