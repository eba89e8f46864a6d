/*
 * Draws a radial countdown over a button picture and keeps a hand turning in step with it, so a
 * caller moves both by setting the percentage.
 */
#include "shooting/ButtonProgressTimer.h"

#include "engine/render/Sprite.h"
#include "shooting/ShootArt.h"

ButtonProgressTimer* ButtonProgressTimer::create(engine::Sprite* sprite) {
  auto* t = new ButtonProgressTimer();
  if (!t->initWithButtonSprite(sprite)) {
    delete t;
    return nullptr;
  }
  t->autorelease();
  return t;
}

bool ButtonProgressTimer::initWithButtonSprite(engine::Sprite* sprite) {
  // initWithSprite centres the anchor, so the sweep sits on the button like the mask does.
  if (!initWithSprite(sprite)) return false;
  setType(Type::RADIAL);
  engine::Size s = getContentSize();
  if (engine::Sprite* line = ShootArt::sprite("progressLine.png")) {
    line->setAnchorPoint(engine::Vec2(0.5f, 0));
    line->setPosition(s.width / 2, s.height / 2 + 3);
    addChild(line, 3);
  }
  hand = ShootArt::sprite("progressLineRotate.png");
  if (hand) {
    // The hand turns about its anchor, 28 percent up the picture, which is placed on the middle of
    // the button.
    hand->setAnchorPoint(engine::Vec2(0.5f, 0.28f));
    hand->setPosition(s.width / 2, s.height / 2);
    addChild(hand, 4);
  }
  return true;
}

void ButtonProgressTimer::setPercentage(float p) {
  engine::ProgressTimer::setPercentage(p);
  // A percentage of 100 is one full turn, so 25 gives 90 degrees.
  if (hand) hand->setRotation(p / 100.0f * 360.0f);
}
