/*
 * Builds the decoration for a task type: the type selects a picture, and the sprite then runs an
 * endless action of its own. Types 1 and 3 get a turning ring with a caption as its child, type 4
 * a frame animation. Creation deletes the object and returns null when the setup fails.
 */
#include "fish/FishAddition.h"

#include <cstdio>

#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animate.h"
#include "engine/sprite/Animation.h"
#include "engine/sprite/SpriteFrame.h"

FishAddition* FishAddition::createWithFishAdditionType(FishTaskType type) {
  auto* a = new FishAddition();
  if (!a->initWithFishAdditionType(type)) {
    delete a;
    return nullptr;
  }
  a->autorelease();
  return a;
}

bool FishAddition::initWithFishAdditionType(FishTaskType type) {
  additionType_ = type;
  const char* picture = nullptr;
  switch (type) {
    case 1: picture = "Yiwangdajin.png"; break;
    case 3: picture = "Dasanyuan.png"; break;
    case 4: picture = "SameClassBomb1.png"; break;
    default: return false;
  }
  if (!initWithSpriteFrameName(picture)) return false;
  // The pictures are drawn mirrored for this flip, so the bomb's captions read right.
  setFlipX(true);

  if (type == 1 || type == 3) {
    runAction(engine::RepeatForever::create(engine::RotateBy::create(kTurnSeconds, 360.0f)));
    // The words turn back as fast as the ring turns, so they stay upright over the fish.
    caption_ = engine::Sprite::createWithSpriteFrameName(type == 1 ? "Yiwangdajin_caption.png" : "Dasanyuan_caption.png");
    if (caption_) {
      caption_->setPosition(getContentSize().width / 2, getContentSize().height / 2);
      // A child inherits its parent's rotation, so equal and opposite turns cancel: after 5 s the
      // ring stands at 90 degrees and the caption at -90, which shows it upright.
      caption_->runAction(engine::RepeatForever::create(engine::RotateBy::create(kTurnSeconds, -360.0f)));
      addChild(caption_, 1);
    }
    return true;
  }
  auto* cache = engine::SpriteFrameCache::getInstance();
  std::vector<engine::SpriteFrame*> frames;
  for (int i = 1; i <= 9; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "SameClassBomb%d.png", i);
    // Missing frames are left out and only shorten the loop, which lasts 0.9 s with all nine.
    if (engine::SpriteFrame* f = cache->spriteFrameByName(name)) frames.push_back(f);
  }
  if (auto* anim = engine::Animation::createWithSpriteFrames(frames, 0.1f))
    runAction(engine::RepeatForever::create(engine::Animate::create(anim)));
  return true;
}
