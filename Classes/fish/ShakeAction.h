// Shakes its target around where it stood when the action started, growing from nothing to
// the full strength over the duration; the target goes back to its place when it stops.
#pragma once
#include "engine/actions/Action.h"

class ShakeAction : public engine::ActionInterval {
 public:
  static ShakeAction* create(float duration, float strength);
  static ShakeAction* createWithStrength(float duration, float strengthX, float strengthY);
  bool initWithDuration(float duration, float strengthX, float strengthY);

  void startWithTarget(engine::Node* target) override;
  void update(float t) override;
  void stop() override;
  ShakeAction* clone() const override;

  float initialX = 0, initialY = 0;
  float strengthX = 0, strengthY = 0;
};
