#include "shooting/SpecialAnimationLayer.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animate.h"
#include "engine/render/Sprite.h"
#include "engine/sprite/Animation.h"
#include "fish/Fish.h"
#include "play/AnimationShelf.h"
#include "shooting/ShootArt.h"
#include "sound/SoundManager.h"

SpecialAnimationLayer* SpecialAnimationLayer::create(PlayScene* play) {
  return createForPlay<SpecialAnimationLayer>(play);
}

std::vector<engine::Vec2> SpecialAnimationLayer::bombPoints(int v, int t, const engine::Vec2& at) {
  if (v >= 200 || t == 0) return {at};
  if (t == 5) return {{160, 322}, {405, 170}, {640, 330}};
  return {};
}

void SpecialAnimationLayer::checkIfNeedPlaySpecialAnimation(Fish* fish, const engine::Vec2& at) {
  if (!fish) return;
  std::vector<engine::Vec2> points = bombPoints(fish->value, fish->getFishTaskType(), at);
  if (points.empty()) return;
  play_->shake();
  SoundManager::sharedManager()->playBomb();
  for (const auto& p : points) playBombAnimationAt(p);
}

void SpecialAnimationLayer::playBombAnimationAt(const engine::Vec2& p) {
  engine::Animation* a = AnimationShelf::framesOf("bomb%d.png", 1, 7, 0.1f);
  if (!a) return;
  engine::Sprite* bomb = ShootArt::sprite("bomb1.png");
  if (!bomb) return;
  bomb->setPosition(p);
  addChild(bomb);
  bomb->runAction(engine::Sequence::create({engine::Animate::create(a), engine::RemoveSelf::create()}));
  play_->playGoldFly(p);
}
