// A node that is its own touch handler and tells its subclass about taps: a touch that begins
// inside it and ends (or is cancelled) inside it is a tap. The touchable sprite and label are
// this over a sprite and over a text label.
#pragma once
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"

template <class Base>
class TapTarget : public Base, public engine::TouchDelegate {
 public:
  void onEnter() override {
    Base::onEnter();
    if (!touchRegistered_) {
      engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, touchPriority(),
                                                                               swallowsTouches());
      touchRegistered_ = true;
    }
  }
  void onExit() override {
    if (touchRegistered_) {
      engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
      touchRegistered_ = false;
    }
    Base::onExit();
  }

  bool onTouchBegan(engine::Touch* touch) override {
    touchBeganInside_ = false;
    if (!containsTouch(touch)) return false;
    touchBeganInside_ = true;
    touchDown();
    return true;
  }
  void onTouchMoved(engine::Touch*) override { touchMove(); }
  void onTouchEnded(engine::Touch* touch) override {
    if (touchBeganInside_ && containsTouch(touch)) {
      touchBeganInside_ = false;
      touchUpInside();
    }
  }
  void onTouchCancelled(engine::Touch* touch) override { onTouchEnded(touch); }

  virtual void touchDown() {}
  virtual void touchUpInside() {}
  virtual void touchMove() {}

  bool isTouchInside() const { return touchBeganInside_; }

 protected:
  // Where this node sits on the touch ladder and whether it keeps the touches it claims.
  virtual int touchPriority() const { return 0; }
  virtual bool swallowsTouches() const { return true; }
  bool containsTouch(const engine::Touch* touch) const {
    engine::Vec2 p = touch->getLocation();
    if (this->getParent()) p = this->getParent()->convertToNodeSpace(p);
    return this->boundingBox().containsPoint(p);
  }

  bool touchBeganInside_ = false;
  bool touchRegistered_ = false;
};
