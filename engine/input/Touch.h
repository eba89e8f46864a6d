// One finger (or the mouse) on the screen, in design coordinates (origin bottom left).
#pragma once
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Touch : public Ref {
 public:
  Touch() = default;
  int getID() const { return id_; }
  const Vec2& getLocation() const { return location_; }
  const Vec2& getPreviousLocation() const { return previous_; }
  const Vec2& getStartLocation() const { return start_; }
  Vec2 getDelta() const { return location_ - previous_; }

  void setTouchInfo(int id, const Vec2& p) {  // a new touch
    id_ = id;
    start_ = previous_ = location_ = p;
  }
  void moveTo(const Vec2& p) {
    previous_ = location_;
    location_ = p;
  }

 private:
  int id_ = 0;
  Vec2 location_, previous_, start_;
};

class TouchDelegate {
 public:
  virtual ~TouchDelegate() = default;
  // Return true to claim the touch: its moves, end or cancel then come to this delegate.
  virtual bool onTouchBegan(Touch* touch) {
    (void)touch;
    return false;
  }
  virtual void onTouchMoved(Touch* touch) { (void)touch; }
  virtual void onTouchEnded(Touch* touch) { (void)touch; }
  virtual void onTouchCancelled(Touch* touch) { (void)touch; }
};

class KeypadDelegate {
 public:
  virtual ~KeypadDelegate() = default;
  virtual void keyBackClicked() {}
  virtual void keyMenuClicked() {}
};

}  // namespace engine
