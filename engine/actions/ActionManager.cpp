#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Scheduler.h"
#include "engine/node/Node.h"

namespace engine {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
  if (scheduler_) scheduler_->unscheduleAllForTarget(this);
  removeAllActions();
  updating_ = 0;
  compact();
  sweep();
  for (Element* e : elements_) delete e;  // none left alive; dead ones were let go
  for (Element* e : spare_) delete e;
}

void ActionManager::attach(Scheduler* scheduler) {
  scheduler_ = scheduler;
  scheduler->scheduleUpdate(this, Scheduler::kPriorityLate, false, [this](float dt) { update(dt); }, true);
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) return;
  Element* e = elementOf(target);
  if (!e) {
    if (!spare_.empty()) {
      e = spare_.back();
      spare_.pop_back();
    } else {
      e = new Element();
    }
    e->target = target;
    e->paused = paused;
    e->dead = false;
    e->live = 0;
    target->retain();
    elements_.push_back(e);
    index_.set(target, e);
  } else {
    for (auto& s : e->slots)
      if (s.action == action) return;  // already running here
  }
  action->retain();
  uint64_t tick = (scheduler_ && scheduler_->isTicking()) ? scheduler_->getTickCount() : 0;
  e->slots.push_back({action, tick});
  e->live++;
  RefPtr<Action> keep(action);
  action->startWithTarget(target);
}

void ActionManager::dropSlot(Element* e, size_t i) {
  Action* a = e->slots[i].action;
  if (!a) return;
  e->slots[i].action = nullptr;
  e->live--;
  ++holes_;
  // During a step the action may be the one stepping, or its caller's: it lives to the end.
  if (updating_)
    dropped_.push_back(a);
  else
    a->release();
  if (e->live == 0) killElement(e);
}

// The entry stays in the list, dead, until a sweep; the target goes now unless a step is
// running (the step that removed it may still be using it), then at the end of the step.
void ActionManager::killElement(Element* e) {
  if (e->dead) return;
  e->dead = true;
  index_.erase(e->target);
  ++holes_;
  if (updating_) {
    dying_.push_back(e);
    return;
  }
  Node* t = e->target;
  e->target = nullptr;
  t->release();  // may destroy the node, which asks us to drop its (already dropped) actions
}

// After a step: lets go of what the step dropped, then sweeps the holes out once they are a
// quarter of the list. Releasing may run destructors that come back here; they only add to
// the lists, and the loop goes round again.
void ActionManager::compact() {
  if (updating_ || compacting_) return;
  compacting_ = true;
  while (!dropped_.empty() || !dying_.empty()) {
    for (size_t i = 0; i < dropped_.size(); ++i) dropped_[i]->release();
    dropped_.clear();
    for (size_t i = 0; i < dying_.size(); ++i) {
      Element* e = dying_[i];
      Node* t = e->target;
      e->target = nullptr;
      if (t) t->release();
    }
    dying_.clear();
  }
  if (holes_ > 16 && holes_ * 4 > elements_.size()) sweep();
  compacting_ = false;
}

// Drops dead entries and emptied slots in place, keeping the order.
void ActionManager::sweep() {
  holes_ = 0;
  size_t w = 0;
  for (size_t r = 0; r < elements_.size(); ++r) {
    Element* e = elements_[r];
    if (e->dead) {
      graveyard_.push_back(e);
      continue;
    }
    if (e->slots.size() != e->live)
      e->slots.erase(std::remove_if(e->slots.begin(), e->slots.end(), [](const Slot& s) { return !s.action; }),
                     e->slots.end());
    elements_[w++] = e;
  }
  elements_.resize(w);
  for (size_t i = 0; i < graveyard_.size(); ++i) {
    Element* e = graveyard_[i];
    for (auto& sl : e->slots)
      if (sl.action) sl.action->release();
    e->slots.clear();
    spare_.push_back(e);
  }
  graveyard_.clear();
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  Element* e = elementOf(action->getOriginalTarget());
  if (!e) return;
  for (size_t i = 0; i < e->slots.size(); ++i) {
    if (e->slots[i].action == action) {
      RefPtr<Action> keep(action);
      if (action->getTarget()) action->stop();
      dropSlot(e, i);
      return;
    }
  }
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
  Element* e = elementOf(target);
  if (!e) return;
  for (size_t i = 0; i < e->slots.size(); ++i) {
    Action* a = e->slots[i].action;
    if (a && a->getTag() == tag) {
      RefPtr<Action> keep(a);
      if (a->getTarget()) a->stop();
      dropSlot(e, i);
      return;
    }
  }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
  Element* e = elementOf(target);
  if (!e) return;
  // stop() may run code that touches this target again: drop every slot first, stop after,
  // with the target and the stopped actions held until the stops are done.
  RefPtr<Node> keepTarget(e->target);
  const size_t base = stopping_.size();
  for (size_t i = 0; i < e->slots.size(); ++i) {
    Action* a = e->slots[i].action;
    if (!a) continue;
    a->retain();
    stopping_.push_back(a);
    dropSlot(e, i);
  }
  const size_t mine = stopping_.size();  // stops below may push and pop above this
  for (size_t k = base; k < mine; ++k) {
    Action* a = stopping_[k];
    if (a->getTarget()) a->stop();
  }
  for (size_t k = base; k < mine; ++k) stopping_[k]->release();
  stopping_.resize(base);
}

void ActionManager::removeAllActions() {
  std::vector<Element*> all = elements_;
  for (Element* e : all)
    if (!e->dead) removeAllActionsFromTarget(e->target);
  compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  Element* e = elementOf(target);
  if (!e) return nullptr;
  for (auto& s : e->slots)
    if (s.action && s.action->getTag() == tag) return s.action;
  return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
  Element* e = elementOf(target);
  return e ? static_cast<unsigned>(e->live) : 0;
}

void ActionManager::pauseTarget(const Node* target) {
  if (Element* e = elementOf(target)) e->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
  if (Element* e = elementOf(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
  Element* e = elementOf(target);
  return e && e->paused;
}

// The entries ahead, each read from a line asked for one target earlier: the entry three
// ahead, the slot list two ahead, the actions (a coin has two) one ahead. A frame steps a
// thousand targets scattered over the heap; without this it waits on memory for each.
void ActionManager::prefetchAhead(size_t ei, size_t n) const {
  if (ei + 3 < n) __builtin_prefetch(elements_[ei + 3]);
  if (ei + 2 < n) __builtin_prefetch(elements_[ei + 2]->slots.data());
  if (ei + 1 < n) {
    const Element* next = elements_[ei + 1];
    const size_t m = std::min<size_t>(next->slots.size(), 3);
    for (size_t i = 0; i < m; ++i)
      if (const Action* a = next->slots[i].action) {
        __builtin_prefetch(a);
        __builtin_prefetch(reinterpret_cast<const char*>(a) + 64);
      }
  }
}

void ActionManager::update(float dt) {
  uint64_t tick = scheduler_ ? scheduler_->getTickCount() : 0;
  ++updating_;
  const size_t n = elements_.size();
  for (size_t ei = 0; ei < n; ++ei) {
    prefetchAhead(ei, n);
    Element* e = elements_[ei];
    if (e->dead || e->paused) continue;
    size_t m = e->slots.size();
    for (size_t i = 0; i < m && !e->dead && !e->paused; ++i) {
      Action* a = e->slots[i].action;
      if (!a || (tick != 0 && e->slots[i].startTick == tick)) continue;
      a->step(dt);  // a drop during the step keeps the action alive until the step's end
      // the step may have removed it, or everything on this target
      if (i < e->slots.size() && e->slots[i].action == a && a->isDone()) {
        a->stop();
        if (i < e->slots.size() && e->slots[i].action == a) dropSlot(e, i);
      }
    }
  }
  --updating_;
  compact();
}

}  // namespace engine
