#include "fish/FishAddition.h"

#include <cstdio>

#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animate.h"
#include "engine/sprite/Animation.h"
#include "engine/sprite/SpriteFrame.h"
#include "play/AnimationShelf.h"

FishAddition* FishAddition::createWithFishAdditionType(FishTaskType type, AnimationShelf* shelf) {
  auto* a = new FishAddition();
  if (!a->initWithFishAdditionType(type, shelf)) {
    delete a;
    return nullptr;
  }
  a->autorelease();
  return a;
}

bool FishAddition::initWithFishAdditionType(FishTaskType type, AnimationShelf* shelf) {
  additionType_ = type;
  // Made once: names longer than a string holds in place would cost the heap on every arrival.
  static const std::string kRing1 = "Yiwangdajin.png", kRing3 = "Dasanyuan.png", kBomb = "SameClassBomb1.png";
  static const std::string kCaption1 = "Yiwangdajin_caption.png", kCaption3 = "Dasanyuan_caption.png";
  const std::string* picture = nullptr;
  switch (type) {
    case 1: picture = &kRing1; break;
    case 3: picture = &kRing3; break;
    case 4: picture = &kBomb; break;
    default: return false;
  }
  if (!initWithSpriteFrameName(*picture)) return false;
  // The pictures are drawn mirrored for this flip, so the bomb's captions read right.
  setFlipX(true);

  if (type == 1 || type == 3) {
    runAction(engine::RepeatForever::create(engine::RotateBy::create(kTurnSeconds, 360.0f)));
    // The words turn back as fast as the ring turns, so they stay upright over the fish.
    caption_ = engine::Sprite::createWithSpriteFrameName(type == 1 ? kCaption1 : kCaption3);
    if (caption_) {
      caption_->setPosition(getContentSize().width / 2, getContentSize().height / 2);
      caption_->runAction(engine::RepeatForever::create(engine::RotateBy::create(kTurnSeconds, -360.0f)));
      addChild(caption_, 1);
    }
    return true;
  }
  // Shared by every same-kind bomb of the play when the layer's shelf is given.
  engine::Animation* anim = shelf ? shelf->frames("SameClassBomb%d.png", 1, 9, 0.1f)
                                  : AnimationShelf::framesOf("SameClassBomb%d.png", 1, 9, 0.1f);
  if (!anim) anim = engine::Animation::createWithSpriteFrames({}, 0.1f);
  if (anim) runAction(engine::RepeatForever::create(engine::Animate::create(anim)));
  return true;
}
