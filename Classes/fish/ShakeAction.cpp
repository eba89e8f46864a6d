/*
 * An interval action that places its target at a fresh random offset on every update, always
 * measured from the starting position so that the shaking never drifts.
 */
#include "fish/ShakeAction.h"

#include "engine/base/Random.h"
#include "engine/node/Node.h"

namespace {
// A fraction from 0 up to 1 out of a non-negative 31-bit draw.
float fraction() { return static_cast<float>(engine::Random::next() >> 1) * (1.0f / 2147483648.0f); }
}  // namespace

ShakeAction* ShakeAction::create(float duration, float strength) {
  return createWithStrength(duration, strength, strength);
}

ShakeAction* ShakeAction::createWithStrength(float duration, float sx, float sy) {
  auto* a = new ShakeAction();
  if (!a->initWithDuration(duration, sx, sy)) {
    delete a;
    return nullptr;
  }
  a->autorelease();
  return a;
}

bool ShakeAction::initWithDuration(float duration, float sx, float sy) {
  if (!ActionInterval::initWithDuration(duration)) return false;
  strengthX = sx;
  strengthY = sy;
  return true;
}

void ShakeAction::startWithTarget(engine::Node* target) {
  ActionInterval::startWithTarget(target);
  initialX = target->getPositionX();
  initialY = target->getPositionY();
}

void ShakeAction::update(float t) {
  if (!target_) return;
  // The bracket spans -strength to +strength and t scales it: strength 10, a fraction of 0.75 and
  // t = 0.5 give (15 - 10) * 0.5 = 2.5.
  float dx = (fraction() * 2 * strengthX - strengthX) * t;
  float dy = (fraction() * 2 * strengthY - strengthY) * t;
  target_->setPosition(initialX + dx, initialY + dy);
}

void ShakeAction::stop() {
  // The reset needs target_, so it comes before the base class ends the action.
  if (target_) target_->setPosition(initialX, initialY);
  ActionInterval::stop();
}

ShakeAction* ShakeAction::clone() const { return createWithStrength(duration_, strengthX, strengthY); }
