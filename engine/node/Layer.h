// A full-screen node that can take touches (as one targeted handler) and the Back and Menu
// keys. It registers when it enters the stage and unregisters when it leaves.
#pragma once
#include "engine/input/Touch.h"
#include "engine/node/Node.h"

namespace engine {

class Layer : public Node, public TouchDelegate, public KeypadDelegate {
 public:
  static Layer* create();
  bool init() override;

  void onEnter() override;
  void onExit() override;

  virtual void registerWithTouchDispatcher();
  void setTouchEnabled(bool on);
  bool isTouchEnabled() const { return touchEnabled_; }
  void setTouchPriority(int priority);
  int getTouchPriority() const { return touchPriority_; }
  void setSwallowsTouches(bool on);
  bool isSwallowsTouches() const { return swallows_; }

  void setKeypadEnabled(bool on);
  bool isKeypadEnabled() const { return keypadEnabled_; }

  bool onTouchBegan(Touch* touch) override {
    (void)touch;
    return false;
  }
  void onTouchMoved(Touch* touch) override { (void)touch; }
  void onTouchEnded(Touch* touch) override { (void)touch; }
  void onTouchCancelled(Touch* touch) override { (void)touch; }
  void keyBackClicked() override {}
  void keyMenuClicked() override {}

 protected:
  void reregisterTouches();
  bool touchEnabled_ = false;
  int touchPriority_ = 0;
  bool swallows_ = true;
  bool keypadEnabled_ = false;
  bool touchRegistered_ = false;
};

}  // namespace engine
