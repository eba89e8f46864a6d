// The decoration that marks group fish (a turning ring) and same-kind bombs (a looping
// flash). It follows its fish; the fish's move places it every step.
#pragma once
#include "engine/render/Sprite.h"
#include "fish/Fish.h"

class AnimationShelf;

class FishAddition : public engine::Sprite {
 public:
  // Types 1 and 3 turn a full circle every 20 s under upright captions; type 4 loops its nine
  // bomb frames.
  // Null for a type without a picture or when the picture is missing.
  // The same-kind bomb's turning frames come from the shelf when given (built once a play).
  static FishAddition* createWithFishAdditionType(FishTaskType type, AnimationShelf* shelf = nullptr);
  bool initWithFishAdditionType(FishTaskType type, AnimationShelf* shelf = nullptr);

  virtual FishTaskType getFishAdditionType() const { return additionType_; }
  virtual void setFishAdditionType(FishTaskType t) { additionType_ = t; }
  engine::Sprite* getCaption() const { return caption_; }  // null for the bomb

  static constexpr float kTurnSeconds = 20.0f;

 private:
  FishTaskType additionType_ = -1;
  engine::Sprite* caption_ = nullptr;
};
