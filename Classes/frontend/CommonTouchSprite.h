// A sprite that is its own touch handler and tells its subclass about taps: a touch that
// begins inside it and ends (or is cancelled) inside it is a tap.
#pragma once
#include <string>

#include "engine/input/Touch.h"
#include "engine/render/Sprite.h"

class CommonTouchSprite : public engine::Sprite, public engine::TouchDelegate {
 public:
  static CommonTouchSprite* create(const std::string& frameName);  // null when the frame is unknown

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
  // Where this sprite sits on the touch ladder and whether it keeps the touches it claims.
  virtual int touchPriority() const { return 0; }
  virtual bool swallowsTouches() const { return true; }
  bool containsTouch(const engine::Touch* touch) const;

  bool touchBeganInside_ = false;
  bool touchRegistered_ = false;
};
