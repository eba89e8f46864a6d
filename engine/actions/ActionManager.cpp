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
  dirty_ = true;
  a->release();
  if (e->live == 0) killElement(e);
}

// The entry stays in the list, dead, until compact(); the target goes now unless a step is
// running (the step that removed it may still be using it), then at the end of the step.
void ActionManager::killElement(Element* e) {
  if (e->dead) return;
  e->dead = true;
  index_.erase(e->target);
  dirty_ = true;
  if (!updating_) {
    Node* t = e->target;
    e->target = nullptr;
    t->release();  // may destroy the node, which asks us to drop its (already dropped) actions
  }
}

// Once a frame: drops dead entries and emptied slots in place, keeping the order, and lets go
// of targets whose release waited for the step. Releasing may run node destructors that come
// back here; they only mark the list dirty, and the loop goes round again.
void ActionManager::compact() {
  if (!dirty_ || updating_ || compacting_) return;
  compacting_ = true;
  while (dirty_) {
    dirty_ = false;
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
      for (auto& s : e->slots)
        if (s.action) s.action->release();
      e->slots.clear();
      Node* t = e->target;
      e->target = nullptr;
      spare_.push_back(e);
      if (t) t->release();
    }
    graveyard_.clear();
  }
  compacting_ = false;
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

void ActionManager::update(float dt) {
  uint64_t tick = scheduler_ ? scheduler_->getTickCount() : 0;
  ++updating_;
  size_t n = elements_.size();
  for (size_t ei = 0; ei < n; ++ei) {
    Element* e = elements_[ei];
    if (e->dead || e->paused) continue;
    size_t m = e->slots.size();
    for (size_t i = 0; i < m && !e->dead && !e->paused; ++i) {
      Action* a = e->slots[i].action;
      if (!a || (tick != 0 && e->slots[i].startTick == tick)) continue;
      RefPtr<Action> keep(a);
      a->step(dt);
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
