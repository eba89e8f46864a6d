/*
 * Makes a sprite act as a button, registered for touches only between onEnter and onExit. A touch
 * must pass containsTouch at its start to be claimed and again at its end to reach touchUpInside.
 */
#include "frontend/CommonTouchSprite.h"

#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"

CommonTouchSprite* CommonTouchSprite::create(const std::string& frameName) {
  auto* s = new CommonTouchSprite();
  if (!s->initWithSpriteFrameName(frameName)) {
    delete s;
    return nullptr;
  }
  s->autorelease();
  return s;
}

void CommonTouchSprite::onEnter() {
  engine::Sprite::onEnter();
  // The flag pairs each registration with one removal, so repeated calls do not add the sprite
  // twice.
  if (!touchRegistered_) {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, touchPriority(),
                                                                             swallowsTouches());
    touchRegistered_ = true;
  }
}

void CommonTouchSprite::onExit() {
  if (touchRegistered_) {
    engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    touchRegistered_ = false;
  }
  engine::Sprite::onExit();
}

bool CommonTouchSprite::containsTouch(const engine::Touch* touch) const {
  engine::Vec2 p = touch->getLocation();
  if (parent_) p = parent_->convertToNodeSpace(p);
  return boundingBox().containsPoint(p);
}

bool CommonTouchSprite::onTouchBegan(engine::Touch* touch) {
  touchBeganInside_ = false;
  // Returning false leaves the touch unclaimed, for other handlers to take.
  if (!containsTouch(touch)) return false;
  touchBeganInside_ = true;
  touchDown();
  return true;
}

void CommonTouchSprite::onTouchMoved(engine::Touch*) { touchMove(); }

void CommonTouchSprite::onTouchEnded(engine::Touch* touch) {
  // The position is tested afresh, so a finger that slides off and comes back still taps, while
  // one lifted outside does not.
  if (touchBeganInside_ && containsTouch(touch)) {
    touchBeganInside_ = false;
    touchUpInside();
  }
}

void CommonTouchSprite::onTouchCancelled(engine::Touch* touch) { onTouchEnded(touch); }
