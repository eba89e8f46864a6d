/*
 * Builds the cannon from a cached frame, or from a file when no such frame exists, and sets the
 * anchor again after each change of picture.
 */
#include "shooting/BowSprite.h"

#include "shooting/ShootArt.h"

BowSprite* BowSprite::create(const std::string& frameName) {
  auto* s = new BowSprite();
  bool ok = ShootArt::hasFrame(frameName) ? s->initWithSpriteFrameName(frameName) : s->initWithFile(frameName);
  // A missing picture falls back to an empty sprite, so null comes back only when that fails too.
  if (!ok && !s->init()) {
    delete s;
    return nullptr;
  }
  s->placePivot();
  s->autorelease();
  return s;
}

void BowSprite::placePivot() {
  float h = getContentSize().height;
  // The anchor is a fraction of the height: a picture 116 high gives 29 / 116 = 0.25. A height of
  // 0 skips the division.
  setAnchorPoint(engine::Vec2(0.5f, h > 0 ? kPivotHeight / h : 0.0f));
}

void BowSprite::setCannonFrame(const std::string& frameName) {
  if (!ShootArt::hasFrame(frameName)) return;  // keep the picture we have
  setSpriteFrame(frameName);
  placePivot();
}
