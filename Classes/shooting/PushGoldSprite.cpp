/*
 * Feeds a queue of coin columns that enter at the left, step right every 0.6 s and fade out at the
 * right end. addGold appends behind the last column while moveGoldColumn moves the queue on; a
 * column's tag tells both where its current step ends, or -1 before it has moved.
 */
#include "shooting/PushGoldSprite.h"

#include <cmath>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "shooting/GoldColumn.h"

PushGoldSprite* PushGoldSprite::create() { return engine::createAndInit<PushGoldSprite>(); }

bool PushGoldSprite::init() {
  if (!engine::Sprite::init()) return false;
  origin = getPosition();
  return true;
}

void PushGoldSprite::onEnter() {
  engine::Sprite::onEnter();
  schedule([this](float) { moveGoldColumn(); }, "march", 0.6f);
}

void PushGoldSprite::onExit() {
  unschedule("march");
  engine::Sprite::onExit();
}

void PushGoldSprite::addGold(int value, int multiplier) {
  GoldColumn* last = columns.empty() ? nullptr : columns.back();
  float x = last ? last->getPositionX() - kStep : origin.x - 5 * kStep;
  if (convertToWorldSpace(engine::Vec2(x, 0)).x < kLeftLimit) return;  // full
  GoldColumn* c = GoldColumn::createWithPrice(value, multiplier, &animations_);
  if (!c) return;
  c->setAnchorPoint(engine::Vec2(0.5f, 0));
  c->setPosition(x, -5);
  c->setTag(-1);
  addChild(c);
  columns.push_back(c);
  if (last && last->getTag() != -1 && last->getTag() != static_cast<int>(last->getPositionX())) {
    // Keep the spacing while the previous column is still on its way.
    float dist = static_cast<float>(last->getTag()) - last->getPositionX();
    // A last column at -93 bound for -80 puts the new one at -113; it covers the same 13 in 0.13 s
    // and stops at -100, one step behind.
    c->runAction(engine::MoveBy::create(std::fabs(dist) / kStep * 0.2f, engine::Vec2(dist, 0)));
    c->setTag(static_cast<int>(x + dist));
  }
}

void PushGoldSprite::moveGoldColumn() {
  for (auto it = columns.begin(); it != columns.end();) {
    GoldColumn* c = *it;
    if (c->getPositionX() >= origin.x - kStep) {
      // Off the list first, so addGold does not space a new column against one that is fading out.
      it = columns.erase(it);
      c->runAction(engine::Sequence::create(
          {engine::Spawn::create({engine::FadeOut::create(0.2f),
                                  engine::MoveBy::create(0.2f, engine::Vec2(kStep, 0))}),
           engine::RemoveSelf::create()}));
      continue;
    }
    c->runAction(engine::MoveBy::create(0.2f, engine::Vec2(kStep, 0)));
    c->setTag(static_cast<int>(c->getPositionX() + kStep));
    ++it;
  }
}
