/*
 * Supplies the sprites, digit labels and actions that the unlock cards are assembled from. A
 * missing sheet frame yields an empty sprite, so cards can place it without a null check, while a
 * digit label may come back null. The highlight and the lock opening stop their sprite's running
 * actions first, so repeated calls do not pile up.
 */
#include "panels/UnlockCardParts.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animate.h"
#include "engine/render/Sprite.h"
#include "engine/sprite/Animation.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/text/LabelAtlas.h"

namespace unlock_card {

engine::Sprite* frameSprite(const std::string& name) {
  if (engine::Sprite* s = engine::Sprite::createWithSpriteFrameName(name)) return s;
  return engine::Sprite::create();
}

engine::LabelAtlas* digits(const char* sheet, int glyphW, int glyphH) {
  // The last argument makes the sheet's first glyph stand for '0', with the following characters
  // after it in order.
  engine::LabelAtlas* l = engine::LabelAtlas::create("0", sheet, glyphW, glyphH, '0');
  if (l) l->setAnchorPoint(engine::Vec2(0, 0.5f));
  return l;
}

void setHighlight(engine::Sprite* highlight, bool on) {
  if (!highlight) return;
  highlight->stopAllActions();
  highlight->setVisible(false);
  if (!on) return;
  highlight->setVisible(true);
  // One pulse takes half a second: up to full opacity, then down to 100 rather than 0, so the
  // frame never fades out entirely.
  highlight->runAction(engine::RepeatForever::create(engine::Sequence::create(
      {engine::FadeTo::create(0.25f, 255), engine::FadeTo::create(0.25f, 100)})));
}

// The top light hangs from its top left corner, the bottom one stands on its bottom right. For a
// background 160 wide the top light starts at x = (180 - 160 + 12) / 2 = 16 and the bottom one
// ends at 180 - 33 / 2 = 163.5.
void addLights(engine::Node* card, float bgW, int z) {
  engine::Sprite* top = frameSprite("KaPIan_LightTop.png");
  top->setAnchorPoint(engine::Vec2(0, 1));
  top->setPosition((kWidth - bgW + 12) / 2, 242);
  card->addChild(top, z);
  engine::Sprite* bottom = frameSprite("KaPian_LightBottom.png");
  bottom->setAnchorPoint(engine::Vec2(1, 0));
  bottom->setPosition(kWidth - (kWidth - bgW + 13) / 2, 6);
  card->addChild(bottom, z);
}

void playLockOpening(engine::Sprite* piece, std::function<void()> done) {
  auto* cache = engine::SpriteFrameCache::getInstance();
  std::vector<engine::SpriteFrame*> frames;
  for (const char* name : {"CannonKaPian_Lock1.png", "CannonKaPian_Lock2.png"})
    if (engine::SpriteFrame* f = cache->spriteFrameByName(name)) frames.push_back(f);
  // With neither frame found, a plain delay of 0.15 * 2 * 3 = 0.9 s takes the animation's place,
  // so `done` still runs after the same time.
  engine::FiniteTimeAction* opening =
      frames.empty() ? static_cast<engine::FiniteTimeAction*>(
                           engine::DelayTime::create(kLockFrameSeconds * 2 * kLockLoops))
                     : engine::Animate::create(
                           engine::Animation::createWithSpriteFrames(frames, kLockFrameSeconds, kLockLoops));
  // This also cancels an opening still under way on the piece; its `done` is then not called.
  piece->stopAllActions();
  piece->runAction(engine::Sequence::create({opening, engine::CallFunc::create(std::move(done))}));
}

}  // namespace unlock_card
