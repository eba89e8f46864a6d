/*
 * Makes a text label act as a button. Between onEnter and onExit the label is registered with the
 * touch dispatcher; onTouchBegan claims a touch that lands on it, and onTouchEnded decides whether
 * that became a tap and calls the virtual touchUpInside, where a subclass reacts.
 */
#include "frontend/CommonTouchLabelTTF.h"

#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"

namespace {
// Takes an object already built because the label constructors are protected: each create can call
// its own, this helper cannot. A label that fails to initialise is deleted here and the caller
// gets null.
template <class T>
T* makeLabel(T* l, const std::string& text, const std::string& fontName, float fontSize) {
  if (!l->initWithString(text, fontName, fontSize)) {
    delete l;
    return nullptr;
  }
  l->autorelease();
  return l;
}
}  // namespace

CommonTouchLabelTTF* CommonTouchLabelTTF::create(const std::string& text, const std::string& fontName,
                                                 float fontSize) {
  return makeLabel(new CommonTouchLabelTTF(), text, fontName, fontSize);
}

void CommonTouchLabelTTF::onEnter() {
  engine::LabelTTF::onEnter();
  if (!touchRegistered_) {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, touchPriority(),
                                                                             swallowsTouches());
    touchRegistered_ = true;
  }
}

void CommonTouchLabelTTF::onExit() {
  if (touchRegistered_) {
    engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    touchRegistered_ = false;
  }
  engine::LabelTTF::onExit();
}

bool CommonTouchLabelTTF::containsTouch(const engine::Touch* touch) const {
  engine::Vec2 p = touch->getLocation();
  // boundingBox is measured in the parent's space, so the touch is brought there before comparing.
  if (parent_) p = parent_->convertToNodeSpace(p);
  return boundingBox().containsPoint(p);
}

bool CommonTouchLabelTTF::onTouchBegan(engine::Touch* touch) {
  touchBeganInside_ = false;
  if (!containsTouch(touch)) return false;
  touchBeganInside_ = true;
  touchDown();
  return true;
}

void CommonTouchLabelTTF::onTouchMoved(engine::Touch*) { touchMove(); }

void CommonTouchLabelTTF::onTouchEnded(engine::Touch* touch) {
  if (touchBeganInside_ && containsTouch(touch)) {
    // Cleared before the callback, so isTouchInside already reads false inside touchUpInside.
    touchBeganInside_ = false;
    touchUpInside();
  }
}

void CommonTouchLabelTTF::onTouchCancelled(engine::Touch* touch) { onTouchEnded(touch); }

TouchLabelTTF* TouchLabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
  return makeLabel(new TouchLabelTTF(), text, fontName, fontSize);
}

// Holds -1 until the first tap; nothing here resets it afterwards.
void TouchLabelTTF::touchUpInside() { lastTappedTag_ = getTag(); }
