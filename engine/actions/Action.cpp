/*
 * Runs the clockwork shared by actions: it binds them to a node, adds up frame time and turns it
 * into a progress value for update(). A start must come before the first step, because it sets the
 * target and clears the elapsed time. The two wrappers here hold a retained inner action and pass
 * start, step and stop on to it, changing only how time reaches it.
 */
#include "engine/actions/Action.h"

#include <algorithm>

#include "engine/node/Node.h"

namespace engine {

void Action::startWithTarget(Node* target) {
  target_ = target;
  originalTarget_ = target;
}

// Only target_ is cleared, so a null getTarget() tells composites that a child is not running;
// originalTarget_ stays.
void Action::stop() { target_ = nullptr; }

bool ActionInterval::initWithDuration(float d) {
  duration_ = std::max(0.0f, d);
  elapsed_ = 0;
  return true;
}

// The tolerance lets 25 steps of 0.04 s finish a 1 s action even if their sum falls just short of
// 1.
bool ActionInterval::isDone() const { return elapsed_ + kActionTimeEpsilon >= duration_; }

void ActionInterval::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
}

// The last step passes exactly 1, however far the time overshoots, so end values are met. A zero
// duration gives 1 at once.
void ActionInterval::step(float dt) {
  elapsed_ += dt;
  float t = 1.0f;
  if (duration_ > 0 && elapsed_ + kActionTimeEpsilon < duration_)
    t = static_cast<float>(std::max(0.0, elapsed_ / duration_));
  update(t);
}

void ActionInstant::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  done_ = false;
}

void ActionInstant::step(float) {
  if (done_) return;
  // Set before update(), so that a step made from inside it does not run the action twice.
  done_ = true;
  update(1);
}

// --- RepeatForever ---

RepeatForever* RepeatForever::create(ActionInterval* a) { return createAndInit<RepeatForever>(a); }

bool RepeatForever::init(ActionInterval* a) {
  if (!a) return false;
  a->retain();
  inner_ = a;
  return true;
}

RepeatForever::~RepeatForever() {
  if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void RepeatForever::stop() {
  inner_->stop();
  ActionInterval::stop();
}

// With a 0.5 s inner action, a first step of 1.2 s leaves 0.7 s over: one more full round is
// played, and the next is 0.2 s in when the loop breaks.
void RepeatForever::step(float dt) {
  inner_->step(dt);
  if (!inner_->isDone()) return;
  double d = inner_->getDuration();
  if (d <= 0) {  // an empty loop restarts once a frame
    inner_->startWithTarget(target_);
    return;
  }
  // carry the time past the end into the next round(s)
  double over = inner_->getElapsed() - d;
  inner_->startWithTarget(target_);
  while (over > kActionTimeEpsilon) {
    double part = std::min(over, d);
    inner_->step(static_cast<float>(part));
    over -= part;
    if (!inner_->isDone()) break;
    inner_->startWithTarget(target_);
  }
}

// --- Speed ---

Speed* Speed::create(ActionInterval* a, float speed) { return createAndInit<Speed>(a, speed); }

bool Speed::init(ActionInterval* a, float speed) {
  if (!a) return false;
  a->retain();
  inner_ = a;
  speed_ = speed;
  return true;
}

Speed::~Speed() {
  if (inner_) inner_->release();
}

bool Speed::isDone() const { return inner_->isDone(); }

void Speed::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  inner_->startWithTarget(target);
}

void Speed::stop() {
  inner_->stop();
  Action::stop();
}

void Speed::step(float dt) { inner_->step(dt * speed_); }

}  // namespace engine

namespace engine {

// An inner action that cannot be copied makes the whole copy null.
RepeatForever* RepeatForever::clone() const {
  ActionInterval* a = inner_->clone();
  return a ? RepeatForever::create(a) : nullptr;
}

Speed* Speed::clone() const {
  ActionInterval* a = inner_->clone();
  return a ? Speed::create(a, speed_) : nullptr;
}

}  // namespace engine
