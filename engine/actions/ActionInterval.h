// Timed actions: moves, scales, rotations, fades, tints, delays, and the composites
// (sequence, spawn, repeat) that build the game's motions.
#pragma once
#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Recycling.h"
#include "engine/base/Types.h"

namespace engine {

// Moves stack: a move made by someone else while this one runs is kept, not undone.
class MoveBy : public ActionInterval {
 public:
  MoveBy* clone() const override;
  static MoveBy* create(float duration, const Vec2& delta);
  bool init(float duration, const Vec2& delta);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  Vec2 delta_, start_, previous_;
};

class MoveTo : public MoveBy {
 public:
  MoveTo* clone() const override;
  static MoveTo* create(float duration, const Vec2& position);
  bool init(float duration, const Vec2& position);
  void startWithTarget(Node* target) override;

 private:
  Vec2 end_;
};

class ScaleTo : public ActionInterval {
 public:
  ScaleTo* clone() const override;
  static ScaleTo* create(float duration, float s);
  static ScaleTo* create(float duration, float sx, float sy);
  bool init(float duration, float sx, float sy);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1, deltaX_ = 0, deltaY_ = 0;
};

class ScaleBy : public ScaleTo {
 public:
  ScaleBy* clone() const override;
  static ScaleBy* create(float duration, float s);
  static ScaleBy* create(float duration, float sx, float sy);
  void startWithTarget(Node* target) override;
};

// Turns the short way round to the given angle.
class RotateTo : public ActionInterval {
 public:
  RotateTo* clone() const override;
  static RotateTo* create(float duration, float angle);
  bool init(float duration, float angle);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float dst_ = 0, start_ = 0, diff_ = 0;
};

class RotateBy : public ActionInterval {
 public:
  RotateBy* clone() const override;
  static RotateBy* create(float duration, float delta);
  bool init(float duration, float delta);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float delta_ = 0, start_ = 0;
};

class FadeTo : public ActionInterval {
 public:
  FadeTo* clone() const override;
  static FadeTo* create(float duration, uint8_t opacity);
  bool init(float duration, uint8_t opacity);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  uint8_t to_ = 0, from_ = 0;
};

// Fade in goes from fully transparent to opaque and fade out the other way, whatever the
// opacity at the start.
class FadeIn : public FadeTo {
 public:
  FadeIn* clone() const override;
  static FadeIn* create(float duration);
  void startWithTarget(Node* target) override;
};

class FadeOut : public FadeTo {
 public:
  FadeOut* clone() const override;
  static FadeOut* create(float duration);
  void startWithTarget(Node* target) override;
};

class TintTo : public ActionInterval {
 public:
  TintTo* clone() const override;
  static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
  bool init(float duration, uint8_t r, uint8_t g, uint8_t b);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  Color3B to_, from_;
};

class DelayTime : public ActionInterval {
 public:
  DelayTime* clone() const override;
  static DelayTime* create(float duration);
  bool init(float duration) { return initWithDuration(duration); }
};

// Runs its actions one after the other; instant actions run in order on the frame on which
// the time reaches them. Null entries are skipped.
//
// A list of n actions behaves as the chain of pairs ((a0, a1), a2)...: each link k >= 1 is the
// pair of everything before it and action k. The links live in one flat array and are stepped
// by a loop, with the pairs' own arithmetic (the same float operations in the same order), so a
// frame gives the bits a chain of pair objects would, without an object and a virtual call
// per pair.
class Sequence : public ActionInterval {
 public:
  Sequence* clone() const override;
  static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
  static Sequence* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
  bool init(FiniteTimeAction* one, FiniteTimeAction* two);
  // At least two actions that are not null.
  bool init(FiniteTimeAction* const* actions, size_t n);
  ~Sequence() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  size_t getActionCount() const { return links_.size(); }
  FiniteTimeAction* getActionAt(size_t i) const { return links_[i].action; }

 private:
  struct Link {
    FiniteTimeAction* action = nullptr;  // retained
    Node* target = nullptr;              // of the pair ending here while it runs (inner pairs only)
    float duration = 0;                  // of the pair ending here (k >= 1)
    float split = 0;                     // the share of that pair before action k
    float tol = 0;                       // its progress tolerance
    int8_t last = -1;                    // the pair's running half: -1 none, 0 the earlier ones, 1 action k
  };
  static Sequence* createFrom(FiniteTimeAction* const* actions, size_t n);
  size_t top() const { return links_.size() - 1; }
  // The pair ending at link k; k == 0 is the first action itself, and the top pair is this.
  Node* pairTarget(size_t k) const {
    if (k == 0) return links_[0].action->getTarget();
    return k == top() ? target_ : links_[k].target;
  }
  float pairDuration(size_t k) const {
    if (k == 0) return links_[0].action->getDuration();
    return k == top() ? duration_ : links_[k].duration;
  }
  void startPair(size_t k, Node* target);
  void updatePair(size_t k, float t);
  void stopRunningHalf(size_t k);
  void stopPair(size_t k);

  std::vector<Link, RecyclingAllocator<Link>> links_;
  float tol_ = 0, tolFor_ = -1;  // the whole's progress tolerance, and the duration it was worked out for
};

// Runs its actions at the same time; lasts as long as the longest.
class Spawn : public ActionInterval {
 public:
  Spawn* clone() const override;
  static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
  static Spawn* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
  bool init(FiniteTimeAction* one, FiniteTimeAction* two);
  ~Spawn() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  FiniteTimeAction* one_ = nullptr;
  FiniteTimeAction* two_ = nullptr;
};

class Repeat : public ActionInterval {
 public:
  Repeat* clone() const override;
  static Repeat* create(FiniteTimeAction* action, unsigned times);
  bool init(FiniteTimeAction* action, unsigned times);
  ~Repeat() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  bool isDone() const override;
  FiniteTimeAction* getInnerAction() const { return inner_; }

 private:
  FiniteTimeAction* inner_ = nullptr;
  unsigned times_ = 0, done_ = 0;
};

// What progress actions drive (the radial progress timer implements it).
class PercentageTarget {
 public:
  virtual ~PercentageTarget() = default;
  virtual void setPercentage(float percent) = 0;
  virtual float getPercentage() const = 0;
};

class ProgressFromTo : public ActionInterval {
 public:
  ProgressFromTo* clone() const override;
  static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
  bool init(float duration, float fromPercent, float toPercent);
  void update(float t) override;

 protected:
  float from_ = 0, to_ = 0;
};

class ProgressTo : public ProgressFromTo {
 public:
  ProgressTo* clone() const override;
  static ProgressTo* create(float duration, float percent);
  void startWithTarget(Node* target) override;
};

// Base of the easing wrappers: they bend the time of the action they hold.
class ActionEase : public ActionInterval {
 public:
  bool init(ActionInterval* action);
  ~ActionEase() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override { inner_->update(t); }
  ActionInterval* getInnerAction() const { return inner_; }

 protected:
  ActionInterval* inner_ = nullptr;
};

class EaseRateAction : public ActionEase {
 public:
  bool init(ActionInterval* action, float rate);
  float getRate() const { return rate_; }

 protected:
  float rate_ = 1;
};

class EaseIn : public EaseRateAction {
 public:
  EaseIn* clone() const override;
  static EaseIn* create(ActionInterval* action, float rate);
  void update(float t) override;
};

class EaseOut : public EaseRateAction {
 public:
  EaseOut* clone() const override;
  static EaseOut* create(ActionInterval* action, float rate);
  void update(float t) override;
};

class EaseInOut : public EaseRateAction {
 public:
  EaseInOut* clone() const override;
  static EaseInOut* create(ActionInterval* action, float rate);
  void update(float t) override;
};

}  // namespace engine
