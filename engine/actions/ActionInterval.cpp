/*
 * Turns progress t, from 0 to 1, into changes of a node, and combines such actions in order, side
 * by side, repeated or eased. startWithTarget reads the node's state at that moment and update(t)
 * works from it, so an action has to be started before it is updated. The composites retain their
 * children and drive them through update with a progress worked out for the child, not through
 * step. A call-back inside a child may stop the composite in the middle of an update, so the code
 * looks at targets again after running children. Copies are built from the creation values and
 * have not started.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/node/Node.h"

namespace engine {

namespace {
// Progress tolerance for an action of duration d: boundaries inside composites are reached
// when the elapsed time is within kActionTimeEpsilon of them.
float tolerance(float d) { return d > 0 ? static_cast<float>(kActionTimeEpsilon / d) : 0.0f; }
float clamp01(float t) { return std::min(1.0f, std::max(0.0f, t)); }
// The difference is taken in int so that falling values work: 255 to 0 at t 0.5 gives 127.5,
// rounded to 128. t must stay within 0 to 1, or the cast to a byte can wrap.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
  return static_cast<uint8_t>(std::lround(a + (static_cast<int>(b) - a) * t));
}
}  // namespace

// --- moves ---

MoveBy* MoveBy::create(float d, const Vec2& delta) { return createAndInit<MoveBy>(d, delta); }

bool MoveBy::init(float d, const Vec2& delta) {
  initWithDuration(d);
  delta_ = delta;
  return true;
}

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = previous_ = target->getPosition();
}

// Compares the node with where this action last put it and shifts the start by the difference.
// With a delta of 100 from 0, t 0.1 sets 10; if something else then moves the node to 15, start_
// becomes 5 and t 0.2 sets 25. Two moves on one node therefore add up.
void MoveBy::update(float t) {
  if (!target_) return;
  Vec2 cur = target_->getPosition();
  start_ += cur - previous_;  // keep moves made from outside
  Vec2 p = start_ + delta_ * t;
  target_->setPosition(p);
  previous_ = p;
}

MoveTo* MoveTo::create(float d, const Vec2& pos) { return createAndInit<MoveTo>(d, pos); }

bool MoveTo::init(float d, const Vec2& pos) {
  MoveBy::init(d, Vec2());
  end_ = pos;
  return true;
}

// The way to go is known only now, since it depends on where the node stands; init leaves the
// delta at zero. A push from outside during the move shifts the end point as well.
void MoveTo::startWithTarget(Node* target) {
  MoveBy::startWithTarget(target);
  delta_ = end_ - target->getPosition();
}

// --- scales ---

ScaleTo* ScaleTo::create(float d, float s) { return createAndInit<ScaleTo>(d, s, s); }
ScaleTo* ScaleTo::create(float d, float sx, float sy) { return createAndInit<ScaleTo>(d, sx, sy); }

bool ScaleTo::init(float d, float sx, float sy) {
  initWithDuration(d);
  endX_ = sx;
  endY_ = sy;
  return true;
}

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
  deltaX_ = endX_ - startX_;
  deltaY_ = endY_ - startY_;
}

void ScaleTo::update(float t) {
  if (target_) target_->setScale(startX_ + deltaX_ * t, startY_ + deltaY_ * t);
}

ScaleBy* ScaleBy::create(float d, float s) { return createAndInit<ScaleBy>(d, s, s); }
ScaleBy* ScaleBy::create(float d, float sx, float sy) { return createAndInit<ScaleBy>(d, sx, sy); }

// Here endX_ and endY_ are factors, not final scales: a node at 0.5 with factor 3 gets a delta of
// 1.0 and ends at 1.5. The ScaleTo start is passed over because it would read them as final
// scales.
void ScaleBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
  deltaX_ = startX_ * endX_ - startX_;
  deltaY_ = startY_ * endY_ - startY_;
}

// --- rotations ---

RotateTo* RotateTo::create(float d, float angle) { return createAndInit<RotateTo>(d, angle); }

bool RotateTo::init(float d, float angle) {
  initWithDuration(d);
  dst_ = angle;
  return true;
}

// Takes the shorter way round. Both fmod results lie within one turn either way, so one correction
// is enough: from 350 to 10 the difference is -340, which becomes 20, and the node ends at 370,
// the same heading as 10.
void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = std::fmod(target->getRotation(), 360.0f);
  diff_ = std::fmod(dst_ - start_, 360.0f);
  if (diff_ > 180) diff_ -= 360;
  if (diff_ < -180) diff_ += 360;
}

void RotateTo::update(float t) {
  if (target_) target_->setRotation(start_ + diff_ * t);
}

RotateBy* RotateBy::create(float d, float delta) { return createAndInit<RotateBy>(d, delta); }

bool RotateBy::init(float d, float delta) {
  initWithDuration(d);
  delta_ = delta;
  return true;
}

// The delta is not reduced to one turn, so 720 makes two full turns.
void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getRotation();
}

void RotateBy::update(float t) {
  if (target_) target_->setRotation(start_ + delta_ * t);
}

// --- fades and tints ---

FadeTo* FadeTo::create(float d, uint8_t o) { return createAndInit<FadeTo>(d, o); }

bool FadeTo::init(float d, uint8_t o) {
  initWithDuration(d);
  to_ = o;
  return true;
}

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = target->getOpacity();
}

void FadeTo::update(float t) {
  if (target_) target_->setOpacity(lerpByte(from_, to_, t));
}

FadeIn* FadeIn::create(float d) { return createAndInit<FadeIn>(d, uint8_t(255)); }

// Begins at 0 whatever opacity the node has, unlike FadeTo; a half-visible node drops to invisible
// on the first update.
void FadeIn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = 0;
  to_ = 255;
}

FadeOut* FadeOut::create(float d) { return createAndInit<FadeOut>(d, uint8_t(0)); }

// Likewise begins at 255, so a node at opacity 100 jumps to full before it fades.
void FadeOut::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = 255;
  to_ = 0;
}

TintTo* TintTo::create(float d, uint8_t r, uint8_t g, uint8_t b) { return createAndInit<TintTo>(d, r, g, b); }

bool TintTo::init(float d, uint8_t r, uint8_t g, uint8_t b) {
  initWithDuration(d);
  to_ = Color3B(r, g, b);
  return true;
}

void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = target->getColor();
}

void TintTo::update(float t) {
  if (target_)
    target_->setColor(Color3B(lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)));
}

DelayTime* DelayTime::create(float d) { return createAndInit<DelayTime>(d); }

// --- Sequence ---

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
  return createFrom(actions.begin(), actions.size());
}
Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
  return createFrom(actions.data(), actions.size());
}
Sequence* Sequence::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
  return createAndInit<Sequence>(one, two);
}

// Straight from the caller's list (coins and deaths make them by the dozen a second).
Sequence* Sequence::createFrom(FiniteTimeAction* const* in, size_t n) {
  // Null entries are skipped. init refuses fewer than two actions, so shorter lists are filled up
  // with zero-length delays: {null, a, null} counts one, with first at 1, and becomes a followed
  // by an empty delay.
  size_t count = 0, first = n;
  for (size_t i = 0; i < n; ++i)
    if (in[i]) {
      if (count++ == 0) first = i;
    }
  if (count == 0) return createWithTwoActions(DelayTime::create(0), DelayTime::create(0));
  if (count == 1) return createWithTwoActions(in[first], DelayTime::create(0));
  return createAndInit<Sequence>(in, n);
}

bool Sequence::init(FiniteTimeAction* one, FiniteTimeAction* two) {
  FiniteTimeAction* both[2] = {one, two};
  if (!one || !two) return false;
  return init(both, 2);
}

bool Sequence::init(FiniteTimeAction* const* in, size_t n) {
  size_t count = 0;
  for (size_t i = 0; i < n; ++i)
    if (in[i]) ++count;
  // A second init is refused, as it would overwrite links whose actions are already retained.
  if (count < 2 || !links_.empty()) return false;
  links_.resize(count);
  size_t k = 0;
  for (size_t i = 0; i < n; ++i)
    if (in[i]) {
      in[i]->retain();
      links_[k++].action = in[i];
    }
  // Each pair's duration, split and tolerance as the pair would work them out from its halves.
  float before = links_[0].action->getDuration();
  // Link k stands for a pair: everything before action k, then action k itself. split is the share
  // of the pair's time taken by the earlier part. Actions of 1, 1 and 2 seconds give link 1 a
  // duration of 2 and link 2 a duration of 4, both with split 0.5. A zero-length pair gets split
  // 0, which leads straight to its later half.
  for (k = 1; k < count; ++k) {
    Link& l = links_[k];
    float d = std::max(0.0f, before + l.action->getDuration());
    l.duration = d;
    l.split = d > 0 ? before / d : 0;
    l.tol = tolerance(d);
    before = d;
  }
  initWithDuration(before);
  return true;
}

Sequence::~Sequence() {
  for (Link& l : links_) l.action->release();
}

// Index 0 is the first action itself and starts at once. A higher pair just notes its target and
// sets last to -1, meaning neither half has begun; 0 means the earlier part is running and 1 means
// action k is. updatePair starts the halves when their time comes.
void Sequence::startPair(size_t k, Node* target) {
  if (k == 0) {
    links_[0].action->startWithTarget(target);
    return;
  }
  links_[k].target = target;
  links_[k].last = -1;
}

// Stops just the half that last names. When action k is running, updatePair has already stopped
// the earlier part; when the earlier part is running, the stop goes down pair by pair to the
// action in progress.
void Sequence::stopRunningHalf(size_t k) {
  const Link& l = links_[k];
  if (l.last == 1) {
    if (l.action->getTarget()) l.action->stop();
  } else if (l.last == 0) {
    if (pairTarget(k - 1)) stopPair(k - 1);
  }
}

void Sequence::stopPair(size_t k) {
  if (k == 0) {
    links_[0].action->stop();
    return;
  }
  stopRunningHalf(k);
  // Without a target the pair counts as stopped, which updatePair checks after running children.
  links_[k].target = nullptr;
}

void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Resetting the top pair is enough: startPair resets the lower ones as they are entered. No
  // child starts before the first update.
  links_[top()].last = -1;
}

void Sequence::stop() {
  stopRunningHalf(top());
  ActionInterval::stop();
}

void Sequence::update(float t) {
  RefPtr<Sequence> keep(this);  // a call-back in the list may stop and drop us
  updatePair(top(), t);
}

// One pair's step: the earlier ones until its split, then action k. Going down into the
// earlier ones is a loop, not a call per pair; only a jump over a boundary, which finishes
// the earlier ones, goes down by a call.
void Sequence::updatePair(size_t k, float t) {
  for (;;) {
    Link& l = links_[k];
    float tol = l.tol;
    if (k == top()) {
      if (duration_ != tolFor_) {  // the whole's duration may be set from outside
        tol_ = tolerance(duration_);
        tolFor_ = duration_;
      }
      tol = tol_;
    }
    const float split = l.split;
    int found;
    float local;
    // Turns the pair's progress into that of one half. With 1 and 3 seconds split is 0.25: t 0.1
    // gives the earlier part 0.4, and t 0.5 gives action k 0.25 / 0.75, about 0.33. If action k is
    // instant, split is 1 and it gets progress 1.
    if (t + tol < split) {
      found = 0;
      local = split > 0 ? t / split : 1;
    } else {
      found = 1;
      local = split >= 1 ? 1 : (t - split) / (1 - split);
    }
    // Within the tolerance t may still lie just below split, which makes the later half's progress
    // slightly negative.
    local = clamp01(local);
    Node* target = pairTarget(k);
    if (!target) return;
    if (found == 1) {
      if (l.last == -1) {  // the earlier ones were jumped over: they still run, completely
        startPair(k - 1, target);
        if (k - 1 == 0) links_[0].action->update(1); else updatePair(k - 1, 1);
        stopPair(k - 1);
      } else if (l.last == 0) {
        // The earlier part gets its final update before action k starts, because action k may read
        // its start values from the node: a MoveTo after a MoveBy must measure from where the
        // MoveBy ended.
        if (k - 1 == 0) links_[0].action->update(1); else updatePair(k - 1, 1);
        stopPair(k - 1);
      }
      // A call-back in the earlier part may have stopped this pair; action k must then not start.
      if (!pairTarget(k)) return;
      FiniteTimeAction* a = l.action;
      if (l.last == 1 && a->getDuration() <= 0) return;  // an instant runs once
      if (l.last != 1) a->startWithTarget(target);
      // Set before the update, so that a stop from inside it finds action k as the running half.
      l.last = 1;
      a->update(local);
      return;
    }
    if (l.last == 0 && pairDuration(k - 1) <= 0) return;
    if (l.last != 0) startPair(k - 1, target);
    l.last = 0;
    if (k == 1) {
      links_[0].action->update(local);
      return;
    }
    // Goes on with the earlier part as a pair of its own, at its own progress. For 1, 1 and 2
    // seconds at t 0.125, link 2 hands down 0.25, link 1 turns that into 0.5, and the first action
    // is updated with 0.5, half a second in.
    --k;
    t = local;
  }
}

// --- Spawn ---

namespace {
// Straight from the caller's list, null entries skipped, as pairs nested to the left.
template <class T>
T* chain(FiniteTimeAction* const* in, size_t n) {
  size_t first = 0;
  while (first < n && !in[first]) ++first;
  if (first == n) return T::createWithTwoActions(DelayTime::create(0), DelayTime::create(0));
  // Cannot run past the front, as at least one entry is not null here.
  size_t last = n;
  while (!in[last - 1]) --last;
  if (last - first == 1) return T::createWithTwoActions(in[first], DelayTime::create(0));
  // left-nested, so that the two halves of each pair keep their order
  FiniteTimeAction* acc = in[first];
  // Builds a, b, c as ((a, b), c). The last entry is left for the return so that the result has
  // type T.
  for (size_t i = first + 1; i + 1 < last; ++i)
    if (in[i]) acc = T::createWithTwoActions(acc, in[i]);
  return T::createWithTwoActions(acc, in[last - 1]);
}

// Fills an action up to total with a delay: 1 second in a total of 3 gets a delay of 2. total must
// be at least the action's duration, which holds in Spawn::init because it passes the larger of
// the two.
FiniteTimeAction* padded(FiniteTimeAction* a, float total) {
  return Sequence::createWithTwoActions(a, DelayTime::create(total - a->getDuration()));
}
}  // namespace

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
  return chain<Spawn>(actions.begin(), actions.size());
}
Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
  return chain<Spawn>(actions.data(), actions.size());
}
Spawn* Spawn::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
  return createAndInit<Spawn>(one, two);
}

bool Spawn::init(FiniteTimeAction* one, FiniteTimeAction* two) {
  if (!one || !two) return false;
  // Both halves receive the same t, so they need the same length; otherwise the shorter one would
  // be stretched over the longer one's time.
  float d = std::max(one->getDuration(), two->getDuration());
  initWithDuration(d);
  // both halves last the whole time, so an instant half runs once
  one_ = padded(one, d);
  two_ = padded(two, d);
  one_->retain();
  two_->retain();
  return true;
}

Spawn::~Spawn() {
  if (one_) one_->release();
  if (two_) two_->release();
}

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  one_->startWithTarget(target);
  two_->startWithTarget(target);
}

void Spawn::stop() {
  if (one_->getTarget()) one_->stop();
  if (two_->getTarget()) two_->stop();
  ActionInterval::stop();
}

void Spawn::update(float t) {
  RefPtr<Spawn> keep(this);
  // A call-back in the first half may stop the whole spawn, so the second half's target is looked
  // at after the first has run.
  if (one_->getTarget()) one_->update(t);
  if (two_->getTarget()) two_->update(t);
}

// --- Repeat ---

Repeat* Repeat::create(FiniteTimeAction* a, unsigned times) { return createAndInit<Repeat>(a, times); }

bool Repeat::init(FiniteTimeAction* a, unsigned times) {
  if (!a) return false;
  initWithDuration(a->getDuration() * static_cast<float>(times));
  a->retain();
  inner_ = a;
  times_ = times;
  return true;
}

Repeat::~Repeat() {
  if (inner_) inner_->release();
}

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  done_ = 0;
  if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
  if (inner_->getTarget()) inner_->stop();
  ActionInterval::stop();
}

// Counting finished runs ends the action even when the inner one is instant, and a repeat of zero
// times is done from the start.
bool Repeat::isDone() const { return done_ >= times_ || ActionInterval::isDone(); }

void Repeat::update(float t) {
  RefPtr<Repeat> keep(this);
  Node* target = target_;
  // Progress counted in runs: 3 runs at t 0.5 give 1.5, so the loop completes the first and the
  // second is left at 0.5. A long frame can complete several runs in one call, each with its final
  // update, a stop and a fresh start.
  double total = static_cast<double>(t) * times_;
  double tol = inner_->getDuration() > 0 ? kActionTimeEpsilon / inner_->getDuration() : 0;
  while (done_ < times_ && total + tol >= done_ + 1.0) {
    if (!inner_->getTarget()) inner_->startWithTarget(target);
    inner_->update(1);
    if (inner_->getTarget()) inner_->stop();
    ++done_;
    if (!target_) return;  // stopped from a call-back
    if (done_ < times_) inner_->startWithTarget(target);
  }
  // Clamped because a run that ended within the tolerance leaves total slightly below done_.
  if (done_ < times_ && inner_->getTarget()) inner_->update(clamp01(static_cast<float>(total - done_)));
}

// --- progress ---

ProgressFromTo* ProgressFromTo::create(float d, float from, float to) {
  return createAndInit<ProgressFromTo>(d, from, to);
}

bool ProgressFromTo::init(float d, float from, float to) {
  initWithDuration(d);
  from_ = from;
  to_ = to;
  return true;
}

void ProgressFromTo::update(float t) {
  // A target that is not a PercentageTarget is left unchanged.
  if (auto* p = dynamic_cast<PercentageTarget*>(target_)) p->setPercentage(from_ + (to_ - from_) * t);
}

ProgressTo* ProgressTo::create(float d, float percent) { return createAndInit<ProgressTo>(d, 0.0f, percent); }

void ProgressTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  auto* p = dynamic_cast<PercentageTarget*>(target);
  // Replaces the 0 that create passed in with the timer's present percentage.
  from_ = p ? p->getPercentage() : 0;
  // a full timer starts again from empty
  if (from_ >= 100) from_ = 0;
}

// --- easing ---

bool ActionEase::init(ActionInterval* a) {
  if (!a) return false;
  // The wrapper lasts as long as the inner action and keeps the time for it; the inner one is just
  // handed reshaped progress.
  initWithDuration(a->getDuration());
  a->retain();
  inner_ = a;
  return true;
}

ActionEase::~ActionEase() {
  if (inner_) inner_->release();
}

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void ActionEase::stop() {
  if (inner_->getTarget()) inner_->stop();
  ActionInterval::stop();
}

bool EaseRateAction::init(ActionInterval* a, float rate) {
  if (!ActionEase::init(a)) return false;
  rate_ = rate;
  return true;
}

EaseIn* EaseIn::create(ActionInterval* a, float rate) { return createAndInit<EaseIn>(a, rate); }
// Slow at first for rates above 1: rate 2 turns t 0.5 into 0.25.
void EaseIn::update(float t) { inner_->update(std::pow(t, rate_)); }

EaseOut* EaseOut::create(ActionInterval* a, float rate) { return createAndInit<EaseOut>(a, rate); }
// The inverse curve: rate 2 turns t 0.25 into 0.5. Rate 0 would divide by zero, so it plays
// evenly.
void EaseOut::update(float t) { inner_->update(rate_ != 0 ? std::pow(t, 1.0f / rate_) : t); }

EaseInOut* EaseInOut::create(ActionInterval* a, float rate) { return createAndInit<EaseInOut>(a, rate); }
void EaseInOut::update(float t) {
  // Two mirrored halves that meet at 0.5: with rate 2, t 0.25 gives 0.125 and t 0.75 gives 0.875.
  float u = t * 2;
  inner_->update(u < 1 ? 0.5f * std::pow(u, rate_) : 1.0f - 0.5f * std::pow(2 - u, rate_));
}

}  // namespace engine

// --- copies ---

namespace engine {

MoveBy* MoveBy::clone() const { return MoveBy::create(duration_, delta_); }
// Copies the end point, not the delta, so that the copy measures its own way when it starts.
MoveTo* MoveTo::clone() const { return MoveTo::create(duration_, end_); }
ScaleTo* ScaleTo::clone() const { return ScaleTo::create(duration_, endX_, endY_); }
ScaleBy* ScaleBy::clone() const { return ScaleBy::create(duration_, endX_, endY_); }
RotateTo* RotateTo::clone() const { return RotateTo::create(duration_, dst_); }
RotateBy* RotateBy::clone() const { return RotateBy::create(duration_, delta_); }
FadeTo* FadeTo::clone() const { return FadeTo::create(duration_, to_); }
FadeIn* FadeIn::clone() const { return FadeIn::create(duration_); }
FadeOut* FadeOut::clone() const { return FadeOut::create(duration_); }
TintTo* TintTo::clone() const { return TintTo::create(duration_, to_.r, to_.g, to_.b); }
DelayTime* DelayTime::clone() const { return DelayTime::create(duration_); }

// One child that cannot be copied makes the whole copy null, so a shortened sequence is not
// returned.
Sequence* Sequence::clone() const {
  std::vector<FiniteTimeAction*> copies;
  copies.reserve(links_.size());
  for (const Link& l : links_) {
    FiniteTimeAction* c = l.action->clone();
    if (!c) return nullptr;  // copies made so far are autoreleased
    copies.push_back(c);
  }
  return createAndInit<Sequence>(copies.data(), copies.size());
}

// Depends on padded() making a Sequence with the real action at index 0; change the two together.
// createWithTwoActions then pads the copies afresh.
Spawn* Spawn::clone() const {
  // The halves were padded to the whole's length: copy what was padded, or the copy's halves
  // would be padded twice and step by other floats.
  FiniteTimeAction* a = static_cast<Sequence*>(one_)->getActionAt(0)->clone();
  FiniteTimeAction* b = static_cast<Sequence*>(two_)->getActionAt(0)->clone();
  return (a && b) ? Spawn::createWithTwoActions(a, b) : nullptr;
}

Repeat* Repeat::clone() const {
  FiniteTimeAction* a = inner_->clone();
  return a ? Repeat::create(a, times_) : nullptr;
}

ProgressFromTo* ProgressFromTo::clone() const { return ProgressFromTo::create(duration_, from_, to_); }
ProgressTo* ProgressTo::clone() const { return ProgressTo::create(duration_, to_); }

// A null copy of the inner action is passed on as null, here and in the two eases below.
EaseIn* EaseIn::clone() const {
  ActionInterval* a = inner_->clone();
  return a ? EaseIn::create(a, rate_) : nullptr;
}
EaseOut* EaseOut::clone() const {
  ActionInterval* a = inner_->clone();
  return a ? EaseOut::create(a, rate_) : nullptr;
}
EaseInOut* EaseInOut::clone() const {
  ActionInterval* a = inner_->clone();
  return a ? EaseInOut::create(a, rate_) : nullptr;
}

}  // namespace engine
