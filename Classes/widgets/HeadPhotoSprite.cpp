/*
 * Creates the avatar from one fixed frame, or returns null.
 */
#include "widgets/HeadPhotoSprite.h"

HeadPhotoSprite* HeadPhotoSprite::create() {
  auto* s = new HeadPhotoSprite();
  if (!s->initWithSpriteFrameName("userPho_s_1.png")) {
    delete s;
    return nullptr;
  }
  s->autorelease();
  return s;
}
