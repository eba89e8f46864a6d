/*
 * Keeps a row of dots with one drawn as selected. initWithPointCount builds the row and selects
 * the first dot; setCurrentIndex then only swaps frames.
 */
#include "widgets/PointScrollSprite.h"

namespace {
engine::Sprite* dot(const char* frame) {
  engine::Sprite* s = engine::Sprite::createWithSpriteFrameName(frame);
  return s ? s : engine::Sprite::create();  // keep the row's shape even without the sheet
}
}  // namespace

PointScrollSprite* PointScrollSprite::create() { return engine::createAndInit<PointScrollSprite>(); }

void PointScrollSprite::initWithPointCount(int count) {
  removeAllChildren();
  points_.clear();
  currentIndex_ = 0;
  const float half = static_cast<float>(count) / 2.0f;
  for (int i = 0; i < count; ++i) {
    engine::Sprite* p = dot(i == 0 ? kSelectFrame : kUnselectFrame);
    // Dots stand 24 apart, starting at -12 * count: four of them sit at -48, -24, 0 and 24.
    p->setPosition(engine::Vec2(24.0f * (static_cast<float>(i) - half), 0));
    addChild(p, 1);
    points_.push_back(p);
  }
}

void PointScrollSprite::setCurrentIndex(int index) {
  // An index outside the row is ignored and the old selection stays; an empty row ignores every
  // index.
  if (index < 0 || index >= getPointCount()) return;
  currentIndex_ = index;
  for (int i = 0; i < getPointCount(); ++i) points_[i]->setSpriteFrame(i == index ? kSelectFrame : kUnselectFrame);
}
