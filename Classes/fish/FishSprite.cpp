/*
 * Builds a fish's sprite, drives it along its track and answers hits and lock taps. The track
 * motion is a sequence of delay, move and end action inside a Speed action, found again by its
 * tag; freezing and restarting only change that Speed.
 */
#include "fish/FishSprite.h"

#include <vector>

#include "data/PathMgr.h"
#include "engine/actions/ActionInterval.h"
#include "fish/Fish.h"
#include "fish/FishAddition.h"
#include "core/GameStatus.h"
#include "play/PlayScene.h"

FishSprite* FishSprite::create(const std::string& frameName, PlayScene* play) {
  auto* s = new FishSprite();
  s->play_ = PlayHandle(play);
  if (!s->initWithFishFrame(frameName)) {
    delete s;
    return nullptr;
  }
  s->autorelease();
  return s;
}

bool FishSprite::initWithFishFrame(const std::string& frameName) {
  if (!initWithSpriteFrameName(frameName)) return false;
  setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  savedSpeed = 1.0f;
  isFlashing = false;
  lockMarker = engine::Sprite::createWithSpriteFrameName("lockonfish.png");
  if (lockMarker) {
    lockMarker->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The centre is given in the fish's own coordinates, so the marker follows it as a child.
    lockMarker->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    lockMarker->setVisible(false);
    addChild(lockMarker, 1);
  }
  return true;
}

void FishSprite::setFishAddition(FishAddition* a) { addition_ = a; }

bool FishSprite::runFishMoveAnimation(float startTime, const Fish* fish, engine::FiniteTimeAction* endAction) {
  if (!fish) return false;
  const std::vector<Move_Point>* track = GetPathMgr()->FindTrack(fish->trackId);
  if (!track || track->empty()) return false;

  // A track of 200 points takes 200 * 0.025 = 5 s.
  float duration = static_cast<float>(track->size()) * FishMoveAnimation::kSecondsPerPoint;
  FishMoveAnimation* move = FishMoveAnimation::createAnimation(duration, *track, fish->offset);
  if (!move) return false;

  // A sequence skips the steps left null: no list to build for each fish.
  engine::FiniteTimeAction* delay = fish->delay > 0 ? engine::DelayTime::create(fish->delay) : nullptr;
  engine::Sequence* seq = engine::Sequence::create({delay, move, endAction});
  if (!seq) return false;
  seq->setTag(kTagMoveSequence);
  engine::Speed* speed = engine::Speed::create(seq, 1.0f);
  speed->setTag(kTagMoveSpeed);
  runAction(speed);
  // Skipping ahead needs a started action, so it comes after runAction(). The skipped time counts
  // the delay too.
  if (startTime > 0) speed->advance(startTime);
  return true;
}

void FishSprite::stopFishMoveAnimation() {
  auto* speed = dynamic_cast<engine::Speed*>(getActionByTag(kTagMoveSpeed));
  if (!speed) return;
  // Pair each stop with one restart: a second stop in between would save a speed of 0.
  savedSpeed = speed->getSpeed();
  speed->setSpeed(0);
}

void FishSprite::restartFishmoveAnimation() {
  if (auto* speed = dynamic_cast<engine::Speed*>(getActionByTag(kTagMoveSpeed))) speed->setSpeed(savedSpeed);
}

engine::Color3B FishSprite::flashTint() {
  // Each channel goes 0.6 of the way from white to the flash red, rounded: 47 gives 255 - 0.6 *
  // 208 = 130.2, so 130. The whole tint is (253, 130, 137).
  auto towards = [](int c) { return static_cast<uint8_t>(255 - kFlashStrength * (255 - c) + 0.5f); };
  return engine::Color3B(towards(251), towards(47), towards(58));
}

void FishSprite::setColorRed() {
  // Hits during a flash are ignored, so they neither prolong it nor schedule a second reset.
  if (isFlashing) return;
  isFlashing = true;
  setColor(flashTint());
  scheduleOnce(
      [this](float) {
        setColor(engine::Color3B(255, 255, 255));
        isFlashing = false;
      },
      "fish_color_back", kFlashSeconds);
}

void FishSprite::touchUpInside() {
  GameStatus* status = GameStatus::getInstance();
  if (!status->getIsLockFish()) return;
  if (lockMarker && !lockMarker->isVisible()) {
    // The old marker is found through the stored id, so this must happen before setFishId()
    // overwrites it. The old fish may be gone, hence the null checks.
    Fish* locked = play_->findLiveFish(status->getFishId());
    if (locked && locked->sprite && locked->sprite->lockMarker) locked->sprite->lockMarker->setVisible(false);
    lockMarker->setVisible(true);
  }
  status->setFishId(fishId_);
}
