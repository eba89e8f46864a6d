// Bombs and the screen shake of big fish and bomb fish.
#pragma once
#include <vector>

#include "engine/node/Layer.h"
#include "play/AnimationShelf.h"
#include "play/PlayScene.h"

class Fish;

class SpecialAnimationLayer : public engine::Layer, public PlayPart {
 public:
  static SpecialAnimationLayer* create(PlayScene* play = nullptr);
  // Where bombs go off for a fish of this value and task type; empty when none.
  static std::vector<engine::Vec2> bombPoints(int value, int taskType, const engine::Vec2& at);
  static void bombPoints(int value, int taskType, const engine::Vec2& at, std::vector<engine::Vec2>& out);
  void checkIfNeedPlaySpecialAnimation(Fish* fish, const engine::Vec2& at);
  void playBombAnimationAt(const engine::Vec2& p);
  void prepareFrames() { animations_.frames("bomb%d.png", 1, 7, 0.1f); }  // ahead of the first blast

 private:
  std::vector<engine::Vec2> points_;  // a death's bomb points, kept: a big fish dies every few frames
  AnimationShelf animations_;         // the blast's frames, built once a play
};
