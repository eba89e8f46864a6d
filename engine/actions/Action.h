// Actions change a node over time. An action starts on its target when it is run, and each
// frame the action manager steps it by the frame time; an action of duration d is done on the
// frame on which its elapsed time reaches d. Every concrete action has a static create(...)
// that returns an autoreleased object.
#pragma once
#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
 public:
  static constexpr int kInvalidTag = -1;

  virtual bool isDone() const { return true; }
  virtual void startWithTarget(Node* target);
  virtual void stop();
  virtual void step(float dt) { (void)dt; }
  // t runs from 0 to 1 over the action's duration.
  virtual void update(float t) { (void)t; }
  // Moves the running action forward by that much time at once.
  virtual void advance(float seconds) { step(seconds); }
  // A fresh, autoreleased copy that has not started (the tag is not copied); null for actions
  // that cannot be copied.
  virtual Action* clone() const { return nullptr; }

  Node* getTarget() const { return target_; }
  Node* getOriginalTarget() const { return originalTarget_; }
  void setTarget(Node* t) { target_ = t; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  Action() = default;
  Node* target_ = nullptr;  // not retained: the action manager keeps the target alive
  Node* originalTarget_ = nullptr;
  int tag_ = kInvalidTag;
};

class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration_; }
  void setDuration(float d) { duration_ = d; }
  FiniteTimeAction* clone() const override { return nullptr; }

 protected:
  float duration_ = 0;
};

// Times are kept in double: a float sum of 0.04 s frames drifts off round durations.
class ActionInterval : public FiniteTimeAction {
 public:
  bool initWithDuration(float d);
  bool isDone() const override;
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  double getElapsed() const { return elapsed_; }
  ActionInterval* clone() const override { return nullptr; }

 protected:
  double elapsed_ = 0;
};

class ActionInstant : public FiniteTimeAction {
 public:
  bool isDone() const override { return done_; }
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  ActionInstant* clone() const override { return nullptr; }

 protected:
  bool done_ = false;
};

// Runs an interval action again and again until stopped. It counts as an interval action so
// that a speed wrapper can hold it (a fish's swimming animation), but it never ends.
class RepeatForever : public ActionInterval {
 public:
  static RepeatForever* create(ActionInterval* action);
  bool init(ActionInterval* action);
  ~RepeatForever() override;
  bool isDone() const override { return false; }
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  RepeatForever* clone() const override;
  ActionInterval* getInnerAction() const { return inner_; }

 private:
  ActionInterval* inner_ = nullptr;
};

// Plays an interval action at a speed that may change while it runs (0 holds it still).
class Speed : public Action {
 public:
  static Speed* create(ActionInterval* action, float speed);
  bool init(ActionInterval* action, float speed);
  ~Speed() override;
  bool isDone() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  Speed* clone() const override;
  float getSpeed() const { return speed_; }
  void setSpeed(float s) { speed_ = s; }
  ActionInterval* getInnerAction() const { return inner_; }

 private:
  ActionInterval* inner_ = nullptr;
  float speed_ = 1;
};

// How much a time tolerance an action end allows (seconds).
constexpr double kActionTimeEpsilon = 1e-5;

}  // namespace engine
