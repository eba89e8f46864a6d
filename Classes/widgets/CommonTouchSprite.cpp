/*
 * Builds the sprite in two steps: deleted if the init fails, otherwise autoreleased.
 */
#include "widgets/CommonTouchSprite.h"

CommonTouchSprite* CommonTouchSprite::create(const std::string& frameName) {
  auto* s = new CommonTouchSprite();
  if (!s->initWithSpriteFrameName(frameName)) {
    delete s;
    return nullptr;
  }
  s->autorelease();
  return s;
}
