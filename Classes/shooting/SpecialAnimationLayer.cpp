/*
 * Picks the bomb points for a fish, then shakes the screen, sounds one bomb and sets off a blast
 * with flying gold at each point. An empty list of points ends the work before the shake. The list
 * and the blast's frames are members, so later bombs reuse them.
 */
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
  std::vector<engine::Vec2> out;
  bombPoints(v, t, at, out);
  return out;
}

void SpecialAnimationLayer::bombPoints(int v, int t, const engine::Vec2& at, std::vector<engine::Vec2>& out) {
  out.clear();
  // Value is tested first: a fish worth 200 with type 5 gets one bomb where it is, while one worth
  // 199 gets the three fixed points.
  if (v >= 200 || t == 0) {
    out.push_back(at);
  } else if (t == 5) {
    for (engine::Vec2 p : {engine::Vec2(160, 322), engine::Vec2(405, 170), engine::Vec2(640, 330)}) out.push_back(p);
  }
}

void SpecialAnimationLayer::checkIfNeedPlaySpecialAnimation(Fish* fish, const engine::Vec2& at) {
  if (!fish) return;
  if (points_.capacity() < 3) points_.reserve(3);
  std::vector<engine::Vec2>& points = points_;
  bombPoints(fish->value, fish->getFishTaskType(), at, points);
  if (points.empty()) return;
  play_->shake();
  SoundManager::sharedManager()->playBomb();
  for (const auto& p : points) playBombAnimationAt(p);
}

void SpecialAnimationLayer::playBombAnimationAt(const engine::Vec2& p) {
  engine::Animation* a = animations_.frames("bomb%d.png", 1, 7, 0.1f);  // a bomb goes off every few seconds
  if (!a) return;
  engine::Sprite* bomb = ShootArt::sprite("bomb1.png");
  if (!bomb) return;
  bomb->setPosition(p);
  addChild(bomb);
  bomb->runAction(engine::Sequence::create({engine::Animate::create(a), engine::RemoveSelf::create()}));
  // Runs once per bomb, so three points send gold flying three times.
  play_->playGoldFly(p);
}
