// Bombs and the screen shake of big fish and bomb fish.
#pragma once
#include <vector>

#include "engine/node/Layer.h"
#include "play/PlayScene.h"

class Fish;

class SpecialAnimationLayer : public engine::Layer, public PlayPart {
 public:
  static SpecialAnimationLayer* create(PlayScene* play = nullptr);
  // Where bombs go off for a fish of this value and task type; empty when none.
  static std::vector<engine::Vec2> bombPoints(int value, int taskType, const engine::Vec2& at);
  void checkIfNeedPlaySpecialAnimation(Fish* fish, const engine::Vec2& at);
  void playBombAnimationAt(const engine::Vec2& p);
};
